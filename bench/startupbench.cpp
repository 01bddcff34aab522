// SPDX-License-Identifier: MIT
// Start-up of the real program until its window is first painted, against the
// bare window of barewindow.cpp with the faces the program draws (the same ten
// widgets, the same two faces and Fusion): the baseline. Beside them the same
// bare window with the Type 1 copies of the faces, the peers (the same window
// in other toolkits, bench/peers/, those that were built) and the floor (an
// xcb program that maps its window and fills it). The runs of all of them
// alternate, round after round, each round beginning one window further on,
// on one Xvfb server without a window manager and on one under each of
// openbox, KWin and fluxbox (one that does not start is left out); each ratio
// is the median of the ratios to the baseline's run of the same round.
//
//   startupbench [--peer PROGRAM ...] PROGRAM BASELINE [RUNS]
//                 wall clock, processor time, peak memory
//   startupbench --instructions [--peer PROGRAM ...] PROGRAM BASELINE [RUNS]
//                 instructions until the first paint (callgrind), no manager
//   startupbench --slow-link SLOWLINK ... PROGRAM BASELINE [RUNS]
//                 then also over a slow link (tests/slowlink)
//
// A peer is named by its program and arguments in one word, split at spaces
// ("wish tkwindow.tcl"); it names itself in the table by its first word.
//
// Without a session bus every Qt program spawns dbus-launch as it starts; a
// desktop has a bus, so run it under dbus-run-session too.
//
// Then the program under each window manager of the tests, each on an Xvfb
// server of its own, against the program on a server without one: what a
// window manager adds to the start, asking it about the frame included; and
// what it adds to the bare window, which asks it nothing.

#include "pairedsamples.h"
#include "slowlink.h"
#include "xcbtools.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What is started, and the colour at the centre of its window once painted.
struct Window
{
    QByteArray name;
    QByteArrayList command;
    quint32 painted; // 0xRRGGBB
};

struct Run
{
    double milliseconds = -1;    // wall clock, from the start to the first paint
    double cpuMilliseconds = -1; // the process's own processor time, user and system
    double peakMegabytes = -1;
    double instructions = -1;    // until the first paint, when counted
};

