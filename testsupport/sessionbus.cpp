// SPDX-License-Identifier: MIT
#include "sessionbus.h"

#include "testprocesses.h"
#include "waiting.h"

SessionBus::SessionBus(const QProcessEnvironment &environment)
    : m_environment(environment)
{
    m_process.setProcessEnvironment(environment);
    TestProcesses::start(
        m_process, QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The daemon writes its address once it accepts connections.
    while (m_process.waitForReadyRead(StartTimeout) && !m_process.canReadLine()) {}
    // Without a whole line in time this reads what there is, so a daemon that wrote nothing leaves
    // the address empty. The newline must go, or it would become part of the variable.
    m_address = QString::fromLatin1(m_process.readLine()).trimmed();
    // The daemon was started without this; it is for the clients run from here.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
}

SessionBus::~SessionBus()
{
    TestProcesses::end(m_process, Timeout);
}

bool SessionBus::startAccessibilityBus() const
{
    if (m_address.isEmpty())
        return false;
    QProcess ask;
    ask.setProcessEnvironment(m_environment);
    // The call makes the daemon start the service that owns the name, and --print-reply makes
    // dbus-send wait for the answer.
    TestProcesses::start(ask, QStringLiteral("dbus-send"),
                         {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                          QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                          QStringLiteral("org.a11y.Bus.GetAddress")});
    // The exit code counts only once the program has finished, hence the order.
    return ask.waitForFinished(StartTimeout) && ask.exitCode() == 0;
}
