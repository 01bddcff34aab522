// SPDX-License-Identifier: MIT
// The real program under the X window managers of real desktops, each on an
// Xvfb server of its own: where the frame that the manager puts around the
// window ends up, watched from the moment the window is mapped.
#include "slowlink.h"
#include "xcbtools.h"
#include "xsession.h"

#include <QScopeGuard>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long the window is watched after its first paint: long enough for a
// manager that frames it late (KWin sets the frame's extents a few
// milliseconds after the map) and for a move that would follow.
constexpr int WatchAfterPaint = 600;
// The window's own size, in logical pixels.
constexpr QSize ClientSize(384, 142);
// A manager that answers the question about the frame this late, in
// milliseconds, is still waited for.
constexpr int AnsweredInTime = 100;

// What the X server shows of the window at one moment, in device pixels.
struct Sample
{
    QRect window; // the window's own area
    std::optional<QRect> frame; // once the manager has framed it
    xcb_window_t holder = XCB_WINDOW_NONE; // the manager's window around it
    std::optional<QRect> holderArea; // where that window is, border included
    bool painted = false; // the window's red is on the screen where it is
};

// A connection of the test's own to the server, that finds the program's
// window and looks at it as often as it can.
class Watcher
{
public:
    explicit Watcher(const XServer &server)
        : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = Xcb::root(m_connection);
        m_frameExtents = Xcb::atom(m_connection, "_NET_FRAME_EXTENTS");
    }

    ~Watcher() { xcb_disconnect(m_connection); }

    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool isConnected() const { return m_root != XCB_WINDOW_NONE; }

    // The program's window, once it is mapped.
    xcb_window_t awaitWindow()
    {
        const QDeadlineTimer deadline(StartTimeout);
        while (!deadline.hasExpired())
            if (const std::vector<xcb_window_t> found =
                    Xcb::viewableWindows(m_connection, m_root, XCB_ATOM_WM_NAME, "6 Num", 3, true);
                !found.empty())
                return found.front();
        return XCB_WINDOW_NONE;
    }

    // `extentsAreSet`: the window manager sets _NET_FRAME_EXTENTS on the
    // windows it frames (every one here but twm, mwm, pekwm, dwm and cwm).
    // Where it frames none (dwm, cwm), the window's own X border, which the
    // manager sets, is the frame.
    std::optional<Sample> sample(xcb_window_t window, bool extentsAreSet)
    {
        const std::optional<Xcb::Place> place = Xcb::placeOnScreen(m_connection, window);
        if (!place)
            return std::nullopt;
        Sample sample;
        sample.window = QRect(place->x, place->y, place->width, place->height);
        sample.painted = pixel(sample.window.topLeft() + QPoint(3, 3)) == 0xC00000;
        // A window that moved while its pixel was read may have been painted
        // only at its new place, which can cover the old: the sample counts
        // only where the window stood still.
        const auto after = Xcb::reply(xcb_translate_coordinates_reply, m_connection,
                                      xcb_translate_coordinates(m_connection, window, m_root, 0, 0));
        if (!after || after->dst_x != place->x || after->dst_y != place->y)
            return sample.painted ? this->sample(window, extentsAreSet) : std::optional(sample);

        std::optional<QRect> holder;
        bool holderSeeThrough = false;
        const std::optional<std::vector<Xcb::Holder>> holders = Xcb::holders(m_connection, window);
        if (!holders)
            return std::nullopt;
        if (!holders->empty()) {
            const Xcb::Holder &outermost = holders->back();
            holder = QRect(outermost.x, outermost.y, outermost.width, outermost.height);
            holderSeeThrough = outermost.seeThrough;
            sample.holder = outermost.window;
            sample.holderArea = holder;
        }
        if (!holder && place->border > 0) {
            const int border = place->border;
            holder = sample.window.marginsAdded(QMargins(border, border, border, border));
            sample.holderArea = holder;
        }
        const std::vector<std::uint32_t> margins =
            Xcb::values32(m_connection, window, m_frameExtents, XCB_ATOM_CARDINAL, 4);
        if (margins.size() == 4) {
            const QRect framed = sample.window.marginsAdded(
                QMargins(int(margins[0]), int(margins[2]), int(margins[1]), int(margins[3])));
            // The manager's window around it agrees with the extents once it
            // is done; metacity's, which has an alpha channel, is seen through
            // around them but for a shadow (as a screenshot shows).
            if (!holder || *holder == framed || (holderSeeThrough && holder->contains(framed)))
                sample.frame = framed;
        } else if (!extentsAreSet) {
            sample.frame = holder;
        }
        return sample;
    }

