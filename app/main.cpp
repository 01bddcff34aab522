// SPDX-License-Identifier: MIT
#include "displayfailures.h"
#include "numaleat.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    DisplayFailures::reportInFrench();
    Startup::preferX11();
    Startup::ignoreBadScaleFactors();
    // The program takes no command line: Qt is given the program's name alone,
    // so that none of Qt's own options (-qwindowgeometry, -style, -reverse,
    // -platform, …) changes the window. The environment still applies.
    int qtArgumentCount = argc > 0 ? 1 : 0;
    QApplication application(qtArgumentCount, argv);
    DisplayFailures::refuseUnsupportedColourDepth();
    Startup::prepareApplication();

    const std::shared_ptr<NumAleat> window = NumAleat::make(); // the toolkit's own hold
    Global::NumAleat = window;
    NumAleat::loadThenShow(window);
    const int status = QApplication::exec();
    Global::NumAleat.reset(); // the window must go before the application does
    Startup::endNowOnWayland(status);
    return status;
}
