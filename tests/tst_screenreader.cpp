// SPDX-License-Identifier: MIT
// What a blind user hears: the real program read by Debian's own screen
// reader, Orca, in French. The test starts a desktop of its own: an X server
// (Xvfb) with a window manager (openbox), a session bus, on which the
// accessibility bus is started when Orca asks for it, speech-dispatcher with an
// output module that writes each utterance to a file instead of speaking it,
// and Orca with settings of its own; then the program, driven by real keys and
// clicks (xdotool). Each step must make Orca say its words, no more.
#include "screendigits.h"
#include "xsession.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// What Orca says, in French, once it listens to the desktop's programs.
const QString ScreenReaderOn = QStringLiteral("Lecteur d’écran activé.");
// A step's words stand for themselves, except these: the six numbers that a
// draw announces, in box order, and the number of box n of the last draw.
const QString DrawnNumbers = QStringLiteral("{numbers}");
const QString NumberOfBox = QStringLiteral("{box %1}");
// How long Orca may take to say a step's words on a busy machine.
constexpr int SpeechTimeout = 30'000;

// "Tirage" in the window's client area, at 96 dots per inch.
const QPoint DrawButtonCentre(136 + 24, 112 + 12);

// Box i in the window's client area.
QRect boxInWindow(int i)
{
    return QRect(8 + 64 * i, 32, 49, 49);
}

// The environment of the desktop's programs: a home and a runtime folder in
// the test's folder (or the runtime folder given), and France's French.
QProcessEnvironment desktopEnvironment(const XServer &server, const QString &folder, const QString &runtime = {})
{
    QProcessEnvironment environment = server.environment();
    for (const QString &variable : environment.keys()) {
        if (variable.startsWith(u"LC_") || variable == u"LANGUAGE" || variable.startsWith(u"DBUS_")
            || variable.startsWith(u"AT_SPI") || variable.startsWith(u"SPEECHD"))
            environment.remove(variable);
    }
    environment.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/home/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/home/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.isEmpty() ? folder + QStringLiteral("/run") : runtime);
    return environment;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The session bus of the test's desktop, for as long as it lives.
