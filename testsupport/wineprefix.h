// SPDX-License-Identifier: MIT
#ifndef WINEPREFIX_H
#define WINEPREFIX_H

// A Wine prefix of a test's own, in a temporary folder, and the one Wine
// server that runs for it while the test runs Windows programs in it.
#include "testprocesses.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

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
        m_environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                             QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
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
        removeServerFolder();
    }

    WinePrefix(const WinePrefix &) = delete;
    WinePrefix &operator=(const WinePrefix &) = delete;

    // Debian's wine64 and its server are there.
    bool hasWine() const { return !m_wine.isEmpty() && !m_wineserver.isEmpty(); }
    bool isValid() const { return m_prefix.isValid(); }

    QString wine() const { return m_wine; }
    QString path() const { return m_prefix.path(); }

    void setVariable(const QString &name, const QString &value) { m_environment.insert(name, value); }

    // What a Wine program of this prefix is given: its X server's
    // environment with the prefix's settings.
    QProcessEnvironment environmentOn(const XServer &server) const
    {
        QProcessEnvironment environment = server.environment();
        environment.insert(m_environment);
        withoutTemporaryFolder(environment);
        return environment;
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

    // A file of the machine as Wine's drive Z: names it.
    static QString windowsPath(const QString &unixPath)
    {
        return QStringLiteral("Z:") + QString(unixPath).replace(u'/', u'\\');
    }

    // What a Windows program, or one of Wine's tools, gave once it ended.
    struct Result
    {
        int status = -1; // -1: it did not end in time, or crashed
        QString output;
        QString errors; // what Wine and the program wrote on standard error
    };

    // Runs a Windows program, or one of Wine's tools (reg, cmd), in this
    // prefix on `server`, to its end.
    Result run(const XServer &server, const QStringList &arguments, int timeout = 120'000) const
    {
        QProcess process;
        process.setProcessEnvironment(environmentOn(server));
        TestProcesses::start(process, m_wine, arguments);
        if (!process.waitForFinished(timeout) || process.exitStatus() != QProcess::NormalExit) {
            TestProcesses::end(process, 0, false);
            return {-1, {}, QStringLiteral("%1 did not finish").arg(arguments.join(u' '))};
        }
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Wine draws the windows' frames itself, as Windows does, instead of
    // leaving them to an X window manager; a crash ends the program instead
    // of waiting on a dialog.
    bool setLikeWindows(const XServer &server) const
    {
        return reg(server,
                   {QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("/v"),
                    QStringLiteral("Managed"), QStringLiteral("/d"), QStringLiteral("N"), QStringLiteral("/f")})
            && reg(server,
                   {QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\WineDbg"), QStringLiteral("/v"),
                    QStringLiteral("ShowCrashDialog"), QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
                    QStringLiteral("/d"), QStringLiteral("0"), QStringLiteral("/f")});
    }

    // Windows' registry tool, reg, with these arguments: whether it succeeded.
    bool reg(const XServer &server, const QStringList &arguments) const
    {
        return run(server, QStringList{QStringLiteral("reg")} + arguments).status == 0;
    }

    bool registered(const XServer &server, const QString &key) const
    {
        return reg(server, {QStringLiteral("query"), key});
    }

    // A key and all below it as reg export writes them (UTF-16), as a set of
    // lines "[key]" and "[key] name=value", continuation lines joined; empty
    // where the key is not there.
    QSet<QString> registryEntries(const XServer &server, const QString &key) const
    {
        const QString file = m_prefix.filePath(QStringLiteral("exported.reg"));
        QFile::remove(file);
        if (!reg(server, {QStringLiteral("export"), key, windowsPath(file), QStringLiteral("/y")}))
            return {};
        QFile exported(file);
        if (!exported.open(QIODevice::ReadOnly))
            return {};
        const QByteArray utf16 = exported.readAll();
        exported.remove();
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData()), utf16.size() / 2);
        QSet<QString> entries;
        QString section;
        QString pending;
        for (QString line : text.split(QStringLiteral("\r\n"))) {
            if (!pending.isEmpty()) {
                line = pending + line.trimmed();
                pending.clear();
            }
            if (line.endsWith(u'\\')) {
                pending = line.chopped(1);
                continue;
            }
            if (line.startsWith(u'[')) {
                section = line;
                entries.insert(section);
            } else if (!line.isEmpty() && !section.isEmpty()) {
                entries.insert(section + u' ' + line);
            }
        }
        return entries;
    }

    // The values of one key, as reg export writes them: name -> value.
    QMap<QString, QString> registryValues(const XServer &server, const QString &key) const
    {
        static const QRegularExpression value(QStringLiteral("^\\[[^\\]]*\\] \"([^\"]+)\"=(.*)$"));
        QMap<QString, QString> values;
        for (const QString &entry : registryEntries(server, key))
            if (const QRegularExpressionMatch match = value.match(entry); match.hasMatch())
                values.insert(match.captured(1), match.captured(2));
        return values;
    }

    // Debian's wine64 keeps its programs out of PATH.
    static QString findProgram(const QString &name)
    {
        const QString debian = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/wine")});
        return debian.isEmpty() ? QStandardPaths::findExecutable(name) : debian;
    }

private:
    // Debian's Wine takes the folder of its server's socket from TMPDIR
    // where there is no /run/user/UID, and then frees the variable's own
    // text: Debian 13's Wine aborts at once ("free(): invalid pointer"),
    // Debian 12's got away with it by chance. Wine is given no TMPDIR, and
    // the folder that it makes in /tmp goes with the prefix.
    static void withoutTemporaryFolder(QProcessEnvironment &environment)
    {
        environment.remove(QStringLiteral("TMPDIR"));
    }

    // Wine's server keeps its socket and its lock in a folder named after
    // the prefix's device and inode, which stays once the server has ended:
    // Debian's Wine in /run/user/UID/wine where that exists (a desktop
    // session), otherwise in a folder of /tmp whose name it writes into the
    // prefix's file "wineserver"; Wine itself in /tmp/.wine-UID.
    void removeServerFolder() const
    {
        QFile named(m_prefix.filePath(QStringLiteral("wineserver")));
        if (named.open(QIODevice::ReadOnly)) {
            const QString folder = QString::fromUtf8(named.readAll()).trimmed();
            // Wine's own pattern, wine-XXXXXX: nothing else is removed.
            if (QRegularExpression(QStringLiteral("^wine-[A-Za-z0-9]{6}$")).match(folder).hasMatch())
                QDir(QStringLiteral("/tmp/") + folder).removeRecursively();
        }
        struct stat prefix;
        if (stat(QFile::encodeName(m_prefix.path()).constData(), &prefix) != 0)
            return;
        const QString server =
            QStringLiteral("server-%1-%2").arg(qulonglong(prefix.st_dev), 0, 16).arg(qulonglong(prefix.st_ino), 0, 16);
        const QString user = QString::number(getuid());
        for (const QString &base :
             {QStringLiteral("/run/user/%1/wine").arg(user), QStringLiteral("/tmp/.wine-%1").arg(user)})
            if (QFileInfo(base + u'/' + server).isDir())
                QDir(base + u'/' + server).removeRecursively();
    }

    // Marked as the test's: the server that -p keeps running goes into the
    // background, and the sweeper ends it even when the test aborts.
    void wineserver(const QStringList &arguments) const
    {
        QProcess wineserver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(m_environment);
        withoutTemporaryFolder(environment);
        wineserver.setProcessEnvironment(environment);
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
