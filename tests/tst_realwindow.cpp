// SPDX-License-Identifier: MIT
// The real program in real X servers (Xvfb), bare or under a window manager
// (openbox), beside or inside a Wayland compositor (weston), driven with real
// mouse and key events (xdotool) and looked at through screenshots of the
// whole screen (ImageMagick).
#include "windowlayout.h"
#include "xcbtools.h"
#include "xsession.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

enum class WindowManager { None, Openbox, Twm };

// How the program is started: on a screen of the given size and depth, under
// a window manager or none, with its environment (the server's) changed by
// `prepare`.
struct Start
{
    QSize screen{1024, 768};
    int depth = 24;
    WindowManager manager = WindowManager::None;
    std::function<void(const XServer &, QProcessEnvironment &)> prepare = {};
    bool showsAWindow = true;
};

// The program started on an X server of its own, as `start` says.
struct Session
{
    explicit Session(const Start &start)
        : server(start.screen, start.depth),
          showsAWindow(start.showsAWindow)
    {
        if (!server.isRunning())
            return;
        if (start.manager != WindowManager::None
            && !windowManager
                    .emplace(server,
                             start.manager == WindowManager::Twm ? WindowManagerKind::Twm : WindowManagerKind::Openbox)
                    .isRunning())
            return;
        QProcessEnvironment environment = server.environment();
        if (start.prepare)
            start.prepare(server, environment);
        program.emplace(server, QStringLiteral(NUMALEAT_BINARY), environment, QStringList(), start.showsAWindow);
    }

    // Everything started, and the window appeared if one was expected.
    bool isReady() const { return program && (!showsAWindow || !program->window().isEmpty()); }

    XServer server;
    bool showsAWindow;
    std::optional<XWindowManager> windowManager;
    std::optional<Program> program;
};

// The bounding rectangle of the pixels of the window's own red: its client area.
QRect windowRedArea(const QImage &shot)
{
    const QImage pixels = shot.convertToFormat(QImage::Format_RGB32);
    const QRgb red = windowColour().rgb();
    QPoint first(pixels.width(), pixels.height());
    QPoint last(-1, -1);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (line[x] == red) {
                first = {std::min(first.x(), x), std::min(first.y(), y)};
                last = {std::max(last.x(), x), std::max(last.y(), y)};
            }
    }
    return QRect(first, last);
}

// The frame that the window manager put around a window, as the X server
// has it: the window just below the root that holds it, border included.
class FrameOf
{
public:
    FrameOf(const XServer &server, const QString &window)
        : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr)),
          m_window(window.toUInt())
    {
    }

    ~FrameOf() { xcb_disconnect(m_connection); }

    FrameOf(const FrameOf &) = delete;
    FrameOf &operator=(const FrameOf &) = delete;

    std::optional<QRect> geometry() const
    {
        xcb_window_t frame = m_window;
        for (;;) {
            const auto tree = Xcb::reply(xcb_query_tree_reply, m_connection, xcb_query_tree(m_connection, frame));
            if (!tree || tree->parent == XCB_WINDOW_NONE)
                return std::nullopt;
            if (tree->parent == tree->root)
                break;
            frame = tree->parent;
        }
        if (frame == m_window) // no manager holds it
            return std::nullopt;
        const auto area = Xcb::reply(xcb_get_geometry_reply, m_connection, xcb_get_geometry(m_connection, frame));
        if (!area)
            return std::nullopt;
        return QRect(area->x, area->y, area->width + 2 * area->border_width, area->height + 2 * area->border_width);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
};

void removeDisplays(QProcessEnvironment &environment, const QString &runtimeFolder)
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(variable));
    // Where no compositor listens, so that no Wayland display is found by default.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
}

} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT

public:
    enum class Desktop { OneMonitor, PrimaryMonitorOffTheOrigin, WaylandWithX };
    Q_ENUM(Desktop)
    enum class Failure { NoDisplay, DisplayToNothing, UnknownPlatformVariable, EightBitColour };
    Q_ENUM(Failure)
    enum class Ending { QuitterClicked, WindowManagersClose, DestroyedByAnotherClient };
    Q_ENUM(Ending)
    enum class Scaling { ScaleFactorVariable, DesktopResolution };
    Q_ENUM(Scaling)

