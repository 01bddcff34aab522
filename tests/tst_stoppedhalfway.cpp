// SPDX-License-Identifier: MIT
// The real-window tests stopped half-way, as when one of their steps hangs:
// killed, aborted, or ended by Qt Test's time limit on a test function, each
// leaves none of the processes it had started running (its X server, window
// manager, program, buses, screen reader and their helpers), and its X
// server's socket is gone.
#include "socketfolder.h"
#include "testprocesses.h"
#include "waiting.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// How long the test may take to reach its step, and what it started to end
// once it has been stopped.
constexpr int StepTimeout = 120'000;
constexpr int EndTimeout = 30'000;
// Qt Test's limit on one test function, in the rows that run into it: long
// enough for the test to reach its step on a busy machine.
constexpr int FunctionTimeout = 30'000;

struct Process
{
    pid_t pid;
    QString name;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes whose environment holds `entry` (NAME=VALUE).
QList<Process> processesMarked(const QByteArray &entry)
{
    QList<Process> found;
    for (const QString &folder : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = pid_t(folder.toInt(&isNumber));
        if (!isNumber || !contents(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(entry))
            continue;
        found.append({pid, QString::fromLocal8Bit(contents(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed()});
    }
    return found;
}

// The value of the variable `name` in the environment of `pid`.
QByteArray variableOf(pid_t pid, const QByteArray &name)
{
    for (const QByteArray &entry : contents(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0'))
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    return {};
}

// A folder below `base` whose path leaves just `room` bytes of a socket's
// path (107) for what is made below it: made, and named with as many
// letters as that takes. Empty where it cannot be made.
QString longestFolderBelow(const QString &base, qsizetype room)
{
    const qsizetype pathRoom = qsizetype(sizeof(sockaddr_un{}.sun_path)) - 1;
    const qsizetype letters = pathRoom - room - QFile::encodeName(base).size() - 1 - 1;
    if (letters < 1)
        return base;
    const QString folder = base + u'/' + QString(letters, u'p');
    return QDir().mkpath(folder) ? folder : QString();
}

QStringList namesOf(const QList<Process> &processes)
{
    QStringList names;
    for (const Process &process : processes)
        names.append(process.name);
    names.sort();
    return names;
}

// The X server's socket in the file system, where `pid` listens for clients
// (with -displayfd it writes no lock file that would tell).
QString socketOf(pid_t pid)
{
    QSet<QByteArray> sockets; // their inodes
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &descriptor : QDir(folder).entryList(QDir::System))
        if (const QString target = QFile::symLinkTarget(folder + u'/' + descriptor); target.contains(u"socket:["))
            sockets.insert(target.section(u'[', 1).chopped(1).toLatin1());
    // /proc/net/unix: address, references, protocol, flags, type, state, inode, path
    for (const QByteArray &line : contents(QStringLiteral("/proc/net/unix")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 8 && sockets.contains(fields[6]) && fields[7].startsWith("/tmp/.X11-unix/X"))
            return QString::fromLatin1(fields[7]);
    }
    return {};
}

// Whether the socket file at `path` outlived its server: it refuses every
// connection. Another test's server may have taken the same name once this
// one had gone, and its socket may even have the same inode (ext4 hands a
// freed one out again): that one takes the connection.
bool isLeftBehind(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

} // namespace

class TestStoppedHalfWay : public QObject
{
    Q_OBJECT

public:
    enum class Stop { Killed, Aborted, OutOfTime };
    Q_ENUM(Stop)

private slots:
    void leavesNothingRunning_data()
    {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("function"); // with its row
        QTest::addColumn<QString>("step"); // where it hangs
        QTest::addColumn<Stop>("stop");
        QTest::addColumn<QStringList>("started"); // what runs at that step, among others
        const QString realWindow = QStringLiteral(REALWINDOW_TEST);
        const QString framed = QStringLiteral("opensCentredWithItsFrame:1024 x 768");
        const QStringList underOpenbox{QStringLiteral("Xvfb"), QStringLiteral("numaleat"), QStringLiteral("openbox")};
        QTest::newRow("tst_realwindow, the program under openbox, killed")
            << realWindow << framed << "program started" << Stop::Killed << underOpenbox;
        QTest::newRow("tst_realwindow, the program under openbox, out of time")
            << realWindow << framed << "program started" << Stop::OutOfTime << underOpenbox;
        QTest::newRow("tst_windowmanagers, KWin starting, aborted")
            << QStringLiteral(WINDOWMANAGERS_TEST) << "centredFromTheFirstPaint:KWin with Breeze, 1024 x 768"
            << "window manager started" << Stop::Aborted
            << QStringList{QStringLiteral("Xvfb"), QStringLiteral("kwin_x11")};
        QTest::newRow("tst_screenreader, Orca listening, killed")
            << QStringLiteral(SCREENREADER_TEST) << "speaks:the window appears"
            << "screen reader ready" << Stop::Killed
            << QStringList{QStringLiteral("Xvfb"),
                           QStringLiteral("openbox"),
                           QStringLiteral("dbus-daemon"),
                           QStringLiteral("speech-dispatch"),
                           QStringLiteral("at-spi-bus-laun"),
                           QStringLiteral("python3")};
    }

    void leavesNothingRunning()
    {
        QFETCH(QString, test);
        QFETCH(QString, function);
        QFETCH(QString, step);
        QFETCH(Stop, stop);
        QFETCH(QStringList, started);
        // The stopped test cannot remove its temporary folders: they are made
        // in one of this test's, which goes with the row once what the
        // stopped test left has ended: a short one where its sockets need it,
        // as long as the sockets of its desktop's programs in a temporary
        // folder named after it allow, so that they fit there only where
        // they would fit in any.
        const QTemporaryDir temporary;
        const qsizetype stoppedsRoom =
            QFileInfo(test).fileName().size() + qsizetype(sizeof("-XXXXXX")) + LongestSocketName;
        const SocketFolder sockets(temporary.path(), stoppedsRoom);
        const QString stoppedsTemporary = longestFolderBelow(sockets.path(), stoppedsRoom);
        QVERIFY(!stoppedsTemporary.isEmpty());
        // What the test starts inherits this from it.
        const QByteArray mark =
            "NUMALEAT_STOPPED_TEST=" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        QVERIFY(temporary.isValid());
        // Whatever the test under test left is ended all the same, asked first.
        const auto endWhatIsLeft = qScopeGuard([&] {
            for (const int signal : {SIGTERM, SIGKILL}) {
                for (const Process &process : processesMarked(mark))
                    kill(process.pid, signal);
                waitFor([&] { return processesMarked(mark).isEmpty(); }, 3000);
            }
        });
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(mark.left(mark.indexOf('='))),
                           QString::fromLatin1(mark.mid(mark.indexOf('=') + 1)));
        environment.insert(QStringLiteral("NUMALEAT_TEST_HANG_AT"), step);
        environment.insert(QStringLiteral("TMPDIR"), stoppedsTemporary);
        // Qt Test prints the stacks of a test that runs out of time or
        // aborts through gdb, where gdb is installed; on a loaded Debian 13
        // gdb has been seen to take minutes or never end. The stop, not the
        // stack, is what is tested.
        environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
        if (stop == Stop::OutOfTime)
            environment.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QString::number(FunctionTimeout));
        QProcess stopped;
        stopped.setProcessEnvironment(environment);
        stopped.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        TestProcesses::start(stopped, test, {function});

        const QByteArray hanging = "hanging at " + step.toLatin1();
        QByteArray said;
        const QDeadlineTimer toTheStep(StepTimeout);
        while (!said.contains(hanging) && stopped.waitForReadyRead(int(toTheStep.remainingTime())))
            said += stopped.readAllStandardOutput();
        QVERIFY2(said.contains(hanging), said.constData());

        const QList<Process> running = processesMarked(mark);
        qInfo("at \"%s\": %s", qPrintable(step), qPrintable(namesOf(running).join(u' ')));
        for (const QString &name : started)
            QVERIFY2(namesOf(running).contains(name), qPrintable(name + QStringLiteral(" is not running")));
        // The programs of its desktop make their sockets below its temporary
        // folder, where they go with it, or where the test's own go.
        const QByteArray testsRuntime = qgetenv("XDG_RUNTIME_DIR");
        for (const Process &process : running) {
            const QByteArray runtime = variableOf(process.pid, "XDG_RUNTIME_DIR");
            QVERIFY2(
                runtime.isEmpty() || runtime == testsRuntime
                    || runtime.startsWith(QFile::encodeName(stoppedsTemporary) + '/'),
                qPrintable(process.name + QStringLiteral(" makes its sockets in ") + QString::fromLocal8Bit(runtime)));
        }
        QString socket;
        for (const Process &process : running)
            if (process.name == u"Xvfb")
                socket = socketOf(process.pid);
        QVERIFY2(!socket.isEmpty(), "the X server's socket is not there");

        switch (stop) {
        case Stop::Killed:
            kill(pid_t(stopped.processId()), SIGKILL);
            break;
        case Stop::Aborted:
            kill(pid_t(stopped.processId()), SIGABRT);
            break;
        case Stop::OutOfTime:
            break;
        }
        QVERIFY(stopped.waitForFinished(FunctionTimeout + EndTimeout));
        said += stopped.readAllStandardOutput();
        if (stop == Stop::OutOfTime)
            QVERIFY2(said.contains("Test function timed out"), said.constData());

        QList<Process> left;
        waitFor([&] { return (left = processesMarked(mark)).isEmpty(); }, EndTimeout);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left running: ") + namesOf(left).join(u' ')));
        QVERIFY2(!isLeftBehind(socket), qPrintable(socket + QStringLiteral(" is still there")));
    }

    // The sweeper of a test ends what the test left, its orphans too, and
    // nothing of another run's that got the test's mark from outside it, as
    // a run started from a shell that inherited the mark does. A shell stands
    // in for the test: it starts a marked child, and a marked orphan (its
    // parent gone at once); this test starts, as another run, a marked
    // process and a marked shell with a child of its own.
    void sweepsOnlyItsOwnRun()
    {
        const QByteArray name = "NUMALEAT_TEST_PID_" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        QProcess standIn;
        standIn.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("mark=$(echo %1 | sed \"s/PID/$$/\")=1; "
                                      "env \"$mark\" sleep 300 & (env \"$mark\" sleep 300 &); wait")
                           .arg(QString::fromLatin1(name))});
        QVERIFY(standIn.waitForStarted());
        const QByteArray mark = QByteArray(name).replace("PID", QByteArray::number(standIn.processId())) + "=1";
        QProcessEnvironment marked = QProcessEnvironment::systemEnvironment();
        marked.insert(QString::fromLatin1(mark.left(mark.indexOf('='))), QStringLiteral("1"));
        QProcess another;
        another.setProcessEnvironment(marked);
        another.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        QProcess anotherShell;
        anotherShell.setProcessEnvironment(marked);
        anotherShell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 300 & wait")});
        const auto endAll = qScopeGuard([&] {
            for (const Process &process : processesMarked(mark))
                kill(process.pid, SIGKILL);
            for (QProcess *process : {&standIn, &another, &anotherShell}) {
                process->kill();
                process->waitForFinished();
            }
        });
        QVERIFY(another.waitForStarted() && anotherShell.waitForStarted());
        const QDeadlineTimer toStart(StepTimeout);
        waitFor([&] { return processesMarked(mark).size() >= 5; }, int(toStart.remainingTime()));
        QCOMPARE(processesMarked(mark).size(), 5);
        QSet<pid_t> others{pid_t(another.processId()), pid_t(anotherShell.processId())};
        for (const Process &process : processesMarked(mark))
            if (!others.contains(process.pid)
                && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(process.pid)).endsWith(u"/sleep")
                && contents(QStringLiteral("/proc/%1/stat").arg(process.pid)).split(' ').value(3).toInt()
                    == anotherShell.processId())
                others.insert(process.pid);
        QCOMPARE(others.size(), 3);

        // The stand-in's sweeper, once it runs, ended as when its test ends.
        const int sweepersPipe = TestProcesses::startSweeper(mark);
        const auto sweeperRuns = [&] {
            for (const QString &folder : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
                if (contents(QStringLiteral("/proc/%1/cmdline").arg(folder)).split('\0').contains(mark))
                    return true;
            return false;
        };
        const bool sweeperStarted = waitFor(sweeperRuns, int(toStart.remainingTime()));
        close(sweepersPipe);
        QVERIFY(sweeperStarted);
        QVERIFY(waitFor([&] { return !sweeperRuns(); }, EndTimeout));
        QSet<pid_t> left;
        for (const Process &process : processesMarked(mark))
            left.insert(process.pid);
        QCOMPARE(left, others);
    }
};

QTEST_GUILESS_MAIN(TestStoppedHalfWay)
#include "tst_stoppedhalfway.moc"
