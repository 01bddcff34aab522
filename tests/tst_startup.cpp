// SPDX-License-Identifier: MIT
// What reaches the real program from outside as it starts, on real X servers
// (Xvfb): its command line, which it ignores, Qt's own options included; scale
// factors in the environment that are not positive numbers, which it sets
// aside with a warning; D-Bus buses that never answer, which it goes on
// without; and the user's locale, whose encoding its report on standard error
// follows.
#include "windowlayout.h"
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QVersionNumber>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

const QRect CentredOn1024x768(320, 313, 384, 142);

// The window as it is drawn, once it is drawn (it may be mapped a moment
// before it is painted).
QImage paintedWindow(const XServer &server, const QRect &geometry)
{
    QImage window;
    waitFor([&] {
        window = server.screenshot().copy(geometry);
        return window.pixelColor(2, 2) == windowColour()
            && window.pixelColor(geometry.width() - 3, 2) == windowColour();
    });
    return window;
}

// A Unix socket that takes connections and never answers: the kernel
// completes a connection into its queue, and nothing ever reads it. In
// `folder` where the path fits a socket's address, else in the abstract
// namespace.
class SilentSocket
{
public:
    explicit SilentSocket(const QString &folder, bool abstract)
    {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/silent-bus"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socklen_t length = 0;
        if (abstract || path.size() >= qsizetype(sizeof address.sun_path)) {
            const QByteArray name =
                "numaleat-silent-bus-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
            std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
            length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            m_address = "unix:abstract=" + name;
        } else {
            std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
            length = socklen_t(sizeof address);
            m_address = "unix:path=" + path;
        }
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_socket >= 0
            && (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), length) != 0
                || ::listen(m_socket, 16) != 0)) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    ~SilentSocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentSocket(const SilentSocket &) = delete;
    SilentSocket &operator=(const SilentSocket &) = delete;

    bool isListening() const { return m_socket >= 0; }
    QString address() const { return QString::fromLocal8Bit(m_address); }

