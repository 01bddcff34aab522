// SPDX-License-Identifier: MIT
#ifndef PLATFORMPLUGIN_H
#define PLATFORMPLUGIN_H

// Qt's platform plugin, the file (platforms\qwindows.dll on Windows) that
// opens the display for Qt. Where none can be loaded, Qt's QGuiApplication
// shows its own English message box on Windows, titled with the program
// file's name, then stops the program; the program looks first.
namespace PlatformPlugin {

// Before the application is made, on Windows: when no plugin of the platform
// that Qt will ask for (QT_QPA_PLATFORM, or Windows') can be loaded from the
// folders Qt looks in, the program's French report names the missing file and
// the program ends with status 1. Elsewhere it does nothing: Qt's messages
// there go to standard error, through the program's report.
void refuseIfMissing();

} // namespace PlatformPlugin

#endif
