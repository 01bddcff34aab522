// SPDX-License-Identifier: MIT
#ifndef XSESSION_H
#define XSESSION_H

// Real X servers (Xvfb) for tests, with a window manager (openbox, KWin,
// fluxbox, i3, fvwm3, twm, mwm, pekwm) or a Wayland compositor (weston) when asked, the program running on one, and the
// tools that look at it (ImageMagick's import, xwininfo, xprop) and drive it
// (xdotool).
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <optional>

inline constexpr int Timeout = 10'000;
// How long a program may take to show its window: longer, for a program that
// runs under Wine on a busy machine.
inline constexpr int StartTimeout = 60'000;

// Waits until `condition` holds; false if it did not within Timeout.
template<typename Condition>
bool waitFor(Condition condition)
{
    const QDeadlineTimer deadline(Timeout);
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
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"),
                         QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth),
                         QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
        // Xvfb writes its display number once it accepts connections.
        while (m_process.waitForReadyRead(Timeout) && !m_process.canReadLine()) {
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
    }

    ~XServer() { stop(); }

    void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(Timeout);
    }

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
        tool.start(program, arguments);
        if (!tool.waitForFinished(timeout)) {
            tool.kill();
            tool.waitForFinished();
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
// to end, then killed if it does not. What it prints goes to `output` when
// that names a file.
class RunningProcess
{
public:
    RunningProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                   const QString &output = {})
    {
        m_process.setProcessEnvironment(environment);
        if (!output.isEmpty()) {
            m_process.setStandardOutputFile(output);
            m_process.setStandardErrorFile(output);
        }
        m_process.start(program, arguments);
        m_process.waitForStarted(Timeout);
    }

    ~RunningProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(Timeout)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// A program of the desktop (window manager, compositor) with a home of its
// own, so that it writes nothing outside a temporary folder.
class DesktopProgram
{
public:
    DesktopProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
        : m_process(program, arguments, withHome(environment, m_home.path()))
    {
    }

    bool isRunning() const { return m_process.isRunning(); }
    QString home() const { return m_home.path(); }

private:
    static QProcessEnvironment withHome(QProcessEnvironment environment, const QString &home)
    {
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            environment.insert(QLatin1String(variable), home);
        return environment;
    }

    QTemporaryDir m_home; // made before the process, which lives in it
    RunningProcess m_process;
};

// The X window managers of the desktops the program meets.
enum class WindowManagerKind { Openbox, KWin, Fluxbox, I3, Fvwm3, Twm, Mwm, Pekwm };

// A window manager managing one server, once it is ready: once it has set
// the root window's property that it sets last as it starts.
class XWindowManager
{
public:
    XWindowManager(const XServer &server, WindowManagerKind kind)
        : m_server(server),
          m_kind(kind)
    {
        start();
    }

    bool isRunning() const { return m_running && m_program && m_program->isRunning(); }

    // Ends the window manager; startAgain() then starts another of the same
    // kind, as a desktop does when its window manager has crashed.
    void end()
    {
        m_program.reset();
        m_running = false;
        // What the one that ended left on the root window says nothing of the next.
        m_server.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"), readyProperty()});
    }

    bool startAgain()
    {
        start();
        return isRunning();
    }

private:
    QString readyProperty() const
    {
        switch (m_kind) {
        case WindowManagerKind::Openbox:
            // Openbox announces itself (_NET_SUPPORTING_WM_CHECK) before it
            // has loaded its theme and begun to answer requests; it names its
            // theme on the root window just before it does.
            return QStringLiteral("_OB_THEME");
        case WindowManagerKind::KWin:
        case WindowManagerKind::Fluxbox:
        case WindowManagerKind::Fvwm3:
        case WindowManagerKind::Pekwm:
            // Among the EWMH properties, the last that each of them sets.
            return QStringLiteral("_NET_ACTIVE_WINDOW");
        case WindowManagerKind::Mwm:
            // The Motif window manager has no EWMH; it announces itself so.
            return QStringLiteral("_MOTIF_WM_INFO");
        case WindowManagerKind::I3:
            return QStringLiteral("I3_SOCKET_PATH"); // once it listens on its socket
        case WindowManagerKind::Twm:
            // twm has no EWMH; it sets this once it has taken the root
            // window's redirection and read its configuration.
            return QStringLiteral("_MIT_PRIORITY_COLORS");
        }
        return {};
    }

    void start()
    {
        QProcessEnvironment environment = m_server.environment();
        QString program;
        QStringList arguments;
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
            break;
        case WindowManagerKind::Mwm:
            program = QStringLiteral("mwm");
            break;
        case WindowManagerKind::Pekwm:
            program = QStringLiteral("pekwm");
            break;
        }
        m_program.emplace(program, arguments, environment);
        const QString property = readyProperty();
        m_running = waitFor([&] {
            return !m_program->isRunning()
                || m_server.run(QStringLiteral("xprop"), {QStringLiteral("-root"), property}).startsWith(property.toLatin1() + '(');
        }) && m_program->isRunning();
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
        m_running = waitFor([&] { return QFile::exists(m_weston.home() + QStringLiteral("/numaleat-test")); });
    }

    bool isRunning() const { return m_running && m_weston.isRunning(); }

    // What a client of this compositor finds in its environment.
    void addTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("numaleat-test"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_weston.home());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }

private:
    DesktopProgram m_weston;
    bool m_running = false;
};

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
        m_process.start(binary, arguments);
        if (!findWindow)
            return;
        m_process.waitForStarted(Timeout);
        // xdotool gives up when a window that it looks at goes meanwhile, as
        // some do while a program starts: then it looks again.
        QElapsedTimer waiting;
        waiting.start();
        while (m_window.isEmpty() && isRunning() && !waiting.hasExpired(StartTimeout)) {
            m_window = server.run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--name"), QStringLiteral("^6 Num")},
                                  int(StartTimeout - waiting.elapsed()))
                           .trimmed();
            if (m_window.isEmpty())
                QThread::msleep(100);
        }
    }

    Program(const XServer &server, const QString &binary)
        : Program(server, binary, server.environment())
    {
    }

    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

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

    QString standardError() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // A core file in the program's folder, as a crash or abort() leaves.
    bool leftACoreFile() const
    {
        return !QDir(m_folder.path()).entryList({QStringLiteral("core*")}, QDir::Files).isEmpty();
    }

private:
    const XServer &m_server;
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_window;
};

#endif
