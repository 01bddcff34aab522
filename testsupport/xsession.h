// SPDX-License-Identifier: MIT
#ifndef XSESSION_H
#define XSESSION_H

// Real X servers (Xvfb) for tests, with a window manager (openbox, KWin,
// fluxbox, i3, fvwm3, twm, mwm, pekwm, dwm, cwm, metacity) or a Wayland compositor (weston) when asked, the program running on one, and the
// tools that look at it (ImageMagick's import, xwininfo, xprop) and drive it
// (xdotool).
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include "socketfolder.h"
#include "testprocesses.h"
#include "xcbtools.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

inline constexpr int Timeout = 10'000;
// How long a program may take to show its window: longer, for a program that
// runs under Wine on a busy machine.
inline constexpr int StartTimeout = 60'000;

// Waits until `condition` holds; false if it did not within StartTimeout,
// as long as a step may take on a busy machine.
template<typename Condition>
bool waitFor(Condition condition)
{
    const QDeadlineTimer deadline(StartTimeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// One Xvfb server with one screen of the given size and colour depth, for as
// long as it lives. It does not reset when its last client leaves, so that
// what a test sets on it (monitors) stays.
class XServer
{
public:
    explicit XServer(QSize size, int depth = 24)
    {
        TestProcesses::start(m_process, QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"),
                         QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth),
                         QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
        // Xvfb writes its display number once it accepts connections.
        while (m_process.waitForReadyRead(StartTimeout) && !m_process.canReadLine()) {
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
    }

    ~XServer() { stop(); }

    void stop() { TestProcesses::end(m_process, Timeout); }

    bool isRunning() const { return m_display.size() > 1; }
    QString display() const { return m_display; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

    // Runs a tool against this server and returns what it printed.
    QByteArray run(const QString &program, const QStringList &arguments, int timeout = Timeout) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        TestProcesses::start(tool, program, arguments);
        if (!tool.waitForFinished(timeout)) {
            TestProcesses::end(tool, 0, false);
            return {};
        }
        return tool.readAllStandardOutput();
    }

    QImage screenshot(const QString &savedAs = {}) const
    {
        const QImage shot = QImage::fromData(
            run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
            "PNG");
        if (!savedAs.isEmpty())
            shot.save(savedAs);
        return shot;
    }

    // The X server takes the move and the press in this order. (xdotool's
    // --sync would wait for the pointer to move: for ever when it is there.)
    void click(QPoint at) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
    }

    // Real key presses (XTEST) to the window that has the focus: "Tab", "Return", "KP_Enter".
    void press(const QStringList &keys) const { run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys); }

private:
    QProcess m_process;
    QString m_display;
};

// A program that a test starts and that runs for as long as this lives: asked
// to end, then killed if it does not, or killed at once where it takes no
// request to end (`ending`). What it prints goes to `output` when that names
// a file.
class RunningProcess
{
public:
    enum class Ending { Asked, Killed };

    RunningProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                   const QString &output = {}, Ending ending = Ending::Asked)
        : m_ending(ending)
    {
        m_process.setProcessEnvironment(environment);
        if (!output.isEmpty()) {
            m_process.setStandardOutputFile(output);
            m_process.setStandardErrorFile(output);
        }
        TestProcesses::start(m_process, program, arguments);
        m_process.waitForStarted(StartTimeout);
    }

    ~RunningProcess() { TestProcesses::end(m_process, Timeout, m_ending == Ending::Asked); }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    Ending m_ending;
};

// A program of the desktop (window manager, compositor) with a home of its
// own, so that it writes nothing outside a temporary folder, and finds there
// the files given (a path in the home, the file's text) as it starts.
class DesktopProgram
{
public:
    using Files = QList<std::pair<QString, QByteArray>>;

    DesktopProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                   RunningProcess::Ending ending = RunningProcess::Ending::Asked, const Files &files = {})
        : m_process(program, arguments, homeFor(environment, m_home.path(), m_runtime.path(), files), {}, ending)
    {
    }

    bool isRunning() const { return m_process.isRunning(); }
    qint64 processId() const { return m_process.processId(); }
    QString home() const { return m_home.path(); }
    // Where it makes its sockets (XDG_RUNTIME_DIR): the home, where their paths fit.
    QString runtimeFolder() const { return m_runtime.path(); }

private:
    static QProcessEnvironment homeFor(QProcessEnvironment environment, const QString &home, const QString &runtime,
                                       const Files &files)
    {
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            environment.insert(QLatin1String(variable), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        for (const auto &[path, text] : files) {
            QFile file(home + u'/' + path);
            if (QDir(home).mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly))
                file.write(text);
        }
        return environment;
    }

    QTemporaryDir m_home; // made before the process, which lives in it
    SocketFolder m_runtime{m_home.path(), 32};
    RunningProcess m_process;
};