double milliseconds(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// The process's peak resident memory since it started its program, from
// /proc: ru_maxrss also counts the memory it shared with this process between
// its spawn and its exec, this process's own (about 10 MiB), more than a small
// program ever takes. -1 where /proc does not tell.
double peakResidentKilobytes(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    return -1;
}

// The instructions in a callgrind profile.
double instructionsIn(const QString &profile)
{
    QFile file(profile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
        if (line.startsWith("totals:"))
            return line.mid(7).trimmed().toDouble();
    return -1;
}

class Starter
{
public:
    // The programs are given `programEnvironment` (by default the server's):
    // a slow link's, for one.
    explicit Starter(const XServer &server, std::optional<QProcessEnvironment> programEnvironment = std::nullopt)
        : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
    {
        QProcessEnvironment environment = programEnvironment.value_or(server.environment());
        if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR"))) // as a desktop session has it
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDirectory.path());
        for (const QString &variable : environment.toStringList())
            m_environment.append(variable.toLocal8Bit());
        if (!server.isRunning() || xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    ~Starter() { xcb_disconnect(m_connection); }

    bool isReady() const { return m_root != XCB_NONE; }

    // Starts `window`, under callgrind when `profile` names where its profile
    // goes, waits until the centre of its window shows the painted colour, and
    // ends it.
    Run startOnce(const Window &window, const QString &profile = {})
    {
        QByteArrayList command = window.command;
        if (!profile.isEmpty())
            command = QByteArrayList{"valgrind", "--quiet", "--tool=callgrind", "--callgrind-out-file=" + profile.toLocal8Bit()}
                      + command;
        std::vector<char *> argv, envp;
        for (QByteArray &argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (QByteArray &variable : m_environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            return {};

        Run run;
        const std::vector<xcb_window_t> mapped = waitForMap(start + std::chrono::seconds(profile.isEmpty() ? 10 : 120));
        std::optional<Point> centre;
        if (!mapped.empty() && (centre = waitForPaint(mapped, window.painted, start + std::chrono::seconds(120))))
            run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double peakKilobytes = peakResidentKilobytes(pid);
        kill(pid, SIGTERM);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (centre)
            waitUntilGone(*centre, window.painted, Clock::now() + std::chrono::seconds(2));
        run.peakMegabytes = (peakKilobytes > 0 ? peakKilobytes : double(usage.ru_maxrss)) / 1024;
        run.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
        if (!profile.isEmpty())
            run.instructions = instructionsIn(profile);
        return run;
    }

private:
    // Windows mapped on the root window since the last look: the program's
    // own, or the frame a window manager put it in, and windows a manager
    // maps of its own (KWin's, unmanaged; fluxbox's frames are unmanaged too).
    void takeMaps(std::vector<xcb_window_t> &mapped)
    {
        while (const Xcb::Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                mapped.push_back(reinterpret_cast<const xcb_map_notify_event_t *>(event.get())->window);
        }
    }

    std::vector<xcb_window_t> waitForMap(Clock::time_point deadline)
    {
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        std::vector<xcb_window_t> mapped;
        while (mapped.empty() && Clock::now() < deadline) {
            poll(&descriptor, 1, 10);
            takeMaps(mapped);
        }
        return mapped;
    }

    struct Point
    {
        qint16 x, y;
    };

    // Until the centre of one of the mapped windows shows the painted colour;
    // a frame may still be moving into place. Where it was seen.
    std::optional<Point> waitForPaint(std::vector<xcb_window_t> mapped, quint32 painted, Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            takeMaps(mapped);
            for (const xcb_window_t window : mapped) {
                const auto geometry =
                    Xcb::reply(xcb_get_geometry_reply, m_connection, xcb_get_geometry(m_connection, window));
                const Point centre{qint16(geometry ? geometry->x + geometry->width / 2 : 0),
                                   qint16(geometry ? geometry->y + geometry->height / 2 : 0)};
                if (geometry && Xcb::pixel(m_connection, m_root, centre.x, centre.y) == painted)
                    return centre;
            }
        }
        return std::nullopt;
    }

    // Until the window that ended no longer shows there: a window manager may
    // keep showing it a while (KWin fades it out), and the next window's start
    // must not be taken for painted by its colour.
    void waitUntilGone(Point centre, quint32 painted, Clock::time_point deadline)
    {
        while (Xcb::pixel(m_connection, m_root, centre.x, centre.y) == painted && Clock::now() < deadline)
            QThread::msleep(2);
        std::vector<xcb_window_t> leftOver;
        takeMaps(leftOver); // what was mapped meanwhile belongs to no start
    }

    QTemporaryDir m_runtimeDirectory;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_NONE;
    QByteArrayList m_environment;
};

// The program on a server with each window manager, against the program on
// one without, the runs alternated; and the same for the bare window, which
// asks a window manager nothing: what the manager adds to any window.
bool windowManagersCompared(const Window &program, const Window &bareWindow, int runs)
{
    const struct
    {
        const char *name;
        WindowManagerKind kind;
    } managers[] = {
        {"KWin (Breeze)", WindowManagerKind::KWin}, {"fluxbox", WindowManagerKind::Fluxbox},
        {"i3", WindowManagerKind::I3},              {"fvwm3", WindowManagerKind::Fvwm3},
        {"twm", WindowManagerKind::Twm},            {"openbox", WindowManagerKind::Openbox},
    };
    const XServer bare(QSize(1024, 768));
    Starter withoutManager(bare);
    std::printf("under a window manager, against the same start without one (%d runs each):\n", runs);
    std::printf("  %-16s %9s %11s   %-22s %10s   %s\n", "wall clock, ms", "managed", "unmanaged",
                "ratio  [middle half]", "added", "added to the bare window");
    for (const auto &[name, kind] : managers) {
        const XServer server(QSize(1024, 768));
        const XWindowManager manager(server, kind);
        Starter withManager(server);
        if (!withoutManager.isReady())
            return false;
        if (!manager.isRunning() || !withManager.isReady()) {
            std::printf("  %-16s did not start: left out\n", name);
            continue;
        }
        withManager.startOnce(program); // warms what the manager loads for a first window
        PairedSamples programRuns, bareRuns;
        for (int i = 0; i < runs; ++i) {
            const Run managed = withManager.startOnce(program);
            const Run unmanaged = withoutManager.startOnce(program);
            const Run bareManaged = withManager.startOnce(bareWindow);
            const Run bareUnmanaged = withoutManager.startOnce(bareWindow);
            if (managed.milliseconds < 0 || unmanaged.milliseconds < 0 || bareManaged.milliseconds < 0
                || bareUnmanaged.milliseconds < 0) {
                std::fprintf(stderr, "startupbench: a window was never painted under %s\n", name);
                return false;
            }
            programRuns.add(managed.milliseconds, unmanaged.milliseconds);
            bareRuns.add(bareManaged.milliseconds, bareUnmanaged.milliseconds);
        }
        const auto added = [](const PairedSamples &samples) {
            std::vector<double> differences;
            for (size_t i = 0; i < samples.real.size(); ++i)
                differences.push_back(samples.real[i] - samples.baseline[i]);
            return PairedSamples::median(differences);
        };
        std::printf("  %-16s %9.1f %11.1f   %.3f  [%.3f–%.3f]   %+7.1f   %+7.1f\n", name,
                    PairedSamples::median(programRuns.real), PairedSamples::median(programRuns.baseline),
                    PairedSamples::median(programRuns.ratio), PairedSamples::quartile(programRuns.ratio, 1),
                    PairedSamples::quartile(programRuns.ratio, 3), added(programRuns), added(bareRuns));
    }
    return true;
}

// Over a slow link, as a remote display is (10 ms each way): the program
// against the bare window placed as the program's window is, without a window
// manager and under openbox, which answers the question about the frame. The
// round trips are counted by the link: how many times each waited for the
// server, until it was ended once painted.
bool slowLinkCompared(const Window &program, const Window &bareWindow, const QString &slowLink, int runs)
{
    constexpr double Delay = 10;
    std::printf("over a link of %.0f ms each way, against the bare window (%d runs each):\n", Delay, runs);
    std::printf("  %-16s %9s %11s   %-22s %12s\n", "", "program", "bare window", "ratio  [middle half]",
                "round trips");
    for (const bool managed : {false, true}) {
        const XServer server(QSize(1024, 768));
        std::optional<XWindowManager> manager;
        if (managed)
            manager.emplace(server, WindowManagerKind::Openbox);
        SlowLink link(server, slowLink, Delay);
        Starter starter(server, link.environment());
        if ((manager && !manager->isRunning()) || !link.isRunning() || !starter.isReady()) {
            std::fprintf(stderr, "startupbench: no slow link to a server%s\n", managed ? " under openbox" : "");
            return false;
        }
        // The round trips of the run that has just ended, once the link has seen it leave.
        const auto lastTurns = [&link](qsizetype before) {
            QList<int> turns;
            for (int i = 0; i < 100 && (turns = link.turns()).size() <= before; ++i)
                QThread::msleep(10);
            return turns.size() > before ? double(turns.last()) : -1.0;
        };
        starter.startOnce(program); // warms the caches
        starter.startOnce(bareWindow);
        PairedSamples wallClock, roundTrips;
        for (int i = 0; i < runs; ++i) {
            const qsizetype before = link.turns().size();
            const Run real = starter.startOnce(program);
            const double realTurns = lastTurns(before);
            const Run base = starter.startOnce(bareWindow);
            const double baseTurns = lastTurns(before + 1);
            if (real.milliseconds < 0 || base.milliseconds < 0) {
                std::fprintf(stderr, "startupbench: a window was never painted over the slow link\n");
                return false;
            }
            wallClock.add(real.milliseconds, base.milliseconds);
            roundTrips.add(realTurns, baseTurns);
        }
        std::printf("  %-16s %9.1f %11.1f   %.3f  [%.3f–%.3f]   %5.0f / %-5.0f\n",
                    managed ? "openbox, ms" : "no manager, ms", PairedSamples::median(wallClock.real),
                    PairedSamples::median(wallClock.baseline), PairedSamples::median(wallClock.ratio),
                    PairedSamples::quartile(wallClock.ratio, 1), PairedSamples::quartile(wallClock.ratio, 3),
                    PairedSamples::median(roundTrips.real), PairedSamples::median(roundTrips.baseline));
    }
    return true;
}

// The servers of the table: without a window manager, then under three.
struct Desktop
{
    const char *name;
    std::optional<WindowManagerKind> manager;
};

const Desktop Desktops[] = {
    {"bare Xvfb", std::nullopt},
    {"openbox", WindowManagerKind::Openbox},
    {"KWin", WindowManagerKind::KWin},
    {"fluxbox", WindowManagerKind::Fluxbox},
};

// Every window of `windows` started once a round, `runs` rounds, each round
// beginning one window further on; windows[1] is the baseline. Each sample of
// a window is paired with the baseline's of the same round.
struct Rounds
{
    std::vector<PairedSamples> wallClock, processor, memory, instructions;
};

std::optional<Rounds> alternate(Starter &starter, const std::vector<Window> &windows, int runs, bool counting,
                                const QTemporaryDir &profiles)
{
    int counted = 0;
    const auto start = [&](const Window &window) {
        return starter.startOnce(window, counting ? profiles.filePath(QString::number(++counted)) : QString());
    };
    if (!counting) // warms the caches, and what a manager loads for a first window
        for (const Window &window : windows)
            start(window);
    Rounds rounds{std::vector<PairedSamples>(windows.size()), std::vector<PairedSamples>(windows.size()),
                  std::vector<PairedSamples>(windows.size()), std::vector<PairedSamples>(windows.size())};
    for (int i = 0; i < runs; ++i) {
        // Each round begins with another window: none always follows the same one.
        std::vector<Run> round(windows.size());
        for (size_t k = 0; k < windows.size(); ++k) {
            const size_t w = (k + size_t(i)) % windows.size();
            round[w] = start(windows[w]);
            if (round[w].milliseconds < 0) {
                std::fprintf(stderr, "startupbench: %s was never painted\n", windows[w].name.constData());
                return std::nullopt;
            }
        }
        const Run &base = round[1];
        for (size_t w = 0; w < windows.size(); ++w) {
            rounds.wallClock[w].add(round[w].milliseconds, base.milliseconds);
            rounds.processor[w].add(round[w].cpuMilliseconds, base.cpuMilliseconds);
            rounds.memory[w].add(round[w].peakMegabytes, base.peakMegabytes);
            rounds.instructions[w].add(round[w].instructions / 1e6, base.instructions / 1e6);
        }
    }
    return rounds;
}

void printRow(const char *what, const PairedSamples &samples, const char *unit)
{
    std::printf("    %-34s %9.2f %s   %.3f  [%.3f–%.3f]\n", what, PairedSamples::median(samples.real), unit,
                PairedSamples::median(samples.ratio), PairedSamples::quartile(samples.ratio, 1),
                PairedSamples::quartile(samples.ratio, 3));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool counting = arguments.removeAll(QStringLiteral("--instructions")) > 0;
    QString slowLink;
    if (const qsizetype option = arguments.indexOf(QStringLiteral("--slow-link")); option >= 0 && option + 1 < arguments.size()) {
        slowLink = arguments[option + 1];
        arguments.remove(option, 2);
    }
    std::vector<Window> peers;
    for (qsizetype option; (option = arguments.indexOf(QStringLiteral("--peer"))) >= 0 && option + 1 < arguments.size();) {
        const QByteArrayList command = arguments[option + 1].toLocal8Bit().split(' ');
        peers.push_back({QFileInfo(QString::fromLocal8Bit(command.first())).fileName().toLocal8Bit(), command, 0xC00000});
        arguments.remove(option, 2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: startupbench [--instructions] [--slow-link SLOWLINK] [--peer PROGRAM ...] "
                             "PROGRAM BASELINE [RUNS]\n");
        return EXIT_FAILURE;
    }
    const int runs = arguments.size() > 2 ? std::max(3, arguments[2].toInt()) : counting ? 3 : 15;

    // What the centre of each window shows once painted: the program's dark
    // red background (the peers' and the floor's too), Fusion's light grey.
    // The bare windows are placed where the program puts its window.
    const Window program{"the program", {arguments[0].toLocal8Bit()}, 0xC00000};
    const QByteArray bare = arguments[1].toLocal8Bit();
    const Window placedBareWindow{"bare window, its faces", {bare, "--placed"}, 0xEFEFEF};
    std::vector<Window> windows{program, placedBareWindow, {"bare window, Type 1 faces", {bare, "--type1", "--placed"}, 0xEFEFEF}};
    windows.insert(windows.end(), peers.begin(), peers.end());

    const bool sessionBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    std::printf("start-up until the window is first painted, %s session bus, %d rounds; ratios to the bare window "
                "with the program's faces, median [middle half]\n",
                sessionBus ? "with a" : "without a", runs);
    const QTemporaryDir profiles;
    for (const Desktop &desktop : Desktops) {
        if (counting && desktop.manager)
            break; // instructions do not depend on the manager; callgrind is slow
        const XServer server(QSize(1024, 768));
        std::optional<XWindowManager> manager;
        if (desktop.manager)
            manager.emplace(server, *desktop.manager);
        Starter starter(server);
        if (!starter.isReady()) {
            std::fprintf(stderr, "startupbench: no X server\n");
            return EXIT_FAILURE;
        }
        if (manager && !manager->isRunning()) {
            std::printf("  %s did not start: left out\n", desktop.name);
            continue;
        }
        const std::optional<Rounds> rounds = alternate(starter, windows, runs, counting, profiles);
        if (!rounds)
            return EXIT_FAILURE;
        std::printf("  %s\n", desktop.name);
        for (size_t w = 0; w < windows.size(); ++w) {
            std::printf("   %s\n", windows[w].name.constData());
            if (counting) {
                printRow("instructions", rounds->instructions[w], "M ");
                continue;
            }
            printRow("wall clock", rounds->wallClock[w], "ms");
            if (!desktop.manager) {
                printRow("processor time", rounds->processor[w], "ms");
                printRow("peak resident memory", rounds->memory[w], "MiB");
            }
        }
    }
    if (!counting && !windowManagersCompared(program, placedBareWindow, runs))
        return EXIT_FAILURE;
    if (!counting && !slowLink.isEmpty() && !slowLinkCompared(program, placedBareWindow, slowLink, runs))
        return EXIT_FAILURE;
    return EXIT_SUCCESS;
}
