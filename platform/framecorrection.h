// SPDX-License-Identifier: MIT
#ifndef FRAMECORRECTION_H
#define FRAMECORRECTION_H

#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

// The arithmetic of placing a window's frame under an X window manager, apart
// from the X server: what the manager has drawn, and the move that puts the
// frame's centre where it was meant to be. Everything here is in the X
// server's own pixels, the device pixels.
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
// holds the window, border included, where it reparents it. Where the two
// disagree once the window is inside its holder, the holder is the frame as
// drawn; but a holder with an alpha channel (`holderSeeThrough`) that
// encloses the frame the extents tell is seen through beyond it, where the
// manager leaves room for a shadow and a border to resize by: the extents
// are the frame seen. None while the frame is not settled: no holder and no
// extents yet, or a holder that the window is not inside yet.
std::optional<Framed> settledFrame(const QRect &window, bool managerReportsExtents,
                                   const std::optional<QMargins> &extents, const std::optional<QRect> &holder,
                                   bool holderSeeThrough);

// Where to send the window so that the frame's centre comes to
// `aimedCentre`; none when the frame is within half a pixel of its place,
// as close as whole pixels allow, or of the centre the window asked for
// (`requested` under gravity Center). The window is sent by what the frame is off,
// as Qt moves a window: its own top-left, not the frame's. But a manager
// whose frame stands where the window last asked its own top-left to be
// (`requested`) takes a position it is sent for the frame's: it is sent where
// its frame must go.
std::optional<QPoint> correctedPosition(const QPointF &aimedCentre, const Framed &framed,
                                        const std::optional<QPoint> &requested);

// Whether the window manager has made a move that sent the window to
// `target`: the window has left where it stood (`windowBefore`), its frame
// has come with it (the window stands in it as it did, `offsetBefore`), and
// the window, or the frame of a manager that took the position for the
// frame's, stands where it was sent, to a pixel each way. A manager that
// moves the window before its frame (openbox) shows for a moment a frame that
// is neither where it was nor where it goes. Or the manager has told where it
// put the window since the move was sent (`told`: its own ConfigureNotify,
// ICCCM 4.1.5), which a manager does once it is done: the window and its
// frame have left where they stood and the window, or the outer corner of
// its own border, stands where the manager tells, to a pixel each way (miwm
// also moves the window in its frame, and aewm++ and miwm tell a place a
// pixel left of and above the window's; dwm puts it elsewhere than sent); or
// the manager tells that the window stands where it was sent while it has
// not moved it: it will not, as it believes it there already (aewm++).
bool moveMade(const Framed &framed, const QPoint &windowBefore, const QPoint &offsetBefore, const QPoint &target,
              const std::optional<QPoint> &told);

// Where to send the window again once the manager has made a move to `sent`,
// so that the frame's centre comes to `aimedCentre`; none when it is within
// half a pixel of it. The move has shown how the manager reads a position it
// is sent: the position moves by what the frame is still off.
std::optional<QPoint> positionAfterMove(const QPointF &aimedCentre, const Framed &framed, const QPoint &sent);

} // namespace FrameCorrection

#endif
