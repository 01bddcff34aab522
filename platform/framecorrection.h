// SPDX-License-Identifier: MIT
#ifndef FRAMECORRECTION_H
#define FRAMECORRECTION_H

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

// The arithmetic of placing a window's frame under an X window manager, apart
// from the X server: what the manager has drawn, and the one move that puts
// the frame's centre where it was meant to be. Everything here is in device
// pixels but the move itself, which Qt takes in logical pixels.
namespace FrameCorrection {

// The window's own area and the frame around it, as the window manager has
// put them.
struct Framed
{
    QRect window;
    QRect frame;
};

// What the window manager shows of the frame once it has drawn it: the
// window's own area grown by the extents the manager reports, where it
// reports them (_NET_FRAME_EXTENTS), and otherwise the top-level window that
// holds the window, border included, where it reparents it. None while the
// frame is not settled: no holder and no extents yet, or a holder that does
// not agree with the extents (KWin sets them while its frame is still empty
// at 0,0, and puts the window into it a moment later).
std::optional<Framed> settledFrame(const QRect &window, bool managerReportsExtents,
                                   const std::optional<QMargins> &extents, const std::optional<QRect> &holder);

// Where to move the window's own top-left, in logical pixels at `ratio`
// device pixels each, so that the frame's centre comes to `aimedCentre`.
// The window is moved by what the frame is off, as Qt moves a window (the
// window's own top-left, not the frame's), so that it does not matter how the
// manager reads a frame's position. None when the frame is within a pixel of
// its place.
std::optional<QPoint> correctedPosition(const QPointF &aimedCentre, const Framed &framed, qreal ratio);

} // namespace FrameCorrection

#endif
