// SPDX-License-Identifier: MIT
#include "xsession.h"

#include "testprocesses.h"
#include "xcbtools.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

// Starts throwaway X servers, window managers, a Wayland compositor and the program under test as
// child processes, and looks at them and drives them with command-line tools or a direct xcb
// connection. An XServer comes first: its environment() carries the DISPLAY that the others are
// started with, and XWindowManager and Program keep a reference to it, so it must outlive them.
// The constructors wait for readiness up to a time limit and report no failure themselves;
// isRunning() tells afterwards. ManagerProbe decides when a window manager counts as ready, and
// programHasReadItsInput() lets a test wait until its clicks and keys have been taken.
XServer::XServer(QSize size, int depth)
{
    // With -displayfd the server picks a free display number itself and writes it on descriptor 1,
    // the standard output that is read below, so servers of tests run side by side do not collide.
    TestProcesses::start(
        m_process, QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
         QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth), QStringLiteral("-dpi"),
         QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // Xvfb writes its display number once it accepts connections.
    while (m_process.waitForReadyRead(StartTimeout) && !m_process.canReadLine()) {}
    // "99" and a newline become ":99". Where nothing was read in time only ":" is left, which
    // isRunning() takes as not running because it asks for more than one character.
    m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
}

// The destructor calls this too, so after an early stop by a test the process goes through
// TestProcesses::end a second time.
void XServer::stop()
{
    TestProcesses::end(m_process, Timeout);
}

// A copy of the test's own environment with two entries replaced. The platform is forced to xcb so
// that a Qt program started from a Wayland session still opens its window on this server.
QProcessEnvironment XServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// Blocks until the tool ends. Its exit code is not looked at, so a caller sees an empty result
// alike for a tool that failed, one that printed nothing and one that ran out of time.
QByteArray XServer::run(const QString &program, const QStringList &arguments, int timeout) const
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

// The picture comes as PNG over the tool's standard output, so no file is needed unless `savedAs`
// names one. The image is null where the output is no readable PNG.
QImage XServer::screenshot(const QString &savedAs) const
{
    const QImage shot = QImage::fromData(
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}),
        "PNG");
    if (!savedAs.isEmpty())
        shot.save(savedAs);
    return shot;
}

void XServer::click(QPoint at) const
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
         QStringLiteral("1")});
}

// The names go to one xdotool call, which presses and releases them one after another in the order
// of the list.
void XServer::press(const QStringList &keys) const
{
    run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
}

// With --sync xdotool itself waits for a match, so the time limit of run() is what ends a search
// that finds nothing.
QString XServer::visibleWindow(const QString &pattern, int timeout) const
{
    const QByteArray windows = run(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), pattern},
                                   timeout);
    // xdotool prints one decimal id a line: "12", "34" gives "12". Splitting empty output still
    // yields one empty element, so first() is valid and the result is empty.
    return QString::fromLatin1(windows.trimmed().split('\n').first());
}

QRect XServer::geometry(const QString &window) const
{
    const QString info = QString::fromLatin1(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}));
    // Reads the number after a label in xwininfo's text; the sign is allowed because a window may
    // stand left of or above the screen. The match minds case, so "Border width:" is not taken for
    // "Width". A label that is not there gives 0, and a window that is gone therefore an empty
    // rectangle at 0,0.
    const auto value = [&](const char *label) {
        return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)))
            .match(info)
            .captured(1)
            .toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

RunningProcess::RunningProcess(const QString &program, const QStringList &arguments,
                               const QProcessEnvironment &environment, const QString &output, Ending ending)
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

RunningProcess::~RunningProcess()
{
    TestProcesses::end(m_process, Timeout, m_ending == Ending::Asked);
}

// m_home and m_runtime are declared before m_process, so both folders exist and homeFor() has
// written the files before the program starts. Destruction goes the other way round: the program
// is ended before its folders are removed.
DesktopProgram::DesktopProgram(const QString &program, const QStringList &arguments,
                               const QProcessEnvironment &environment, RunningProcess::Ending ending,
                               const Files &files)
    : m_process(program, arguments, homeFor(environment, m_home.path(), m_runtime.path(), files), {}, ending)
{
}

