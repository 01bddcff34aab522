// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLELINEEDIT_H
#define ACCESSIBLELINEEDIT_H

#include <QAccessibleWidget>

class QLineEdit;

// A line edit as screen readers read it: Qt's own interface, but the text
// comes as one run of attributes. Qt 6.4 gives every character a run of its
// own and of no length, and Orca, which reads a line run by run, then speaks
// only the first character of it: "3" for a box that shows "35". The run
// carries the text's attributes (TextAttributes), where Qt's has none: a user
// who asks for them hears the face, its size and weight, and the colours.
//
// Qt's interface is private, so this one is made from QLineEdit's public
// side, for what the program's boxes are: plain text fields, never password
// fields, without validators. The words, lines and characters around an
// offset are Qt's own reading of the text, from the caret where asked. The
// box and its characters stand where the screen has them at any scale
// factor (ScreenPixels).
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleLineEdit(QLineEdit *lineEdit);

    // The interface for `object`, asked for as its class `className`: a line
    // edit's own, or none, which leaves the object to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QRect rect() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QLineEdit *lineEdit() const;
    // Qt's reading of the text takes no caret: -2 stands for it.
    int placeOf(int offset) const;
};

#endif
