// SPDX-License-Identifier: MIT
#ifndef TESTPROCESSES_H
#define TESTPROCESSES_H

// The processes that a test starts (X servers, window managers, buses, the
// program, the tools that look at it) end with the test, however it ends:
// at its end, or killed, or aborted, or stopped by Qt Test's time limit.
//
// Each carries the test's mark in its environment, which its own children
// inherit (a bus's services, a screen reader's helpers), and a sweeper
// started with the test's first process ends every marked process once the
// test has gone. Each is also told to end when the test does, the moment it
// does (PR_SET_PDEATHSIG), and leads a session of its own, so that it and its
// children can be ended together while the test runs.
#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace TestProcesses {

// Starts the sweeper (SWEEPER_BINARY) for `mark`. It is no child of the
// test's, nor in its group or its session, so that it outlives the test; its
// standard input is a pipe whose write end only the test holds (close-on-exec,
// so that no child inherits it), which closes when the test ends. Returns
// that end, which the sweeper's own tests close themselves.
inline int startSweeper(const QByteArray &mark)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        qFatal("No pipe for the sweeper");
    const char *const arguments[] = {SWEEPER_BINARY, mark.constData(), nullptr};
    const pid_t middle = fork();
    if (middle == 0) {
        if (fork() == 0) {
            setsid();
            dup2(ends[0], STDIN_FILENO);
            execv(arguments[0], const_cast<char *const *>(arguments));
        }
        _exit(0);
    }
    close(ends[0]);
    if (middle < 0)
        qFatal("No sweeper");
    waitpid(middle, nullptr, 0);
    return ends[1];
}

// NAME=VALUE: the variable that marks this test's processes. Its name is the
// test's own, so that a test started by another carries both marks.
inline const QByteArray &mark()
{
    static const QByteArray mark = [] {
        const QByteArray entry = "NUMALEAT_TEST_" + QByteArray::number(getpid()) + '_'
            + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + "=1";
        startSweeper(entry);
        return entry;
    }();
    return mark;
}

// Ties `process`, before it starts, to the test: marked, ended with it, in a
// session of its own.
inline void tie(QProcess &process)
{
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    const qsizetype equals = mark().indexOf('=');
    environment.insert(QString::fromLatin1(mark().left(equals)), QString::fromLatin1(mark().mid(equals + 1)));
    process.setProcessEnvironment(environment);
    const std::function<void()> earlier = process.childProcessModifier();
    const pid_t test = getpid();
    // SIGTERM, not SIGKILL: an X server then takes its socket away. What
    // does not end so the sweeper kills.
    process.setChildProcessModifier([earlier, test] {
        if (earlier)
            earlier();
        setsid();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != test) // the test ended meanwhile
            _exit(127);
    });
}

inline void start(QProcess &process, const QString &program, const QStringList &arguments = {})
{
    tie(process);
    process.start(program, arguments);
}

// Sends `signal` to the session of `process`, it and the children that stay
// in it, while the process runs (and its number is still its own).
inline void signalAll(QProcess &process, int signal)
{
    if (process.state() != QProcess::NotRunning && process.processId() > 0)
        kill(-pid_t(process.processId()), signal);
}

// Ends `process` and its session: asked to (SIGTERM), or at once with
// SIGKILL where `asking` is false (a program that ignores the request), then
// killed if it has not ended within `timeout`. What stayed of its session is
// killed too.
inline void end(QProcess &process, int timeout, bool asking = true)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t session = pid_t(process.processId());
    signalAll(process, asking ? SIGTERM : SIGKILL);
    if (!process.waitForFinished(timeout)) {
        signalAll(process, SIGKILL);
        process.waitForFinished(-1);
    }
    kill(-session, SIGKILL); // its children that outlived it, if any
}

// A test run by another to see what it leaves when stopped half-way is told
// where to stop by NUMALEAT_TEST_HANG_AT: it stops there for good, once it
// has said so on its standard output.
inline void hangIfAskedAt(const char *step)
{
    if (qgetenv("NUMALEAT_TEST_HANG_AT") != step)
        return;
    std::printf("hanging at %s\n", step);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

} // namespace TestProcesses

#endif
