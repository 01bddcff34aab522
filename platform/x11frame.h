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

    // Makes the window's X window and, where a window manager announces
    // itself (EWMH), asks it what frame it will add, and waits for the answer
    // as long as a manager that answers takes over this display's link: a few
    // milliseconds and a few of the display's round trips. None without an
    // answer by then, or where the program does not run on X.
    std::optional<QMarginsF> expectedMargins(QWidget &window) override;

    // Shows the window so that the frame the window manager adds is centred
    // where `aimedFrame` is. Where the frame was not known beforehand the
    // window manager is asked to centre the frame on the window's centre.
    // Whichever way, once the frame is there the window is moved if the
    // frame's centre is more than a pixel off, at most twice, and it is not
    // painted before it is in place. Nothing moves after that first
    // placement; without a window manager nothing moves at all.
    void show(QWidget &window, const QRectF &aimedFrame) override;

private:
    std::shared_ptr<X11Session> m_session;
    bool m_frameKnown = false;
};

#endif
