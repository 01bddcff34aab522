// SPDX-License-Identifier: MIT
#ifndef SLOWLINK_H
#define SLOWLINK_H

// An X server seen over a slow link (the test program slowlink), as a remote
// display is: every byte, either way, arrives some milliseconds late.
#include "xsession.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>

class SlowLink
{
public:
    // `binary`: the slowlink program; `delay`: milliseconds each way.
    SlowLink(const XServer &server, const QString &binary, double delay)
        : m_server(server)
    {
        m_process.setProcessEnvironment(server.environment());
        TestProcesses::start(m_process, binary, {QString::number(delay)});
        while (m_process.waitForReadyRead(StartTimeout) && !m_process.canReadLine()) {}
        m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
    }

    ~SlowLink()
    {
        m_process.closeWriteChannel(); // it ends with its standard input
        if (!m_process.waitForFinished(Timeout))
            TestProcesses::end(m_process, 0, false);
    }

    SlowLink(const SlowLink &) = delete;
    SlowLink &operator=(const SlowLink &) = delete;

    bool isRunning() const { return m_display.size() > 1 && m_process.state() == QProcess::Running; }

    // The server's environment, with DISPLAY naming the far end of the link.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = m_server.environment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        return environment;
    }

    // The round trips of each client that has left, in the order they left:
    // how many times it spoke after it had heard from the server.
    QList<int> turns()
    {
        m_process.waitForReadyRead(0);
        m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        QList<int> turns;
        const QRegularExpression line(QStringLiteral("^turns (\\d+)$"), QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(m_output); match.hasNext();)
            turns.append(match.next().captured(1).toInt());
        return turns;
    }

private:
    const XServer &m_server;
    QProcess m_process;
    QString m_display;
    QString m_output;
};

#endif
