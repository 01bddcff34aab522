// SPDX-License-Identifier: MIT
#ifndef WINDOWSRESOURCES_H
#define WINDOWSRESOURCES_H

// What the Windows program file's resources must hold, in the words of MinGW's
// windres when it writes them back as a resource script: the version block,
// French, and the icon group of a 32 x 32 and a 16 x 16 image at 4 bits.
#include <QProcess>
#include <QStringList>

inline const QString Windres = QStringLiteral("x86_64-w64-mingw32-windres");

inline QStringList expectedWindowsResources()
{
    return {
        QStringLiteral("FILEVERSION 1, 0, 0, 19"),
        QStringLiteral("PRODUCTVERSION 1, 0, 0, 19"),
        QStringLiteral("BLOCK \"040C04B0\""),
        QStringLiteral("VALUE \"FileVersion\", \"1.00.0019\""),
        QStringLiteral("VALUE \"ProductVersion\", \"1.00.0019\""),
        QStringLiteral("VALUE \"FileDescription\", L\"6 Num\\351ros sur 49\""),
        QStringLiteral("VALUE \"Comments\", \"www.fdj.fr\""),
        QStringLiteral("VALUE \"Translation\", 0x40c, 1200"),
        QStringLiteral("RT_GROUP_ICON"),
        QStringLiteral("\"\\040\\040\\020\\000\", 1, 4,"), // 32 x 32, 16 colours, 4 bits
        QStringLiteral("\"\\020\\020\\020\\000\", 1, 4,"), // 16 x 16
        QStringLiteral("LANGUAGE 12, 1"),
    };
}

// The resources of a compiled resource file or of a program file, as a
// resource script; empty when windres fails. The version lines are logged.
inline QString windowsResources(const QString &file)
{
    QProcess windres;
    windres.start(Windres, {QStringLiteral("-i"), file, QStringLiteral("-O"), QStringLiteral("rc")});
    if (!windres.waitForFinished(60'000) || windres.exitStatus() != QProcess::NormalExit || windres.exitCode() != 0)
        return {};
    const QString rc = QString::fromUtf8(windres.readAllStandardOutput());
    for (const QString &line : rc.split(u'\n'))
        if (line.contains(QStringLiteral("VALUE")) || line.contains(QStringLiteral("VERSION ")))
            qInfo("%s", qPrintable(line.trimmed()));
    return rc;
}

#endif
