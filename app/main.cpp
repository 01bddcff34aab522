// SPDX-License-Identifier: MIT
// The entry point wires the program: the desktop's adaptations first, then
// the window with what it is given of the platform, then the screen readers'
// view of it, and hands control to Qt's event loop for good.
#include "accessibility.h"
#include "displayfailures.h"
#include "numaleat.h"
#include "platformplugin.h"
#include "startup.h"
#include "windowframes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    DisplayFailures::reportInFrench();
    PlatformPlugin::refuseIfMissing();
    Startup::preferX11();
    Startup::ignoreBadScaleFactors();
    // The program takes no command line: Qt is given the program's name alone,
    // so that none of Qt's own options (-qwindowgeometry, -style, -reverse,
    // -platform, …) changes the window. The environment still applies.
    int qtArgumentCount = argc > 0 ? 1 : 0;
    QApplication application(qtArgumentCount, argv);
    DisplayFailures::refuseUnsupportedColourDepth();
    Startup::prepareApplication();
    Accessibility::install();

    // The toolkit's own hold on the window.
    const std::shared_ptr<NumAleat> window = NumAleat::make({.frame = WindowFrames::forThisPlatform()});
    Accessibility::announceDraws(*window);
    Global::NumAleat = window;
    NumAleat::loadThenShow(window);
    const int status = QApplication::exec();
    Global::NumAleat.reset(); // the window must go before the application does
    Startup::endNowOnWayland(status);
    return status;
}
