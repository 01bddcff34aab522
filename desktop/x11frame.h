// SPDX-License-Identifier: MIT
#ifndef X11FRAME_H
#define X11FRAME_H

#include <QMarginsF>
#include <QRectF>

#include <optional>

class QWidget;

// The frame and title bar that an X window manager puts around a top-level
// window, and the window's first placement with it. Qt learns the frame only
// once the window is mapped; a window that must open with its frame centred
// has to know it, or have it placed for it, before.
namespace X11Frame {

// Before the window is first shown: makes its X window and, where a window
// manager announces itself (EWMH), asks it what frame it will add
// (_NET_REQUEST_FRAME_EXTENTS, sent even where the manager does not list it:
// i3 answers all the same), in the window's logical pixels. A manager that
// has not answered within a few milliseconds is not waited for: show() then
// places the frame itself. No margins on another platform or without an
// answer.
std::optional<QMarginsF> expectedExtents(QWidget *window);

// Shows `window`, placed so far as if its frame were `aimedFrame` (in logical
// pixels), so that the frame the window manager adds is centred where that
// rectangle is. Where the frame was not known beforehand the window asks the
// window manager to centre the frame on the window's own centre (ICCCM window
// gravity Center, which KWin, fluxbox and fvwm3 follow). Whichever way, once
// the frame is there the window is moved once if the frame's centre is more
// than a pixel off (twm, which has no EWMH; one that reads the gravity
// otherwise; whole device pixels of frame at a scale factor), and it is not
// painted before it is in place. Nothing moves after that first placement;
// without a window manager nothing moves at all.
void show(QWidget *window, const QRectF &aimedFrame, bool frameKnown);

} // namespace X11Frame

#endif