private slots:
    // The window opens with its centre on the centre of the whole primary
    // screen, unclamped, however small the screen, and on X wherever there is
    // an X display.
    void opensCentred_data()
    {
        QTest::addColumn<Desktop>("desktop");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("left"); // exact, in pixels
        QTest::addColumn<double>("top");
        QTest::newRow("1024 x 768") << Desktop::OneMonitor << QSize(1024, 768) << 320.0 << 313.0;
        QTest::newRow("1023 x 767, half a pixel") << Desktop::OneMonitor << QSize(1023, 767) << 319.5 << 312.5;
        QTest::newRow("300 x 100, smaller than the window") << Desktop::OneMonitor << QSize(300, 100) << -42.0 << -21.0;
        // The primary monitor, 1024 x 768, stands at 800,132, right of another.
        QTest::newRow("primary monitor off the origin")
            << Desktop::PrimaryMonitorOffTheOrigin << QSize(1824, 900) << 1120.0 << 445.0;
        QTest::newRow("Wayland session with an X display")
            << Desktop::WaylandWithX << QSize(1024, 768) << 320.0 << 313.0;
    }

    void opensCentred()
    {
        QFETCH(Desktop, desktop);
        QFETCH(QSize, screen);
        QFETCH(double, left);
        QFETCH(double, top);
        std::optional<Weston> compositor;
        if (desktop == Desktop::WaylandWithX)
            QVERIFY(compositor.emplace().isRunning());
        const auto prepare = [&](const XServer &server, QProcessEnvironment &environment) {
            if (desktop == Desktop::PrimaryMonitorOffTheOrigin) {
                server.run(QStringLiteral("xrandr"),
                           {QStringLiteral("--setmonitor"), QStringLiteral("other"),
                            QStringLiteral("800/211x900/238+0+0"), QStringLiteral("screen")});
                server.run(QStringLiteral("xrandr"),
                           {QStringLiteral("--setmonitor"), QStringLiteral("*primary"),
                            QStringLiteral("1024/271x768/203+800+132"), QStringLiteral("none")});
            }
            if (compositor) {
                environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
                compositor->addTo(environment);
            }
        };
        Session session({.screen = screen, .prepare = prepare});
        QVERIFY2(session.isReady(), "the program did not start as asked");

        const QRect geometry = session.program->geometry();
        qInfo("screen %dx%d: window at %d,%d, %dx%d", screen.width(), screen.height(), geometry.x(), geometry.y(),
              geometry.width(), geometry.height());
        QCOMPARE(session.program->caption(), Caption);
        QCOMPARE(geometry.size(), QSize(384, 142));
        QVERIFY(std::abs(geometry.x() - left) <= 0.5);
        QVERIFY(std::abs(geometry.y() - top) <= 0.5);
    }

    // Under a window manager the whole window, frame and title bar included,
    // opens centred, whatever the screen and the scale.
    void opensCentredWithItsFrame_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("scale");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QStringLiteral("1");
        QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QStringLiteral("1");
        QTest::newRow("1024 x 768, scale 1.5") << QSize(1024, 768) << QStringLiteral("1.5");
    }

    void opensCentredWithItsFrame()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, scale);
        const auto scaled = [&](const XServer &, QProcessEnvironment &environment) {
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        };
        Session session({.screen = screen, .manager = WindowManager::Openbox, .prepare = scaled});
        QVERIFY2(session.isReady(), "the program did not start as asked");

        const QRect client = session.program->geometry();
        const QRect frame = session.program->frameGeometry();
        qInfo("screen %dx%d, scale %s: frame at %d,%d, %dx%d, around %dx%d", screen.width(), screen.height(),
              qPrintable(scale), frame.x(), frame.y(), frame.width(), frame.height(), client.width(), client.height());
        QVERIFY2(frame.height() > client.height(), "openbox put no frame around the window");
        QVERIFY(std::abs(frame.x() + frame.width() / 2.0 - screen.width() / 2.0) <= 1);
        QVERIFY(std::abs(frame.y() + frame.height() / 2.0 - screen.height() / 2.0) <= 1);
    }

    // A window that the user moves by its frame's title bar, as a user does,
    // stays where it is put, each of four times: the program places it once,
    // as it opens, and never again.
    void staysWhereTheUserMovesIt_data()
    {
        QTest::addColumn<WindowManager>("manager");
        QTest::newRow("openbox") << WindowManager::Openbox;
        QTest::newRow("twm") << WindowManager::Twm;
    }

    void staysWhereTheUserMovesIt()
    {
        QFETCH(WindowManager, manager);
        Session session({.manager = manager});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        const XServer &server = session.server;
        Program &program = *session.program;
        // Painted once it is where it opens.
        QVERIFY(waitFor([&] {
            return server.screenshot().pixelColor(program.geometry().topLeft() + QPoint(2, 2)) == windowColour();
        }));
        const FrameOf frame(server, program.window());
        ManagerProbe windowManager(server);
        const auto pointTo = [&](QPoint at) {
            server.run(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        };
        const auto press = [&](const char *how) {
            server.run(QStringLiteral("xdotool"), {QLatin1String(how), QStringLiteral("1")});
        };
        for (const QPoint by : {QPoint(150, 100), QPoint(-300, 50), QPoint(200, -250), QPoint(-50, 120)}) {
            const std::optional<QRect> before = frame.geometry();
            QVERIFY2(before, "the window manager did not frame the window");
            // The middle of the title bar, above the window's own area, with
            // the pointer on it as the manager sees it before the press.
            const QPoint grip(before->center().x(), (before->top() + program.geometry().top()) / 2);
            const auto frameFollows = [&](QPoint pointer) {
                const std::optional<QRect> now = frame.geometry();
                return now && now->topLeft() == before->topLeft() + pointer - grip;
            };
            pointTo(grip);
            QVERIFY(windowManager.managerAnswers(StartTimeout));
            press("mousedown");
            // Halfway, until the manager has taken the press and the frame
            // follows the pointer (twm hears of the pointer's moves only once
            // it has taken the press): the pointer goes back and forth by a
            // pixel meanwhile, as a hand's does.
            int nudges = 0;
            QPoint pointer;
            const bool halfway = waitFor([&] {
                pointer = grip + by / 2 + QPoint(0, nudges++ % 2);
                pointTo(pointer);
                return frameFollows(pointer);
            });
            const QPoint to = grip + by;
            pointTo(to);
            const bool there = waitFor([&] { return frameFollows(to); });
            press("mouseup");
            QVERIFY2(halfway, "the frame did not follow the pointer");
            QVERIFY2(there, "the frame did not follow the pointer to the end");
            // Once the manager has ended the move, the program has heard of
            // it (and answered, were it to place the window again), and the
            // manager has done what the program asked.
            QVERIFY(windowManager.managerAnswers(StartTimeout));
            QVERIFY(programHasReadItsInput(server, program.window()));
            QVERIFY(windowManager.managerAnswers(StartTimeout));
            const std::optional<QRect> after = frame.geometry();
            QVERIFY(after);
            qInfo("moved by %+d, %+d: the frame from %d,%d to %d,%d", by.x(), by.y(), before->x(), before->y(),
                  after->x(), after->y());
            QCOMPARE(after->topLeft(), before->topLeft() + by);
        }
    }

    // What a user sees: the layout's colours, then six green boxes after a
    // real click on "Tirage".
    void showsTheLayoutThenDrawsOnAClick()
    {
        Session session({});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        const XServer &server = session.server;
        const QPoint origin = session.program->geometry().topLeft();

        const auto colourAt = [&](const QImage &shot, QPoint inWindow) { return shot.pixelColor(origin + inWindow); };
        // The window may be mapped a moment before it is painted.
        QImage before;
        QTRY_VERIFY_WITH_TIMEOUT((before = server.screenshot(), colourAt(before, {2, 2}) == windowColour()),
                                 StartTimeout);
        before.save(QStringLiteral(TEST_OUTPUT_DIR "/window-before-draw.png"));
        QCOMPARE(colourAt(before, {2, 2}), windowColour());
        QCOMPARE(colourAt(before, {381, 139}), windowColour());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(colourAt(before, boxRect(i).topLeft() + QPoint(6, 6)), emptyBoxColour());
        QCOMPARE(colourAt(before, Label2Rect.topLeft() + QPoint(2, 2)), label2Colour());
        QCOMPARE(colourAt(before, Label1Rect.topLeft() + QPoint(2, 2)), label1Colour());

        server.click(origin + TirageRect.center());
        QImage after;
        QTRY_VERIFY_WITH_TIMEOUT(
            (after = server.screenshot(), colourAt(after, boxRect(5).topLeft() + QPoint(6, 6)) == DrawnBoxColour),
            StartTimeout);
        after.save(QStringLiteral(TEST_OUTPUT_DIR "/window-after-draw.png"));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(colourAt(after, boxRect(i).topLeft() + QPoint(6, 6)), DrawnBoxColour);
            // two dark digits in the middle of the box
            int dark = 0;
            const QRect inner = boxRect(i).adjusted(4, 4, -4, -4);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    dark += colourAt(after, {x, y}).lightness() < 80;
            QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
        }
    }

    // At a scale factor of 2, whether the user sets it or the desktop's own
    // resolution (Xft.dpi) makes it, the window is twice as large, still
    // centred, and its text is drawn with the finer pixels: neither blown up
    // nor clipped.
    void scaledTwiceDrawsSharpAndWhole_data()
    {
        QTest::addColumn<Scaling>("scaling");
        QTest::newRow("QT_SCALE_FACTOR=2") << Scaling::ScaleFactorVariable;
        QTest::newRow("the desktop's Xft.dpi of 192") << Scaling::DesktopResolution;
    }

    void scaledTwiceDrawsSharpAndWhole()
    {
        QFETCH(Scaling, scaling);
        constexpr int Scale = 2;
        QTemporaryFile resources;
        const auto scaled = [&](const XServer &server, QProcessEnvironment &environment) {
            if (scaling == Scaling::ScaleFactorVariable) {
                environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(Scale));
                return;
            }
            // As a desktop sets its resolution for every program on it.
            if (resources.open() && resources.write(QByteArray("Xft.dpi: ") + QByteArray::number(96 * Scale) + '\n')
                && resources.flush())
                server.run(QStringLiteral("xrdb"),
                           {QStringLiteral("-nocpp"), QStringLiteral("-merge"), resources.fileName()});
        };
        Session session({.prepare = scaled});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        const XServer &server = session.server;
        const QRect geometry = session.program->geometry();
        QCOMPARE(geometry, QRect(128, 242, 384 * Scale, 142 * Scale));
        const auto onScreen = [&](QRect inWindow) {
            return QRect(geometry.topLeft() + inWindow.topLeft() * Scale, inWindow.size() * Scale);
        };

        server.click(onScreen(TirageRect).center());
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = server.screenshot(),
                                  shot.pixelColor(onScreen(boxRect(5)).topLeft() + QPoint(12, 12)) == DrawnBoxColour),
                                 StartTimeout);
        shot.copy(geometry).save(QStringLiteral(TEST_OUTPUT_DIR "/window-scaled-twice.png"));

        // The dark pixels of each text, and how many aligned 2 x 2 blocks among
        // them are not of one colour (none, were the text blown up from 1x).
        const auto inspect = [&](QRect area, QRect &ink, int &unevenBlocks) {
            ink = {};
            unevenBlocks = 0;
            for (int y = area.top(); y < area.bottom(); y += 2)
                for (int x = area.left(); x < area.right(); x += 2) {
                    const QColor block[] = {shot.pixelColor(x, y), shot.pixelColor(x + 1, y), shot.pixelColor(x, y + 1),
                                            shot.pixelColor(x + 1, y + 1)};
                    unevenBlocks += !(block[0] == block[1] && block[0] == block[2] && block[0] == block[3]);
                    for (int i = 0; i < 4; ++i)
                        if (block[i].lightness() < 80)
                            ink |= QRect(x + i % 2, y + i / 2, 1, 1);
                }
        };
        QList<QRect> texts{Label2Rect, Label1Rect, TirageRect, QuitterRect};
        for (int i = 0; i < 6; ++i)
            texts.append(boxRect(i));
        for (const QRect &text : texts) {
            const QRect area = onScreen(text);
            // inside the frame of a box or a button; a label has none
            const QRect inner = text.height() == 17 ? area.adjusted(1, 1, -1, -1) : area.adjusted(5, 5, -5, -5);
            QRect ink;
            int unevenBlocks = 0;
            inspect(area, ink, unevenBlocks);
            QVERIFY2(inner.contains(ink),
                     qPrintable(QStringLiteral("text at %1,%2 clipped").arg(text.x()).arg(text.y())));
            QVERIFY2(unevenBlocks > 20, qPrintable(QString::number(unevenBlocks)));
        }
    }

    // However the window goes, the program ends with status 0; on a display of
    // 15 bits per pixel, the fewest it serves, as on any other.
    void quittingEndsWithStatusZero_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<WindowManager>("manager");
        QTest::addColumn<int>("depth");
        QTest::newRow("a click on Quitter") << Ending::QuitterClicked << WindowManager::None << 24;
        QTest::newRow("the window manager's close") << Ending::WindowManagersClose << WindowManager::None << 24;
        QTest::newRow("the window manager's close, under openbox")
            << Ending::WindowManagersClose << WindowManager::Openbox << 24;
        QTest::newRow("destroyed by another client") << Ending::DestroyedByAnotherClient << WindowManager::None << 24;
        QTest::newRow("destroyed by another client, under openbox")
            << Ending::DestroyedByAnotherClient << WindowManager::Openbox << 24;
        QTest::newRow("a click on Quitter, on a 15-bit display") << Ending::QuitterClicked << WindowManager::None << 15;
    }

    void quittingEndsWithStatusZero()
    {
        QFETCH(Ending, ending);
        QFETCH(WindowManager, manager);
        QFETCH(int, depth);
        Session session({.depth = depth, .manager = manager});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        Program &program = *session.program;

        QElapsedTimer sinceTheEnd;
        sinceTheEnd.start();
        switch (ending) {
        case Ending::QuitterClicked:
            session.server.click(program.geometry().topLeft() + QuitterRect.center());
            break;
        case Ending::WindowManagersClose:
            session.server.run(QStringLiteral(WMDELETE_BINARY), {program.window()});
            break;
        case Ending::DestroyedByAnotherClient: // as xdotool does it: XDestroyWindow
            session.server.run(QStringLiteral("xdotool"), {QStringLiteral("windowclose"), program.window()});
            break;
        }

        QCOMPARE(program.exitStatus(), 0);
        qInfo("ended %lld ms after the request", sinceTheEnd.elapsed());
    }

    // Tab to a button, then Enter or keypad Enter presses it, as a real
    // keyboard does on a real desktop.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("tabs"); // from box 0
        QTest::addColumn<QString>("key");
        QTest::newRow("Enter on Tirage") << 6 << QStringLiteral("Return");
        QTest::newRow("keypad Enter on Quitter") << 7 << QStringLiteral("KP_Enter");
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(int, tabs);
        QFETCH(QString, key);
        Session session({.manager = WindowManager::Openbox});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        Program &program = *session.program;
        const QPoint origin = program.geometry().topLeft();
        session.server.click(origin + boxRect(0).center()); // the focus in box 0, the window active

        session.server.press(QStringList(tabs, QStringLiteral("Tab")) << key);

        if (key == QLatin1String("KP_Enter")) {
            QCOMPARE(program.exitStatus(), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(session.server.screenshot().pixelColor(origin + boxRect(5).topLeft() + QPoint(6, 6))
                                     == DrawnBoxColour,
                                 StartTimeout);
    }

    // On Wayland alone (no X display) the program starts, draws and quits
    // with status 0; the compositor places the window. Weston shows its output
    // in a window of an X server, which also gives it a pointer to click with.
    void runsOnWaylandAlone()
    {
        const XServer output(QSize(1024, 768));
        QVERIFY(output.isRunning());
        // Weston shows its output of 800 x 600 at the top-left corner. It
        // follows the X pointer once the pointer has entered its output, so the
        // pointer starts outside: a click sent before that lands where weston
        // still has its pointer (it once started weston's terminal).
        output.run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("1000"), QStringLiteral("740")});
        const Weston compositor(&output);
        QVERIFY(compositor.isRunning());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        compositor.addTo(environment);
        Program program(output, QStringLiteral(NUMALEAT_BINARY), environment, {}, false);

        // Screenshots take a while: the waits are bounded in time, not in tries.
        QRect client;
        QVERIFY(waitFor([&] { return (client = windowRedArea(output.screenshot())).size() == QSize(384, 142); }));
        // Weston gives the window the pointer once it has followed the X
        // pointer there; a click that comes before draws nothing (seen on
        // Debian 13's weston), and is made again.
        QImage shot;
        const bool drawn = waitFor([&] {
            output.click(client.topLeft() + TirageRect.center());
            shot = output.screenshot();
            return shot.pixelColor(client.topLeft() + boxRect(5).topLeft() + QPoint(6, 6)) == DrawnBoxColour;
        });
        shot.save(QStringLiteral(TEST_OUTPUT_DIR "/window-on-wayland.png"));
        QVERIFY2(drawn, "no draw after a click on Tirage (see window-on-wayland.png)");
        output.click(client.topLeft() + QuitterRect.center());
        QCOMPARE(program.exitStatus(), 0);
    }

    // A display that cannot serve ends the program with a French report on
    // standard error and status 1: no abort, no core file, no window.
    void startupFailuresAreReportedInFrench_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<WindowManager>("manager");
        QTest::addColumn<QString>("words");
        const QString noDisplay = QStringLiteral("Code 4 : aucun affichage n’a pu être ouvert");
        QTest::newRow("no display") << Failure::NoDisplay << WindowManager::None
                                    << QStringLiteral("Objet : Affichage (ni DISPLAY ni WAYLAND_DISPLAY n’est défini)\n"
                                                      "Opération : ouvrir l’affichage\n")
                + noDisplay;
        QTest::newRow("a DISPLAY that points to nothing")
            << Failure::DisplayToNothing << WindowManager::None
            << QStringLiteral("Objet : Affichage X11 « :65000 »\nOpération : ouvrir l’affichage\n") + noDisplay;
        QTest::newRow("an unknown QT_QPA_PLATFORM")
            << Failure::UnknownPlatformVariable << WindowManager::None << noDisplay;
        const QString eightBits =
            QStringLiteral("8 bits par pixel\nOpération : afficher les couleurs de la fenêtre "
                           "(au moins 15 bits)\nCode 5 : profondeur de couleur non prise en charge");
        QTest::newRow("an 8-bit display") << Failure::EightBitColour << WindowManager::None << eightBits;
        QTest::newRow("an 8-bit display, under openbox")
            << Failure::EightBitColour << WindowManager::Openbox << eightBits;
    }

    void startupFailuresAreReportedInFrench()
    {
        QFETCH(Failure, failure);
        QFETCH(WindowManager, manager);
        QFETCH(QString, words);
        const QTemporaryDir runtimeFolder;
        const auto breakTheDisplay = [&](const XServer &, QProcessEnvironment &environment) {
            const QString display = environment.value(QStringLiteral("DISPLAY"));
            removeDisplays(environment, runtimeFolder.path());
            switch (failure) {
            case Failure::NoDisplay:
                break;
            case Failure::DisplayToNothing:
                environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));
                break;
            case Failure::UnknownPlatformVariable: // with a display that works
                environment.insert(QStringLiteral("DISPLAY"), display);
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
                break;
            case Failure::EightBitColour:
                environment.insert(QStringLiteral("DISPLAY"), display);
                break;
            }
        };
        Session session({.depth = failure == Failure::EightBitColour ? 8 : 24,
                         .manager = manager,
                         .prepare = breakTheDisplay,
                         .showsAWindow = false});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        Program &program = *session.program;

        QCOMPARE(program.exitStatus(), 1);
        const QString report = program.standardError();
        qInfo("%s", qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Une erreur a interrompu le programme, qui va se fermer.\nObjet : ")));
        QVERIFY2(report.contains(words), qPrintable(report));
        QVERIFY(!program.leftACoreFile());
        QVERIFY(session.server
                    .run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^6 Num")})
                    .isEmpty());
    }

    // The X connection breaks while the window is open: the same French
    // report, status 1, no core file.
    void lostDisplayIsReportedInFrench_data()
    {
        QTest::addColumn<bool>("serverGoes");
        QTest::newRow("the X server goes away") << true;
        QTest::newRow("the X server drops the program (xdotool windowkill)") << false;
    }

    void lostDisplayIsReportedInFrench()
    {
        QFETCH(bool, serverGoes);
        Session session({});
        QVERIFY2(session.isReady(), "the program did not start as asked");
        Program &program = *session.program;

        if (serverGoes)
            session.server.stop();
        else
            session.server.run(QStringLiteral("xdotool"), {QStringLiteral("windowkill"), program.window()});

        QCOMPARE(program.exitStatus(), 1);
        const QString report = program.standardError();
        qInfo("%s", qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Une erreur a interrompu le programme, qui va se fermer.\n"
                                                "Objet : Affichage X11 « %1 »\n")
                                     .arg(session.server.display())),
                 qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Code 6 : connexion à l’affichage rompue")));
        QVERIFY(!program.leftACoreFile());
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