QProcessEnvironment DesktopProgram::homeFor(QProcessEnvironment environment, const QString &home,
                                            const QString &runtime, const Files &files)
{
    // All four name the same folder, so what a program looks for under XDG_CONFIG_HOME lies
    // directly in the home, not in a .config below it.
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(variable), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Its temporary files and sockets too (afterstep's, fvwm3's FvwmMFL's),
    // which it would otherwise leave in /tmp when it is killed.
    environment.insert(QStringLiteral("TMPDIR"), runtime);
    for (const auto &[path, text] : files) {
        // For ".fluxbox/overlay" the folder .fluxbox is made first, since opening a file does not
        // make its parents. The file is closed at the end of each round, so its text is on disk
        // before the program starts.
        QFile file(home + u'/' + path);
        if (QDir(home).mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    return environment;
}

// xcb_connect returns a connection object even when it fails. m_root then stays XCB_WINDOW_NONE,
// on which both questions answer false without sending anything.
ManagerProbe::ManagerProbe(const XServer &server)
    : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
{
    if (!xcb_connection_has_error(m_connection))
        m_root = Xcb::root(m_connection);
}

ManagerProbe::~ManagerProbe()
{
    xcb_disconnect(m_connection);
}

// Asked by trying to take the redirection, with the server held so that no
// manager tries in between, and given back at once where it was free.
bool ManagerProbe::redirectionIsHeld()
{
    if (m_root == XCB_WINDOW_NONE)
        return false;
    xcb_grab_server(m_connection);
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // The checked form keeps an error for xcb_request_check below instead of putting it among the
    // events.
    const xcb_void_cookie_t taken =
        xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &redirect);
    const std::uint32_t nothing = 0;
    // Sets this client's own event mask on the root window back to nothing. Without it the probe
    // would keep the redirection it had just taken, and no window manager could start.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &nothing);
    xcb_ungrab_server(m_connection);
    // Waits for the server's answer only after the release has been queued, so the server is not
    // held for a round trip. The Reply owns the error, if there is one.
    const Xcb::Reply<xcb_generic_error_t> refused(xcb_request_check(m_connection, taken));
    // Only an access error means that another client holds the redirection; any other error, or a
    // lost connection, counts as not held.
    return refused && refused->error_code == XCB_ACCESS;
}

// A window of the test's own, never mapped, is moved, which the server then
// leaves to the manager as a request, and every manager makes the move of a
// window it does not manage once it reads its events. A manager that is
// still starting may drop such a request: it is made again, further each
// time, with a back-off, until one is made.
bool ManagerProbe::managerAnswers(int timeout)
{
    if (m_root == XCB_WINDOW_NONE)
        return false;
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Makes the server report to this connection when the window has really been moved.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    bool moved = false;
    const QDeadlineTimer deadline(timeout);
    // The pauses run 5, 10, 20, 40, 80, 160 and then 200 ms, while x goes 1, 2, 3 and so on. Each
    // request thus asks for a new place; one for the place the window already has could bring no
    // event.
    for (int pause = 5, x = 1; !moved && !deadline.hasExpired() && !xcb_connection_has_error(m_connection);
         pause = std::min(pause * 2, 200), ++x) {
        const std::uint32_t to[] = {std::uint32_t(x), 0};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to);
        xcb_flush(m_connection);
        // Never longer than what is left of the whole time, so the last pause does not run past
        // `timeout`.
        const QDeadlineTimer again(std::min<qint64>(pause, deadline.remainingTime()));
        while (!moved && !again.hasExpired()) {
            pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&readable, 1, int(again.remainingTime()));
            // Takes all that has arrived, even after the move was seen, so that each event is
            // freed and none is left for a later call.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const auto *configured = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
                // The mask drops the bit that marks an event sent by another client, so a
                // manager's own notice counts as well as the server's. The window was made at x 0,
                // so only a carried-out move has x above 0.
                moved = moved
                    || ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY && configured->window == window
                        && configured->x > 0);
                std::free(event);
            }
        }
    }
    xcb_destroy_window(m_connection, window);
    // Requests are only buffered until flushed; without this the window could stay on the server
    // until the probe's next use.
    xcb_flush(m_connection);
    return moved;
}

XWindowManager::XWindowManager(const XServer &server, WindowManagerKind kind)
    : m_server(server),
      m_kind(kind),
      m_probe(server)
{
    start();
}

