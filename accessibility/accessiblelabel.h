// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLELABEL_H
#define ACCESSIBLELABEL_H

#include <QAccessibleWidget>

class QLabel;

// A label of plain text as screen readers read it: Qt's own, a static text
// named by its text, which Qt 6.4 gives no text interface. A screen reader
// then reads its name but not its text: Orca's flat review, its reading of
// what is under the mouse and its "read text attributes" have nothing to go
// on. Here the text can be read, character by character, word by word and
// whole, with where each character stands on the screen and the text's
// attributes (TextAttributes). The label and its characters stand where the
// screen has them at any scale factor (ScreenPixels).
//
// For what the program's labels are: plain text, no buddy, no picture, not
// selectable; any other label is left to Qt.
class AccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleLabel(QLabel *label);

    // The interface for `object`, asked for as its class `className`: a plain
    // label's own, or none, which leaves the object to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QRect rect() const override;
    QString text(QAccessible::Text t) const override;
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

private:
    QLabel *label() const;
    // Where the text stands in the label, in the label's coordinates.
    QRect textRect() const;
};

#endif
