// SPDX-License-Identifier: MIT
#ifndef FIRSTPAINT_H
#define FIRSTPAINT_H

// A window started on an X server and timed until it is first painted: the
// measure of the start-up benchmarks.
#include "xcbtools.h"
#include "xsession.h"

#include <QByteArrayList>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <vector>

namespace FirstPaint {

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
    double milliseconds = -1; // wall clock, from the start to the first paint
    double cpuMilliseconds = -1; // the process's own processor time, user and system
    double peakMegabytes = -1;
    double instructions = -1; // until the first paint, when counted
};

inline double milliseconds(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// The process's peak resident memory since it started its program, from
// /proc: ru_maxrss also counts the memory it shared with this process between
// its spawn and its exec, this process's own (about 10 MiB), more than a small
// program ever takes. -1 where /proc does not tell.
inline double peakResidentKilobytes(pid_t pid)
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
inline double instructionsIn(const QString &profile)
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
            command = QByteArrayList{"valgrind", "--quiet", "--tool=callgrind",
                                     "--callgrind-out-file=" + profile.toLocal8Bit()}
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

} // namespace FirstPaint

#endif
