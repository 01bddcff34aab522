// SPDX-License-Identifier: MIT
#ifndef WINDOWSINSTALLATION_H
#define WINDOWSINSTALLATION_H

// The Windows build's installer and zip, the tool that reads the Windows
// desktop, and where the installer puts the program, for the tests that run
// them under Wine: from the build's definitions (NUMALEAT_WINDOWS_BUILD,
// NUMALEAT_WINDOWS_PACKAGE, NUMALEAT_WINDOWS_FOLDER, WINDOWSDESKTOP_TOOL).
#include "windowlayout.h"

#include <QString>

inline const QString Installer = QStringLiteral(NUMALEAT_WINDOWS_BUILD "/" NUMALEAT_WINDOWS_PACKAGE ".exe");
inline const QString Zip = QStringLiteral(NUMALEAT_WINDOWS_BUILD "/" NUMALEAT_WINDOWS_PACKAGE ".zip");
inline const QString Tool = QStringLiteral(WINDOWSDESKTOP_TOOL);
inline const QString InstallDir = QStringLiteral("C:\\Program Files\\" NUMALEAT_WINDOWS_FOLDER);
inline const QString ProgramFile = InstallDir + QStringLiteral("\\numaleat.exe");
inline const QString Uninstaller = InstallDir + QStringLiteral("\\Uninstall.exe");
inline const QString UninstallKey =
    QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" NUMALEAT_WINDOWS_FOLDER);
inline const QString StartMenu = QStringLiteral("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
inline const QString StartMenuFolder = StartMenu + u'\\' + Caption;
inline const QString Shortcut = StartMenuFolder + u'\\' + Caption + QStringLiteral(".lnk");

#endif
