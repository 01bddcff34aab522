// SPDX-License-Identifier: MIT
// One row of the survey of X window managers (window-managers.sh): on an Xvfb
// server of its own, 1024 x 768, the manager, then the program; where the
// frame around its window stands, sampled every 5 ms from its first
// appearance until a while after the first paint; then the start until the
// first paint in turns with the bare window of barewindow.cpp, placed where
// the program puts its window, on the same server.
//
//   wmsurvey [--runs N] PROGRAM BAREWINDOW PACKAGE COMMAND [ARGUMENT ...]
//
// A manager that the tests start (openbox, kwin-x11, fluxbox, i3-wm, fvwm3,
// twm, mwm, pekwm, dwm, cwm, metacity) is started as they start it, COMMAND then aside; any
// other by COMMAND, in a home of its own. Prints one row of a markdown table:
// the package, the frame's centre from the screen's, whether the frame or the
// window moved after the first paint, and the paired ratio of the first
// paints, median [middle half].

#include "commandmanager.h"
#include "firstpaint.h"
#include "pairedsamples.h"
#include "xcbtools.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr QSize ScreenSize(1024, 768);
// Between two looks at the window.
constexpr int SampleEveryMs = 5;
// How long the window is watched after its first paint: long enough for a
// manager that frames it late, and for a move that would follow.
constexpr int WatchAfterPaintMs = 600;
constexpr std::uint32_t ProgramRed = 0xC00000;
// How the program's window title begins, "6 Numéros sur 49".
constexpr std::string_view ProgramTitlePrefix = "6 Num";

// The managers that the tests start, by their Debian package.
const std::map<QString, WindowManagerKind> KnownManagers{
    {QStringLiteral("openbox"), WindowManagerKind::Openbox},   {QStringLiteral("kwin-x11"), WindowManagerKind::KWin},
    {QStringLiteral("fluxbox"), WindowManagerKind::Fluxbox},   {QStringLiteral("i3-wm"), WindowManagerKind::I3},
    {QStringLiteral("fvwm3"), WindowManagerKind::Fvwm3},       {QStringLiteral("twm"), WindowManagerKind::Twm},
    {QStringLiteral("mwm"), WindowManagerKind::Mwm},           {QStringLiteral("pekwm"), WindowManagerKind::Pekwm},
    {QStringLiteral("dwm"), WindowManagerKind::Dwm},           {QStringLiteral("cwm"), WindowManagerKind::Cwm},
    {QStringLiteral("metacity"), WindowManagerKind::Metacity},
};

// What the server shows at one look.
struct Sample
{
    QRect window; // the program's own area
    QRect frame; // the outermost window around it that is not the whole screen, border included
    bool painted = false;
};