private:
    quint32 pixel(QPoint at) { return Xcb::pixel(m_connection, m_root, qint16(at.x()), qint16(at.y())); }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_frameExtents = XCB_ATOM_NONE;
};

QPointF centreOf(const QRect &rect)
{
    return QRectF(rect).center();
}

} // namespace

class TestWindowManagers : public QObject
{
    Q_OBJECT

private slots:
    // Under each window manager the whole window, frame and title bar
    // included, opens centred on the primary monitor within a pixel, is seen
    // at one place only from its first paint, its frame stands still from its
    // first appearance, and it stays there when another window manager of the
    // same kind takes over after the first has ended. Over a slow link too,
    // as a remote display is, where the manager's answers come late.
    void centredFromTheFirstPaint_data()
    {
        QTest::addColumn<WindowManagerKind>("manager");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QRect>("primary"); // the primary monitor, when not the whole screen
        QTest::addColumn<int>("taskBar"); // the height of a bar along the top, if any
        QTest::addColumn<double>("linkDelay"); // milliseconds each way between the program and the server
        QTest::addColumn<int>("heldStill"); // milliseconds the manager is held still as the program starts
        const struct
        {
            const char *name;
            const char *key; // as NUMALEAT_TEST_WINDOW_MANAGERS names it
            WindowManagerKind manager;
        } managers[] = {
            {"KWin with Breeze", "kwin", WindowManagerKind::KWin},
            {"fluxbox", "fluxbox", WindowManagerKind::Fluxbox},
            {"i3, the window floating", "i3", WindowManagerKind::I3},
            {"fvwm3", "fvwm3", WindowManagerKind::Fvwm3},
            {"twm, no EWMH", "twm", WindowManagerKind::Twm},
            {"openbox", "openbox", WindowManagerKind::Openbox},
            {"mwm, no EWMH", "mwm", WindowManagerKind::Mwm},
            {"pekwm", "pekwm", WindowManagerKind::Pekwm},
            {"dwm, the window floating", "dwm", WindowManagerKind::Dwm},
            {"cwm", "cwm", WindowManagerKind::Cwm},
            {"metacity", "metacity", WindowManagerKind::Metacity},
        };
        // CTest runs the table in parts at once, a few managers each; run by
        // hand, without the variable, it is whole.
        const QStringList chosen =
            qEnvironmentVariable("NUMALEAT_TEST_WINDOW_MANAGERS").split(u',', Qt::SkipEmptyParts);
        const auto wanted = [&](WindowManagerKind kind) {
            for (const auto &entry : managers)
                if (entry.manager == kind)
                    return chosen.isEmpty() || chosen.contains(QLatin1String(entry.key));
            return false;
        };
        const QSize screen(1024, 768);
        for (const auto &[name, key, manager] : managers) {
            if (!wanted(manager))
                continue;
            QTest::addRow("%s, 1024 x 768", name)
                << manager << screen << QStringLiteral("1") << QRect() << 0 << 0.0 << 0;
            QTest::addRow("%s, 1023 x 767", name)
                << manager << QSize(1023, 767) << QStringLiteral("1") << QRect() << 0 << 0.0 << 0;
            QTest::addRow("%s, 1024 x 768, scale 1.5", name)
                << manager << screen << QStringLiteral("1.5") << QRect() << 0 << 0.0 << 0;
            // The primary monitor, 1024 x 768, stands at 800,132, right of
            // another. dwm (6.4, 6.5) reads the position of a floating
            // window's move from the top-left of the monitor it stands on,
            // and centres on that monitor a window the position would put
            // past its right or bottom edge.
            const QRect offTheOrigin(800, 132, 1024, 768);
            QTest::addRow("%s, primary monitor off the origin", name)
                << manager << QSize(1824, 900) << QStringLiteral("1") << offTheOrigin << 0 << 0.0 << 0;
            // Qt keeps each screen's top-left in device pixels and scales
            // what lies beyond it.
            QTest::addRow("%s, scale 1.5, primary monitor off the origin", name)
                << manager << QSize(1824, 900) << QStringLiteral("1.5") << offTheOrigin << 0 << 0.0 << 0;
        }
        // The centre is the whole screen's, task bars included: not that of
        // the work area the window manager leaves beside a bar.
        if (wanted(WindowManagerKind::Openbox))
            QTest::addRow("openbox, a task bar of 60 pixels along the top")
                << WindowManagerKind::Openbox << screen << QStringLiteral("1") << QRect() << 60 << 0.0 << 0;
        if (wanted(WindowManagerKind::KWin))
            QTest::addRow("KWin with Breeze, a task bar of 60 pixels along the top")
                << WindowManagerKind::KWin << screen << QStringLiteral("1") << QRect() << 60 << 0.0 << 0;
        // The two managers that answer the question about the frame, but do
        // not follow the window's gravity when they map it.
        for (const double delay : {2.0, 5.0, 20.0}) {
            if (wanted(WindowManagerKind::Openbox))
                QTest::addRow("openbox, %g ms each way", delay)
                    << WindowManagerKind::Openbox << screen << QStringLiteral("1") << QRect() << 0 << delay << 0;
            if (wanted(WindowManagerKind::I3))
                QTest::addRow("i3, %g ms each way", delay)
                    << WindowManagerKind::I3 << screen << QStringLiteral("1") << QRect() << 0 << delay << 0;
        }
        // A manager that answers late, as one on a loaded machine does. A
        // tenth of a second late, it is still waited for (openbox lists the
        // question, i3 answers it unlisted), and the frame is known before
        // the map; half a second or a second late, its answer comes while
        // the window is being shown, or after.
        for (const int held : {AnsweredInTime, 500, 1000}) {
            if (wanted(WindowManagerKind::Openbox))
                QTest::addRow("openbox, held still %d ms at the start", held)
                    << WindowManagerKind::Openbox << screen << QStringLiteral("1") << QRect() << 0 << 0.0 << held;
        }
        // metacity answered late: its frame window is larger than its frame.
        if (wanted(WindowManagerKind::Metacity))
            QTest::addRow("metacity, held still 500 ms at the start")
                << WindowManagerKind::Metacity << screen << QStringLiteral("1") << QRect() << 0 << 0.0 << 500;
        if (wanted(WindowManagerKind::I3))
            QTest::addRow("i3, held still %d ms at the start", AnsweredInTime)
                << WindowManagerKind::I3 << screen << QStringLiteral("1") << QRect() << 0 << 0.0 << AnsweredInTime;
    }