class SessionBus
{
public:
    explicit SessionBus(const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        TestProcesses::start(m_process, QStringLiteral("dbus-daemon"),
                             {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // The daemon writes its address once it accepts connections.
        while (m_process.waitForReadyRead(StartTimeout) && !m_process.canReadLine()) {
        }
        m_address = QString::fromLatin1(m_process.readLine()).trimmed();
    }

    ~SessionBus() { TestProcesses::end(m_process, Timeout); }

    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// What Orca has said: speech-dispatcher's output module adds each utterance to
// a file as one line.
class Utterances
{
public:
    explicit Utterances(QString path)
        : m_path(std::move(path))
    {
    }

    QString path() const { return m_path; }

    // The utterances said since the last call, once there are `count` of
    // them, or fewer if Orca did not say them in time; each without the
    // blank that Orca puts after a key's name.
    QStringList next(qsizetype count, int timeout = SpeechTimeout)
    {
        QStringList heard;
        const QDeadlineTimer deadline(timeout);
        do {
            heard = all().mid(m_read);
            if (heard.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        m_read += heard.size();
        return heard;
    }

private:
    QStringList all() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        // A line is whole once its end has been written.
        for (const QByteArray &line : file.readAll().split('\n'))
            lines.append(QString::fromUtf8(line).trimmed());
        lines.removeLast();
        return lines;
    }

    QString m_path;
    qsizetype m_read = 0;
};

// The test's desktop with Orca listening, and the program once it has been
// started.
class ScreenReaderDesktop
{
public:
    ScreenReaderDesktop()
        : m_server(QSize(1024, 768)),
          m_spoken(m_folder.filePath(QStringLiteral("spoken.txt")))
    {
        if (!m_folder.isValid() || !m_server.isRunning()) {
            m_notStarted = QStringLiteral("the X server");
            return;
        }
        if (!m_openbox.emplace(m_server).isRunning()) {
            m_notStarted = QStringLiteral("openbox");
            return;
        }
        const QString folder = m_folder.path();
        for (const char *sub : {"home/.config", "speech/modules", "orca"})
            QDir(folder).mkpath(QLatin1String(sub));
        // the sockets: the accessibility bus's in the runtime folder, and speech-dispatcher's
        const QString runtime = m_sockets.path() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment = desktopEnvironment(m_server, folder, runtime);

        m_bus.emplace(m_environment);
        if (m_bus->address().isEmpty()) {
            m_notStarted = QStringLiteral("the session bus (dbus-daemon)");
            return;
        }
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());

        if (!startSpeech(folder)) {
            m_notStarted = QStringLiteral("speech-dispatcher (no socket at %1)").arg(speechSocket());
            return;
        }
        if (!startOrca(folder)) {
            m_notStarted = QStringLiteral("Orca");
            return;
        }
        // Orca says it is on once it listens to the desktop's programs, and
        // has told them that a screen reader is there.
        m_ready = m_spoken.next(1, StartTimeout) == QStringList{ScreenReaderOn};
        if (!m_ready)
            m_notStarted = QStringLiteral("Orca (it never said \"%1\")").arg(ScreenReaderOn);
    }

    bool isReady() const { return m_ready; }
    // The part of the desktop that did not start, where one did not.
    QString notStarted() const { return m_notStarted; }
    Utterances &spoken() { return m_spoken; }
    QString folder() const { return m_folder.path(); }

    // Leaves the folder, with the logs of speech-dispatcher and Orca, for
    // whoever looks into a failure.
    void keepFolder()
    {
        if (m_folder.autoRemove())
            qInfo("The desktop's folder stays: %s", qPrintable(m_folder.path()));
        m_folder.setAutoRemove(false);
    }

    Program *startProgram()
    {
        return &m_program.emplace(m_server, QStringLiteral(NUMALEAT_BINARY), m_environment);
    }
    Program *program() { return m_program ? &*m_program : nullptr; }
    const XServer &server() const { return m_server; }

private:
    QString speechSocket() const { return m_sockets.path() + QStringLiteral("/speech.socket"); }

    // speech-dispatcher with the test's settings alone: one output module, which
    // runs a command for each utterance. Its sound goes nowhere: ALSA's null
    // device.
    bool startSpeech(const QString &folder)
    {
        const QString socket = speechSocket();
        const bool configured =
            writeFile(folder + QStringLiteral("/home/.asoundrc"), QStringLiteral("pcm.!default { type null }\n"))
            && writeFile(folder + QStringLiteral("/speech/speechd.conf"),
                         QStringLiteral("CommunicationMethod \"unix_socket\"\n"
                                        "SocketPath \"%1\"\n"
                                        "LogDir \"%2\"\n"
                                        "LogLevel 3\n"
                                        "AudioOutputMethod \"alsa\"\n"
                                        "DefaultLanguage \"fr\"\n"
                                        "AddModule \"file\" \"sd_generic\" \"file.conf\"\n"
                                        "DefaultModule file\n")
                             .arg(socket, folder))
            // The module puts the utterance between single quotes, with its
            // own quotes escaped.
            && writeFile(folder + QStringLiteral("/speech/modules/file.conf"),
                         QStringLiteral("GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> '%1'\"\n"
                                        "GenericLanguage \"fr\" \"fr\" \"utf-8\"\n"
                                        "AddVoice \"fr\" \"MALE1\" \"file\"\n"
                                        "DefaultVoice \"file\"\n")
                             .arg(m_spoken.path()));
        if (!configured)
            return false;
        m_speech.emplace(QStringLiteral("speech-dispatcher"),
                         QStringList{QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                                     QStringLiteral("--config-dir"), folder + QStringLiteral("/speech"),
                                     QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                                     QStringLiteral("--socket-path"), socket},
                         m_environment, folder + QStringLiteral("/speech-dispatcher.out"));
        m_environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + socket);
        // It makes its socket once it accepts clients.
        return waitFor([&] { return QFileInfo(socket).exists() || !m_speech->isRunning(); }) && m_speech->isRunning();
    }

    // Orca with its settings in the test's folder, and a debug log beside
    // them that shows what it made of each event; started so that it runs
    // beside the Orcas of other tests and of the user.
    bool startOrca(const QString &folder)
    {
        m_orca.emplace(QStringLiteral("python3"),
                       QStringList{QStringLiteral(RUNORCA_SCRIPT), folder + QStringLiteral("/orca"),
                                   folder + QStringLiteral("/orca-debug.txt")},
                       m_environment, folder + QStringLiteral("/orca.out"));
        return m_orca->isRunning();
    }

    // Declared in the order they start; they end the other way round.
    QTemporaryDir m_folder;
    SocketFolder m_sockets{m_folder.path(), 32};
    XServer m_server;
    std::optional<Openbox> m_openbox;
    QProcessEnvironment m_environment;
    std::optional<SessionBus> m_bus;
    std::optional<RunningProcess> m_speech;
    std::optional<RunningProcess> m_orca;
    Utterances m_spoken;
    std::optional<Program> m_program;
    bool m_ready = false;
    QString m_notStarted;
};

// The digits as the program draws them on green, learnt on an X server of
// their own, without a screen reader to hear the typing: the program is
// started there, draws until its boxes are green, and has every digit typed
// into its boxes. The typed screenshots are kept in the build folder.
void learnDigitsOnGreen(DigitGlyphs *digits)
{
    const XServer server(QSize(1024, 768));
    QVERIFY(server.isRunning());
    const Openbox openbox(server);
    QVERIFY(openbox.isRunning());
    QTemporaryDir home;
    QProcessEnvironment environment = desktopEnvironment(server, home.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    Program program(server, QStringLiteral(NUMALEAT_BINARY), environment);
    QVERIFY(!program.window().isEmpty());
    const QPoint client = program.geometry().topLeft();
    const QPoint insideBox5 = boxInWindow(5).translated(client).topLeft() + QPoint(5, 5);
    // A click that reaches the window before it takes input draws nothing:
    // it is made again.
    QTRY_VERIFY_WITH_TIMEOUT((server.click(client + DrawButtonCentre),
                              server.screenshot().pixelColor(insideBox5) == QColor(0, 255, 0)),
                             StartTimeout);
    learnDigits(
        server, [&](int i) { return boxInWindow(i).translated(client); }, StartTimeout,
        [&](int round, const QImage &typed) {
            typed.copy(program.geometry()).save(QStringLiteral(TEST_OUTPUT_DIR "/screenreader-typed-%1.png").arg(round + 1));
        },
        digits);
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenReaderDesktop> desktop;
    QStringList drawn; // the numbers of the last draw, as Orca said them
    DigitGlyphs digits; // as the program draws them in a drawn box

    // `expected` as a pattern: its words for themselves, the placeholders for
    // what they stand for.
    QRegularExpression pattern(const QString &expected) const
    {
        QString text = QRegularExpression::escape(expected);
        text.replace(QRegularExpression::escape(DrawnNumbers), QStringLiteral("(\\d\\d) (\\d\\d) (\\d\\d) (\\d\\d) "
                                                                              "(\\d\\d) (\\d\\d)"));
        for (int box = 0; box < drawn.size(); ++box)
            text.replace(QRegularExpression::escape(NumberOfBox.arg(box + 1)), drawn.at(box));
        return QRegularExpression(QRegularExpression::anchoredPattern(text));
    }

    // The numbers of a draw that Orca has announced: six different ones from
    // 01 to 49.
    bool takeDraw(const QRegularExpressionMatch &announced)
    {
        QStringList numbers = announced.capturedTexts().mid(1);
        std::sort(numbers.begin(), numbers.end());
        const bool valid = std::adjacent_find(numbers.cbegin(), numbers.cend()) == numbers.cend()
                           && numbers.first() >= u"01" && numbers.last() <= u"49";
        drawn = announced.capturedTexts().mid(1);
        return valid;
    }

    void perform(const QString &action)
    {
        const XServer &server = desktop->server();
        if (action == u"click Tirage")
            server.click(desktop->program()->geometry().topLeft() + DrawButtonCentre);
        else if (action.startsWith(u"Insert+"))
            pressWithOrcaModifier(action.sliced(7));
        else if (!action.isEmpty())
            server.press({action});
    }

    // An Orca command, Insert held with another key, pressed as a user does:
    // the key once Orca has taken in the Insert. Orca takes a key for itself
    // only if it answers the key's notice in time, which it cannot while it
    // is still busy with what it was told before; the key then reaches the
    // program (an "f" typed into a box).
    void pressWithOrcaModifier(const QString &key)
    {
        const XServer &server = desktop->server();
        const qint64 from = orcaLogSize();
        server.run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Insert")});
        const bool taken = waitFor([&] {
            QFile log(desktop->folder() + QStringLiteral("/orca-debug.txt"));
            return log.open(QIODevice::ReadOnly) && log.seek(from)
                   && log.readAll().contains("^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: 'Insert'");
        });
        server.press({key});
        server.run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Insert")});
        QVERIFY2(taken, "Orca did not take in the Insert key");
    }

    // Takes the program through `action`, then checks that Orca says
    // `words`, no more and no less.
    void verifySpeech(const QString &action, const QStringList &words)
    {
        QVERIFY(desktop->program());
        perform(action);
        const QStringList heard = desktop->spoken().next(words.size());
        QVERIFY2(heard.size() == words.size(),
                 qPrintable(QStringLiteral("heard \"%1\", not \"%2\"").arg(heard.join(u" | "), words.join(u" | "))));
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QRegularExpressionMatch match = pattern(words.at(i)).match(heard.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("heard \"%1\", not \"%2\" (numbers drawn: %3)")
                                                      .arg(heard.at(i), words.at(i), drawn.join(u' '))));
            if (words.at(i).contains(DrawnNumbers))
                QVERIFY2(takeDraw(match), qPrintable(heard.at(i)));
        }
    }

    // The six numbers that the boxes show on the screen now.
    QString numbersOnScreen()
    {
        const QImage shot = desktop->server().screenshot();
        const QPoint client = desktop->program()->geometry().topLeft();
        QStringList numbers;
        for (int i = 0; i < 6; ++i) {
            int number = 0;
            readNumber(shot, boxInWindow(i).translated(client), digits, &number);
            if (QTest::currentTestFailed()) {
                shot.save(QStringLiteral(TEST_OUTPUT_DIR "/screenreader-unread.png"));
                return {};
            }
            numbers.append(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
        }
        return numbers.join(u' ');
    }

    // What Orca has told itself of the program since `from` (a size of its
    // debug log): every event it was sent, as its event manager notes it.
    QStringList orcaEventsSince(qint64 from) const
    {
        QFile log(desktop->folder() + QStringLiteral("/orca-debug.txt"));
        if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
            return {};
        QStringList events;
        static const QRegularExpression received(QStringLiteral("EVENT MANAGER: (object:\\S+ for .*)$"));
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QRegularExpressionMatch event = received.match(QString::fromUtf8(line));
            if (event.hasMatch())
                events.append(event.captured(1));
            else if (line.contains("DELUGE"))
                events.append(QStringLiteral("DELUGE"));
        }
        return events;
    }

    qint64 orcaLogSize() const { return QFileInfo(desktop->folder() + QStringLiteral("/orca-debug.txt")).size(); }

private slots:
    void initTestCase()
    {
        learnDigitsOnGreen(&digits);
        if (QTest::currentTestFailed())
            return;
        desktop = std::make_unique<ScreenReaderDesktop>();
        if (!desktop->isReady())
            desktop->keepFolder();
        QVERIFY2(desktop->isReady(), qPrintable(QStringLiteral("The desktop did not start: %1 did not; see %2")
                                                    .arg(desktop->notStarted(), desktop->folder())));
        TestProcesses::hangIfAskedAt("screen reader ready");
        desktop->startProgram();
        QVERIFY(!desktop->program()->window().isEmpty());
    }

    // In order: each row takes the program where the row before left it.
    // "tabulation", "espace" and "entrée" are Orca's own echo of the keys.
    void speaks_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("words");
        const QString tab = QStringLiteral("tabulation");
        const QString tirage = QStringLiteral("Tirage bouton.");
        const QString quitter = QStringLiteral("Quitter bouton.");
        const QString title = QStringLiteral("6 Numéros sur 49");
        const QString announcement = QStringLiteral("notification %1.").arg(DrawnNumbers);
        const auto box = [](int n) { return QStringLiteral("Numéro %1 texte.").arg(n); };
        const auto number = [](int n) { return QStringLiteral("%1 sélectionné.").arg(NumberOfBox.arg(n)); };

        // Orca's "read text attributes": the face, its size and weight, the
        // alignment, and the colours by their names.
        const auto attributes = [](const QString &background) {
            return QStringList{QStringLiteral("taille: 24"), QStringLiteral("famille: URW Bookman"),
                               QStringLiteral("gras"), QStringLiteral("justification: centre"),
                               QStringLiteral("couleur d’avant-plan: noir"),
                               QStringLiteral("couleur d’arrière-plan: %1").arg(background)};
        };

        QTest::newRow("the window appears") << QString() << QStringList{title + QStringLiteral(" cadre."), box(1)};
        QTest::newRow("Insert+F in the empty box 1") << "Insert+f" << attributes(QStringLiteral("jaune"));
        for (int n = 2; n <= 6; ++n)
            QTest::addRow("Tab onto box %d", n) << "Tab" << QStringList{tab, box(n)};
        QTest::newRow("Tab onto Tirage") << "Tab" << QStringList{tab, tirage};
        QTest::newRow("Orca reads the title bar") << "Insert+KP_Enter" << QStringList{title};
        QTest::newRow("Space on Tirage") << "space" << QStringList{QStringLiteral("espace"), announcement};
        // The focus has stayed on Tirage.
        QTest::newRow("Tab onto Quitter") << "Tab" << QStringList{tab, quitter};
        for (int n = 1; n <= 6; ++n) {
            QTest::addRow("Tab onto box %d after the draw", n) << "Tab" << QStringList{tab, box(n), number(n)};
            if (n == 1)
                QTest::newRow("Insert+F in the drawn box 1") << "Insert+f" << attributes(QStringLiteral("vert citron"));
        }
        QTest::newRow("Tab onto Tirage again") << "Tab" << QStringList{tab, tirage};
        QTest::newRow("Enter on Tirage") << "Return" << QStringList{QStringLiteral("entrée"), announcement};
        // With the focus on the button already: a click that moved it there
        // would have Orca say the button's name or not, as the pointer's press
        // and the focus reach it first or second.
        QTest::newRow("a click on Tirage") << "click Tirage" << QStringList{announcement};
    }