// A connection of the test's own to an X server, that asks whether a window
// manager manages its screen.
class ManagerProbe
{
public:
    explicit ManagerProbe(const XServer &server)
        : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_root = Xcb::root(m_connection);
    }

    ~ManagerProbe() { xcb_disconnect(m_connection); }

    ManagerProbe(const ManagerProbe &) = delete;
    ManagerProbe &operator=(const ManagerProbe &) = delete;

    // Whether a client holds the redirection of the root window's
    // substructure, as every window manager does for as long as it manages
    // the screen, and only one client can: asked by trying to take it, with
    // the server held so that no manager tries in between, and given back at
    // once where it was free.
    bool redirectionIsHeld()
    {
        if (m_root == XCB_WINDOW_NONE)
            return false;
        xcb_grab_server(m_connection);
        const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const xcb_void_cookie_t taken =
            xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &redirect);
        const std::uint32_t nothing = 0;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &nothing);
        xcb_ungrab_server(m_connection);
        const Xcb::Reply<xcb_generic_error_t> refused(xcb_request_check(m_connection, taken));
        return refused && refused->error_code == XCB_ACCESS;
    }

    // Whether the manager that holds the redirection reads its events: a
    // window of the test's own, never mapped, is moved, which the server then
    // leaves to the manager as a request, and every manager makes the move of
    // a window it does not manage once it reads its events. A manager that is
    // still starting may drop such a request: it is made again, further each
    // time, with a back-off, until one is made.
    bool managerAnswers(int timeout)
    {
        if (m_root == XCB_WINDOW_NONE)
            return false;
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        bool moved = false;
        const QDeadlineTimer deadline(timeout);
        for (int pause = 5, x = 1; !moved && !deadline.hasExpired() && !xcb_connection_has_error(m_connection);
             pause = std::min(pause * 2, 200), ++x) {
            const std::uint32_t to[] = {std::uint32_t(x), 0};
            xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to);
            xcb_flush(m_connection);
            const QDeadlineTimer again(std::min<qint64>(pause, deadline.remainingTime()));
            while (!moved && !again.hasExpired()) {
                pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&readable, 1, int(again.remainingTime()));
                while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                    const auto *configured = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
                    moved = moved
                        || ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY && configured->window == window
                            && configured->x > 0);
                    std::free(event);
                }
            }
        }
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
        return moved;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// Waits, with a back-off from a few milliseconds up, until `condition`
// holds; false if it did not within `timeout`.
template<typename Condition>
bool waitWithBackOff(int timeout, Condition condition)
{
    const QDeadlineTimer deadline(timeout);
    for (std::chrono::milliseconds pause(2); !condition(); pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pause.count());
    }
    return true;
}

// The X window managers of the desktops the program meets.
enum class WindowManagerKind { Openbox, KWin, Fluxbox, I3, Fvwm3, Twm, Mwm, Pekwm, Dwm, Cwm, Metacity };

// A window manager managing one server, once it is ready: once it holds the
// redirection of the root window's substructure and reads its events.
class XWindowManager
{
public:
    XWindowManager(const XServer &server, WindowManagerKind kind)
        : m_server(server),
          m_kind(kind),
          m_probe(server)
    {
        start();
    }

    bool isRunning() const { return m_running && m_program && m_program->isRunning(); }

    // Ends the window manager, once the server has let go of its
    // redirection; startAgain() then starts another of the same kind, as a
    // desktop does when its window manager has crashed.
    void end()
    {
        m_program.reset();
        m_running = false;
        waitWithBackOff(Timeout, [&] { return !m_probe.redirectionIsHeld(); });
    }

    bool startAgain()
    {
        start();
        return isRunning();
    }

    // Holds the manager still (SIGSTOP), as a machine whose processors are
    // all busy may, until resume() or the end of this object.
    void holdStill()
    {
        if (m_program)
            ::kill(pid_t(m_program->processId()), SIGSTOP);
    }

    void resume()
    {
        if (m_program)
            ::kill(pid_t(m_program->processId()), SIGCONT);
    }

