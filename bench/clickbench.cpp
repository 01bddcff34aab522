// SPDX-License-Identifier: MIT
// One click on "Tirage" against its floor: exactly the widget work that the
// draw's steps ask for, for the same draws, done as plain widget calls on the
// same window.
//
// Each sample first clicks through the real handler, on the program's own
// random source, and notes the values the source gave. The same values then
// drive the draw once more on the window, this time noting every operation it
// makes on a box: every text set, every colour set, every read (box k is read
// anew for each of its pairs), redraws included. The floor replays exactly
// those operations straight on the widgets, with the texts already formed.
// What the handler spends beyond the floor is the draw itself (random source,
// forming the texts, comparing them), reaching the boxes and the routing.
//
//   clickbench [SAMPLES]               both ways below, each in a process of its own
//   clickbench --offscreen [SAMPLES]   Qt's offscreen platform, nothing painted
//   clickbench --painted [SAMPLES]     on the X server of DISPLAY, every click painted
//   clickbench --instructions          both ways again, in instructions counted by callgrind
//
// The painted runs that start from the first form get an Xvfb of their own.

#include "numaleat.h"
#include "barewidgets.h"
#include "clockmixedrandom.h"
#include "numberboxes.h"
#include "pairedsamples.h"
#include "scriptedsource.h"
#include "sixnumbers.h"
#include "startup.h"
#include "windowparts.h"
#include "xsession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QWindow>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// How many samples are measured, after one that warms up, and how many
// clicks make a sample.
struct Plan
{
    int samples;
    int clicks;
};
constexpr Plan Timed{31, 1'000};
constexpr Plan TimedPainted{31, 200}; // a painted click also waits for the X server
constexpr Plan Counted{5, 300}; // callgrind runs the program some fifty times slower
constexpr Plan CountedPainted{3, 50};
// The names of the timed parts in callgrind's profiles.
constexpr char HandlerName[] = "handler";
constexpr char ButtonName[] = "button";
constexpr char FloorName[] = "floor";
constexpr char BareName[] = "bare window";

// One operation of the draw on one box, as the floor does it.
struct Operation
{
    enum Kind { SetText, SetColour, Read };
    Kind kind;
    QLineEdit *box;
    QString text; // for SetText
};
using Draw = std::vector<Operation>; // the operations of one click

void perform(const Operation &operation)
{
    switch (operation.kind) {
    case Operation::SetText:
        operation.box->setText(operation.text);
        break;
    case Operation::SetColour:
        // As Qt code sets a background: the Base role of the box's palette,
        // given back only when it changes, as Qt would otherwise resolve the
        // whole palette again.
        if (operation.box->palette().color(QPalette::Base) != DrawnBoxColour) {
            QPalette palette = operation.box->palette();
            palette.setColor(QPalette::Base, DrawnBoxColour);
            operation.box->setPalette(palette);
        }
        break;
    case Operation::Read:
        operation.box->text();
        break;
    }
}

// The program's random source, noting every value it gives.
class NotedSource : public RandomSource
{
public:
    explicit NotedSource(std::vector<float> &values)
        : m_values(values)
    {
    }
    void reseed() override { m_source.reseed(); }
    float next() override
    {
        const float r = m_source.next();
        m_values.push_back(r);
        return r;
    }

private:
    ClockMixedRandom m_source;
    std::vector<float> &m_values;
};

// The window's boxes as the draw sees them: each operation is done as the
// floor does it, and noted.
class NotingBoxes : public NumberBoxes
{
public:
    NotingBoxes(const Boxes &boxes, Draw &draw)
        : m_boxes(boxes),
          m_draw(draw)
    {
    }

    QString text(int index) const override
    {
        note({Operation::Read, m_boxes.at(index), {}});
        return m_boxes.at(index)->text();
    }
    void setText(int index, const QString &text) override { note({Operation::SetText, m_boxes.at(index), text}); }
    void setBackground(int index, const QColor &) override { note({Operation::SetColour, m_boxes.at(index), {}}); }

private:
    void note(const Operation &operation) const
    {
        perform(operation);
        m_draw.push_back(operation);
    }

    Boxes m_boxes;
    Draw &m_draw;
};

// The two ways of clicking that are timed, and the floor.
void clickHandler(QPushButton *tirage, int clicks, bool painted)
{
    for (int click = 0; click < clicks; ++click) {
        emit tirage->clicked(); // what the button does once pressed and released
        if (painted)
            QCoreApplication::processEvents();
    }
}

void clickButton(QPushButton *tirage, int clicks, bool painted)
{
    for (int click = 0; click < clicks; ++click) {
        tirage->click(); // pressed, released, clicked: the button's own work too
        if (painted)
            QCoreApplication::processEvents();
    }
}

void replayFloor(const std::vector<Draw> &draws, bool painted)
{
    for (const Draw &draw : draws) {
        for (const Operation &operation : draw)
            perform(operation);
        if (painted)
            QCoreApplication::processEvents();
    }
}

// The time that `work` takes in microseconds. Under callgrind, its
// instructions are also written to a profile of their own named `what`.
template<typename Work>
double microseconds(const char *what, Work &&work)
{
    CALLGRIND_ZERO_STATS;
    QElapsedTimer timer;
    timer.start();
    work();
    const double elapsed = double(timer.nsecsElapsed()) / 1e3;
    CALLGRIND_DUMP_STATS_AT(what);
    return elapsed;
}

// The same draws as done on `to`'s boxes instead of `from`'s.
std::vector<Draw> movedTo(std::vector<Draw> draws, const Boxes &from, const QList<QLineEdit *> &to)
{
    for (Draw &draw : draws)
        for (Operation &operation : draw)
            operation.box = to.at(std::find(from.begin(), from.end(), operation.box) - from.begin());
    return draws;
}

// Shows `window` and waits until it is exposed.
void showExposed(QWidget &window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < Timeout)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QCoreApplication::processEvents();
}

