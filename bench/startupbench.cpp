// SPDX-License-Identifier: MIT
// Start-up of the real program until its window is first painted, against the
// bare window of barewindow.cpp with the faces the program draws (the same ten
// widgets, the same two faces and Fusion): the baseline. Beside them the same
// bare window with the Type 1 copies of the faces, the peers (the same window
// in other toolkits, bench/peers/, those that were built) and the floor (an
// xcb program that maps its window and fills it). The runs of all of them
// alternate, round after round, each round beginning one window further on,
// on one Xvfb server without a window manager and on one under each of
// openbox, KWin, fluxbox and dwm (one that does not start is left out); each ratio
// is the median of the ratios to the baseline's run of the same round.
//
//   startupbench [--peer PROGRAM ...] PROGRAM BASELINE [RUNS]
//                 wall clock, processor time, peak memory
//   startupbench --instructions [--peer PROGRAM ...] PROGRAM BASELINE [RUNS]
//                 instructions until the first paint (callgrind), no manager
//   startupbench --slow-link SLOWLINK ... PROGRAM BASELINE [RUNS]
//                 then also over a slow link (tests/slowlink)
//   startupbench --desktop NAME ... PROGRAM BASELINE [RUNS]
//                 only those desktops of the first table ("bare Xvfb",
//                 "openbox", "KWin", "fluxbox", "dwm"; "none": no table),
//                 and no comparison under the tests' managers
//   startupbench --copies N PROGRAM BASELINE [RUNS]
//                 only N copies started at once under openbox, until the
//                 last is painted, against N bare windows, and how many of
//                 the program's stand centred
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

#include "firstpaint.h"
#include "pairedsamples.h"
#include "slowlink.h"
#include "xcbtools.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace FirstPaint;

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
        {"KWin (Breeze)", WindowManagerKind::KWin},
        {"fluxbox", WindowManagerKind::Fluxbox},
        {"i3", WindowManagerKind::I3},
        {"fvwm3", WindowManagerKind::Fvwm3},
        {"twm", WindowManagerKind::Twm},
        {"openbox", WindowManagerKind::Openbox},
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
// manager and under openbox and i3, which answer the question about the frame
// (i3 without listing it) and are waited for. The
// round trips are counted by the link: how many times each waited for the
// server, until it was ended once painted.
bool slowLinkCompared(const Window &program, const Window &bareWindow, const QString &slowLink, int runs)
{
    constexpr double Delay = 10;
    std::printf("over a link of %.0f ms each way, against the bare window (%d runs each):\n", Delay, runs);
    std::printf("  %-16s %9s %11s   %-22s %12s\n", "", "program", "bare window", "ratio  [middle half]", "round trips");
    const struct
    {
        const char *name;
        std::optional<WindowManagerKind> kind;
    } managers[] = {{"no manager, ms", std::nullopt},
                    {"openbox, ms", WindowManagerKind::Openbox},
                    {"i3, ms", WindowManagerKind::I3}};
    for (const auto &[name, kind] : managers) {
        const XServer server(QSize(1024, 768));
        std::optional<XWindowManager> manager;
        if (kind)
            manager.emplace(server, *kind);
        SlowLink link(server, slowLink, Delay);
        Starter starter(server, link.environment());
        if ((manager && !manager->isRunning()) || !link.isRunning() || !starter.isReady()) {
            std::fprintf(stderr, "startupbench: no slow link to a server (%s)\n", name);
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
        std::printf("  %-16s %9.1f %11.1f   %.3f  [%.3f–%.3f]   %5.0f / %-5.0f\n", name,
                    PairedSamples::median(wallClock.real), PairedSamples::median(wallClock.baseline),
                    PairedSamples::median(wallClock.ratio), PairedSamples::quartile(wallClock.ratio, 1),
                    PairedSamples::quartile(wallClock.ratio, 3), PairedSamples::median(roundTrips.real),
                    PairedSamples::median(roundTrips.baseline));
    }
    return true;
}

// Every window's own contents, readable whole however the windows overlap:
// the Composite extension's automatic redirection of the root window's
// children, asked for by hand (its version first, as it wants; its two
// requests do not call for xcb's Composite library).
bool redirectWindowsOffScreen(xcb_connection_t *connection, xcb_window_t root)
{
    static xcb_extension_t composite{"Composite", 0};
    const auto send = [&](void *request, std::size_t size, std::uint8_t opcode, bool isVoid) {
        iovec parts[4];
        parts[2] = {request, size};
        parts[3] = {nullptr, 0};
        const xcb_protocol_request_t protocol{2, &composite, opcode, std::uint8_t(isVoid)};
        return xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    };
    struct
    {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t majorVersion, minorVersion;
    } queryVersion{0, 0, 0, 0, 4};
    xcb_generic_error_t *error = nullptr;
    std::free(xcb_wait_for_reply(connection, send(&queryVersion, sizeof queryVersion, 0, false), &error));
    if (error) {
        std::free(error);
        return false;
    }
    struct
    {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t window;
        std::uint8_t automatic, pad[3];
    } redirect{0, 0, 0, root, 0, {}};
    const Xcb::Reply<xcb_generic_error_t> refused(
        xcb_request_check(connection, {send(&redirect, sizeof redirect, 2, true)}));
    return !refused;
}

// `copies` copies of a window started at once on a server with a window
// manager: the time until every one has painted its own window, and how many
// of their frames stand centred on the screen, to a pixel.
class CopiesStarter
{
public:
    explicit CopiesStarter(const XServer &server)
        : m_server(server),
          m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = Xcb::root(m_connection);
        if (!redirectWindowsOffScreen(m_connection, m_root))
            m_root = XCB_WINDOW_NONE;
    }
    ~CopiesStarter() { xcb_disconnect(m_connection); }

    bool isReady() const { return m_root != XCB_WINDOW_NONE; }

    struct Copies
    {
        double milliseconds = -1; // until the last was painted
        int centred = 0;
    };

    // `named`: the window's class (its program's name).
    Copies start(const Window &window, const QByteArray &named, int copies)
    {
        QProcessEnvironment environment = m_server.environment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDirectory.path());
        std::vector<std::unique_ptr<QProcess>> processes;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < copies; ++i) {
            auto &process = processes.emplace_back(std::make_unique<QProcess>());
            process->setProcessEnvironment(environment);
            TestProcesses::start(
                *process, QString::fromLocal8Bit(window.command.first()),
                QString::fromLocal8Bit(window.command.mid(1).join(' ')).split(u' ', Qt::SkipEmptyParts));
        }
        Copies result;
        std::vector<xcb_window_t> painted;
        const Clock::time_point deadline = start + std::chrono::seconds(120);
        while (int(painted.size()) < copies && Clock::now() < deadline) {
            for (const xcb_window_t found : windowsNamed(named))
                if (std::find(painted.begin(), painted.end(), found) == painted.end()
                    && Xcb::pixel(m_connection, found, 3, 3) == window.painted)
                    painted.push_back(found);
            QThread::msleep(5);
        }
        if (int(painted.size()) == copies)
            result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        for (const xcb_window_t found : painted)
            result.centred += isCentred(found) ? 1 : 0;
        for (auto &process : processes)
            TestProcesses::end(*process, Timeout);
        const Clock::time_point gone = Clock::now() + std::chrono::seconds(10);
        while (!windowsNamed(named).empty() && Clock::now() < gone)
            QThread::msleep(5);
        return result;
    }

