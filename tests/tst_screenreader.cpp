// SPDX-License-Identifier: MIT
// What a blind user hears: the real program read by Debian's own screen
// reader, Orca, in French. The test starts a desktop of its own: an X server
// (Xvfb) with a window manager (openbox), a session bus, on which the
// accessibility bus is started when Orca asks for it, speech-dispatcher with an
// output module that writes each utterance to a file instead of speaking it,
// and Orca with settings of its own; then the program, driven by real keys and
// clicks (xdotool). Each step must make Orca say its words, no more.
#include "screendigits.h"
#include "sessionbus.h"
#include "windowlayout.h"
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

// What Orca says that differs from one Orca to the next, by Orca's major
// version (Debian 12 has Orca 43, Debian 13 Orca 48).
struct OrcaWording
{
    int version;
    QString frame; // after the window's title, as the window appears
    QStringList announcement; // the utterances that announce a draw
    QStringList attributes; // Insert+F on a box, in order; %1 the background's colour
    // The Orca key's own echo, said before a command's words, or not at all
    // where the command's key cuts it short first; empty where it has none.
    QString commandEcho;
    // What Orca's debug log says when its flood guard drops events; empty
    // where Orca has no such guard.
    QByteArray flooded;
    // Whether the echo of a key ("tabulation") can be cut short by what the
    // key made happen, before speech-dispatcher has it: Orca 48 on a busy
    // machine (2 of 192 loaded runs), where the focus it moved is then said
    // in its place.
    bool keyEchoMayBeCut;
};

const OrcaWording OrcaWordings[] = {
    {43,
     QStringLiteral(" cadre."),
     {QStringLiteral("notification ") + DrawnNumbers + u'.'},
     {QStringLiteral("taille: 24"), QStringLiteral("famille: URW Bookman"), QStringLiteral("gras"),
      QStringLiteral("justification: centre"), QStringLiteral("couleur d’avant-plan: noir"),
      QStringLiteral("couleur d’arrière-plan: %1")},
     QString(),
     QByteArrayLiteral("EVENT MANAGER: DELUGE!"),
     false},
    // Orca 48 queues every event and drops none for a flood.
    {48,
     QStringLiteral(" cadre"),
     {DrawnNumbers},
     {QStringLiteral("couleur d’arrière-plan: %1"), QStringLiteral("famille: URW Bookman"),
      QStringLiteral("couleur d’avant-plan: noir"), QStringLiteral("justification: centre"),
      QStringLiteral("taille: 24"), QStringLiteral("gras")},
     QStringLiteral("insert"),
     QByteArray(),
     true},
};

// The text events (text changes, caret and selection moves) that the boxes
// may send screen readers, by the Qt the program is built with. A draw
// empties the six boxes and writes them, a box again where its number
// repeats, and Qt tells each change and each move of a caret as it happens:
// 24 to 25 events a draw, measured on Qt 6.4 and Qt 6.8 alike, which flooded
// Orca 43. On Qt 6.4 the program holds them back while draws follow each
// other, and tells each box once as it shows the notification of the
// numbers: at most 12 a notification (measured: 8 to 12 for a burst of ten
// draws, under load too, with one notification). On Qt 6.8, read by Orca 48, which drops nothing for a flood, Qt's
// own events go out as they are: at most 30 a draw leaves room for the boxes
// drawn again.
constexpr bool BoxTextEventsAreHeld = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
constexpr int BoxTextEventsPerNotification = 12;
constexpr int BoxTextEventsPerDraw = 30;

// The major version of the Orca that the test runs, as Orca tells it; 0 if
// it does not.
int orcaVersion()
{
    QProcess orca;
    TestProcesses::start(orca, QStringLiteral("python3"),
                         {QStringLiteral(RUNORCA_SCRIPT), QStringLiteral("--version")});
    if (!orca.waitForFinished(StartTimeout))
        TestProcesses::end(orca, 0, false);
    return QString::fromLatin1(orca.readAllStandardOutput()).section(u'.', 0, 0).toInt();
}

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
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       runtime.isEmpty() ? folder + QStringLiteral("/run") : runtime);
    return environment;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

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
        waitFor(
            [&] {
                heard = all().mid(m_read);
                return heard.size() >= count;
            },
            timeout);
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

