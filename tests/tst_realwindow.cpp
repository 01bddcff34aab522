// The real program in a real X server (Xvfb), driven with real mouse events
// (xdotool) and looked at through screenshots of the whole screen (ImageMagick).
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

constexpr int Timeout = 10'000;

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
    explicit Program(const XServer &server) : m_server(server)
    {
        m_process.setProcessEnvironment(server.environment());
        m_process.start(QStringLiteral(NUMALEAT_BINARY), {});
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

// Control rectangles inside the window's client area, in pixels.
QRect boxRect(int i)
{
    return {8 + 64 * i, 32, 49, 49};
}
const QRect TirageRect(136, 112, 49, 25);
const QRect QuitterRect(200, 112, 49, 25);
const QRect Label2Rect(48, 8, 289, 17);
const QRect Label1Rect(88, 88, 217, 17);

} // namespace

class TestRealWindow : public QObject
{
    Q_OBJECT

private slots:
    // The window opens with its centre on the centre of the whole screen,
    // unclamped, however small the screen.
    void opensCentred_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("left"); // exact, in pixels
        QTest::addColumn<double>("top");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 320.0 << 313.0;
        QTest::newRow("1023 x 767, half a pixel") << QSize(1023, 767) << 319.5 << 312.5;
        QTest::newRow("300 x 100, smaller than the window") << QSize(300, 100) << -42.0 << -21.0;
    }

    void opensCentred()
    {
        QFETCH(QSize, screen);
        QFETCH(double, left);
        QFETCH(double, top);
        const XServer server(screen);
        QVERIFY(server.isRunning());
        Program program(server);
        QVERIFY2(!program.window().isEmpty(), "the window never appeared");

        const QRect geometry = program.geometry();
        qInfo("screen %dx%d: window at %d,%d, %dx%d", screen.width(), screen.height(), geometry.x(),
              geometry.y(), geometry.width(), geometry.height());
        QCOMPARE(geometry.size(), QSize(384, 142));
        QVERIFY(std::abs(geometry.x() - left) <= 0.5);
        QVERIFY(std::abs(geometry.y() - top) <= 0.5);
    }

    // What a user sees: the layout's colours, then six green boxes after a
    // real click on "Tirage".
    void showsTheLayoutThenDrawsOnAClick()
    {
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program(server);
        QVERIFY(!program.window().isEmpty());
        const QPoint origin = program.geometry().topLeft();

        const QImage before = server.screenshot(QStringLiteral("window-before-draw.png"));
        const auto colourAt = [&](const QImage &shot, QPoint inWindow) {
            return shot.pixelColor(origin + inWindow);
        };
        QCOMPARE(colourAt(before, {2, 2}), QColor(192, 0, 0));
        QCOMPARE(colourAt(before, {381, 139}), QColor(192, 0, 0));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(colourAt(before, boxRect(i).topLeft() + QPoint(6, 6)), QColor(255, 255, 0));
        QCOMPARE(colourAt(before, Label2Rect.topLeft() + QPoint(2, 2)), QColor(192, 192, 255));
        QCOMPARE(colourAt(before, Label1Rect.topLeft() + QPoint(2, 2)), QColor(0, 255, 255));

        server.click(origin + TirageRect.center());
        QImage after;
        QTRY_VERIFY_WITH_TIMEOUT((after = server.screenshot(),
                                  colourAt(after, boxRect(5).topLeft() + QPoint(6, 6)) == QColor(0, 255, 0)),
                                 Timeout);
        after.save(QStringLiteral("window-after-draw.png"));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(colourAt(after, boxRect(i).topLeft() + QPoint(6, 6)), QColor(0, 255, 0));
            // two dark digits in the middle of the box
            int dark = 0;
            const QRect inner = boxRect(i).adjusted(4, 4, -4, -4);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    dark += colourAt(after, {x, y}).lightness() < 80;
            QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
        }
    }

    void quittingEndsWithStatusZero_data()
    {
        QTest::addColumn<bool>("fromTheFrame");
        QTest::newRow("a click on Quitter") << false;
        QTest::newRow("the window manager's close") << true;
    }

    void quittingEndsWithStatusZero()
    {
        QFETCH(bool, fromTheFrame);
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program(server);
        QVERIFY(!program.window().isEmpty());

        if (fromTheFrame)
            server.run(QStringLiteral(WMDELETE_BINARY), {program.window()});
        else
            server.click(program.geometry().topLeft() + QuitterRect.center());

        QCOMPARE(program.exitStatus(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRealWindow)
#include "tst_realwindow.moc"
