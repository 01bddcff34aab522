// SPDX-License-Identifier: MIT
#ifndef XSESSION_H
#define XSESSION_H

// Real X servers (Xvfb) for tests, the program running on one, and the tools
// that look at it (ImageMagick's import) and drive it (xdotool).
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

inline constexpr int Timeout = 10'000;

// One Xvfb server with one screen of the given size, for as long as it lives.
class XServer
{
public:
    explicit XServer(QSize size)
    {
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                         QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        // Xvfb writes its display number once it accepts connections.
        while (m_process.waitForReadyRead(Timeout) && !m_process.canReadLine()) {
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(m_process.readLine()).trimmed();
    }

    ~XServer()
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
    QByteArray run(const QString &program, const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(program, arguments);
        if (!tool.waitForFinished(Timeout)) {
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

    void click(QPoint at) const
    {
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    QProcess m_process;
    QString m_display;
};

// The program running on one X server, and its window once it is mapped.
class Program
{
public:
    // Starts the program file `binary`, with `environment` added to the server's.
    Program(const XServer &server, const QString &binary, const QProcessEnvironment &environment = {})
        : m_server(server)
    {
        QProcessEnvironment combined = server.environment();
        combined.insert(environment);
        m_process.setProcessEnvironment(combined);
        m_process.start(binary, {});
        m_window = server.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                          QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                          QStringLiteral("^6 Num")})
                       .trimmed();
    }

    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString window() const { return QString::fromLatin1(m_window); }

    QString caption() const
    {
        return QString::fromUtf8(
                   m_server.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window()}))
            .trimmed();
    }

    // The window's position and size as the X server has them.
    QRect geometry() const
    {
        const QString shell = QString::fromLatin1(m_server.run(
            QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window()}));
        const auto value = [&](const char *name) {
            return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(name)))
                .match(shell)
                .captured(1)
                .toInt();
        };
        return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    }

    // Waits for the program to end; its exit status, or -1 if it did not end.
    int exitStatus()
    {
        if (!m_process.waitForFinished(Timeout) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    const XServer &m_server;
    QProcess m_process;
    QByteArray m_window;
};

#endif
