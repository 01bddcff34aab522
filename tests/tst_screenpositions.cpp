// SPDX-License-Identifier: MIT
// Where a screen reader is told the real program's window and controls
// stand, at the scale factors a desktop may set: an X server (Xvfb) with a
// window manager (openbox) and a session bus, on which the accessibility bus
// is started, the program, and an AT-SPI client of the test's own
// (atspiplaces.py) that asks, as a screen reader asks, and clicks at the
// centre of "Tirage" as Orca's flat review clicks it.
#include "sessionbus.h"
#include "windowlayout.h"
#include "xsession.h"

#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

// The controls in the window's client area, at 96 dots per inch, by the
// names a screen reader reads.
QList<std::pair<QString, QRect>> controls()
{
    QList<std::pair<QString, QRect>> controls{{Label2Text, Label2Rect}};
    for (int i = 0; i < 6; ++i)
        controls.append({boxAccessibleName(i), boxRect(i)});
    controls.append({{Label1Text, Label1Rect}, {TirageText, TirageRect}, {QuitterText, QuitterRect}});
    return controls;
}

// What atspiplaces.py printed: the places told ("X Y WIDTH HEIGHT") by the
// name of what stands there, and the texts that the boxes show after the
// click, in box order.
struct Told
{
    QHash<QString, QString> places;
    QStringList shown;
};

Told readTold(const QByteArray &printed)
{
    Told told;
    static const QRegularExpression placeLine(QStringLiteral("^(.+) (-?\\d+ -?\\d+ \\d+ \\d+)$"));
    static const QRegularExpression shownLine(QStringLiteral("^shown Numéro \\d (.*)$"));
    for (const QByteArray &one : printed.split('\n')) {
        const QString line = QString::fromUtf8(one);
        if (const QRegularExpressionMatch shown = shownLine.match(line); shown.hasMatch())
            told.shown.append(shown.captured(1));
        else if (const QRegularExpressionMatch place = placeLine.match(line); place.hasMatch())
            told.places.insert(place.captured(1), place.captured(2));
    }
    return told;
}

QString place(const QRect &rect)
{
    return QStringLiteral("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class TestScreenPositions : public QObject
{
    Q_OBJECT

private slots:
    // The window stands where the X server has it, each control where the
    // window shows it at the scale factor, in the screen's pixels; a click
    // at the centre of Tirage's extents draws.
    void screenReadersFindTheControls_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("scale 1") << "1";
        QTest::newRow("scale 1.5") << "1.5";
        QTest::newRow("scale 2") << "2";
    }

    void screenReadersFindTheControls()
    {
        QFETCH(QString, scale);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const XServer server(QSize(1280, 1024));
        QVERIFY(server.isRunning());
        const Openbox openbox(server);
        QVERIFY(openbox.isRunning());
        QProcessEnvironment environment = server.environment();
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            environment.insert(QLatin1String(variable), home.path());
        QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const SessionBus bus(environment);
        QVERIFY2(bus.startAccessibilityBus(), "no accessibility bus");
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        Program program(server, QStringLiteral(NUMALEAT_BINARY), environment);
        QVERIFY(!program.window().isEmpty());

        QProcess client;
        client.setProcessEnvironment(environment);
        TestProcesses::start(client, QStringLiteral(ATSPIPLACES_SCRIPT),
                             {QStringLiteral("--click"), QStringLiteral("Tirage")});
        QVERIFY(client.waitForFinished(2 * StartTimeout));
        const QByteArray printed = client.readAllStandardOutput();
        const Told told = readTold(printed);

        const QRect window = program.geometry();
        const qreal factor = scale.toDouble();
        QCOMPARE(told.places.value(Caption), place(window));
        for (const auto &[name, inWindow] : controls()) {
            const QRect onScreen =
                QRectF(QPointF(inWindow.topLeft()) * factor, QSizeF(inWindow.size()) * factor).toRect();
            QCOMPARE(told.places.value(name), place(onScreen.translated(window.topLeft())));
        }
        static const QRegularExpression number(QStringLiteral("^(0[1-9]|[1-3]\\d|4[0-9])$"));
        QVERIFY2(told.shown.size() == 6, printed.constData());
        for (const QString &shown : told.shown)
            QVERIFY2(number.match(shown).hasMatch(), printed.constData());
    }
};

QTEST_GUILESS_MAIN(TestScreenPositions)
#include "tst_screenpositions.moc"
