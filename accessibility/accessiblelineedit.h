// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLELINEEDIT_H
#define ACCESSIBLELINEEDIT_H

#include "accessibletextline.h"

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
// fields, without validators. Its text is read as one line
// (AccessibleTextLine), with the field's caret and selection.
class AccessibleLineEdit : public AccessibleTextLine, public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleLineEdit(QLineEdit *lineEdit);

    // The interface for `object`, asked for as its class `className`: a line
    // edit's own, or none, which leaves the object to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    using AccessibleTextLine::text;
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
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    QString lineText() const override;
    Qt::Alignment alignment() const override;
    QRectF lineRect() const override;

private:
    QLineEdit *lineEdit() const;
};

#endif