// The process being gone is not enough: the server frees the redirection when it handles the
// closed connection, which may be a little later. A manager started before that would be refused.
void XWindowManager::end()
{
    m_program.reset();
    m_running = false;
    waitFor([&] { return !m_probe.redirectionIsHeld(); }, Timeout);
}

bool XWindowManager::startAgain()
{
    start();
    return isRunning();
}

// A stopped process cannot act on a request to end, which is why the destructor calls resume()
// before the members are destroyed.
void XWindowManager::holdStill()
{
    if (m_program)
        ::kill(pid_t(m_program->processId()), SIGSTOP);
}

void XWindowManager::resume()
{
    if (m_program)
        ::kill(pid_t(m_program->processId()), SIGCONT);
}

// Chooses command line, environment, files and way of ending for the kind, then starts the program
// and waits in two steps: first for the redirection, then for an answer to a request. Used by the
// constructor and by startAgain().
void XWindowManager::start()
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
        // A configuration with nothing but its heading, so i3 runs without key bindings and does
        // not take up the user's or the system's file.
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
    // The wait also stops when the manager dies, so a failed start does not use up the time; the
    // second check tells the two outcomes apart. managerAnswers() comes last because without a
    // manager holding the redirection the server would make the probe's move itself, and the
    // answer would be a false yes.
    m_running = waitFor([&] { return !m_program->isRunning() || m_probe.redirectionIsHeld(); })
        && m_program->isRunning() && m_probe.managerAnswers(StartTimeout);
    TestProcesses::hangIfAskedAt("window manager started");
}

// The desktop's own configuration of twm, with windows moved whole (a move
// of an outline holds the X server, and so the X server's own test pointer,
// XTEST, which xdotool drives, until the move ends), and moves made one soon
// after another taken as moves, not as a double click that asks for a move
// along one axis only.
QByteArray XWindowManager::twmConfiguration()
{
    QFile desktops(QStringLiteral("/etc/X11/twm/system.twmrc"));
    // Where the system's file cannot be read, one binding stands in for it, so windows can still
    // be moved by their title.
    const QByteArray own =
        desktops.open(QIODevice::ReadOnly) ? desktops.readAll() : QByteArrayLiteral("Button1 = : title : f.move\n");
    // The leading newline keeps the first setting off the last line of the system's file, should
    // that end without one.
    return own + QByteArrayLiteral("\nNoGrabServer\nOpaqueMove\nConstrainedMoveTime 0\n");
}

