// SPDX-License-Identifier: MIT
// What reaches the real program from outside as it starts, on real X servers
// (Xvfb): its command line, which it ignores, Qt's own options included; scale
// factors in the environment that are not positive numbers, which it sets
// aside with a warning; and the user's locale, whose encoding its report on
// standard error follows.
#include "clientrects.h"
#include "xsession.h"

#include <QLibraryInfo>
#include <QTest>
#include <QVersionNumber>

namespace {

const QColor WindowRed(192, 0, 0);
const QRect CentredOn1024x768(320, 313, 384, 142);

// The window as it is drawn, once it is drawn (it may be mapped a moment
// before it is painted).
QImage paintedWindow(const XServer &server, const QRect &geometry)
{
    QImage window;
    waitFor([&] {
        window = server.screenshot().copy(geometry);
        return window.pixelColor(2, 2) == WindowRed && window.pixelColor(geometry.width() - 3, 2) == WindowRed;
    });
    return window;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    QImage m_window; // as the program draws it when started without arguments
    QTemporaryDir m_locales;

private slots:
    void initTestCase()
    {
        XServer server({1024, 768});
        QVERIFY(server.isRunning());
        Program program(server, QStringLiteral(NUMALEAT_BINARY));
        QVERIFY(!program.window().isEmpty());
        QCOMPARE(program.geometry(), CentredOn1024x768);
        m_window = paintedWindow(server, program.geometry());
        m_window.save(QStringLiteral(TEST_OUTPUT_DIR "/started-without-arguments.png"));

        // French locales of the test's own, in UTF-8 and in Latin-1 as an older
        // terminal may use.
        for (const QString &encoding : {QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1")}) {
            QProcess localedef;
            TestProcesses::start(localedef, QStringLiteral("localedef"),
                                 {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"), encoding,
                                  m_locales.filePath(QStringLiteral("fr_FR.") + encoding)});
            QVERIFY(localedef.waitForFinished(60'000));
            QVERIFY2(localedef.exitCode() == 0, localedef.readAllStandardError().constData());
        }
    }

    // Whatever the command line says, Qt's own options included, the window
    // is the same: caption, place, size, direction, style and colours.
    void commandLineChangesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-qwindowgeometry") << QStringList{"-qwindowgeometry", "200x60+5+5"};
        QTest::newRow("-geometry") << QStringList{"-geometry", "200x60+5+5"};
        QTest::newRow("-qwindowtitle") << QStringList{"-qwindowtitle", "Autre"};
        QTest::newRow("-title") << QStringList{"-title", "Autre"};
        QTest::newRow("-reverse") << QStringList{"-reverse"};
        QTest::newRow("-style") << QStringList{"-style", "Windows"};
        QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "STYLESHEET"};
        QTest::newRow("-platform") << QStringList{"-platform", "offscreen"};
        QTest::newRow("-display") << QStringList{"-display", ":65000"};
        QTest::newRow("-widgetcount") << QStringList{"-widgetcount"};
        QTest::newRow("--help, a file, an unknown option")
            << QStringList{"--help", "grille.txt", "--version", "-x"};
    }

    void commandLineChangesNothing()
    {
        QFETCH(QStringList, arguments);
        const QTemporaryDir folder;
        const QString styleSheet = folder.filePath(QStringLiteral("blue.qss"));
        QFile blue(styleSheet);
        QVERIFY(blue.open(QIODevice::WriteOnly));
        blue.write("QWidget { background: blue; color: white; }\n");
        blue.close();
        arguments.replaceInStrings(QStringLiteral("STYLESHEET"), styleSheet);

        XServer server({1024, 768});
        QVERIFY(server.isRunning());
        Program program(server, QStringLiteral(NUMALEAT_BINARY), server.environment(), arguments);
        QVERIFY2(!program.window().isEmpty(), qPrintable(program.standardError()));

        QCOMPARE(program.caption(), QStringLiteral("6 Numéros sur 49"));
        QCOMPARE(program.geometry(), CentredOn1024x768);
        const QImage window = paintedWindow(server, program.geometry());
        window.save(QStringLiteral(TEST_OUTPUT_DIR "/started-with-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(window == m_window);

        server.click(program.geometry().topLeft() + QuitterRect.center());
        QCOMPARE(program.exitStatus(), 0);
        const QString said = program.standardError();
        QVERIFY2(!said.contains(QStringLiteral("Widgets left")), qPrintable(said));
    }

    // A scale factor that Qt would fail on is set aside, with a French
    // warning: one that is not a number, or would make the window smaller than
    // its text can be drawn, or larger than X allows (then Qt would cut it and
    // no longer centre it; at the smallest it made no window at all). The
    // window opens centred at its own size and takes keys and clicks. A
    // factor within bounds still applies, centred too.
    void badScaleFactorIsSetAside_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("warning");
        // Qt 6.4 draws a window scaled below 1 cut off; Qt 6.8 draws it whole.
        const bool drawsBelowOne = QLibraryInfo::version() >= QVersionNumber(6, 8);
        const QString number = drawsBelowOne ? QStringLiteral("un facteur d’échelle de 0,5 à 85,33")
                                             : QStringLiteral("un facteur d’échelle de 1 à 85,33");
        const QString list = drawsBelowOne ? QStringLiteral("une liste de facteurs d’échelle de 0,5 à 85,33")
                                           : QStringLiteral("une liste de facteurs d’échelle de 1 à 85,33");
        const QString dpi = QStringLiteral("une résolution de 48 à 8191 points par pouce");
        const QSize own(384, 142);
        QTest::newRow("QT_SCALE_FACTOR=-1") << "QT_SCALE_FACTOR" << "-1" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0") << "QT_SCALE_FACTOR" << "0" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=abc") << "QT_SCALE_FACTOR" << "abc" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=inf") << "QT_SCALE_FACTOR" << "inf" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=5e-324") << "QT_SCALE_FACTOR" << "5e-324" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1e-30") << "QT_SCALE_FACTOR" << "1e-30" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1e-5") << "QT_SCALE_FACTOR" << "1e-5" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0.001") << "QT_SCALE_FACTOR" << "0.001" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0.3") << "QT_SCALE_FACTOR" << "0.3" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0.75") << "QT_SCALE_FACTOR" << "0.75"
                                              << (drawsBelowOne ? QSize(288, 107) : own)
                                              << (drawsBelowOne ? QString() : number);
        QTest::newRow("QT_SCALE_FACTOR=1.5") << "QT_SCALE_FACTOR" << "1.5" << QSize(576, 213) << QString();
        QTest::newRow("QT_SCALE_FACTOR=4, past the screen's edges")
            << "QT_SCALE_FACTOR" << "4" << QSize(1536, 568) << QString();
        QTest::newRow("QT_SCALE_FACTOR=85, the largest") << "QT_SCALE_FACTOR" << "85" << QSize(32640, 12070)
                                                         << QString();
        QTest::newRow("QT_SCALE_FACTOR=86") << "QT_SCALE_FACTOR" << "86" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1000") << "QT_SCALE_FACTOR" << "1000" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1e308") << "QT_SCALE_FACTOR" << "1e308" << own << number;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=-1") << "QT_SCREEN_SCALE_FACTORS" << "-1" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=screen=0;1")
            << "QT_SCREEN_SCALE_FACTORS" << "screen=0;1" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=1e-30") << "QT_SCREEN_SCALE_FACTORS" << "1e-30" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=1000") << "QT_SCREEN_SCALE_FACTORS" << "1000" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=2;") << "QT_SCREEN_SCALE_FACTORS" << "2;" << QSize(768, 284)
                                                    << QString();
        QTest::newRow("QT_FONT_DPI=192") << "QT_FONT_DPI" << "192" << QSize(768, 284) << QString();
        QTest::newRow("QT_FONT_DPI=100000") << "QT_FONT_DPI" << "100000" << own << dpi;
        // Below 96 Qt scales the text alone: at a tenth, no letter is left.
        QTest::newRow("QT_FONT_DPI=10") << "QT_FONT_DPI" << "10" << own << dpi;
    }

    void badScaleFactorIsSetAside()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QSize, size);
        QFETCH(QString, warning);
        const QRect screen(0, 0, 1024, 768);
        XServer server(screen.size());
        QVERIFY(server.isRunning());
        QProcessEnvironment environment = server.environment();
        environment.insert(variable, value);
        Program program(server, QStringLiteral(NUMALEAT_BINARY), environment);
        QVERIFY2(!program.window().isEmpty(), qPrintable(program.standardError()));
        const QRect window = program.geometry();
        QCOMPARE(window.size(), size);
        // Centred to one of the window's own pixels, as Qt places it: a
        // scale factor's worth of the screen's.
        const double pixel = std::max(1.0, size.width() / 384.0);
        const QPointF offCentre = QRectF(window).center() - QRectF(screen).center();
        QVERIFY2(qAbs(offCentre.x()) <= pixel && qAbs(offCentre.y()) <= pixel,
                 qPrintable(QStringLiteral("%1,%2 off the screen's centre").arg(offCentre.x()).arg(offCentre.y())));

        const QPoint quitter = window.topLeft()
            + QPoint(QuitterRect.center().x() * size.width() / 384, QuitterRect.center().y() * size.height() / 142);
        if (screen.contains(quitter)) {
            server.press({QStringLiteral("Tab"), QStringLiteral("Tab")});
            server.click(quitter);
        } else {
            // Off the screen: the window is closed as from its frame.
            server.run(QStringLiteral(WMDELETE_BINARY), {program.window()});
        }
        QCOMPARE(program.exitStatus(), 0);
        QVERIFY(!program.leftACoreFile());
        const QString said = program.standardError();
        if (warning.isEmpty()) {
            QVERIFY2(!said.contains(QStringLiteral("Avertissement")), qPrintable(said));
        } else {
            const QString expected = QStringLiteral("Avertissement : %1 « %2 » n’est pas %3 ; la variable est ignorée.\n")
                                         .arg(variable, value, warning);
            QVERIFY2(said.contains(expected), qPrintable(said));
        }
    }

    // The report of a failure on standard error is written in the encoding of
    // the user's locale; characters that it lacks are given their likeness.
    void reportIsInTheLocalesEncoding_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("operation");
        QTest::newRow("fr_FR.UTF-8") << "fr_FR.UTF-8" << QByteArray("Op\xc3\xa9ration : ouvrir l\xe2\x80\x99" "affichage\n");
        QTest::newRow("fr_FR.ISO-8859-1") << "fr_FR.ISO-8859-1" << QByteArray("Op\xe9ration : ouvrir l'affichage\n");
        QTest::newRow("C, no encoding beyond ASCII")
            << "C" << QByteArray("Op\xc3\xa9ration : ouvrir l\xe2\x80\x99" "affichage\n");
    }

    void reportIsInTheLocalesEncoding()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, operation);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000")); // nothing there
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_locales.path());
        environment.insert(QStringLiteral("LOCPATH"), m_locales.path());
        environment.insert(QStringLiteral("LC_ALL"), locale);
        QProcess program;
        program.setProcessEnvironment(environment);
        TestProcesses::start(program, QStringLiteral(NUMALEAT_BINARY));
        QVERIFY(program.waitForFinished(Timeout));
        QCOMPARE(program.exitCode(), 1);
        const QByteArray said = program.readAllStandardError();
        QVERIFY2(said.contains(operation), said.constData());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
