// SPDX-License-Identifier: MIT
// Start-up of the real program until its window is first painted, and its
// peak resident memory, against the bare ten-widget window of barewindow.cpp,
// in one Xvfb server started here. Medians over several runs of each,
// alternated.
//
//   startupbench PROGRAM BASELINE [RUNS]

#include "xsession.h"

#include <QCoreApplication>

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

struct Run
{
    double milliseconds = -1;   // wall clock, from the start to the first paint
    double cpuMilliseconds = -1; // the process's own processor time, user and system
    double peakMegabytes = -1;
};

double milliseconds(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The colour of the pixel at `at` on the screen, as 0xRRGGBB.
quint32 pixelAt(xcb_connection_t *connection, xcb_window_t root, QPoint at)
{
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(at.x()), qint16(at.y()), 1, 1, ~0u),
        nullptr);
    quint32 colour = 0xFFFFFFFF;
    if (reply && xcb_get_image_data_length(reply) >= 4) {
        const quint8 *data = xcb_get_image_data(reply);
        colour = quint32(data[2]) << 16 | quint32(data[1]) << 8 | data[0];
    }
    std::free(reply);
    return colour;
}

// Starts `program`, waits until the centre of its window shows `painted`,
// ends it and reads its peak resident memory.
Run startOnce(const XServer &server, xcb_connection_t *connection, xcb_window_t root, const QByteArray &program,
              quint32 painted)
{
    QList<QByteArray> environment;
    for (const QString &variable : server.environment().toStringList())
        environment.append(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, envp.data()) != 0)
        return {};

    Run run;
    xcb_window_t window = XCB_NONE;
    const Clock::time_point deadline = start + std::chrono::seconds(10);
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (window == XCB_NONE && Clock::now() < deadline) {
        poll(&descriptor, 1, 10);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            std::free(event);
        }
    }
    if (window != XCB_NONE) {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        const QPoint centre(geometry->x + geometry->width / 2, geometry->y + geometry->height / 2);
        std::free(geometry);
        while (Clock::now() < deadline) {
            if (pixelAt(connection, root, centre) == painted) {
                run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMegabytes = double(usage.ru_maxrss) / 1024;
    run.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: startupbench PROGRAM BASELINE [RUNS]\n");
        return EXIT_FAILURE;
    }
    const QByteArray program = argv[1];
    const QByteArray baseline = argv[2];
    const int runs = argc > 3 ? std::max(3, atoi(argv[3])) : 15;

    const XServer server(QSize(1024, 768));
    xcb_connection_t *connection = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    if (!server.isRunning() || xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startupbench: no X server\n");
        return EXIT_FAILURE;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    // What the centre of each window shows once painted: the program's dark
    // red background, Fusion's light grey.
    constexpr quint32 ProgramPainted = 0xC00000;
    constexpr quint32 BaselinePainted = 0xEFEFEF;

    startOnce(server, connection, root, program, ProgramPainted); // warm the caches
    startOnce(server, connection, root, baseline, BaselinePainted);
    std::vector<double> programTimes, baselineTimes, programCpu, baselineCpu, programMemory, baselineMemory;
    for (int i = 0; i < runs; ++i) {
        const Run base = startOnce(server, connection, root, baseline, BaselinePainted);
        const Run real = startOnce(server, connection, root, program, ProgramPainted);
        if (base.milliseconds < 0 || real.milliseconds < 0) {
            std::fprintf(stderr, "startupbench: a window was never painted\n");
            return EXIT_FAILURE;
        }
        baselineTimes.push_back(base.milliseconds);
        programTimes.push_back(real.milliseconds);
        baselineCpu.push_back(base.cpuMilliseconds);
        programCpu.push_back(real.cpuMilliseconds);
        baselineMemory.push_back(base.peakMegabytes);
        programMemory.push_back(real.peakMegabytes);
    }
    xcb_disconnect(connection);

    std::printf("start-up to first paint: program median %.1f ms, baseline median %.1f ms, ratio %.2f (%d runs each)\n",
                median(programTimes), median(baselineTimes), median(programTimes) / median(baselineTimes), runs);
    std::printf("processor time to first paint: program median %.1f ms, baseline median %.1f ms, ratio %.2f\n",
                median(programCpu), median(baselineCpu), median(programCpu) / median(baselineCpu));
    std::printf("peak resident memory: program median %.1f MiB, baseline median %.1f MiB, ratio %.2f\n",
                median(programMemory), median(baselineMemory), median(programMemory) / median(baselineMemory));
    return EXIT_SUCCESS;
}
