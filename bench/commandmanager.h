// SPDX-License-Identifier: MIT
#ifndef COMMANDMANAGER_H
#define COMMANDMANAGER_H

// A window manager that the tests do not know, started by its command line in
// a home of its own: ready, as theirs are, once it holds the redirection of
// the root window's substructure and reads its events. Killed at the end:
// many take no request to end.
#include "xsession.h"

class CommandWindowManager
{
public:
    CommandWindowManager(const XServer &server, const QString &command, const QStringList &arguments = {})
        : m_probe(server),
          m_program(command, arguments, server.environment(), RunningProcess::Ending::Killed)
    {
        m_running = waitWithBackOff(StartTimeout, [&] { return !m_program.isRunning() || m_probe.redirectionIsHeld(); })
            && m_program.isRunning() && m_probe.managerAnswers(StartTimeout);
    }

    bool isRunning() const { return m_running && m_program.isRunning(); }

private:
    ManagerProbe m_probe;
    DesktopProgram m_program;
    bool m_running = false;
};

#endif
