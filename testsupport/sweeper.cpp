// SPDX-License-Identifier: MIT
// Ends what a test started once the test has ended, however it ended: at
// its end, killed, aborted or timed out. A test marks every process it
// starts with a variable of its environment, which their own children
// inherit, and holds the write end of the pipe that is this program's
// standard input: when the test goes, the pipe closes, and every process
// still marked is asked to end (SIGTERM, so that an X server takes its
// socket away), then killed if it has not within a grace.
//
// Only the test's own are ended: a marked process that the test started, or
// whose marked parents lead to one, or to the process that adopted this
// program, as it adopts the orphans of the test's (daemons that left their
// parent). A process that got the mark from outside the test, as a second
// run does from a shell that inherited the mark, and its children, are
// another run's and are left alone.
//
//   sweeper MARK        (MARK: NUMALEAT_TEST_PID_…=VALUE, as it stands in the environment)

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

// The parent of `pid`, from /proc/PID/stat ("PID (NAME) STATE PPID …", the
// name in parentheses may hold any character); 0 if it has gone.
pid_t parentOf(pid_t pid)
{
    const std::string status = readAll("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = status.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    pid_t parent = 0;
    return std::sscanf(status.c_str() + nameEnd + 1, " %*c %d", &parent) == 1 ? parent : 0;
}

// The test's own run: its process (named by the mark, NUMALEAT_TEST_PID_…)
// and the one that adopted this program, and so the test's orphans.
struct Run
{
    pid_t test;
    pid_t reaper;
};

// Of the marked processes, those of `run`: each climbs through its marked
// parents to the test or the reaper.
std::vector<pid_t> ownMarked(const std::string &mark, const Run &run)
{
    const std::vector<pid_t> all = marked(mark);
    const std::set<pid_t> isMarked(all.begin(), all.end());
    std::vector<pid_t> own;
    for (const pid_t pid : all) {
        pid_t climbing = pid;
        for (std::size_t step = 0; step <= all.size(); ++step) {
            const pid_t parent = parentOf(climbing);
            if (parent == run.test || parent == run.reaper) {
                own.push_back(pid);
                break;
            }
            if (!isMarked.count(parent))
                break;
            climbing = parent;
        }
    }
    return own;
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
bool endAll(const std::string &mark, const Run &run, int signal, std::chrono::steady_clock::duration time)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    std::set<pid_t> told;
    for (;;) {
        const std::vector<pid_t> left = ownMarked(mark, run);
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
    const char *const prefix = "NUMALEAT_TEST_";
    if (argc != 2 || !std::strchr(argv[1], '=') || std::strncmp(argv[1], prefix, std::strlen(prefix)) != 0
        || std::atoi(argv[1] + std::strlen(prefix)) <= 0) {
        std::fprintf(stderr, "usage: sweeper NUMALEAT_TEST_PID_NAME=VALUE\n");
        return EXIT_FAILURE;
    }
    const std::string mark = argv[1];
    const pid_t test = pid_t(std::atoi(argv[1] + std::strlen(prefix)));
    // The test's terminal and the test's group may be told to end with the
    // test: this program outlives it, so as to end what it left.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    char buffer[256];
    for (ssize_t got; (got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR);) {}

    // Adopted by now: the process that started this one ended at once.
    const Run run{test, getppid()};
    const std::vector<pid_t> left = ownMarked(mark, run);
    if (left.empty())
        return EXIT_SUCCESS;
    std::string names;
    for (const pid_t pid : left)
        names += ' ' + nameOf(pid);
    std::fprintf(stderr, "sweeper: ending %zu process(es) that the test left:%s\n", left.size(), names.c_str());
    if (endAll(mark, run, SIGTERM, Grace) || endAll(mark, run, SIGKILL, KillingTime))
        return EXIT_SUCCESS;
    std::fprintf(stderr, "sweeper: some would not end\n");
    return EXIT_FAILURE;
}
