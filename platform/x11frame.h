// SPDX-License-Identifier: MIT
#ifndef X11FRAME_H
#define X11FRAME_H

#include "windowframe.h"

#include <memory>

struct X11Session;

// The frame and title bar that an X window manager puts around a top-level
// window, and the window's first placement with it. Qt learns the frame only
// once the window is mapped; a window that must open with its frame centred
// has to know it, or have it placed for it, before.
class X11Frame : public WindowFrame
{
public:
    // Once the application is made. What the frame needs to ask of the X
    // server is sent now, so that the answers come while the window is made.
    X11Frame();
    ~X11Frame() override;

    // Makes the window's X window, on the primary screen, and, where a
    // window manager announces itself (EWMH), asks it what frame it will
    // add. A manager that lists the request (_NET_REQUEST_FRAME_EXTENTS) is
    // waited for until it answers, at most two of the display's round trips
    // and a quarter of a second; one that does not is not waited for. None
    // without an answer by then, or where the program does not run on X.
    std::optional<QMarginsF> expectedMargins(QWidget &window) override;

    // Shows the window so that the frame the window manager adds is centred
    // where `aimedFrame` is. Where the frame is known (told before the load,
    // or late but before the show) the manager is sent the frame's top-left;
    // otherwise it is asked to centre the frame on the window's centre.
    // Whichever way, once the frame is there the window is moved if the
    // frame's centre is more than half a pixel off, at most twice, and it is
    // not painted before it is in place. Nothing moves after that first
    // placement; without a window manager nothing moves at all.
    void show(QWidget &window, const QRectF &aimedFrame) override;

private:
    std::shared_ptr<X11Session> m_session;
    std::optional<QMargins> m_extents; // the frame the manager told before the load, device pixels
    bool m_drawnAhead = false; // while the manager was making its answer
};

#endif
