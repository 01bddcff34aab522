// SPDX-License-Identifier: MIT
#include "focusringstyle.h"

#include "contrast.h"
#include "textattributes.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

// Wraps the application's style so that its own drawing stays and a ring is added over the edge of
// focused buttons and line edits. drawPrimitive() chooses which controls get one and names their
// face colour; drawRing() works out the colour around them and paints the ring.
void FocusRingStyle::install()
{
    // The proxy takes the application's style as its base and owns it.
    QApplication::setStyle(new FocusRingStyle(QApplication::style()));
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // The base style paints first, since its panel or frame would otherwise cover the ring.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool focused = option->state & State_HasFocus;
    switch (element) {
    case PE_PanelButtonCommand:
        if (focused && (option->state & State_KeyboardFocusChange))
            drawRing(option, painter, widget, option->palette.color(QPalette::Button));
        break;
    case PE_FrameLineEdit:
        if (focused)
            drawRing(option, painter, widget, option->palette.color(QPalette::Base));
        break;
    default:
        break;
    }
}

// What surrounds a control is what its parent shows behind it.
void FocusRingStyle::drawRing(const QStyleOption *option, QPainter *painter, const QWidget *widget, const QColor &face)
{
    const QPalette::ColorGroup group = option->palette.currentColorGroup();
    const QWidget *parent = widget ? widget->parentWidget() : nullptr;
    const QColor around = parent ? TextAttributes::background(parent, group) : option->palette.color(QPalette::Window);
    const QColor ring = Contrast::blackOrWhiteAgainst({around, face});
    const QRect r = option->rect;
    painter->save();
    painter->fillRect(QRect(r.left(), r.top(), r.width(), Width), ring);
    // QRect's bottom() is the last row inside: with top 0 and height 30 it is 29, so the strip
    // starts at 28 and fills rows 28 and 29. The right edge is reckoned the same way.
    painter->fillRect(QRect(r.left(), r.bottom() - Width + 1, r.width(), Width), ring);
    painter->fillRect(QRect(r.left(), r.top(), Width, r.height()), ring);
    painter->fillRect(QRect(r.right() - Width + 1, r.top(), Width, r.height()), ring);
    painter->restore();
}
