// SPDX-License-Identifier: MIT
#ifndef COMMANDMANAGER_H
#define COMMANDMANAGER_H

// A window manager that the tests do not know, started by its command line in
// a home of its own: ready, as theirs are, once it holds the redirection of
// the root window's substructure and reads its events. Some (9wm and those
// made from it, wm2, lwm, miwm) never make the move of a window they do not
// manage, by which the tests tell that it reads them: for those, once it has
// held the redirection a while. At the end it is asked to end, and killed if
// it does not: those that end remove what they made in /tmp (notion's folder,
// bspwm's socket), and many take no request to end.
#include "xsession.h"

class CommandWindowManager
{
public:
    CommandWindowManager(const XServer &server, const QString &command, const QStringList &arguments = {})
        : m_probe(server),
          m_program(command, arguments, server.environment())
    {
        constexpr int AnswerTimeout = 5'000;
        m_running =
            waitFor([&] { return !m_program.isRunning() || m_probe.redirectionIsHeld(); }) && m_program.isRunning();
        m_answers = m_running && m_probe.managerAnswers(AnswerTimeout);
    }

    bool isRunning() const { return m_running && m_program.isRunning(); }
    // Whether it made the move of a window of its own screen that it does not manage.
    bool answers() const { return m_answers; }

private:
    ManagerProbe m_probe;
    DesktopProgram m_program;
    bool m_running = false;
    bool m_answers = false;
};

#endif
