// SPDX-License-Identifier: MIT
#ifndef WINEPREFIX_H
#define WINEPREFIX_H

// A Wine prefix of a test's own, in a temporary folder, and the one Wine
// server that runs for it while the test runs Windows programs in it.
#include "testprocesses.h"
#include "xsession.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

class WinePrefix
{
public:
    WinePrefix()
        : m_wine(findProgram(QStringLiteral("wine64"))),
          m_wineserver(findProgram(QStringLiteral("wineserver")))
    {
        m_environment.insert(QStringLiteral("WINEPREFIX"), m_prefix.path());
        m_environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // No offer to fetch Wine's .NET and Internet Explorer stand-ins, and
        // no copies of the Start menu's shortcuts among the Linux desktop's
        // (winemenubuilder would write them into the home folder).
        m_environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
        // The X server's settings name Qt's X platform; the program is Qt for Windows.
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        // Wine writes file names in the character set of the Unix locale: in
        // the POSIX locale of a bare session the "é" of the Start menu's
        // folder and shortcut would not come out as the UTF-8 that the test
        // reads file names in.
        m_environment.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    }

    ~WinePrefix()
    {
        if (m_started)
            stopServer();
    }

    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    // Debian's wine64 and its server are there.
    bool hasWine() const { return !m_wine.isEmpty() && !m_wineserver.isEmpty(); }
    bool isValid() const { return m_prefix.isValid(); }

    QString wine() const { return m_wine; }
    QString path() const { return m_prefix.path(); }

    // What a Wine program of this prefix is given on top of its X server's
    // environment.
    const QProcessEnvironment &environment() const { return m_environment; }
    void setVariable(const QString &name, const QString &value) { m_environment.insert(name, value); }

    QProcessEnvironment environmentOn(const XServer &server) const
    {
        return withoutTemporaryFolder(server.environment());
    }

    // One Wine server for the prefix, kept running until it is stopped: a
    // Wine program that starts while the server of the last one is just
    // ending may fail.
    void startServer()
    {
        wineserver({QStringLiteral("-p")});
        m_started = true;
    }

    void stopServer()
    {
        wineserver({QStringLiteral("-k")});
        wineserver({QStringLiteral("-w")});
        removeServerFolder();
        m_started = false;
    }

    // Where a path of drive C: is in the prefix.
    QString unixPath(const QString &windowsPath) const
    {
        QString path = windowsPath.mid(3);
        return m_prefix.filePath(QStringLiteral("drive_c/") + path.replace(u'\\', u'/'));
    }

    // Debian's wine64 keeps its programs out of PATH.
    static QString findProgram(const QString &name)
    {
        const QString debian = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/wine")});
        return debian.isEmpty() ? QStandardPaths::findExecutable(name) : debian;
    }

private:
    // Wine is given no TMPDIR: Debian 13's Wine 10 aborts ("free(): invalid
    // pointer") whenever it is set; without it, Wine of both releases keeps
    // its server's socket in /tmp.
    QProcessEnvironment withoutTemporaryFolder(QProcessEnvironment environment) const
    {
        environment.insert(m_environment);
        environment.remove(QStringLiteral("TMPDIR"));
        return environment;
    }

    // The folder of the server's socket, which Wine leaves behind: Debian's
    // Wine keeps it, server-DEVICE-INODE of the prefix, in a folder
    // /tmp/wine-XXXXXX of that server's own.
    void removeServerFolder() const
    {
        struct stat prefix;
        if (stat(QFile::encodeName(m_prefix.path()).constData(), &prefix) != 0)
            return;
        const QString name = QStringLiteral("server-%1-%2")
                                 .arg(qulonglong(prefix.st_dev), 0, 16)
                                 .arg(qulonglong(prefix.st_ino), 0, 16);
        const QDir temporary(QStringLiteral("/tmp"));
        for (const QString &own : temporary.entryList({QStringLiteral("wine-??????")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir folder(temporary.filePath(own));
            if (folder.exists(name) && QDir(folder.filePath(name)).removeRecursively())
                temporary.rmdir(own);
        }
    }

    // Marked as the test's: the server that -p keeps running goes into the
    // background, and the sweeper ends it even when the test aborts.
    void wineserver(const QStringList &arguments) const
    {
        QProcess wineserver;
        wineserver.setProcessEnvironment(withoutTemporaryFolder(QProcessEnvironment::systemEnvironment()));
        TestProcesses::start(wineserver, m_wineserver, arguments);
        wineserver.waitForFinished(Timeout);
    }

    QString m_wine;
    QString m_wineserver;
    QTemporaryDir m_prefix;
    QProcessEnvironment m_environment;
    bool m_started = false;
};

#endif
