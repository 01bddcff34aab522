// SPDX-License-Identifier: MIT
// The real program holds the X server while it shows its window under a
// window manager, so that the manager reads the size hints it writes after
// Qt's; but not under a debugger, where a breakpoint there would freeze the
// whole desktop, nor where the user asks (QT_XCB_NO_GRAB_SERVER), as Qt's
// own xcb code does. A client of the test's own tells which: it asks the
// server something while the program is held at the map of its window.
#include "xcbtools.h"
#include "xsession.h"

#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcbext.h> // xcb_poll_for_reply

#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A connection of the test's own, made before the program starts: a server
// held by another client takes no new one either.
class Asker
{
public:
    explicit Asker(const XServer &server)
        : m_connection(xcb_connect(server.display().toLocal8Bit().constData(), nullptr))
    {
    }
    ~Asker() { xcb_disconnect(m_connection); }
    Asker(const Asker &) = delete;
    Asker &operator=(const Asker &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    void ask()
    {
        m_question = xcb_get_input_focus(m_connection).sequence;
        xcb_flush(m_connection);
    }

    // Whether the server has answered, within `timeout` milliseconds.
    bool answered(int timeout)
    {
        const QDeadlineTimer deadline(timeout);
        for (;;) {
            void *reply = nullptr;
            xcb_generic_error_t *error = nullptr;
            if (xcb_poll_for_reply(m_connection, m_question, &reply, &error)) {
                std::free(reply);
                std::free(error);
                return true;
            }
            if (deadline.hasExpired() || xcb_connection_has_error(m_connection))
                return false;
            pollfd readable{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&readable, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
        }
    }

private:
    xcb_connection_t *m_connection;
    unsigned int m_question = 0;
};

} // namespace

class TestServerGrab : public QObject
{
    Q_OBJECT

private slots:
    void heldOnlyWhereItMayBe_data()
    {
        QTest::addColumn<bool>("traced");
        QTest::addColumn<QString>("noGrab"); // QT_XCB_NO_GRAB_SERVER, unset where empty
        QTest::addColumn<bool>("serverHeld");
        QTest::newRow("plainly") << false << QString() << true;
        QTest::newRow("QT_XCB_NO_GRAB_SERVER set") << false << QStringLiteral("1") << false;
        QTest::newRow("under a debugger") << true << QString() << false;
    }

    void heldOnlyWhereItMayBe()
    {
        QFETCH(bool, traced);
        QFETCH(QString, noGrab);
        QFETCH(bool, serverHeld);
        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        // Without a window manager the program holds nothing.
        const Openbox manager(server);
        QVERIFY2(manager.isRunning(), "openbox did not start");
        Asker asker(server);
        QVERIFY(asker.isConnected());
        QTemporaryDir hold;
        QVERIFY(hold.isValid());

        QProcessEnvironment environment = server.environment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(HOLDATMAP_LIBRARY));
        environment.insert(QStringLiteral("NUMALEAT_TEST_HOLD_FOLDER"), hold.path());
        if (!noGrab.isEmpty())
            environment.insert(QStringLiteral("QT_XCB_NO_GRAB_SERVER"), noGrab);
        // A sanitized build's runtime would have to come first among the
        // libraries loaded; its leak check does not run under a tracer.
        QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        sanitizer += QStringLiteral(":verify_asan_link_order=0");
        if (traced)
            sanitizer += QStringLiteral(":detect_leaks=0");
        environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer);
        const RunningProcess program(traced ? QStringLiteral(TRACED_BINARY) : QStringLiteral(NUMALEAT_BINARY),
                                     traced ? QStringList{QStringLiteral(NUMALEAT_BINARY)} : QStringList{},
                                     environment);
        const QString held = hold.filePath(QStringLiteral("held"));
        QVERIFY2(waitFor([&] { return QFile::exists(held) || !program.isRunning(); }) && QFile::exists(held),
                 "the program was not held at the map of its window");
        const auto goOn = [&] { return QFile(hold.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly); };

        asker.ask();
        if (serverHeld) {
            // A held server answers nobody else, however long it is asked,
            // until the program lets go of it.
            QVERIFY2(!asker.answered(1000), "the server answered while the program was held at its map");
            QVERIFY(goOn());
            QVERIFY2(asker.answered(StartTimeout), "the server did not answer once the program went on");
        } else {
            QVERIFY2(asker.answered(StartTimeout), "the server was held while the program was held at its map");
            QVERIFY(goOn());
        }
    }
};

QTEST_GUILESS_MAIN(TestServerGrab)
#include "tst_servergrab.moc"