    void centredFromTheFirstPaint()
    {
        QFETCH(WindowManagerKind, manager);
        QFETCH(QSize, screen);
        QFETCH(QString, scale);
        QFETCH(QRect, primary);
        QFETCH(int, taskBar);
        QFETCH(double, linkDelay);
        QFETCH(int, heldStill);
        const XServer server(screen);
        QVERIFY(server.isRunning());
        if (primary.isValid()) {
            server.run(QStringLiteral("xrandr"),
                       {QStringLiteral("--setmonitor"), QStringLiteral("other"), QStringLiteral("800/211x900/238+0+0"),
                        QStringLiteral("screen")});
            server.run(QStringLiteral("xrandr"),
                       {QStringLiteral("--setmonitor"), QStringLiteral("*primary"),
                        QStringLiteral("1024/271x768/203+800+132"), QStringLiteral("none")});
        } else {
            primary = QRect(QPoint(0, 0), screen);
        }
        // The bar is there before the window manager, which takes it in as it starts.
        QProcess bar;
        const auto endBar = qScopeGuard([&] {
            bar.closeWriteChannel(); // the bar ends with its standard input
            bar.waitForFinished(Timeout);
        });
        if (taskBar > 0) {
            bar.setProcessEnvironment(server.environment());
            TestProcesses::start(bar, QStringLiteral(DOCKPANEL_BINARY), {QString::number(taskBar)});
            QVERIFY2(bar.waitForReadyRead(StartTimeout) && bar.readAll().startsWith("mapped"),
                     "the bar was not mapped");
        }
        XWindowManager windowManager(server, manager);
        // Every one here but twm, mwm, pekwm, dwm and cwm sets _NET_FRAME_EXTENTS.
        const bool extentsAreSet = manager != WindowManagerKind::Twm && manager != WindowManagerKind::Mwm
            && manager != WindowManagerKind::Pekwm && manager != WindowManagerKind::Dwm
            && manager != WindowManagerKind::Cwm;
        // dwm and cwm put no window of their own around the window.
        const bool reparents = manager != WindowManagerKind::Dwm && manager != WindowManagerKind::Cwm;
        QVERIFY2(windowManager.isRunning(), "the window manager did not start");
        if (taskBar > 0) {
            // Once the manager has taken the bar off its work area: x, y, width, height.
            const QByteArray workArea = QByteArrayLiteral(" = 0, ") + QByteArray::number(taskBar) + ", "
                + QByteArray::number(screen.width()) + ", " + QByteArray::number(screen.height() - taskBar);
            QVERIFY2(waitFor([&] {
                         return server
                             .run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")})
                             .contains(workArea);
                     }),
                     "the window manager did not take the bar off its work area");
        }
        Watcher watcher(server);
        QVERIFY(watcher.isConnected());

        std::optional<SlowLink> link;
        if (linkDelay > 0) {
            link.emplace(server, QStringLiteral(SLOWLINK_BINARY), linkDelay);
            QVERIFY2(link->isRunning(), "no slow link to the server");
        }
        QProcessEnvironment environment = link ? link->environment() : server.environment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        if (heldStill > 0)
            windowManager.holdStill();
        Program program(server, QStringLiteral(NUMALEAT_BINARY), environment, {}, false);
        if (heldStill > 0) {
            QThread::msleep(heldStill);
            windowManager.resume();
        }
        const xcb_window_t window = watcher.awaitWindow();
        QVERIFY2(window != XCB_WINDOW_NONE, "the window was never mapped");

        // From the map on: where the window is, until a while after its first paint.
        std::vector<Sample> samples;
        QDeadlineTimer deadline(StartTimeout);
        std::optional<QDeadlineTimer> afterPaint;
        while (!deadline.hasExpired() && !(afterPaint && afterPaint->hasExpired())) {
            const std::optional<Sample> sample = watcher.sample(window, extentsAreSet);
            QVERIFY2(sample, "the window went");
            samples.push_back(*sample);
            if (sample->painted && !afterPaint)
                afterPaint.emplace(WatchAfterPaint);
        }
        QVERIFY2(afterPaint, "the window was never painted");
        const auto firstPaint =
            std::find_if(samples.begin(), samples.end(), [](const Sample &sample) { return sample.painted; });
        for (auto later = firstPaint; later != samples.end(); ++later)
            QVERIFY2(later->window.topLeft() == firstPaint->window.topLeft(),
                     qPrintable(QStringLiteral("painted at %1,%2, then seen at %3,%4")
                                    .arg(firstPaint->window.x())
                                    .arg(firstPaint->window.y())
                                    .arg(later->window.x())
                                    .arg(later->window.y())));
        // The manager's frame, as soon as the window is on the screen in it,
        // stands where it stays: where the manager tells the frame before the
        // window is mapped, or follows the window's gravity. KWin maps its
        // frame at 0,0 for a moment before it puts it in place, whatever the
        // window; where the manager neither tells the frame nor follows the
        // window's gravity (twm, mwm, pekwm) the frame is known only once it
        // is there, and the window is moved, before its first paint.
        // dwm and cwm add a border to the window where it stands, without
        // moving it; and a manager held still while the program starts
        // answers after the window has asked to be mapped.
        const bool frameKnowable = manager != WindowManagerKind::KWin && manager != WindowManagerKind::Twm
            && manager != WindowManagerKind::Mwm && manager != WindowManagerKind::Pekwm
            && manager != WindowManagerKind::Dwm && manager != WindowManagerKind::Cwm && heldStill <= AnsweredInTime;
        const auto firstFramed = !frameKnowable
            ? samples.end()
            : std::find_if(samples.begin(), samples.end(), [](const Sample &sample) { return sample.holderArea; });
        for (auto later = firstFramed; later != samples.end(); ++later)
            QVERIFY2(later->holderArea
                         && (later->holderArea->topLeft() - firstFramed->holderArea->topLeft()).manhattanLength() <= 1,
                     qPrintable(QStringLiteral("the frame appeared at %1,%2, then was seen at %3,%4")
                                    .arg(firstFramed->holderArea->x())
                                    .arg(firstFramed->holderArea->y())
                                    .arg(later->holderArea ? later->holderArea->x() : -1)
                                    .arg(later->holderArea ? later->holderArea->y() : -1)));
        const Sample placed = samples.back();
        QVERIFY2(placed.frame, "the window manager did not frame the window");
        const QRect frame = *placed.frame;
        qInfo("frame at %d,%d, %dx%d, around %dx%d: its centre %+.1f, %+.1f from the primary monitor's", frame.x(),
              frame.y(), frame.width(), frame.height(), placed.window.width(), placed.window.height(),
              centreOf(frame).x() - centreOf(primary).x(), centreOf(frame).y() - centreOf(primary).y());
        QVERIFY2(frame.height() > placed.window.height(), "no frame around the window");
        // The window keeps its own size: a manager that honours a resize
        // increment (mwm) would make it a pixel taller at 1.5.
        QCOMPARE(placed.window.size(), (QSizeF(ClientSize) * scale.toDouble()).toSize());
        QVERIFY(std::abs(centreOf(frame).x() - centreOf(primary).x()) <= 1);
        QVERIFY(std::abs(centreOf(frame).y() - centreOf(primary).y()) <= 1);

        // Another window manager adopts the window once the first has ended
        // and the window is on the root window again.
        windowManager.end();
        QVERIFY2(waitFor([&] {
                     const std::optional<Sample> left = watcher.sample(window, extentsAreSet);
                     return left && left->holder == XCB_WINDOW_NONE;
                 }),
                 "the window was not given back to the root window");
        QVERIFY2(windowManager.startAgain(), "the window manager did not start again");
        // A manager may frame the window in more than one step (i3 first
        // where the window is, then where the frame was): the frame is looked
        // at until it is back in its place, or for as long as a start may take.
        // mwm puts the frame of a window it adopts where the window itself
        // was, whatever the window. metacity (3.46, 3.56) leaves a window it
        // lets go at its frame's top-left, and centres the frame of a window
        // it adopts on the window where the window asks for gravity Center,
        // as it does when its frame was not known before the map: the frame
        // comes back 18 px higher, centred where the window was left.
        QPointF frameCentreAfterRestart = centreOf(frame);
        if (manager == WindowManagerKind::Mwm)
            frameCentreAfterRestart = centreOf(frame.translated(placed.window.topLeft() - frame.topLeft()));
        else if (manager == WindowManagerKind::Metacity && !frameKnowable)
            frameCentreAfterRestart = centreOf(QRect(frame.topLeft(), placed.window.size()));
        std::optional<Sample> adopted;
        const auto inPlace = [&] {
            return adopted && adopted->frame && (adopted->holder != XCB_WINDOW_NONE || !reparents)
                && std::abs(centreOf(*adopted->frame).x() - frameCentreAfterRestart.x()) <= 1
                && std::abs(centreOf(*adopted->frame).y() - frameCentreAfterRestart.y()) <= 1;
        };
        waitFor([&] {
            adopted = watcher.sample(window, extentsAreSet);
            return inPlace();
        });
        QVERIFY2(adopted && adopted->frame && (adopted->holder != XCB_WINDOW_NONE || !reparents),
                 "the new window manager did not frame the window");
        const QRect again = *adopted->frame;
        qInfo("after the restart: frame at %d,%d, %dx%d", again.x(), again.y(), again.width(), again.height());
        QVERIFY(inPlace());
    }
};

QTEST_GUILESS_MAIN(TestWindowManagers)
#include "tst_windowmanagers.moc"
