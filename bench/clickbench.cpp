// SPDX-License-Identifier: MIT
// One click on "Tirage" through the real handler, against a baseline measured
// in the same run: the same six text and colour updates on the same boxes,
// without the draw's logic. Qt's offscreen platform; medians of nanoseconds.
//
//   clickbench [SAMPLES]

#include "numaleat.h"
#include "textboxarray.h"
#include "sixnumbers.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ClicksPerSample = 2'000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template<typename Work>
double nanosecondsPerClick(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    for (int click = 0; click < ClicksPerSample; ++click)
        work(click);
    return double(timer.nsecsElapsed()) / ClicksPerSample;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Startup::prepareApplication();
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 31;

    const std::shared_ptr<NumAleat> window = NumAleat::create();
    window->show();
    auto *tirage = window->findChild<QPushButton *>(QStringLiteral("Command1"));
    TextBoxArray::Boxes boxes{};
    for (int i = 0; i < NumberBoxes::Count; ++i)
        boxes[i] = window->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i));
    TextBoxArray Text1(QStringLiteral("Text1"), boxes);

    // Texts that change from one click to the next, as a draw's do.
    std::vector<QString> texts;
    for (int n = 1; n <= 49; ++n)
        texts.push_back(numberText((float(n) - 0.5f) / 49.0f));
    const auto baseline = [&](int click) {
        for (int i = 0; i < 6; ++i) {
            Text1.setText(i, texts[(click * 7 + i * 8) % 49]);
            Text1.setBackground(i, DrawnBoxColour);
        }
    };
    const auto handler = [&](int) { tirage->click(); };

    nanosecondsPerClick(baseline); // warm up both
    nanosecondsPerClick(handler);
    std::vector<double> baselineTimes, handlerTimes;
    for (int sample = 0; sample < samples; ++sample) {
        baselineTimes.push_back(nanosecondsPerClick(baseline));
        handlerTimes.push_back(nanosecondsPerClick(handler));
    }
    const double base = median(baselineTimes);
    const double real = median(handlerTimes);
    std::printf("click on Tirage: median %.0f ns; baseline (six texts and colours set): median %.0f ns; "
                "ratio %.2f (%d samples of %d clicks)\n",
                real, base, real / base, samples, ClicksPerSample);
    return 0;
}