// The times of one sample, per click, in microseconds.
struct Sample
{
    double real = -1, floor = -1, bare = -1;
};

// One window and the figures of its samples.
class Bench
{
public:
    explicit Bench(bool painted)
        : m_painted(painted),
          m_window(NumAleat::make({.random = std::make_unique<NotedSource>(m_values)})),
          m_tirage(button(m_window.get(), TirageName)),
          m_boxes(numberBoxes(m_window.get())),
          m_bare(false)
    {
        showExposed(*m_window);
        m_bare.move(0, 200); // beside the window, not over it
        showExposed(m_bare);
    }

    // Clicks `clicks` times one way, then replays the floor of the same draws,
    // then the same widget work on the bare window's boxes. Returns nothing
    // when the replay did not end where the handler did.
    template<typename Clicking>
    Sample sample(const char *what, Clicking &&clicking, int clicks)
    {
        m_values.clear();
        m_values.reserve(size_t(clicks) * 12); // room enough: a click takes 6.33 values on average
        const double real = microseconds(what, [&] { clicking(m_tirage, clicks, m_painted); }) / clicks;
        const QStringList shown = boxTexts(m_window.get());

        std::vector<Draw> draws(clicks);
        ScriptedSource values(QList<float>(m_values.begin(), m_values.end()));
        for (Draw &draw : draws) {
            NotingBoxes boxes(m_boxes, draw);
            drawSixNumbers(boxes, values);
        }
        if (boxTexts(m_window.get()) != shown || size_t(values.valuesTaken()) != m_values.size())
            return {};
        const double floor = microseconds(FloorName, [&] { replayFloor(draws, m_painted); }) / clicks;
        const std::vector<Draw> bareDraws = movedTo(draws, m_boxes, m_bare.boxes);
        const double bare = microseconds(BareName, [&] { replayFloor(bareDraws, m_painted); }) / clicks;
        return {real, floor, bare};
    }

private:
    bool m_painted;
    std::vector<float> m_values; // what the source gave during the last clicks
    std::shared_ptr<NumAleat> m_window;
    QPushButton *m_tirage;
    Boxes m_boxes;
    BareWidgets m_bare;
};

