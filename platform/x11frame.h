// SPDX-License-Identifier: MIT
#ifndef X11FRAME_H
#define X11FRAME_H

#include "windowframe.h"

// The frame and title bar that an X window manager puts around a top-level
// window, and the window's first placement with it. Qt learns the frame only
// once the window is mapped; a window that must open with its frame centred
// has to know it, or have it placed for it, before.
class X11Frame : public WindowFrame
{
public:
    // Makes the window's X window and, where a window manager announces
    // itself (EWMH), asks it what frame it will add, waiting a few
    // milliseconds at most. None without an answer by then, or where the
    // program does not run on X.
    std::optional<QMarginsF> expectedMargins(QWidget &window) override;

    // Shows the window so that the frame the window manager adds is centred
    // where `aimedFrame` is. Where the frame was not known beforehand the
    // window manager is asked to centre the frame on the window's centre.
    // Whichever way, once the frame is there the window is moved once if the
    // frame's centre is more than a pixel off, and it is not painted before it
    // is in place. Nothing moves after that first placement; without a window
    // manager nothing moves at all.
    void show(QWidget &window, const QRectF &aimedFrame) override;

private:
    bool m_frameKnown = false;
};

#endif