// The text events that the program's boxes send and the notifications that
// it shows, as an AT-SPI client of the test's own receives them: what reaches
// a screen reader, whatever the screen reader makes of it.
class BoxTextEvents
{
public:
    BoxTextEvents(const QProcessEnvironment &environment, const QString &errors)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(errors);
        TestProcesses::start(m_process, QStringLiteral("python3"), {QStringLiteral(TEXTEVENTS_SCRIPT)});
        m_listening = readLine(StartTimeout) == "listening";
    }

    ~BoxTextEvents() { TestProcesses::end(m_process, Timeout); }

    bool isListening() const { return m_listening; }

    struct Counts
    {
        int textEvents = -1; // of the boxes
        int notifications = -1; // shown
    };

    // What was received since the last call, every event that the program
    // sent before it included; -1 where the listener does not tell.
    Counts count()
    {
        m_process.write("count\n");
        const QList<QByteArray> numbers = readLine(Timeout).split(' ');
        Counts counts;
        if (numbers.size() == 2) {
            counts.textEvents = numbers.at(0).toInt();
            counts.notifications = numbers.at(1).toInt();
        }
        return counts;
    }

private:
    QByteArray readLine(int timeout)
    {
        const QDeadlineTimer deadline(timeout);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {}
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
    bool m_listening = false;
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
        if (m_ready)
            m_boxEvents.emplace(m_environment, folder + QStringLiteral("/textevents.out"));
        else
            m_notStarted = QStringLiteral("Orca (it never said \"%1\")").arg(ScreenReaderOn);
    }

    bool isReady() const { return m_ready; }
    // The part of the desktop that did not start, where one did not.
    QString notStarted() const { return m_notStarted; }
    Utterances &spoken() { return m_spoken; }
    BoxTextEvents &boxEvents() { return *m_boxEvents; }
    QString folder() const { return m_folder.path(); }

    // Leaves the folder, with the logs of speech-dispatcher and Orca, for
    // whoever looks into a failure.
    void keepFolder()
    {
        if (m_folder.autoRemove())
            qInfo("The desktop's folder stays: %s", qPrintable(m_folder.path()));
        m_folder.setAutoRemove(false);
    }

    Program *startProgram() { return &m_program.emplace(m_server, QStringLiteral(NUMALEAT_BINARY), m_environment); }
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
    SocketFolder m_sockets{m_folder.path(), LongestSocketName};
    XServer m_server;
    std::optional<Openbox> m_openbox;
    QProcessEnvironment m_environment;
    std::optional<SessionBus> m_bus;
    std::optional<RunningProcess> m_speech;
    std::optional<RunningProcess> m_orca;
    std::optional<BoxTextEvents> m_boxEvents;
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
    QTRY_VERIFY_WITH_TIMEOUT(
        (server.click(client + DrawButtonCentre), server.screenshot().pixelColor(insideBox5) == DrawnBoxColour),
        StartTimeout);
    learnDigits(
        server, [&](int i) { return boxInWindow(i).translated(client); }, StartTimeout,
        [&](int round, const QImage &typed) {
            typed.copy(program.geometry())
                .save(QStringLiteral(TEST_OUTPUT_DIR "/screenreader-typed-%1.png").arg(round + 1));
        },
        digits);
}

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenReaderDesktop> desktop;
    const OrcaWording *wording = nullptr; // the running Orca's
    QStringList drawn; // the numbers of the last draw, as Orca said them
    DigitGlyphs digits; // as the program draws them in a drawn box

    // `expected` as a pattern: its words for themselves, the placeholders for
    // what they stand for.
    QRegularExpression pattern(const QString &expected) const
    {
        QString text = QRegularExpression::escape(expected);
        text.replace(QRegularExpression::escape(DrawnNumbers),
                     QStringLiteral("(\\d\\d) (\\d\\d) (\\d\\d) (\\d\\d) "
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
    // `words`, no more and no less, after the echo of the Orca key for a
    // command where this Orca has one.
    void verifySpeech(const QString &action, const QStringList &words)
    {
        QVERIFY(desktop->program());
        perform(action);
        QStringList heard = desktop->spoken().next(words.size());
        if (action.startsWith(u"Insert+") && !wording->commandEcho.isEmpty()
            && heard.value(0) == wording->commandEcho) {
            heard.removeFirst();
            if (heard.size() < words.size())
                heard += desktop->spoken().next(words.size() - heard.size());
        }
        const QStringList expected = cutEcho(action, words, heard) ? words.mid(1) : words;
        QVERIFY2(heard.size() == expected.size(),
                 qPrintable(QStringLiteral("heard \"%1\", not \"%2\"").arg(heard.join(u" | "), words.join(u" | "))));
        verifyWords(heard, expected);
    }

    // Whether Orca has said what a key made happen without the key's own
    // echo, first of `words`, where this Orca may cut it short.
    bool cutEcho(const QString &action, const QStringList &words, const QStringList &heard) const
    {
        static const QStringList keyEchoes{QStringLiteral("tabulation"), QStringLiteral("espace"),
                                           QStringLiteral("entrée")};
        return wording->keyEchoMayBeCut && !action.isEmpty() && !action.startsWith(u"Insert+") && words.size() > 1
            && keyEchoes.contains(words.first()) && heard.size() == words.size() - 1 && !heard.isEmpty()
            && heard.first() != words.first();
    }

    void verifyWords(const QStringList &heard, const QStringList &words)
    {
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QRegularExpressionMatch match = pattern(words.at(i)).match(heard.at(i));
            QVERIFY2(match.hasMatch(),
                     qPrintable(QStringLiteral("heard \"%1\", not \"%2\" (numbers drawn: %3)")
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

    // What Orca has written in its debug log since `from` (a size of the log).
    QByteArray orcaLogSince(qint64 from) const
    {
        QFile log(desktop->folder() + QStringLiteral("/orca-debug.txt"));
        return log.open(QIODevice::ReadOnly) && log.seek(from) ? log.readAll() : QByteArray();
    }

    qint64 orcaLogSize() const { return QFileInfo(desktop->folder() + QStringLiteral("/orca-debug.txt")).size(); }

private slots:
    void initTestCase()
    {
        const int version = orcaVersion();
        const auto known = std::find_if(std::cbegin(OrcaWordings), std::cend(OrcaWordings),
                                        [&](const OrcaWording &words) { return words.version == version; });
        QVERIFY2(known != std::cend(OrcaWordings),
                 qPrintable(QStringLiteral("what Orca %1 says is not known to the test").arg(version)));
        wording = &*known;
        qInfo("Orca %d", version);
        learnDigitsOnGreen(&digits);
        if (QTest::currentTestFailed())
            return;
        desktop = std::make_unique<ScreenReaderDesktop>();
        if (!desktop->isReady())
            desktop->keepFolder();
        QVERIFY2(desktop->isReady(),
                 qPrintable(QStringLiteral("The desktop did not start: %1 did not; see %2")
                                .arg(desktop->notStarted(), desktop->folder())));
        if (!desktop->boxEvents().isListening())
            desktop->keepFolder();
        QVERIFY2(
            desktop->boxEvents().isListening(),
            qPrintable(
                QStringLiteral("the AT-SPI listener did not start; see %1/textevents.out").arg(desktop->folder())));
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
        const QString title = Caption;
        const QStringList announcement = wording->announcement;
        const auto box = [](int n) { return QStringLiteral("Numéro %1 texte.").arg(n); };
        const auto number = [](int n) { return QStringLiteral("%1 sélectionné.").arg(NumberOfBox.arg(n)); };

        // Orca's "read text attributes": the face, its size and weight, the
        // alignment, and the colours by their names.
        const auto attributes = [&](const QString &background) {
            return QStringList(wording->attributes).replaceInStrings(QStringLiteral("%1"), background);
        };

        QTest::newRow("the window appears") << QString() << QStringList{title + wording->frame, box(1)};
        QTest::newRow("Insert+F in the empty box 1") << "Insert+f" << attributes(QStringLiteral("jaune"));
        for (int n = 2; n <= 6; ++n)
            QTest::addRow("Tab onto box %d", n) << "Tab" << QStringList{tab, box(n)};
        QTest::newRow("Tab onto Tirage") << "Tab" << QStringList{tab, tirage};
        QTest::newRow("Orca reads the title bar") << "Insert+KP_Enter" << QStringList{title};
        QTest::newRow("Space on Tirage") << "space" << QStringList{QStringLiteral("espace")} + announcement;
        // The focus has stayed on Tirage.
        QTest::newRow("Tab onto Quitter") << "Tab" << QStringList{tab, quitter};
        for (int n = 1; n <= 6; ++n) {
            QTest::addRow("Tab onto box %d after the draw", n) << "Tab" << QStringList{tab, box(n), number(n)};
            if (n == 1)
                QTest::newRow("Insert+F in the drawn box 1") << "Insert+f" << attributes(QStringLiteral("vert citron"));
        }
        QTest::newRow("Tab onto Tirage again") << "Tab" << QStringList{tab, tirage};
        QTest::newRow("Enter on Tirage") << "Return" << QStringList{QStringLiteral("entrée")} + announcement;
        // With the focus on the button already: a click that moved it there
        // would have Orca say the button's name or not, as the pointer's press
        // and the focus reach it first or second.
        QTest::newRow("a click on Tirage") << "click Tirage" << announcement;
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
    // The boxes send no more text events than the Qt of the build needs
    // (BoxTextEventsAreHeld), and Orca drops nothing for a flood of events.
    void burstsEndWithTheNumbersShown_data()
    {
        QTest::addColumn<QStringList>("input"); // xdotool's command
        QTest::addColumn<QString>("echo"); // Orca's for each of them
        const QStringList spaces(10, QStringLiteral("space"));
        QTest::newRow("ten Space presses 60 ms apart")
            << QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + spaces << "espace";
        QTest::newRow("ten Space presses 150 ms apart")
            << QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + spaces
            << "espace";
        QTest::newRow("ten clicks 100 ms apart")
            << QStringList{QStringLiteral("click"),   QStringLiteral("--repeat"), QStringLiteral("10"),
                           QStringLiteral("--delay"), QStringLiteral("100"),      QStringLiteral("1")}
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
        // The events of the boxes are counted from here.
        QVERIFY2(desktop->boxEvents().count().textEvents >= 0, "the listener to the program's events did not answer");
        if (input.first() == u"click") { // on Tirage
            const QPoint at = desktop->program()->geometry().topLeft() + DrawButtonCentre;
            input = QStringList{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())} + input;
        }
        server.run(QStringLiteral("xdotool"), input, StartTimeout);
        QVERIFY(programHasReadItsInput(server, desktop->program()->window()));

        // Until Orca says the numbers shown, once the program has drawn for
        // all of the burst: the last draw's numbers are what Orca says last.
        // An announcement's numbers are in its last utterance.
        const QStringList &announcement = wording->announcement;
        const QRegularExpression numbersSaid = pattern(announcement.last());
        QStringList heard;
        QString shown;
        const QDeadlineTimer deadline(SpeechTimeout);
        while (!deadline.hasExpired()) {
            const QStringList more = desktop->spoken().next(1, int(deadline.remainingTime()));
            heard += more;
            const QRegularExpressionMatch last = numbersSaid.match(heard.value(heard.size() - 1));
            if (more.isEmpty() || !last.hasMatch())
                continue;
            shown = numbersOnScreen();
            QVERIFY(!QTest::currentTestFailed());
            if (last.capturedTexts().mid(1).join(u' ') == shown)
                break;
        }
        QVERIFY2(!heard.isEmpty() && heard.last() == QString(announcement.last()).replace(DrawnNumbers, shown),
                 qPrintable(QStringLiteral("heard \"%1\", the screen showing %2").arg(heard.join(u" | "), shown)));
        // Each utterance an echo of the input or part of a whole announcement.
        int echoes = 0;
        int announcements = 0;
        for (qsizetype i = 0; i < heard.size();) {
            if (!echo.isEmpty() && heard.at(i) == echo) {
                ++echoes;
                ++i;
                continue;
            }
            const QStringList said = heard.mid(i, announcement.size());
            bool whole = said.size() == announcement.size();
            for (qsizetype j = 0; whole && j < said.size(); ++j)
                whole = pattern(announcement.at(j)).match(said.at(j)).hasMatch();
            QVERIFY2(whole, qPrintable(heard.join(u" | ")));
            QVERIFY2(takeDraw(numbersSaid.match(said.last())), qPrintable(said.last()));
            ++announcements;
            i += said.size();
        }
        QVERIFY(echoes <= Draws);

        if (!wording->flooded.isEmpty())
            QVERIFY2(!orcaLogSince(logStart).contains(wording->flooded), "Orca was flooded: it dropped events");
        const BoxTextEvents::Counts sent = desktop->boxEvents().count();
        QVERIFY2(sent.textEvents >= 0, "the listener to the program's events did not answer");
        qInfo("heard %d announcement(s) and %d echoes; the boxes sent %d text events (%.1f a draw), %d "
              "notification(s) were shown",
              announcements, echoes, sent.textEvents, double(sent.textEvents) / Draws, sent.notifications);
        const int most =
            BoxTextEventsAreHeld ? BoxTextEventsPerNotification * sent.notifications : BoxTextEventsPerDraw * Draws;
        QVERIFY2(sent.textEvents <= most,
                 qPrintable(QStringLiteral("%1 text events of the boxes, %2 notification(s)")
                                .arg(sent.textEvents)
                                .arg(sent.notifications)));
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
