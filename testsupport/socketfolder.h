// SPDX-License-Identifier: MIT
#ifndef SOCKETFOLDER_H
#define SOCKETFOLDER_H

#include <QFile>
#include <QTemporaryDir>

#include <sys/un.h>

#include <optional>

// The longest name of a socket that a program of the tests' desktops makes
// in its runtime folder.
inline constexpr qsizetype LongestSocketName = 32;

// A folder for the Unix sockets of a test's programs. A socket's path must
// fit its address (107 bytes): the folder is `preferred` where the path of a
// socket of up to `longestName` bytes below it fits, and otherwise a
// temporary folder of a short path of its own, in /tmp, for as long as this
// lives (a temporary folder of a long name, TMPDIR, as CI runners and long
// home folders give, leaves no room).
class SocketFolder
{
public:
    SocketFolder(const QString &preferred, qsizetype longestName)
    {
        const qsizetype room = qsizetype(sizeof(sockaddr_un{}.sun_path)) - 1;
        if (QFile::encodeName(preferred).size() + 1 + longestName <= room)
            m_path = preferred;
        else
            m_path = m_short.emplace(QStringLiteral("/tmp/numaleat-XXXXXX")).path();
    }

    QString path() const { return m_path; }

private:
    std::optional<QTemporaryDir> m_short;
    QString m_path;
};

#endif
