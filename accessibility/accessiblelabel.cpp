// SPDX-License-Identifier: MIT
#include "accessiblelabel.h"

#include "screenpixels.h"
#include "textattributes.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>

AccessibleLabel::AccessibleLabel(QLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QAccessibleInterface *AccessibleLabel::create(const QString &className, QObject *object)
{
    if (className != u"QLabel")
        return nullptr;
    auto *label = qobject_cast<QLabel *>(object);
    const bool plain = label && label->textFormat() == Qt::PlainText && !label->buddy()
                       && label->pixmap().isNull() && label->picture().isNull() && !label->movie()
                       && !(label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    return plain ? new AccessibleLabel(label) : nullptr;
}

QLabel *AccessibleLabel::label() const
{
    return static_cast<QLabel *>(widget());
}

QRect AccessibleLabel::rect() const
{
    return ScreenPixels::ofWidget(widget());
}

QString AccessibleLabel::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return label()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleLabel::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

void *AccessibleLabel::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

// A label that cannot be selected has no selection and no caret.
void AccessibleLabel::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

int AccessibleLabel::selectionCount() const
{
    return 0;
}

void AccessibleLabel::addSelection(int, int) {}

void AccessibleLabel::removeSelection(int) {}

void AccessibleLabel::setSelection(int, int, int) {}

int AccessibleLabel::cursorPosition() const
{
    return 0;
}

void AccessibleLabel::setCursorPosition(int) {}

QString AccessibleLabel::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return label()->text().mid(startOffset, endOffset - startOffset);
}

// Qt's reading of the text takes no caret: -2 stands for it, which is at
// the start.
QString AccessibleLabel::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textBeforeOffset(std::max(offset, 0), boundaryType, startOffset, endOffset);
}

QString AccessibleLabel::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textAfterOffset(std::max(offset, 0), boundaryType, startOffset, endOffset);
}

QString AccessibleLabel::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textAtOffset(std::max(offset, 0), boundaryType, startOffset, endOffset);
}

int AccessibleLabel::characterCount() const
{
    return int(label()->text().size());
}

// Where QLabel draws its one line: aligned in its contents.
QRect AccessibleLabel::textRect() const
{
    const QLabel *shown = label();
    const QRect contents = shown->contentsRect().adjusted(shown->margin(), shown->margin(), -shown->margin(),
                                                          -shown->margin());
    return shown->style()->itemTextRect(shown->fontMetrics(), contents, int(QStyle::visualAlignment(
                                            shown->layoutDirection(), shown->alignment())),
                                        shown->isEnabled(), shown->text());
}

// Between the widths of the text before the character and of the text up to
// its end; measured unrounded, neighbours meet whatever the scale.
QRect AccessibleLabel::characterRect(int offset) const
{
    if (text(offset, offset + 1).isEmpty())
        return {};
    const QFontMetricsF metrics(label()->font());
    const QRect line = textRect();
    const qreal left = line.left() + metrics.horizontalAdvance(label()->text().left(offset));
    const qreal right = line.left() + metrics.horizontalAdvance(label()->text().left(offset + 1));
    return ScreenPixels::fromWidget(label(), QRectF(left, line.top(), right - left, line.height()));
}

int AccessibleLabel::offsetAtPoint(const QPoint &point) const
{
    for (int offset = 0; offset < characterCount(); ++offset)
        if (characterRect(offset).contains(point))
            return offset;
    return -1;
}

void AccessibleLabel::scrollToSubstring(int, int) {}

QString AccessibleLabel::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    if (offset == -2)
        offset = 0;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return TextAttributes::of(label(), label()->alignment());
}
