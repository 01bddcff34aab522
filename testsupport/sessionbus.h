// SPDX-License-Identifier: MIT
#ifndef SESSIONBUS_H
#define SESSIONBUS_H

#include <QProcess>
#include <QString>

// The session bus of a test's desktop (dbus-daemon), for as long as it lives.
class SessionBus
{
public:
    explicit SessionBus(const QProcessEnvironment &environment);
    ~SessionBus();

    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Empty where the bus did not start.
    QString address() const { return m_address; }

    // Starts the accessibility bus on it now, before a program asks for it;
    // whether it answered.
    bool startAccessibilityBus() const;

private:
    QProcessEnvironment m_environment;
    QProcess m_process;
    QString m_address;
};

#endif