    ~XWindowManager() { resume(); }

private:
    void start()
    {
        QProcessEnvironment environment = m_server.environment();
        QString program;
        QStringList arguments;
        RunningProcess::Ending ending = RunningProcess::Ending::Asked;
        DesktopProgram::Files files;
        switch (m_kind) {
        case WindowManagerKind::Openbox:
            program = QStringLiteral("openbox");
            arguments = {QStringLiteral("--sm-disable")};
            break;
        case WindowManagerKind::KWin:
            program = QStringLiteral("kwin_x11");
            environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N")); // Xvfb has no OpenGL
            // No session bus, and none started for it: a bus would outlive the test.
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
            break;
        case WindowManagerKind::Fluxbox:
            program = QStringLiteral("fluxbox");
            // Its style's wallpaper would be set by fbsetbg, which shows an
            // error box where it finds no wallpaper tool.
            files = {{QStringLiteral(".fluxbox/overlay"), QByteArrayLiteral("background: none\n")}};
            break;
        case WindowManagerKind::I3:
            program = QStringLiteral("i3");
            arguments = {QStringLiteral("-c"), configuration(QByteArrayLiteral("# i3 config file (v4)\n"))};
            break;
        case WindowManagerKind::Fvwm3:
            program = QStringLiteral("fvwm3");
            arguments = {QStringLiteral("-f"), configuration({})}; // its built-in defaults
            break;
        case WindowManagerKind::Twm:
            program = QStringLiteral("twm");
            files = {{QStringLiteral(".twmrc"), twmConfiguration()}};
            break;
        case WindowManagerKind::Mwm:
            program = QStringLiteral("mwm");
            ending = RunningProcess::Ending::Killed; // it ignores SIGTERM and SIGINT
            break;
        case WindowManagerKind::Pekwm:
            program = QStringLiteral("pekwm");
            break;
        case WindowManagerKind::Dwm:
            program = QStringLiteral("dwm");
            break;
        case WindowManagerKind::Cwm:
            program = QStringLiteral("cwm");
            break;
        case WindowManagerKind::Metacity:
            program = QStringLiteral("metacity");
            arguments = {QStringLiteral("--replace"), QStringLiteral("--sm-disable")};
            // Its settings from their defaults, in memory, and no session bus.
            environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
            break;
        }
        m_program.emplace(program, arguments, environment, ending, files);
        m_running = waitWithBackOff(StartTimeout, [&] { return !m_program->isRunning() || m_probe.redirectionIsHeld(); })
            && m_program->isRunning() && m_probe.managerAnswers(StartTimeout);
        TestProcesses::hangIfAskedAt("window manager started");
    }

    // The desktop's own configuration of twm, with windows moved whole (a
    // move of an outline holds the X server, and so the X server's own test
    // pointer, XTEST, which xdotool drives, until the move ends), and moves
    // made one soon after another taken as moves, not as a double click that
    // asks for a move along one axis only.
    static QByteArray twmConfiguration()
    {
        QFile desktops(QStringLiteral("/etc/X11/twm/system.twmrc"));
        const QByteArray own = desktops.open(QIODevice::ReadOnly)
            ? desktops.readAll()
            : QByteArrayLiteral("Button1 = : title : f.move\n");
        return own + QByteArrayLiteral("\nNoGrabServer\nOpaqueMove\nConstrainedMoveTime 0\n");
    }

    QString configuration(const QByteArray &text) const
    {
        const QString path = m_folder.filePath(QStringLiteral("configuration"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        return path;
    }

    const XServer &m_server;
    WindowManagerKind m_kind;
    ManagerProbe m_probe;
    QTemporaryDir m_folder;
    std::optional<DesktopProgram> m_program;
    bool m_running = false;
};

// openbox, the window manager most tests run under.
class Openbox : public XWindowManager
{
public:
    explicit Openbox(const XServer &server)
        : XWindowManager(server, WindowManagerKind::Openbox)
    {
    }
};

// A Wayland compositor: weston, headless, or showing its output in a window
// of an X server (which then also gives it a pointer to click with).
class Weston
{
public:
    explicit Weston(const XServer *output = nullptr)
        : m_weston(QStringLiteral("weston"),
                   {output ? QStringLiteral("--backend=x11-backend.so") : QStringLiteral("--backend=headless-backend.so"),
                    QStringLiteral("--use-pixman"), QStringLiteral("--socket=numaleat-test"),
                    QStringLiteral("--idle-time=0"), QStringLiteral("--width=800"), QStringLiteral("--height=600")},
                   output ? output->environment() : QProcessEnvironment::systemEnvironment())
    {
        // It makes its socket once it takes clients.
        m_running = waitWithBackOff(StartTimeout, [&] {
            return QFile::exists(m_weston.runtimeFolder() + QStringLiteral("/numaleat-test")) || !m_weston.isRunning();
        }) && m_weston.isRunning();
    }

    bool isRunning() const { return m_running && m_weston.isRunning(); }

    // What a client of this compositor finds in its environment.
    void addTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("numaleat-test"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_weston.runtimeFolder());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }

private:
    DesktopProgram m_weston;
    bool m_running = false;
};

// Waits until the program has read every key and click that the X server
// had for it: it answers a ping (EWMH's _NET_WM_PING) as it reads it, after
// the input sent before it, and acts on that input in the same go.
inline bool programHasReadItsInput(const XServer &server, const QString &window)
{
    xcb_connection_t *connection = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    const auto disconnect = qScopeGuard([&] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_window_t root = Xcb::root(connection);
    const std::uint32_t answers = XCB_EVENT_MASK_STRUCTURE_NOTIFY; // as Qt sends its answer to the root window
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &answers);
    const auto [protocols, ping] = Xcb::atoms<2>(connection, {"WM_PROTOCOLS", "_NET_WM_PING"});
    static std::uint32_t pings = 0;
    const std::uint32_t stamp = ++pings;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window.toUInt();
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = message.window;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    const QDeadlineTimer deadline(StartTimeout);
    while (!deadline.hasExpired()) {
        pollfd answer{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&answer, 1, int(deadline.remainingTime()));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const auto free = qScopeGuard([&] { std::free(event); });
            const auto *pong = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && pong->data.data32[0] == ping
                && pong->data.data32[1] == stamp)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
    }
    return false;
}

