// SPDX-License-Identifier: MIT
#ifndef WINDOWFRAMES_H
#define WINDOWFRAMES_H

#include "windowframe.h"

#include <memory>

// The frame of the platform that the application runs on, for the window.
namespace WindowFrames {

// Once the application is made: the X window manager's frame on X11, the
// native frame on Windows, and elsewhere a frame that is known only once the
// window is shown.
std::unique_ptr<WindowFrame> forThisPlatform();

} // namespace WindowFrames

// On Windows the native window knows its frame as soon as it exists: what
// Windows shows of it, the title bar and the visible border, not the
// invisible resize borders.
class NativeFrame : public WindowFrame
{
public:
    std::optional<QMarginsF> expectedMargins(QWidget &window) override;
};

#endif
