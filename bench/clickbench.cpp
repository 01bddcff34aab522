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
//   clickbench --instructions          instructions per click under callgrind, offscreen
//
// With no X server given, the painted run starts its own Xvfb.

#include "numaleat.h"
#include "clockmixedrandom.h"
#include "numberboxes.h"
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

constexpr int DefaultSamples = 31;
constexpr int ClicksPerSample = 1'000;
constexpr int ClicksUnderCallgrind = 500;
constexpr int SamplesUnderCallgrind = 5;
// The names of the timed parts in callgrind's profiles.
constexpr char HandlerName[] = "handler";
constexpr char ButtonName[] = "button";
constexpr char FloorName[] = "floor";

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
    explicit NotedSource(std::vector<float> &values) : m_values(values) {}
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
    NotingBoxes(const Boxes &boxes, Draw &draw) : m_boxes(boxes), m_draw(draw) {}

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double quartile(std::vector<double> values, int which)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) * which / 4];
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

// One window and the figures of its samples.
class Bench
{
public:
    explicit Bench(bool painted)
        : m_painted(painted),
          m_window(NumAleat::create(std::make_unique<NotedSource>(m_values))),
          m_tirage(button(m_window.get(), "Command1")),
          m_boxes(numberBoxes(m_window.get()))
    {
        m_window->show();
        QElapsedTimer waited;
        waited.start();
        while (!m_window->windowHandle()->isExposed() && waited.elapsed() < Timeout)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        QCoreApplication::processEvents();
    }

    // Clicks `clicks` times one way, then replays the floor of the same draws.
    // Returns the two times per click in microseconds, or nothing when the
    // replay did not end where the handler did.
    template<typename Clicking>
    std::pair<double, double> sample(const char *what, Clicking &&clicking, int clicks)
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
        return {real, floor};
    }

private:
    bool m_painted;
    std::vector<float> m_values; // what the source gave during the last clicks
    std::shared_ptr<NumAleat> m_window;
    QPushButton *m_tirage;
    Boxes m_boxes;
};

struct Figures
{
    std::vector<double> real, floor, ratio;

    void add(std::pair<double, double> times)
    {
        real.push_back(times.first);
        floor.push_back(times.second);
        ratio.push_back(times.first / times.second);
    }

    void leaveOutWarmUp()
    {
        for (std::vector<double> *figures : {&real, &floor, &ratio})
            figures->erase(figures->begin());
    }
};

// Prints the figures unless `quiet`, as under callgrind, where times mean nothing.
int measure(bool painted, int samples, int clicks, bool quiet = false)
{
    if (!painted)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "clickbench";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    Startup::prepareApplication();
    Bench bench(painted);

    Figures handler, button;
    for (int sample = -1; sample < samples; ++sample) { // sample -1 warms up
        const auto handlerTimes = bench.sample(HandlerName, clickHandler, clicks);
        const auto buttonTimes = bench.sample(ButtonName, clickButton, clicks);
        if (handlerTimes.second <= 0 || buttonTimes.second <= 0) {
            std::fprintf(stderr, "clickbench: the replay did not draw what the handler drew\n");
            return EXIT_FAILURE;
        }
        if (sample >= 0) {
            handler.add(handlerTimes);
            button.add(buttonTimes);
        }
    }
    if (quiet)
        return EXIT_SUCCESS;

    std::printf("click on \"Tirage\", %s (%d samples of %d clicks; each ratio against the floor of the same "
                "draws: median, middle half of the samples)\n",
                painted ? "under X, every click painted" : "offscreen, nothing painted", samples, clicks);
    const auto row = [](const char *what, const Figures &figures) {
        std::printf("  %-44s %7.1f µs   floor %7.1f µs   ratio %.3f  [%.3f–%.3f]\n", what, median(figures.real),
                    median(figures.floor), median(figures.ratio), quartile(figures.ratio, 1),
                    quartile(figures.ratio, 3));
    };
    row("the handler, called as the button calls it", handler);
    row("a click on the button (pressed, released)", button);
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
int countInstructions(const QString &self)
{
    const QTemporaryDir profiles;
    QProcess valgrind;
    valgrind.start(QStringLiteral("valgrind"), {QStringLiteral("--tool=callgrind"),
                                                 QStringLiteral("--callgrind-out-file=%1/profile").arg(profiles.path()),
                                                 self, QStringLiteral("--under-callgrind")});
    if (!valgrind.waitForFinished(-1) || valgrind.exitStatus() != QProcess::NormalExit
        || valgrind.exitCode() != 0) {
        std::fprintf(stderr, "clickbench: valgrind could not run the clicks\n");
        return EXIT_FAILURE;
    }

    QDir directory(profiles.path());
    QStringList dumps = directory.entryList({QStringLiteral("profile.*")}, QDir::Files);
    std::sort(dumps.begin(), dumps.end(), [](const QString &a, const QString &b) {
        return a.section(u'.', -1).toInt() < b.section(u'.', -1).toInt();
    });
    QHash<QByteArray, Figures> perClick; // by way of clicking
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
            const double instructions = line.mid(8).trimmed().toDouble() / ClicksUnderCallgrind;
            if (what != FloorName) {
                clicking = what;
                real = instructions;
            } else if (!clicking.isEmpty()) {
                perClick[clicking].add({real, instructions});
            }
        }
    }
    for (Figures &figures : perClick)
        figures.leaveOutWarmUp();
    if (perClick.size() != 2 || perClick.begin()->ratio.size() != SamplesUnderCallgrind) {
        std::fprintf(stderr, "clickbench: callgrind's profiles were not found\n");
        return EXIT_FAILURE;
    }
    std::printf("instructions per click, offscreen, nothing painted (callgrind, %d samples of %d clicks; each ratio "
                "against the floor of the same draws: median, lowest to highest):\n",
                SamplesUnderCallgrind, ClicksUnderCallgrind);
    const auto row = [&](const char *what, const char *name) {
        const Figures &figures = perClick[name];
        std::printf("  %-44s %9.0f   floor %9.0f   ratio %.3f  [%.3f–%.3f]\n", what, median(figures.real),
                    median(figures.floor), median(figures.ratio), quartile(figures.ratio, 0),
                    quartile(figures.ratio, 4));
    };
    row("the handler, called as the button calls it", HandlerName);
    row("a click on the button (pressed, released)", ButtonName);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto samplesFrom = [&](int at) { return argc > at ? std::max(3, atoi(argv[at])) : DefaultSamples; };
    if (mode == QLatin1String("--under-callgrind"))
        return measure(false, SamplesUnderCallgrind, ClicksUnderCallgrind, true);
    if (mode == QLatin1String("--offscreen"))
        return measure(false, samplesFrom(2), ClicksPerSample);
    if (mode == QLatin1String("--painted"))
        return measure(true, samplesFrom(2), ClicksPerSample);

    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    if (mode == QLatin1String("--instructions"))
        return countInstructions(self);
    const QString samples = QString::number(samplesFrom(1));
    if (runAgain(self, {QStringLiteral("--offscreen"), samples}) != EXIT_SUCCESS)
        return EXIT_FAILURE;
    const XServer server(QSize(1024, 768));
    if (!server.isRunning()) {
        std::fprintf(stderr, "clickbench: no X server for the painted run\n");
        return EXIT_FAILURE;
    }
    return runAgain(self, {QStringLiteral("--painted"), samples}, server.environment());
}