private:
    int m_socket = -1;
    QByteArray m_address;
};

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
        QTest::newRow("--help, a file, an unknown option") << QStringList{"--help", "grille.txt", "--version", "-x"};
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

        QCOMPARE(program.caption(), Caption);
        QCOMPARE(program.geometry(), CentredOn1024x768);
        const QImage window = paintedWindow(server, program.geometry());
        window.save(
            QStringLiteral(TEST_OUTPUT_DIR "/started-with-%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-'));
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
        QTest::newRow("QT_SCALE_FACTOR=-1") << "QT_SCALE_FACTOR"
                                            << "-1" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0") << "QT_SCALE_FACTOR"
                                           << "0" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=abc") << "QT_SCALE_FACTOR"
                                             << "abc" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=inf") << "QT_SCALE_FACTOR"
                                             << "inf" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=5e-324") << "QT_SCALE_FACTOR"
                                                << "5e-324" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1e-30") << "QT_SCALE_FACTOR"
                                               << "1e-30" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1e-5") << "QT_SCALE_FACTOR"
                                              << "1e-5" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0.001") << "QT_SCALE_FACTOR"
                                               << "0.001" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0.3") << "QT_SCALE_FACTOR"
                                             << "0.3" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=0.75")
            << "QT_SCALE_FACTOR"
            << "0.75" << (drawsBelowOne ? QSize(288, 107) : own) << (drawsBelowOne ? QString() : number);
        QTest::newRow("QT_SCALE_FACTOR=1.5") << "QT_SCALE_FACTOR"
                                             << "1.5" << QSize(576, 213) << QString();
        QTest::newRow("QT_SCALE_FACTOR=4, past the screen's edges") << "QT_SCALE_FACTOR"
                                                                    << "4" << QSize(1536, 568) << QString();
        QTest::newRow("QT_SCALE_FACTOR=85, the largest") << "QT_SCALE_FACTOR"
                                                         << "85" << QSize(32640, 12070) << QString();
        QTest::newRow("QT_SCALE_FACTOR=86") << "QT_SCALE_FACTOR"
                                            << "86" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1000") << "QT_SCALE_FACTOR"
                                              << "1000" << own << number;
        QTest::newRow("QT_SCALE_FACTOR=1e308") << "QT_SCALE_FACTOR"
                                               << "1e308" << own << number;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=-1") << "QT_SCREEN_SCALE_FACTORS"
                                                    << "-1" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=screen=0;1") << "QT_SCREEN_SCALE_FACTORS"
                                                            << "screen=0;1" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=1e-30") << "QT_SCREEN_SCALE_FACTORS"
                                                       << "1e-30" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=1000") << "QT_SCREEN_SCALE_FACTORS"
                                                      << "1000" << own << list;
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=2;") << "QT_SCREEN_SCALE_FACTORS"
                                                    << "2;" << QSize(768, 284) << QString();
        QTest::newRow("QT_FONT_DPI=192") << "QT_FONT_DPI"
                                         << "192" << QSize(768, 284) << QString();
        QTest::newRow("QT_FONT_DPI=100000") << "QT_FONT_DPI"
                                            << "100000" << own << dpi;
        // Below 96 Qt scales the text alone: at a tenth, no letter is left.
        QTest::newRow("QT_FONT_DPI=10") << "QT_FONT_DPI"
                                        << "10" << own << dpi;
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
            const QString expected =
                QStringLiteral("Avertissement : %1 « %2 » n’est pas %3 ; la variable est ignorée.\n")
                    .arg(variable, value, warning);
            QVERIFY2(said.contains(expected), qPrintable(said));
        }
    }

    // Qt's own messages from before a platform runs are held back for the
    // report of a start that fails; once the window's platform runs they
    // pass on, as Qt writes them.
    void qtsEarlyMessagesPassOn_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("a platform that is not there")
            << "QT_QPA_PLATFORM"
            << "nosuchplatform;xcb"
            << "qt.qpa.plugin: Could not find the Qt platform plugin \"nosuchplatform\"";
        QTest::newRow("an unknown rounding policy") << "QT_SCALE_FACTOR_ROUNDING_POLICY"
                                                    << "nonsense"
                                                    << "Unknown scale factor rounding policy: nonsense.";
    }

    void qtsEarlyMessagesPassOn()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, message);
        XServer server({1024, 768});
        QVERIFY(server.isRunning());
        QProcessEnvironment environment = server.environment();
        environment.insert(variable, value);
        Program program(server, QStringLiteral(NUMALEAT_BINARY), environment);
        QVERIFY2(!program.window().isEmpty(), qPrintable(program.standardError()));
        server.run(QStringLiteral(WMDELETE_BINARY), {program.window()});
        QCOMPARE(program.exitStatus(), 0);
        QVERIFY2(program.standardError().contains(message), qPrintable(program.standardError()));
    }

    // A bus that takes the connection and never answers, named as the
    // session bus or the accessibility bus, no longer keeps the window away
    // (Qt's bridge to the screen readers would wait for it, on the main
    // thread, for as long as it stays silent): the window comes, a French
    // warning says why the screen readers are not reached, and Quitter ends
    // the program with 0.
    void silentBusIsSetAside_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("before"); // entries of the address before the silent one
        QTest::addColumn<bool>("abstract");
        QTest::addColumn<QString>("bus");
        const QString session = QStringLiteral("le bus de session D-Bus");
        const QString accessibility = QStringLiteral("le bus d’accessibilité");
        QTest::newRow("session bus") << "DBUS_SESSION_BUS_ADDRESS"
                                     << "" << false << session;
        QTest::newRow("session bus, abstract") << "DBUS_SESSION_BUS_ADDRESS"
                                               << "" << true << session;
        QTest::newRow("session bus after a missing one") << "DBUS_SESSION_BUS_ADDRESS"
                                                         << "unix:path=/nonexistent/bus;" << false << session;
        QTest::newRow("accessibility bus") << "AT_SPI_BUS_ADDRESS"
                                           << "" << false << accessibility;
    }

    void silentBusIsSetAside()
    {
        QFETCH(QString, variable);
        QFETCH(QString, before);
        QFETCH(bool, abstract);
        QFETCH(QString, bus);
        const QTemporaryDir folder;
        const SilentSocket silent(folder.path(), abstract);
        QVERIFY(silent.isListening());
        const QString address = before + silent.address();

        XServer server({1024, 768});
        QVERIFY(server.isRunning());
        QProcessEnvironment environment = server.environment();
        environment.insert(variable, address);
        QElapsedTimer started;
        started.start();
        // Waits for the window as long as for any start: no window within
        // that, and the test fails.
        Program program(server, QStringLiteral(NUMALEAT_BINARY), environment);
        QVERIFY2(!program.window().isEmpty(), qPrintable(program.standardError()));
        qInfo("window mapped %lld ms after the start, with %s silent", qint64(started.elapsed()), qPrintable(variable));
        QCOMPARE(program.geometry(), CentredOn1024x768);
        QVERIFY(paintedWindow(server, program.geometry()) == m_window);

        server.click(program.geometry().topLeft() + QuitterRect.center());
        QCOMPARE(program.exitStatus(), 0);
        const QString expected = QStringLiteral("Avertissement : %1 « %2 » ne répond pas ; le programme continue sans "
                                                "lien avec les lecteurs d’écran.\n")
                                     .arg(bus, address);
        QVERIFY2(program.standardError().contains(expected), qPrintable(program.standardError()));
    }

    // Where no display can be opened, the French report is all the program
    // says: what Qt said of each platform it tried comes in the report, as
    // Qt's messages, and its plugin loader's misleading summary ("Could not
    // load the Qt platform plugin … even though it was found") not at all.
    void noDisplayIsReportedInFrenchOnly_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("object");
        QTest::newRow("X display with nothing there") << ":65000"
                                                      << "Objet : Affichage X11 « :65000 »";
        QTest::newRow("no display named") << ""
                                          << "Objet : Affichage (ni DISPLAY ni WAYLAND_DISPLAY n’est défini)";
    }

    void noDisplayIsReportedInFrenchOnly()
    {
        QFETCH(QString, display);
        QFETCH(QString, object);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_locales.path());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess program;
        program.setProcessEnvironment(environment);
        TestProcesses::start(program, QStringLiteral(NUMALEAT_BINARY));
        QVERIFY(program.waitForFinished(Timeout));
        QCOMPARE(program.exitCode(), 1);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(said.startsWith(QStringLiteral("Une erreur a interrompu le programme, qui va se fermer.\n")),
                 qPrintable(said));
        QVERIFY2(said.contains(object + u'\n'), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("\nMessages de Qt :\n  ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("qt.qpa.xcb: could not connect to display")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("even though it was found")), qPrintable(said));
    }

    // With a home that cannot be written and a folder of stand-in faces that
    // fontconfig has no cache of yet, the program starts without a word of
    // fontconfig's ("Fontconfig error: No writable cache directories"). Tried
    // on a copy of the program and its faces' folder, by a user who cannot
    // write the system's cache either: this one, or nobody when it is root.
    void readOnlyHomeGivesNoEnglishLine()
    {
        if (QStringLiteral(NUMALEAT_STANDIN_FACES).isEmpty())
            QSKIP("This build reads no folder of stand-in faces (no fontconfig)");
        QTemporaryDir folder;
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(folder.path(), open));
        const QString copy = folder.filePath(QStringLiteral("app/numaleat"));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("app"))));
        QVERIFY(QFile::copy(QStringLiteral(NUMALEAT_BINARY), copy));
        const QDir faces(
            QFileInfo(QStringLiteral(NUMALEAT_BINARY)).dir().filePath(QStringLiteral(NUMALEAT_STANDIN_FACES)));
        const QDir copiedFaces(folder.filePath(QStringLiteral("share/numaleat/faces")));
        QVERIFY(QDir().mkpath(copiedFaces.path()));
        for (const QFileInfo &face : faces.entryInfoList(QDir::Files))
            QVERIFY(QFile::link(face.symLinkTarget(), copiedFaces.filePath(face.fileName())));
        QVERIFY(!copiedFaces.isEmpty());
        const QString home = folder.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QFile::setPermissions(home,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));

        XServer server({1024, 768});
        QVERIFY(server.isRunning());
        QProcessEnvironment environment = server.environment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.remove(QStringLiteral("XDG_CACHE_HOME"));
        environment.remove(QStringLiteral("FONTCONFIG_FILE")); // the system's cache folders alone
        // the user's own runtime folder, which Qt would otherwise make in /tmp
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QString program = copy;
        QStringList arguments;
        const QTemporaryDir nobodysFolder(QStringLiteral("/tmp/numaleat-XXXXXX"));
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            QVERIFY(nobody);
            QCOMPARE(::chown(QFile::encodeName(runtime).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            // The sanitizers' suppressions, where the build gives some, in a
            // place nobody can read: root's clone, and root's TMPDIR, may be
            // in folders that only root can enter.
            QString sanitizerOptions = environment.value(QStringLiteral("LSAN_OPTIONS"));
            static const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
            if (const QRegularExpressionMatch given = suppressions.match(sanitizerOptions); given.hasMatch()) {
                QVERIFY(nobodysFolder.isValid());
                QVERIFY(QFile::setPermissions(nobodysFolder.path(), open));
                const QString readable = nobodysFolder.filePath(QStringLiteral("lsan.supp"));
                QVERIFY(QFile::copy(given.captured(1), readable));
                QVERIFY(QFile::setPermissions(
                    readable, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
                environment.insert(QStringLiteral("LSAN_OPTIONS"),
                                   sanitizerOptions.replace(given.capturedStart(1), given.capturedLength(1), readable));
            }
            program = QStringLiteral("setpriv");
            arguments = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                         QStringLiteral("--clear-groups"), copy};
        }
        Program started(server, program, environment, arguments);
        QVERIFY2(!started.window().isEmpty(), qPrintable(started.standardError()));
        QVERIFY(paintedWindow(server, started.geometry()) == m_window);
        server.click(started.geometry().topLeft() + QuitterRect.center());
        QCOMPARE(started.exitStatus(), 0);
        QVERIFY2(!started.standardError().contains(QStringLiteral("Fontconfig")), qPrintable(started.standardError()));
        QVERIFY(QFile::setPermissions(home, open)); // for the folder's removal
    }

    // The report of a failure on standard error is written in the encoding of
    // the user's locale; characters that it lacks are given their likeness.
    void reportIsInTheLocalesEncoding_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("operation");
        QTest::newRow("fr_FR.UTF-8") << "fr_FR.UTF-8"
                                     << QByteArray("Op\xc3\xa9ration : ouvrir l\xe2\x80\x99"
                                                   "affichage\n");
        QTest::newRow("fr_FR.ISO-8859-1") << "fr_FR.ISO-8859-1" << QByteArray("Op\xe9ration : ouvrir l'affichage\n");
        QTest::newRow("C, no encoding beyond ASCII") << "C"
                                                     << QByteArray("Op\xc3\xa9ration : ouvrir l\xe2\x80\x99"
                                                                   "affichage\n");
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
