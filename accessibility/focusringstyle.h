// SPDX-License-Identifier: MIT
#ifndef FOCUSRINGSTYLE_H
#define FOCUSRINGSTYLE_H

#include <QProxyStyle>

// The keyboard focus as a low-vision user finds it. Fusion marks a focused
// button or field with a 1-pixel outline in a shade of the highlight colour:
// on the layout's dark red window that stands at 1.20:1 against the red
// around a button. Here the focused control is also framed, inside its edge,
// by a ring two pixels wide in black or white, whichever stands out more
// against both what surrounds the control and its face (black: 3.24:1
// against the red window, 15:1 and more against the boxes and the light
// buttons). A button shows it once the keyboard has moved the focus, as
// Fusion's own outline; a field whenever it has the focus. Nothing else of
// the style changes.
class FocusRingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int Width = 2;

    // Puts the ring around the application's style.
    static void install();

    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    static void drawRing(const QStyleOption *option, QPainter *painter, const QWidget *widget, const QColor &face);
};

#endif