// Prints the figures unless `quiet`, as under callgrind, where times mean nothing.
int measure(bool painted, Plan plan, bool quiet = false)
{
    const auto [samples, clicks] = plan;
    if (!painted)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "clickbench";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    Startup::prepareApplication();
    Bench bench(painted);

    PairedSamples handler, button, handlerBare, buttonBare;
    for (int sample = -1; sample < samples; ++sample) { // sample -1 warms up
        const Sample handlerTimes = bench.sample(HandlerName, clickHandler, clicks);
        const Sample buttonTimes = bench.sample(ButtonName, clickButton, clicks);
        if (handlerTimes.floor <= 0 || buttonTimes.floor <= 0) {
            std::fprintf(stderr, "clickbench: the replay did not draw what the handler drew\n");
            return EXIT_FAILURE;
        }
        if (sample >= 0) {
            handler.add(handlerTimes.real, handlerTimes.floor);
            button.add(buttonTimes.real, buttonTimes.floor);
            handlerBare.add(handlerTimes.real, handlerTimes.bare);
            buttonBare.add(buttonTimes.real, buttonTimes.bare);
        }
    }
    if (quiet)
        return EXIT_SUCCESS;

    std::printf("click on \"Tirage\", %s (%d samples of %d clicks; each ratio against the floor of the same "
                "draws: median, middle half of the samples)\n",
                painted ? "under X, every click painted" : "offscreen, nothing painted", samples, clicks);
    const auto row = [](const char *what, const char *against, const PairedSamples &times) {
        std::printf("  %-44s %7.1f µs   %-11s %7.1f µs   ratio %.3f  [%.3f–%.3f]\n", what,
                    PairedSamples::median(times.real), against, PairedSamples::median(times.baseline),
                    PairedSamples::median(times.ratio), PairedSamples::quartile(times.ratio, 1),
                    PairedSamples::quartile(times.ratio, 3));
    };
    row("the handler, called as the button calls it", FloorName, handler);
    row("a click on the button (pressed, released)", FloorName, button);
    row("the handler, called as the button calls it", BareName, handlerBare);
    row("a click on the button (pressed, released)", BareName, buttonBare);
    return EXIT_SUCCESS;
}

// Runs this program again with `arguments`, in `environment`; its exit status.
int runAgain(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return EXIT_FAILURE;
    return child.exitCode();
}

