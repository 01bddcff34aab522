// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLETEXTLINE_H
#define ACCESSIBLETEXTLINE_H

#include "accessibleonscreen.h"

// One line of text in one font and one colour, as screen readers read it:
// whole, as one run of the text's attributes (TextAttributes), character by
// character, word by word, each character where the screen shows it. The
// words, lines and characters around an offset are Qt's own reading of the
// text, from the caret where asked (-2). As it stands here the text has no
// selection and no caret to move; a field that has them says so.
class AccessibleTextLine : public AccessibleOnScreen, public QAccessibleTextInterface
{
public:
    using AccessibleOnScreen::AccessibleOnScreen;
    using AccessibleOnScreen::text;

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

protected:
    // The text shown, and how it is aligned.
    virtual QString lineText() const = 0;
    virtual Qt::Alignment alignment() const = 0;
    // Where the line of text stands, in the widget's coordinates.
    virtual QRectF lineRect() const = 0;

private:
    // Qt's reading of the text takes no caret: -2 stands for it.
    int placeOf(int offset) const;
};

#endif
