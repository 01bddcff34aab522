// SPDX-License-Identifier: MIT
#ifndef SCREENPIXELS_H
#define SCREENPIXELS_H

#include <QPoint>
#include <QRect>
#include <QRectF>

class QWidget;

// Where screen readers are told the program's widgets and characters stand.
// Qt's bridge to AT-SPI hands on an interface's rect() and characterRect()
// as they are, as the screen's own pixels, and reads the points it is asked
// about as such: at a scale factor (QT_SCALE_FACTOR=2) Qt's global
// coordinates are not those, and a screen reader that clicks where it was
// told an object is (Orca's flat review) clicks beside the window. On AT-SPI
// these are the screen's pixels: the window's place as the X server has it,
// and the widget's place in it at the window's pixel ratio. Elsewhere the
// bridge scales Qt's coordinates itself (Windows) or takes them as they are
// (macOS), and they are Qt's global coordinates.
namespace ScreenPixels {

// Where `rect`, in `widget`'s coordinates, stands for a screen reader.
QRect fromWidget(const QWidget *widget, const QRectF &rect);

// Where `widget` stands for a screen reader: none while it is hidden, as
// Qt's own interfaces have it.
QRect ofWidget(const QWidget *widget);

// The point that a screen reader names, in `widget`'s coordinates.
QPoint toWidget(const QWidget *widget, const QPoint &point);

} // namespace ScreenPixels

#endif