    void speaks()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, words);
        verifySpeech(action, words);
    }

    // A quick burst of draws, the focus on Tirage: Orca echoes the keys and
    // says the numbers of one draw or more, each read as that draw ended,
    // the last of them those that the screen shows once the burst is over.
    // The boxes send Orca no more than a text change each a draw, and Orca
    // drops nothing for a flood of events.
    void burstsEndWithTheNumbersShown_data()
    {
        QTest::addColumn<QStringList>("input"); // xdotool's command
        QTest::addColumn<QString>("echo"); // Orca's for each of them
        const QStringList spaces(10, QStringLiteral("space"));
        QTest::newRow("ten Space presses 60 ms apart")
            << QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + spaces << "espace";
        QTest::newRow("ten Space presses 150 ms apart")
            << QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + spaces << "espace";
        QTest::newRow("ten clicks 100 ms apart")
            << QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("10"),
                           QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("1")}
            << QString();
    }

    void burstsEndWithTheNumbersShown()
    {
        QFETCH(QStringList, input);
        QFETCH(QString, echo);
        constexpr int Draws = 10;
        QVERIFY(desktop->program());
        const XServer &server = desktop->server();
        const qint64 logStart = orcaLogSize();
        if (input.first() == u"click") { // on Tirage
            const QPoint at = desktop->program()->geometry().topLeft() + DrawButtonCentre;
            input = QStringList{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())} + input;
        }
        server.run(QStringLiteral("xdotool"), input, StartTimeout);
        QVERIFY(programHasReadItsInput(server, desktop->program()->window()));

        // Until Orca says the numbers shown, once the program has drawn for
        // all of the burst: the last draw's numbers are what Orca says last.
        const QRegularExpression announced = pattern(QStringLiteral("notification %1.").arg(DrawnNumbers));
        QStringList heard;
        QString shown;
        const QDeadlineTimer deadline(SpeechTimeout);
        while (!deadline.hasExpired()) {
            const QStringList more = desktop->spoken().next(1, int(deadline.remainingTime()));
            heard += more;
            const QRegularExpressionMatch last = announced.match(heard.value(heard.size() - 1));
            if (more.isEmpty() || !last.hasMatch())
                continue;
            shown = numbersOnScreen();
            QVERIFY(!QTest::currentTestFailed());
            if (last.capturedTexts().mid(1).join(u' ') == shown)
                break;
        }
        QVERIFY2(!heard.isEmpty() && heard.last() == QStringLiteral("notification %1.").arg(shown),
                 qPrintable(QStringLiteral("heard \"%1\", the screen showing %2").arg(heard.join(u" | "), shown)));
        int echoes = 0;
        int announcements = 0;
        for (const QString &utterance : std::as_const(heard)) {
            const QRegularExpressionMatch numbers = announced.match(utterance);
            if (numbers.hasMatch()) {
                QVERIFY2(takeDraw(numbers), qPrintable(utterance));
                ++announcements;
            } else {
                QVERIFY2(!echo.isEmpty() && utterance == echo, qPrintable(heard.join(u" | ")));
                ++echoes;
            }
        }
        QVERIFY(echoes <= Draws);

        const QStringList events = orcaEventsSince(logStart);
        QVERIFY2(!events.contains(QStringLiteral("DELUGE")), "Orca was flooded");
        const qsizetype ofBoxes = std::count_if(events.cbegin(), events.cend(), [](const QString &event) {
            return event.contains(QStringLiteral(" for [text | Numéro "));
        });
        qInfo("heard %d announcement(s) and %d echoes; Orca was sent %lld events, %lld of them of the boxes: "
              "%.1f a draw",
              announcements, echoes, qlonglong(events.size()), qlonglong(ofBoxes), double(ofBoxes) / Draws);
        QVERIFY2(ofBoxes <= 12 * Draws, qPrintable(QStringLiteral("%1 events of the boxes").arg(ofBoxes)));
    }

    // After the bursts the window reads as before, and Quitter ends it.
    void speaksAfterTheBursts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("Tab onto Quitter after the bursts")
            << "Tab" << QStringList{QStringLiteral("tabulation"), QStringLiteral("Quitter bouton.")};
        QTest::newRow("Space on Quitter") << "space" << QStringList{QStringLiteral("espace")};
    }

    void speaksAfterTheBursts()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, words);
        verifySpeech(action, words);
    }

    // "Quitter" ends the program as it does without a screen reader, and Orca
    // has said nothing more by then.
    void endsOnQuitter()
    {
        QVERIFY(desktop->program());
        const int status = desktop->program()->exitStatus();
        QVERIFY2(status == 0,
                 qPrintable(QStringLiteral("status %1: %2").arg(status).arg(desktop->program()->standardError())));
        QVERIFY(!desktop->program()->leftACoreFile());
        QCOMPARE(desktop->spoken().next(0, 0), QStringList());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            desktop->keepFolder();
    }

    void cleanupTestCase() { desktop.reset(); }
};

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