private:
    // The viewable windows a few levels down of the class `named` (its instance name, whole).
    std::vector<xcb_window_t> windowsNamed(const QByteArray &named)
    {
        return Xcb::viewableWindows(m_connection, m_root, XCB_ATOM_WM_CLASS,
                                    std::string_view(named.constData(), std::size_t(named.size()) + 1), 3);
    }

    // The window's frame, the manager's window around it just below the
    // root, centred to a pixel.
    bool isCentred(xcb_window_t window)
    {
        const std::optional<Xcb::Place> place = Xcb::placeOnScreen(m_connection, window);
        const std::optional<std::vector<Xcb::Holder>> holders = Xcb::holders(m_connection, window);
        if (!place || !holders)
            return false;
        // A manager that frames no window may give it an X border of its own.
        const Xcb::Holder frame = holders->empty() ? Xcb::Holder{window,
                                                                 place->x - place->border,
                                                                 place->y - place->border,
                                                                 place->width + 2 * place->border,
                                                                 place->height + 2 * place->border,
                                                                 place->seeThrough}
                                                   : holders->back();
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const double x = frame.x + frame.width / 2.0 - screen->width_in_pixels / 2.0;
        const double y = frame.y + frame.height / 2.0 - screen->height_in_pixels / 2.0;
        return std::abs(x) <= 1 && std::abs(y) <= 1;
    }

    const XServer &m_server;
    QTemporaryDir m_runtimeDirectory;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// `copies` copies of the program started at once under openbox, against as
