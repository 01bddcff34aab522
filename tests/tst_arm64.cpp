// SPDX-License-Identifier: MIT
// The arm64 package's program as a user of an arm64 Debian meets it, run on
// this machine by qemu's user-mode emulator (qemu-aarch64-static, with the
// arm64 libraries that multiarch installed beside the machine's own) in a real
// X server (Xvfb), clicked with real mouse events and keys (xdotool) and
// looked at through screenshots (ImageMagick). Skipped when there is no arm64
// build.
#include "windowlayout.h"
#include "screendigits.h"
#include "xsession.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

namespace {

const QString Package = QStringLiteral(NUMALEAT_ARM64_BUILD "/" NUMALEAT_ARM64_PACKAGE);
const QString ArmLoader = QStringLiteral("/lib/ld-linux-aarch64.so.1");
// What Qt needs on X, as the package's dependencies bring it on arm64.
const QString ArmXcbPlugin = QStringLiteral("/usr/lib/aarch64-linux-gnu/qt6/plugins/platforms/libqxcb.so");
constexpr quint16 ElfMachineAarch64 = 183;

// What a tool printed, if it ran to a successful end.
std::optional<QByteArray> output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(Timeout) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

class TestArm64 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(Package))
            QSKIP(qPrintable(QStringLiteral("No arm64 build: %1 is not there. ./setup.sh release makes it; "
                                            "docs/packaging.md says how to make it alone.")
                                 .arg(Package)));
        m_qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-aarch64-static"));
        if (m_qemu.isEmpty())
            QSKIP("No qemu-aarch64-static (Debian's qemu-user-static): ./setup.sh test installs it.");
        if (!QFile::exists(ArmLoader) || !QFile::exists(ArmXcbPlugin))
            QSKIP("No arm64 libraries to run the program with (libc6:arm64, qt6-qpa-plugins:arm64): "
                  "./setup.sh release installs them.");

        QVERIFY(m_unpacked.isValid());
        const auto architecture =
            output(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), Package, QStringLiteral("Architecture")});
        QVERIFY(architecture);
        QCOMPARE(architecture->trimmed(), QByteArray("arm64"));
        QVERIFY(output(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), Package, m_unpacked.path()}));
        m_program = m_unpacked.filePath(QStringLiteral("usr/games/numaleat"));
        QFile program(m_program);
        QVERIFY2(program.open(QIODevice::ReadOnly), qPrintable(m_program));
        const QByteArray header = program.read(20);
        QVERIFY(header.startsWith("\x7f"
                                  "ELF"));
        QCOMPARE(quint16(quint8(header[18]) | quint8(header[19]) << 8), ElfMachineAarch64);
    }

    // The window opens with its layout, centred on the screen, unclamped.
    void opensCentredWithItsLayout_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("left"); // exact, in pixels
        QTest::addColumn<double>("top");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 320.0 << 313.0;
        QTest::newRow("1023 x 767, half a pixel") << QSize(1023, 767) << 319.5 << 312.5;
    }

    void opensCentredWithItsLayout()
    {
        QFETCH(QSize, screen);
        QFETCH(double, left);
        QFETCH(double, top);
        const XServer server(screen);
        QVERIFY(server.isRunning());
        Program program = start(server);
        QVERIFY2(!program.window().isEmpty(), "the window never appeared");

        const QRect geometry = program.geometry();
        qInfo("screen %dx%d: window at %d,%d, %dx%d", screen.width(), screen.height(), geometry.x(), geometry.y(),
              geometry.width(), geometry.height());
        QCOMPARE(program.caption(), Caption);
        QCOMPARE(geometry.size(), QSize(384, 142));
        QVERIFY(std::abs(geometry.x() - left) <= 0.5);
        QVERIFY(std::abs(geometry.y() - top) <= 0.5);

        const auto colourAt = [&](const QImage &shot, QPoint inWindow) {
            return shot.pixelColor(geometry.topLeft() + inWindow);
        };
        // The window may be mapped a moment before it is painted.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = server.screenshot(), colourAt(shot, {2, 2}) == windowColour()), StartTimeout);
        shot.copy(geometry).save(
            QStringLiteral(TEST_OUTPUT_DIR "/arm64-opened-%1x%2.png").arg(screen.width()).arg(screen.height()));
        QCOMPARE(colourAt(shot, {381, 139}), windowColour());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(colourAt(shot, boxRect(i).topLeft() + QPoint(6, 6)), emptyBoxColour());
        QCOMPARE(colourAt(shot, Label2Rect.topLeft() + QPoint(2, 2)), label2Colour());
        QCOMPARE(colourAt(shot, Label1Rect.topLeft() + QPoint(2, 2)), label1Colour());
    }

    // A real click on "Tirage": six green boxes with six different numbers
    // from 01 to 49, read back off the screen; a real click on "Quitter" ends
    // the program with status 0.
    void drawsSixDifferentGreenNumbersThenQuits()
    {
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program = start(server);
        QVERIFY2(!program.window().isEmpty(), "the window never appeared");
        const QPoint client = program.geometry().topLeft();
        const auto boxOnScreen = [&](int i) { return boxRect(i).translated(client); };
        const auto isGreen = [&](const QImage &shot, int i) {
            return shot.pixelColor(boxOnScreen(i).topLeft() + QPoint(6, 6)) == DrawnBoxColour;
        };

        server.click(client + TirageRect.center());
        QImage drawn;
        QTRY_VERIFY_WITH_TIMEOUT((drawn = server.screenshot(), isGreen(drawn, 5)), StartTimeout);
        drawn.copy(program.geometry()).save(QStringLiteral(TEST_OUTPUT_DIR "/arm64-after-draw.png"));
        for (int i = 0; i < 6; ++i)
            QVERIFY(isGreen(drawn, i));

        verifySixDifferentNumbers(server, drawn, boxOnScreen, StartTimeout, [&](int round, const QImage &typed) {
            typed.copy(program.geometry()).save(QStringLiteral(TEST_OUTPUT_DIR "/arm64-typed-%1.png").arg(round + 1));
        });
        if (QTest::currentTestFailed())
            return;

        server.click(client + QuitterRect.center());
        QCOMPARE(program.exitStatus(), 0);
    }

private:
    // The package's program under the emulator, which takes the arm64 loader
    // and libraries from their multiarch places (-L /): no binfmt entry needed.
    Program start(const XServer &server) const
    {
        return Program(server, m_qemu, server.environment(), {QStringLiteral("-L"), QStringLiteral("/"), m_program});
    }

    QString m_qemu;
    QTemporaryDir m_unpacked;
    QString m_program;
};

QTEST_GUILESS_MAIN(TestArm64)
#include "tst_arm64.moc"
