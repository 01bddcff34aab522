// SPDX-License-Identifier: MIT
#ifndef TEXTATTRIBUTES_H
#define TEXTATTRIBUTES_H

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace TextAttributes {

// The colour that `widget` paints its text on, in `group`: a line edit's
// panel, or the background of the widget itself where it fills it, else
// that of the nearest widget behind it that does, or of its window.
QColor background(const QWidget *widget, QPalette::ColorGroup group);

// The attributes of the text that `widget` shows, one run over the whole of
// it, as a screen reader's "read text attributes" tells them: the face shown,
// its size in points, weight and style, the colours that the text is painted
// in and on, and its alignment. Written with IAccessible2's names
// ("font-family:URW Bookman;color:rgb(0,0,0);…"), which Qt's bridge turns
// into AT-SPI's.
QString of(const QWidget *widget, Qt::Alignment alignment);

} // namespace TextAttributes

#endif