// many bare windows at once, the rounds alternated.
bool copiesCompared(const Window &program, const Window &bareWindow, int copies, int runs)
{
    const XServer server(QSize(1024, 768));
    const XWindowManager manager(server, WindowManagerKind::Openbox);
    CopiesStarter starter(server);
    if (!manager.isRunning() || !starter.isReady()) {
        std::fprintf(stderr, "startupbench: no openbox, or no Composite extension, for the copies\n");
        return false;
    }
    std::printf("%d copies at once under openbox, until the last is painted, against %d bare windows (%d rounds):\n",
                copies, copies, runs);
    starter.start(program, "numaleat", copies); // warms the caches
    starter.start(bareWindow, "barewindow", copies);
    PairedSamples wallClock;
    int fewestCentred = copies;
    for (int i = 0; i < runs; ++i) {
        const CopiesStarter::Copies real = starter.start(program, "numaleat", copies);
        const CopiesStarter::Copies base = starter.start(bareWindow, "barewindow", copies);
        if (real.milliseconds < 0 || base.milliseconds < 0) {
            std::fprintf(stderr, "startupbench: not every copy was painted\n");
            return false;
        }
        wallClock.add(real.milliseconds, base.milliseconds);
        fewestCentred = std::min(fewestCentred, real.centred);
    }
    std::printf("  %-16s %9.1f %11.1f   %.3f  [%.3f–%.3f]   centred: at least %d of %d in every round\n",
                "wall clock, ms", PairedSamples::median(wallClock.real), PairedSamples::median(wallClock.baseline),
                PairedSamples::median(wallClock.ratio), PairedSamples::quartile(wallClock.ratio, 1),
                PairedSamples::quartile(wallClock.ratio, 3), fewestCentred, copies);
    return true;
}

// The servers of the table: without a window manager, then under three of
// the tests' and dwm, which never moves a window as asked.
struct Desktop
{
    const char *name;
    std::optional<WindowManagerKind> manager;
};

const Desktop Desktops[] = {
    {"bare Xvfb", std::nullopt},       {"openbox", WindowManagerKind::Openbox},
    {"KWin", WindowManagerKind::KWin}, {"fluxbox", WindowManagerKind::Fluxbox},
    {"dwm", WindowManagerKind::Dwm},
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
    if (const qsizetype option = arguments.indexOf(QStringLiteral("--slow-link"));
        option >= 0 && option + 1 < arguments.size()) {
        slowLink = arguments[option + 1];
        arguments.remove(option, 2);
    }
    int copies = 0;
    if (const qsizetype option = arguments.indexOf(QStringLiteral("--copies"));
        option >= 0 && option + 1 < arguments.size()) {
        copies = arguments[option + 1].toInt();
        arguments.remove(option, 2);
    }
    QStringList chosenDesktops;
    for (qsizetype option;
         (option = arguments.indexOf(QStringLiteral("--desktop"))) >= 0 && option + 1 < arguments.size();) {
        chosenDesktops.append(arguments[option + 1]);
        arguments.remove(option, 2);
    }
    std::vector<Window> peers;
    for (qsizetype option;
         (option = arguments.indexOf(QStringLiteral("--peer"))) >= 0 && option + 1 < arguments.size();) {
        const QByteArrayList command = arguments[option + 1].toLocal8Bit().split(' ');
        peers.push_back(
            {QFileInfo(QString::fromLocal8Bit(command.first())).fileName().toLocal8Bit(), command, 0xC00000});
        arguments.remove(option, 2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr,
                     "usage: startupbench [--instructions] [--slow-link SLOWLINK] [--copies N] [--desktop NAME ...] "
                     "[--peer PROGRAM ...] PROGRAM BASELINE [RUNS]\n");
        return EXIT_FAILURE;
    }
    const int runs = arguments.size() > 2 ? std::max(3, arguments[2].toInt()) : counting ? 3 : 15;

    // What the centre of each window shows once painted: the program's dark
    // red background (the peers' and the floor's too), Fusion's light grey.
    // The bare windows are placed where the program puts its window.
    const Window program{"the program", {arguments[0].toLocal8Bit()}, 0xC00000};
    const QByteArray bare = arguments[1].toLocal8Bit();
    const Window placedBareWindow{"bare window, its faces", {bare, "--placed"}, 0xEFEFEF};
    std::vector<Window> windows{
        program, placedBareWindow, {"bare window, Type 1 faces", {bare, "--type1", "--placed"}, 0xEFEFEF}};
    windows.insert(windows.end(), peers.begin(), peers.end());

    if (copies > 0)
        return copiesCompared(program, placedBareWindow, copies, runs) ? EXIT_SUCCESS : EXIT_FAILURE;

    const bool sessionBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    std::printf("start-up until the window is first painted, %s session bus, %d rounds; ratios to the bare window "
                "with the program's faces, median [middle half]\n",
                sessionBus ? "with a" : "without a", runs);
    const QTemporaryDir profiles;
    for (const Desktop &desktop : Desktops) {
        if (!chosenDesktops.isEmpty() && !chosenDesktops.contains(QLatin1String(desktop.name)))
            continue;
        const bool managed = desktop.manager.has_value();
        if (counting && managed)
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
            if (!managed) {
                printRow("processor time", rounds->processor[w], "ms");
                printRow("peak resident memory", rounds->memory[w], "MiB");
            }
        }
    }
    if (!counting && chosenDesktops.isEmpty() && !windowManagersCompared(program, placedBareWindow, runs))
        return EXIT_FAILURE;
    if (!counting && !slowLink.isEmpty() && !slowLinkCompared(program, placedBareWindow, slowLink, runs))
        return EXIT_FAILURE;
    return EXIT_SUCCESS;
}
