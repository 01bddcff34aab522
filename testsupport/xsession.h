// SPDX-License-Identifier: MIT
#ifndef XSESSION_H
#define XSESSION_H

// Real X servers (Xvfb) for tests, with a window manager (openbox, KWin,
// fluxbox, i3, fvwm3, twm, mwm, pekwm, dwm, cwm, metacity) or a Wayland compositor (weston) when asked, the program
// running on one, and the tools that look at it (ImageMagick's import, xwininfo, xprop) and drive it (xdotool).
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include "socketfolder.h"
#include "testprocesses.h"
#include "waiting.h"
#include "xcbtools.h"

#include <xcb/xcb.h>

#include <optional>
#include <utility>

// One Xvfb server with one screen of the given size and colour depth, for as
// long as it lives. It does not reset when its last client leaves, so that
// what a test sets on it (monitors) stays.
class XServer
{
public:
    explicit XServer(QSize size, int depth = 24);
    ~XServer() { stop(); }

    void stop();

    bool isRunning() const { return m_display.size() > 1; }
    QString display() const { return m_display; }

    QProcessEnvironment environment() const;

    // Runs a tool against this server and returns what it printed.
    QByteArray run(const QString &program, const QStringList &arguments, int timeout = Timeout) const;

    QImage screenshot(const QString &savedAs = {}) const;

    // The X server takes the move and the press in this order. (xdotool's
    // --sync would wait for the pointer to move: for ever when it is there.)
    void click(QPoint at) const;

    // Real key presses (XTEST) to the window that has the focus: "Tab", "Return", "KP_Enter".
    void press(const QStringList &keys) const;

    // The first window shown whose name matches `pattern` (xdotool's: an
    // extended regular expression, on bytes), once one is; empty where none
    // is shown within `timeout`.
    QString visibleWindow(const QString &pattern, int timeout = StartTimeout) const;

    // Where a window stands and its size, as the X server has them: for a
    // window that a manager framed, its client area.
    QRect geometry(const QString &window) const;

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
                   const QString &output = {}, Ending ending = Ending::Asked);
    ~RunningProcess();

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
                   RunningProcess::Ending ending = RunningProcess::Ending::Asked, const Files &files = {});

    bool isRunning() const { return m_process.isRunning(); }
    qint64 processId() const { return m_process.processId(); }
    QString home() const { return m_home.path(); }
    // Where it makes its sockets and temporary files (XDG_RUNTIME_DIR,
    // TMPDIR): the home, where their paths fit.
    QString runtimeFolder() const { return m_runtime.path(); }

private:
    static QProcessEnvironment homeFor(QProcessEnvironment environment, const QString &home, const QString &runtime,
                                       const Files &files);

    QTemporaryDir m_home; // made before the process, which lives in it
    SocketFolder m_runtime{m_home.path(), LongestSocketName};
    RunningProcess m_process;
};

// A connection of the test's own to an X server, that asks whether a window
// manager manages its screen.
class ManagerProbe
{
public:
    explicit ManagerProbe(const XServer &server);
    ~ManagerProbe();

    ManagerProbe(const ManagerProbe &) = delete;
    ManagerProbe &operator=(const ManagerProbe &) = delete;

    // Whether a client holds the redirection of the root window's
    // substructure, as every window manager does for as long as it manages
    // the screen, and only one client can.
    bool redirectionIsHeld();

    // Whether the manager that holds the redirection reads its events,
    // within `timeout`.
    bool managerAnswers(int timeout);

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// The X window managers of the desktops the program meets.
enum class WindowManagerKind { Openbox, KWin, Fluxbox, I3, Fvwm3, Twm, Mwm, Pekwm, Dwm, Cwm, Metacity };

// A window manager managing one server, once it is ready: once it holds the
// redirection of the root window's substructure and reads its events.
class XWindowManager
{
public:
    XWindowManager(const XServer &server, WindowManagerKind kind);
    ~XWindowManager() { resume(); }

    bool isRunning() const { return m_running && m_program && m_program->isRunning(); }

    // Ends the window manager, once the server has let go of its
    // redirection; startAgain() then starts another of the same kind, as a
    // desktop does when its window manager has crashed.
    void end();
    bool startAgain();

    // Holds the manager still (SIGSTOP), as a machine whose processors are
    // all busy may, until resume() or the end of this object.
    void holdStill();
    void resume();

private:
    void start();
    static QByteArray twmConfiguration();
    QString configuration(const QByteArray &text) const;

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
    explicit Weston(const XServer *output = nullptr);

    bool isRunning() const { return m_running && m_weston.isRunning(); }

    // What a client of this compositor finds in its environment.
    void addTo(QProcessEnvironment &environment) const;

private:
    DesktopProgram m_weston;
    bool m_running = false;
};

// Waits until the program has read every key and click that the X server
// had for it: it answers a ping (EWMH's _NET_WM_PING) as it reads it, after
// the input sent before it, and acts on that input in the same go.
bool programHasReadItsInput(const XServer &server, const QString &window);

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
            const QStringList &arguments = {}, bool findWindow = true);
    Program(const XServer &server, const QString &binary)
        : Program(server, binary, server.environment())
    {
    }
    ~Program();

    QString window() const { return m_window; }

    bool isRunning();

    QString caption() const;

    // The window's client area as the X server has it.
    QRect geometry() const;

    // The whole window, with the frame that the window manager put around it.
    QRect frameGeometry() const;

    // Waits for the program to end; its exit status, or -1 if it did not end
    // or was ended by a signal.
    int exitStatus();

    // All that the program has written on its standard error so far, however
    // often it is asked for.
    QString standardError();

    // A core file in the program's folder, as a crash or abort() leaves.
    bool leftACoreFile() const;

private:
    void awaitWindow();

    const XServer &m_server;
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_window;
    QByteArray m_standardError;
};

#endif