// The instructions that callgrind counts in each way of clicking and in the
// floor replayed right after it, from the profile written after each, warm-up
// left out.
int countInstructions(const QString &self, bool painted, const QProcessEnvironment &environment)
{
    const Plan plan = painted ? CountedPainted : Counted;
    const QTemporaryDir profiles;
    QStringList arguments{QStringLiteral("--tool=callgrind"),
                          QStringLiteral("--callgrind-out-file=%1/profile").arg(profiles.path()), self,
                          QStringLiteral("--under-callgrind")};
    if (painted)
        arguments << QStringLiteral("--painted");
    QProcess valgrind;
    valgrind.setProcessEnvironment(environment);
    valgrind.start(QStringLiteral("valgrind"), arguments); // its own chatter is dropped
    if (!valgrind.waitForFinished(-1) || valgrind.exitStatus() != QProcess::NormalExit || valgrind.exitCode() != 0) {
        std::fprintf(stderr, "clickbench: valgrind could not run the clicks\n");
        return EXIT_FAILURE;
    }

    QDir directory(profiles.path());
    QStringList dumps = directory.entryList({QStringLiteral("profile.*")}, QDir::Files);
    std::sort(dumps.begin(), dumps.end(), [](const QString &a, const QString &b) {
        return a.section(u'.', -1).toInt() < b.section(u'.', -1).toInt();
    });
    QHash<QByteArray, PairedSamples> perClick, perClickBare; // by way of clicking
    QByteArray clicking;
    double real = 0;
    for (const QString &dump : dumps) {
        QFile file(directory.filePath(dump));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray what;
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            if (line.startsWith("desc: Trigger: Client Request: "))
                what = line.mid(31).trimmed();
            if (!line.startsWith("summary:") || what.isEmpty())
                continue;
            const double instructions = line.mid(8).trimmed().toDouble() / plan.clicks;
            if (what == FloorName && !clicking.isEmpty()) {
                perClick[clicking].add(real, instructions);
            } else if (what == BareName && !clicking.isEmpty()) {
                perClickBare[clicking].add(real, instructions);
            } else {
                clicking = what;
                real = instructions;
            }
        }
    }
    for (auto *counted : {&perClick, &perClickBare})
        for (PairedSamples &counts : *counted)
            counts.leaveOutFirst(); // the warm-up
    if (perClick.size() != 2 || perClick.begin()->ratio.size() != size_t(plan.samples) || perClickBare.size() != 2) {
        std::fprintf(stderr, "clickbench: callgrind's profiles were not found\n");
        return EXIT_FAILURE;
    }
    std::printf("instructions per click, %s (callgrind, %d samples of %d clicks; each ratio against the floor of "
                "the same draws: median, lowest to highest)\n",
                painted ? "under X, every click painted, this process only" : "offscreen, nothing painted",
                plan.samples, plan.clicks);
    const auto row = [&](const char *what, const char *name, const char *against,
                         QHash<QByteArray, PairedSamples> &counted) {
        const PairedSamples &counts = counted[name];
        std::printf("  %-44s %9.0f   %-11s %9.0f   ratio %.3f  [%.3f–%.3f]\n", what, PairedSamples::median(counts.real),
                    against, PairedSamples::median(counts.baseline), PairedSamples::median(counts.ratio),
                    PairedSamples::quartile(counts.ratio, 0), PairedSamples::quartile(counts.ratio, 4));
    };
    row("the handler, called as the button calls it", HandlerName, FloorName, perClick);
    row("a click on the button (pressed, released)", ButtonName, FloorName, perClick);
    row("the handler, called as the button calls it", HandlerName, BareName, perClickBare);
    row("a click on the button (pressed, released)", ButtonName, BareName, perClickBare);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto planFrom = [&](int at, Plan plan) {
        if (argc > at)
            plan.samples = std::max(3, atoi(argv[at]));
        return plan;
    };
    if (mode == QLatin1String("--under-callgrind")) {
        const bool painted = argc > 2 && QByteArray(argv[2]) == "--painted";
        return measure(painted, painted ? CountedPainted : Counted, true);
    }
    if (mode == QLatin1String("--offscreen"))
        return measure(false, planFrom(2, Timed));
    if (mode == QLatin1String("--painted"))
        return measure(true, planFrom(2, TimedPainted));

    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const bool counting = mode == QLatin1String("--instructions");
    const QString samples = QString::number(planFrom(1, Timed).samples);
    const int offscreen = counting ? countInstructions(self, false, QProcessEnvironment::systemEnvironment())
                                   : runAgain(self, {QStringLiteral("--offscreen"), samples});
    if (offscreen != EXIT_SUCCESS)
        return EXIT_FAILURE;
    const XServer server(QSize(1024, 768));
    if (!server.isRunning()) {
        std::fprintf(stderr, "clickbench: no X server for the painted run\n");
        return EXIT_FAILURE;
    }
    return counting ? countInstructions(self, true, server.environment())
                    : runAgain(self, {QStringLiteral("--painted"), samples}, server.environment());
}
