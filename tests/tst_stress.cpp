// SPDX-License-Identifier: MIT
// A hundred thousand clicks on "Tirage", with text typed into the boxes in
// between: every click still shows six different numbers from "01" to "49", and
// the program's heap does not grow with the clicks.
#include "numaleat.h"
#include "startup.h"
#include "windowparts.h"

#include <QTest>

#include <random>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // AddressSanitizer's own count
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on its heap right now.
size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Startup::prepareApplication(); }

    void hundredThousandClicksWithTypingInBetween()
    {
        const QStringList typings{QStringLiteral("7"), QStringLiteral("49"), QStringLiteral("abc"),
                                  QStringLiteral("00000000")};
        std::mt19937 chooser(2026);
        size_t heapAfterWarmUp = 0;
        size_t heapAtEnd = 0;
        constexpr int Clicks = 100'000;
        constexpr int WarmUp = 1'000;
        const auto typeIntoABox = [&](int click, const Boxes &boxes) {
            if (click % 5 != 0)
                return;
            QLineEdit *box = boxes[chooser() % 6];
            box->setFocus();
            QTest::keyClicks(box, typings[chooser() % typings.size()]);
            if (click % 15 == 0)
                QTest::keyClick(box, Qt::Key_Backspace);
            if (click % 35 == 0)
                box->insert(QStringLiteral("é ß 六")); // as an input method would
        };
        const QString problem = clickTirage(Clicks, typeIntoABox, [&](int click, const Drawn &) {
            if (click == WarmUp)
                heapAfterWarmUp = liveHeapBytes();
            if (click == Clicks)
                heapAtEnd = liveHeapBytes(); // the window still open
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        qInfo("heap after %d clicks: %zu bytes; after %d: %zu bytes (%+.2f %%)", WarmUp, heapAfterWarmUp, Clicks,
              heapAtEnd, 100.0 * (double(heapAtEnd) - double(heapAfterWarmUp)) / double(heapAfterWarmUp));
        QVERIFY(double(heapAtEnd) <= 1.05 * double(heapAfterWarmUp));
    }
};

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