// The program running, its window once it is mapped on an X server, and what
// it left when it ended. It runs in a folder of its own, where a crash would
// leave its core file.
class Program
{
public:
    // Starts the program file `binary` with the given environment (by default
    // the server's) and command line, and waits for its window on `server`,
    // unless `findWindow` is false.
    Program(const XServer &server, const QString &binary, const QProcessEnvironment &environment,
            const QStringList &arguments = {}, bool findWindow = true)
        : m_server(server)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_folder.path());
        m_process.setChildProcessModifier([] {
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &unlimited);
        });
        TestProcesses::start(m_process, binary, arguments);
        m_process.waitForStarted(StartTimeout);
        if (findWindow)
            awaitWindow();
        TestProcesses::hangIfAskedAt("program started");
    }

    Program(const XServer &server, const QString &binary)
        : Program(server, binary, server.environment())
    {
    }

    ~Program() { TestProcesses::end(m_process, 0, false); }

    QString window() const { return QString::fromLatin1(m_window); }

    bool isRunning()
    {
        m_process.waitForFinished(0); // takes notice of an end
        return m_process.state() == QProcess::Running;
    }

    QString caption() const
    {
        return QString::fromUtf8(
                   m_server.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window()}))
            .trimmed();
    }

    // The window's client area as the X server has it.
    QRect geometry() const
    {
        const QString info =
            QString::fromLatin1(m_server.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window()}));
        const auto value = [&](const char *label) {
            return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)))
                .match(info)
                .captured(1)
                .toInt();
        };
        return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
    }

    // The whole window, with the frame that the window manager put around it.
    QRect frameGeometry() const
    {
        const QString extents = QString::fromLatin1(m_server.run(
            QStringLiteral("xprop"), {QStringLiteral("-id"), window(), QStringLiteral("_NET_FRAME_EXTENTS")}));
        const QRegularExpressionMatch frame =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
        const QMargins margins(frame.captured(1).toInt(), frame.captured(3).toInt(), frame.captured(2).toInt(),
                               frame.captured(4).toInt());
        return geometry().marginsAdded(margins);
    }

    // Waits for the program to end; its exit status, or -1 if it did not end
    // or was ended by a signal.
    int exitStatus()
    {
        if (!m_process.waitForFinished(Timeout) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    // All that the program has written on its standard error so far, however
    // often it is asked for.
    QString standardError()
    {
        m_standardError += m_process.readAllStandardError();
        return QString::fromLocal8Bit(m_standardError);
    }

    // A core file in the program's folder, as a crash or abort() leaves.
    bool leftACoreFile() const
    {
        return !QDir(m_folder.path()).entryList({QStringLiteral("core*")}, QDir::Files).isEmpty();
    }

private:
    // xdotool gives up when a window that it looks at goes meanwhile, as
    // some do while a program starts: then it looks again.
    void awaitWindow()
    {
        QElapsedTimer waiting;
        waiting.start();
        while (m_window.isEmpty() && isRunning() && !waiting.hasExpired(StartTimeout)) {
            m_window = m_server.run(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^6 Num")},
                                    int(StartTimeout - waiting.elapsed()))
                           .trimmed();
            if (m_window.isEmpty())
                QThread::msleep(100);
        }
    }

    const XServer &m_server;
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_window;
    QByteArray m_standardError;
};

#endif
