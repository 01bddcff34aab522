// SPDX-License-Identifier: MIT
#include "accessibletextline.h"

#include "textattributes.h"

#include <QFontMetricsF>
#include <QWidget>

void *AccessibleTextLine::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return AccessibleOnScreen::interface_cast(t);
}

void AccessibleTextLine::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

int AccessibleTextLine::selectionCount() const
{
    return 0;
}

void AccessibleTextLine::addSelection(int, int) {}

void AccessibleTextLine::removeSelection(int) {}

void AccessibleTextLine::setSelection(int, int, int) {}

int AccessibleTextLine::cursorPosition() const
{
    return 0;
}

void AccessibleTextLine::setCursorPosition(int) {}

QString AccessibleTextLine::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return lineText().mid(startOffset, endOffset - startOffset);
}

int AccessibleTextLine::placeOf(int offset) const
{
    return offset == -2 ? cursorPosition() : offset;
}

QString AccessibleTextLine::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                             int *endOffset) const
{
    return QAccessibleTextInterface::textBeforeOffset(placeOf(offset), boundaryType, startOffset, endOffset);
}

QString AccessibleTextLine::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                            int *endOffset) const
{
    return QAccessibleTextInterface::textAfterOffset(placeOf(offset), boundaryType, startOffset, endOffset);
}

// Nothing starts at the end of the text: Qt says so of a character, but its
// search for the end of a word or sentence that starts there never returns
// (Qt 6.4 and 6.8), and a screen reader that asks for the word at a caret
// after the last character would hang the program.
QString AccessibleTextLine::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    const int place = placeOf(offset);
    const bool atEnd = place == -1 || place == characterCount();
    if (atEnd && (boundaryType == QAccessible::WordBoundary || boundaryType == QAccessible::SentenceBoundary)) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAtOffset(place, boundaryType, startOffset, endOffset);
}

int AccessibleTextLine::characterCount() const
{
    return int(lineText().size());
}

// Between the widths of the text before the character and of the text up to
// its end; measured unrounded, neighbours meet whatever the scale.
QRect AccessibleTextLine::characterRect(int offset) const
{
    if (text(offset, offset + 1).isEmpty())
        return {};
    const QString shown = lineText();
    const QFontMetricsF metrics(widget()->font());
    const QRectF line = lineRect();
    const qreal left = line.left() + metrics.horizontalAdvance(shown.left(offset));
    const qreal right = line.left() + metrics.horizontalAdvance(shown.left(offset + 1));
    return ScreenPixels::fromWidget(widget(), QRectF(left, line.top(), right - left, line.height()));
}

int AccessibleTextLine::offsetAtPoint(const QPoint &point) const
{
    for (int offset = 0; offset < characterCount(); ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

void AccessibleTextLine::scrollToSubstring(int, int) {}

// One font and one colour for all the text: one run, over the whole text,
// with the place after its last character.
QString AccessibleTextLine::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    offset = placeOf(offset);
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return TextAttributes::of(widget(), alignment());
}
