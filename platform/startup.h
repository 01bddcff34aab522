// SPDX-License-Identifier: MIT
#ifndef STARTUP_H
#define STARTUP_H

// The program's start-up steps around Qt, in the order main() takes them.
namespace Startup {

// Before the application is made: where an X display is named (DISPLAY, as
// XWayland names one on a Wayland desktop) the program runs on X, where it
// can place its window; otherwise on Wayland. A platform that the user
// chose (QT_QPA_PLATFORM) still wins.
void preferX11();

// Before the application is made: a scale factor in the environment that Qt
// would take as it stands and fail on is set aside with a warning in French on
// standard error. That is one that is not a number, or would make the window
// smaller than its text can be drawn or larger than X allows: QT_SCALE_FACTOR,
// an entry of QT_SCREEN_SCALE_FACTORS, or the resolution QT_FONT_DPI.
void ignoreBadScaleFactors();

// Once the application is made: identity, French language and locale, style,
// font substitutes, and the desktop behaviour Qt lacks (Enter on a focused
// button, the end of a window destroyed by another program).
void prepareApplication();

// Once the event loop has ended and the window has gone: on Wayland the
// process ends here with `status`, at once, before the application is taken
// down. Qt's Wayland platform, 6.4 as 6.8, can wait for good while it
// disconnects (its event thread waits for a read that never comes), which
// would leave a process without a window. Nothing is left to save or release by then; Qt's static
// clean-up is skipped too, as it expects the application to have gone first.
void endNowOnWayland(int status);

} // namespace Startup

#endif