class FrameWatcher
{
public:
    explicit FrameWatcher(const XServer &server)
        : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = Xcb::root(m_connection);
        m_frameExtents = Xcb::atom(m_connection, "_NET_FRAME_EXTENTS");
    }
    ~FrameWatcher() { xcb_disconnect(m_connection); }
    FrameWatcher(const FrameWatcher &) = delete;
    FrameWatcher &operator=(const FrameWatcher &) = delete;

    bool isConnected() const { return m_root != XCB_WINDOW_NONE; }

    // The program's window once it is viewable, looked for every few ms.
    xcb_window_t awaitWindow(int timeout)
    {
        const QDeadlineTimer deadline(timeout);
        while (!deadline.hasExpired()) {
            if (const std::vector<xcb_window_t> found =
                    Xcb::viewableWindows(m_connection, m_root, XCB_ATOM_WM_NAME, ProgramTitlePrefix, 4, true);
                !found.empty())
                return found.front();
            QThread::msleep(SampleEveryMs);
        }
        return XCB_WINDOW_NONE;
    }

    std::optional<Sample> sample(xcb_window_t window)
    {
        const std::optional<Xcb::Place> place = Xcb::placeOnScreen(m_connection, window);
        if (!place)
            return std::nullopt;
        Sample sample;
        sample.window = QRect(place->x, place->y, place->width, place->height);
        sample.frame = sample.window.adjusted(-place->border, -place->border, place->border, place->border);
        sample.painted = Xcb::pixel(m_connection, m_root, qint16(sample.window.x() + 3), qint16(sample.window.y() + 3))
            == ProgramRed;
        // Up the windows around it to the root: the outermost that is not the
        // whole screen (a desktop's virtual root is) is the frame. But one
        // with an alpha channel that holds the frame the manager tells
        // (_NET_FRAME_EXTENTS) is seen through around it (metacity's, but for
        // a shadow): that frame is the one seen.
        const std::optional<std::vector<Xcb::Holder>> holders = Xcb::holders(m_connection, window);
        if (!holders)
            return std::nullopt;
        bool seeThrough = false;
        for (const Xcb::Holder &holder : *holders)
            if (holder.width < ScreenSize.width() || holder.height < ScreenSize.height()) {
                sample.frame = QRect(holder.x, holder.y, holder.width, holder.height);
                seeThrough = holder.seeThrough;
            }
        const std::vector<std::uint32_t> extents =
            Xcb::values32(m_connection, window, m_frameExtents, XCB_ATOM_CARDINAL, 4);
        if (seeThrough && extents.size() == 4) {
            const QRect told = sample.window.marginsAdded(
                QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
            if (sample.frame.contains(told))
                sample.frame = told;
        }
        return sample;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_frameExtents = XCB_ATOM_NONE;
};

struct Placement
{
    QString centreOffset = QStringLiteral("—");
    QString moved = QStringLiteral("—");
    QString note;
};

QString offset(QPoint by)
{
    return QStringLiteral("%1,%2").arg(by.x()).arg(by.y());
}

// The program started once: where its frame ends up, and whether the frame
// or the window moved after the first paint.
Placement placementOf(const XServer &server, const QString &program)
{
    Placement placement;
    FrameWatcher watcher(server);
    if (!watcher.isConnected())
        return placement;
    Program running(server, program, server.environment(), {}, false);
    const xcb_window_t window = watcher.awaitWindow(StartTimeout);
    if (window == XCB_WINDOW_NONE) {
        placement.note = QStringLiteral("no window");
        return placement;
    }
    std::vector<Sample> samples;
    const QDeadlineTimer deadline(StartTimeout);
    std::optional<QDeadlineTimer> afterPaint;
    while (!deadline.hasExpired() && !(afterPaint && afterPaint->hasExpired())) {
        const std::optional<Sample> sample = watcher.sample(window);
        if (!sample)
            break;
        samples.push_back(*sample);
        if (sample->painted && !afterPaint)
            afterPaint.emplace(WatchAfterPaintMs);
        QThread::msleep(SampleEveryMs);
    }
    if (samples.empty())
        return placement;
    const Sample &last = samples.back();
    const QPointF centre = QRectF(last.frame).center() - QRectF(QPoint(0, 0), ScreenSize).center();
    placement.centreOffset = QStringLiteral("%1, %2").arg(centre.x(), 0, 'f', 1).arg(centre.y(), 0, 'f', 1);
    if (last.frame == last.window)
        placement.note = QStringLiteral("no frame");
    if (last.window.size() != QSize(384, 142))
        placement.note = QStringLiteral("window %1×%2").arg(last.window.width()).arg(last.window.height());
    const auto firstPaint =
        std::find_if(samples.begin(), samples.end(), [](const Sample &sample) { return sample.painted; });
    if (firstPaint == samples.end()) {
        placement.note = QStringLiteral("never painted");
        return placement;
    }
    placement.moved = QStringLiteral("no");
    for (auto later = firstPaint; later != samples.end(); ++later) {
        if (later->frame.topLeft() != firstPaint->frame.topLeft()
            || later->window.topLeft() != firstPaint->window.topLeft()) {
            placement.moved = QStringLiteral("yes, frame %1 → %2")
                                  .arg(offset(firstPaint->frame.topLeft()), offset(last.frame.topLeft()));
            break;
        }
    }
    return placement;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 7;
    if (arguments.size() > 1 && arguments[0] == QLatin1String("--runs")) {
        runs = std::max(3, arguments[1].toInt());
        arguments.remove(0, 2);
    }
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: wmsurvey [--runs N] PROGRAM BAREWINDOW PACKAGE COMMAND [ARGUMENT ...]\n");
        return EXIT_FAILURE;
    }
    const QString program = QFileInfo(arguments[0]).absoluteFilePath();
    const QString bare = QFileInfo(arguments[1]).absoluteFilePath();
    const QString package = arguments[2];
    const QString command = arguments[3];
    const QStringList commandArguments = arguments.mid(4);

    const XServer server(ScreenSize);
    if (!server.isRunning()) {
        std::fprintf(stderr, "wmsurvey: no X server\n");
        return EXIT_FAILURE;
    }
    std::optional<XWindowManager> known;
    std::optional<CommandWindowManager> other;
    bool running = false;
    if (const auto found = KnownManagers.find(package); found != KnownManagers.end())
        running = known.emplace(server, found->second).isRunning();
    else
        running = other.emplace(server, command, commandArguments).isRunning();
    const QByteArray name = package.toLocal8Bit();
    if (!running) {
        std::printf("| %s | — | — | — | did not start on Xvfb |\n", name.constData());
        return EXIT_SUCCESS;
    }

    const Placement placement = placementOf(server, program);

    using namespace FirstPaint;
    Starter starter(server);
    const Window programWindow{"the program", {program.toLocal8Bit()}, ProgramRed};
    const Window bareWindow{"bare window", {bare.toLocal8Bit(), "--placed"}, 0xEFEFEF};
    QString ratio = QStringLiteral("—");
    QString note = placement.note;
    if (other && !other->answers())
        note = QStringLiteral("moves no window it does not manage; %1")
                   .arg(note.isEmpty() ? QStringLiteral("ready once it held the screen 5 s") : note);
    if (starter.isReady()) {
        starter.startOnce(programWindow); // warms what the manager loads for a first window
        starter.startOnce(bareWindow);
        PairedSamples firstPaints;
        for (int i = 0; i < runs; ++i) {
            const Run real = starter.startOnce(programWindow);
            const Run base = starter.startOnce(bareWindow);
            if (real.milliseconds < 0 || base.milliseconds < 0)
                break;
            firstPaints.add(real.milliseconds, base.milliseconds);
        }
        if (firstPaints.ratio.size() == size_t(runs))
            ratio = QStringLiteral("%1 [%2–%3], %4 / %5 ms")
                        .arg(PairedSamples::median(firstPaints.ratio), 0, 'f', 2)
                        .arg(PairedSamples::quartile(firstPaints.ratio, 1), 0, 'f', 2)
                        .arg(PairedSamples::quartile(firstPaints.ratio, 3), 0, 'f', 2)
                        .arg(PairedSamples::median(firstPaints.real), 0, 'f', 0)
                        .arg(PairedSamples::median(firstPaints.baseline), 0, 'f', 0);
        else if (note.isEmpty())
            note = QStringLiteral("a first paint not seen on the root window");
    }
    std::printf("| %s | %s | %s | %s | %s |\n", name.constData(), placement.centreOffset.toUtf8().constData(),
                placement.moved.toUtf8().constData(), ratio.toUtf8().constData(), note.toUtf8().constData());
    return EXIT_SUCCESS;
}
