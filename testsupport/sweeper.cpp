// SPDX-License-Identifier: MIT
// Ends what a test started once the test has ended, however it ended: at
// its end, killed, aborted or timed out. A test marks every process it
// starts with a variable of its environment, which their own children
// inherit, and holds the write end of the pipe that is this program's
// standard input: when the test goes, the pipe closes, and every process
// still marked is asked to end (SIGTERM, so that an X server takes its
// socket away), then killed if it has not within a grace.
//
//   sweeper MARK        (MARK: NAME=VALUE, as it stands in the environment)

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long the marked processes have to end when asked, before they are killed.
constexpr auto Grace = 3s;
// How long killing them may take, at most (a process forking as it is killed).
constexpr auto KillingTime = 5s;
constexpr auto LookAgainAfter = 20ms;

std::string readAll(const std::string &path)
{
    std::string text;
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);)
        if (got > 0)
            text.append(buffer, std::size_t(got));
    close(file);
    return text;
}

// The processes whose environment holds `mark` as one of its entries. Those
// of other users are not readable and are left out, as are zombies, which
// have no environment left and are ended already.
std::vector<pid_t> marked(const std::string &mark)
{
    std::vector<pid_t> found;
    DIR *processes = opendir("/proc");
    if (!processes)
        return found;
    while (const dirent *entry = readdir(processes)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == getpid())
            continue;
        const std::string environment = readAll("/proc/" + std::to_string(pid) + "/environ");
        for (std::size_t at = 0; at < environment.size();) {
            const std::size_t next = environment.find('\0', at);
            const std::size_t length = (next == std::string::npos ? environment.size() : next) - at;
            if (environment.compare(at, length, mark) == 0) {
                found.push_back(pid_t(pid));
                break;
            }
            at += length + 1;
        }
    }
    closedir(processes);
    return found;
}

std::string nameOf(pid_t pid)
{
    std::string name = readAll("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// Sends `signal` once to each marked process, and to each that appears
// meanwhile, until none is left or `time` has passed; whether none is left.
bool endAll(const std::string &mark, int signal, std::chrono::steady_clock::duration time)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    std::set<pid_t> told;
    for (;;) {
        const std::vector<pid_t> left = marked(mark);
        if (left.empty())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        for (const pid_t pid : left)
            if (told.insert(pid).second || signal == SIGKILL)
                kill(pid, signal);
        std::this_thread::sleep_for(LookAgainAfter);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 || !std::strchr(argv[1], '=')) {
        std::fprintf(stderr, "usage: sweeper NAME=VALUE\n");
        return EXIT_FAILURE;
    }
    const std::string mark = argv[1];
    // The test's terminal and the test's group may be told to end with the
    // test: this program outlives it, so as to end what it left.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    char buffer[256];
    for (ssize_t got; (got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);) {
    }

    const std::vector<pid_t> left = marked(mark);
    if (left.empty())
        return EXIT_SUCCESS;
    std::string names;
    for (const pid_t pid : left)
        names += ' ' + nameOf(pid);
    std::fprintf(stderr, "sweeper: ending %zu process(es) that the test left:%s\n", left.size(), names.c_str());
    if (endAll(mark, SIGTERM, Grace) || endAll(mark, SIGKILL, KillingTime))
        return EXIT_SUCCESS;
    std::fprintf(stderr, "sweeper: some would not end\n");
    return EXIT_FAILURE;
}
