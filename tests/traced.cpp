// SPDX-License-Identifier: MIT
// Runs a program as a debugger runs it: traced (ptrace), so that it finds a
// tracer in /proc/self/status, and otherwise left to run, its signals passed
// on. Asked to end, it asks the program to end.
//
//   traced PROGRAM [ARGUMENT ...]
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

pid_t traced = 0;

void askToEnd(int)
{
    kill(traced, SIGTERM);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: traced PROGRAM [ARGUMENT ...]\n");
        return 2;
    }
    traced = fork();
    if (traced < 0)
        return 1;
    if (traced == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // it ends with its tracer
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    struct sigaction ending = {};
    ending.sa_handler = askToEnd;
    sigaction(SIGTERM, &ending, nullptr);
    sigaction(SIGINT, &ending, nullptr);
    for (;;) {
        int status = 0;
        if (waitpid(traced, &status, 0) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return 128 + WTERMSIG(status);
        // The stop at the start (exec) is the tracer's own; any other signal
        // is the program's.
        const int signal = WSTOPSIG(status);
        ptrace(PTRACE_CONT, traced, nullptr, signal == SIGTRAP ? 0 : signal);
    }
}
