// SPDX-License-Identifier: MIT
#ifndef X11FRAME_H
#define X11FRAME_H

#include <QMargins>

class QWidget;

namespace X11Frame {

// The frame and title bar that the X window manager will put around `window`
// once it is mapped, in the window's logical pixels, asked before the window
// is first shown: Qt learns the frame only after mapping. The window manager
// is asked only where it says it answers (EWMH _NET_REQUEST_FRAME_EXTENTS) and
// has 200 ms to do so. No margins elsewhere: on another platform, without a
// window manager, or without an answer. Creates the window's X window.
QMargins expectedExtents(QWidget *window);

} // namespace X11Frame

#endif
