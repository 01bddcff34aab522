// SPDX-License-Identifier: MIT
#include "windowframes.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include "x11frame.h"
#endif

// Chooses the frame at run time by the name of Qt's platform plugin, so a build with xcb support
// that runs on Wayland gets the plain WindowFrame.
std::unique_ptr<WindowFrame> WindowFrames::forThisPlatform()
{
    const QString platform = QGuiApplication::platformName();
#if QT_CONFIG(xcb)
    if (platform == u"xcb")
        return std::make_unique<X11Frame>();
#endif
    if (platform == u"windows")
        return std::make_unique<NativeFrame>();
    return std::make_unique<WindowFrame>();
}

std::optional<QMarginsF> NativeFrame::expectedMargins(QWidget &window)
{
    window.winId(); // makes the native window
    // windowHandle() is null until the widget has a native window, so winId() has to come first.
    return QMarginsF(window.windowHandle()->frameMargins());
}