// The same path each time, so a later start overwrites the file. It lies in m_folder, which is
// declared before m_program and so outlasts the manager that reads it.
QString XWindowManager::configuration(const QByteArray &text) const
{
    const QString path = m_folder.filePath(QStringLiteral("configuration"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

Weston::Weston(const XServer *output)
    : m_weston(QStringLiteral("weston"),
               {output ? QStringLiteral("--backend=x11-backend.so") : QStringLiteral("--backend=headless-backend.so"),
                QStringLiteral("--use-pixman"), QStringLiteral("--socket=numaleat-test"),
                QStringLiteral("--idle-time=0"), QStringLiteral("--width=800"), QStringLiteral("--height=600")},
               output ? output->environment() : QProcessEnvironment::systemEnvironment())
{
    // It makes its socket once it takes clients.
    m_running =
        waitFor([&] {
            // Stops early when weston has ended, so a failed start does not use up the whole time;
            // the check after it then gives false.
            return QFile::exists(m_weston.runtimeFolder() + QStringLiteral("/numaleat-test")) || !m_weston.isRunning();
        })
        && m_weston.isRunning();
}

// A client looks for the socket WAYLAND_DISPLAY inside XDG_RUNTIME_DIR, so the two belong
// together. The name must stay the same as in the constructor's --socket and in the file it waits
// for.
void Weston::addTo(QProcessEnvironment &environment) const
{
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("numaleat-test"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_weston.runtimeFolder());
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
}

bool programHasReadItsInput(const XServer &server, const QString &window)
{
    xcb_connection_t *connection = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    const auto disconnect = qScopeGuard([&] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_window_t root = Xcb::root(connection);
    const std::uint32_t answers = XCB_EVENT_MASK_STRUCTURE_NOTIFY; // as Qt sends its answer to the root window
    // Selected before the ping is sent; an answer that came earlier than this would not be
    // delivered here.
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &answers);
    const auto [protocols, ping] = Xcb::atoms<2>(connection, {"WM_PROTOCOLS", "_NET_WM_PING"});
    // Counts across calls, so each ping of this process has its own stamp and a late answer to an
    // earlier one is not taken for this one.
    static std::uint32_t pings = 0;
    const std::uint32_t stamp = ++pings;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // Expects the decimal id that visibleWindow() returns; an empty string gives 0, which is no
    // window.
    message.window = window.toUInt();
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = message.window;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events that client has selected.
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    const QDeadlineTimer deadline(StartTimeout);
    while (!deadline.hasExpired()) {
        pollfd answer{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&answer, 1, int(deadline.remainingTime()));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const auto free = qScopeGuard([&] { std::free(event); });
            const auto *pong = reinterpret_cast<const xcb_client_message_event_t *>(event);
            // The answer was itself sent by a client and so carries the extra bit that the mask
            // removes. It brings back the ping's data, and the stamp tells it from answers to
            // other pings.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && pong->data.data32[0] == ping
                && pong->data.data32[1] == stamp)
                return true;
        }
        // On a broken connection poll() would return at once each time, and the loop would spin
        // until the deadline.
        if (xcb_connection_has_error(connection))
            return false;
    }
    return false;
}

Program::Program(const XServer &server, const QString &binary, const QProcessEnvironment &environment,
                 const QStringList &arguments, bool findWindow)
    : m_server(server)
{
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_folder.path());
    // Runs in the child between fork and exec, so the limit on core files is raised for the
    // program alone and not for the test. With a limit of 0 a crash would leave no file for
    // leftACoreFile() to find.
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

// Ended without a request or a wait, unlike the desktop programs; a test that wants a regular end
// has it happen before this object goes.
Program::~Program()
{
    TestProcesses::end(m_process, 0, false);
}

bool Program::isRunning()
{
    m_process.waitForFinished(0); // takes notice of an end
    return m_process.state() == QProcess::Running;
}

QString Program::caption() const
{
    return QString::fromUtf8(m_server.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window()}))
        .trimmed();
}

QRect Program::geometry() const
{
    return m_server.geometry(window());
}

// The property lists left, right, top, bottom, while QMargins takes left, top, right, bottom,
// hence the order 1, 3, 2, 4. With "= 1, 1, 20, 5" a client area of 200x100 at 100,100 gives
// 202x125 at 99,80. Without the property the margins are 0 and the result equals geometry().
QRect Program::frameGeometry() const
{
    const QString extents = QString::fromLatin1(
        m_server.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window(), QStringLiteral("_NET_FRAME_EXTENTS")}));
    const QRegularExpressionMatch frame =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    const QMargins margins(frame.captured(1).toInt(), frame.captured(3).toInt(), frame.captured(2).toInt(),
                           frame.captured(4).toInt());
    return geometry().marginsAdded(margins);
}

int Program::exitStatus()
{
    if (!m_process.waitForFinished(Timeout) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString Program::standardError()
{
    // Reading empties the process's buffer, so the bytes are gathered in a member. They are
    // decoded as a whole each time, so a character split between two reads still comes out right.
    m_standardError += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_standardError);
}

// The pattern also takes names with something appended, such as "core.1234", as some systems add
// the process id.
bool Program::leftACoreFile() const
{
    return !QDir(m_folder.path()).entryList({QStringLiteral("core*")}, QDir::Files).isEmpty();
}

// xdotool gives up when a window that it looks at goes meanwhile, as some do
// while a program starts: then it looks again.
void Program::awaitWindow()
{
    QElapsedTimer waiting;
    waiting.start();
    // An ended program stops the search as well; m_window then stays empty, which window() shows
    // to the test.
    while (m_window.isEmpty() && isRunning() && !waiting.hasExpired(StartTimeout)) {
        // Each try gets only the time that is left, so all of them together keep to about
        // StartTimeout. The short sleep after a failed one keeps xdotool from being started over
        // and over without a pause.
        m_window = m_server.visibleWindow(QStringLiteral("^6 Num"), int(StartTimeout - waiting.elapsed()));
        if (m_window.isEmpty())
            QThread::msleep(100);
    }
}
