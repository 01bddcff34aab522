// SPDX-License-Identifier: MIT
// A hundred thousand clicks on "Tirage" through the real window and its real
// random source: every click shows six different numbers from "01" to "49",
// and every number comes out as often as chance allows, in every box.
#include "statistics.h"
#include "numaleat.h"
#include "startup.h"
#include "windowparts.h"

#include <QTest>

class TestFairness : public QObject
{
    Q_OBJECT

    // Below this the draw is unfair; a fair draw falls below it once in a
    // million runs.
    static constexpr double Threshold = 1e-6;

private slots:
    void initTestCase() { Startup::prepareApplication(); }

    void chiSquareKnownValues_data()
    {
        QTest::addColumn<double>("statistic");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("p");
        // Reference values of the chi-square distribution's upper tail.
        QTest::newRow("df 1 at 3.841") << 3.841459 << 1.0 << 0.05;
        QTest::newRow("df 48 at 65.171") << 65.170769 << 48.0 << 0.05;
        QTest::newRow("df 48 at 48") << 48.0 << 48.0 << 0.4734;
        QTest::newRow("df 288 at 390") << 390.0 << 288.0 << 5.7e-5;
    }

    void chiSquareKnownValues()
    {
        QFETCH(double, statistic);
        QFETCH(double, degrees);
        QFETCH(double, p);
        QVERIFY2(std::abs(ChiSquare::pValue(statistic, degrees) - p) < p * 0.02,
                 qPrintable(QString::number(ChiSquare::pValue(statistic, degrees))));
    }

    void hundredThousandClicks()
    {
        std::vector<double> numbers(49);
        std::vector<double> numbersByBox(6 * 49);
        const QString problem = clickTirage(100'000, nullptr, [&](int, const Drawn &drawn) {
            for (int i = 0; i < 6; ++i) {
                ++numbers[drawn[i] - 1];
                ++numbersByBox[i * 49 + drawn[i] - 1];
            }
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        const double pNumbers = ChiSquare::pValue(ChiSquare::statistic(numbers), 48);
        double byBox = 0;
        for (int i = 0; i < 6; ++i)
            byBox += ChiSquare::statistic({numbersByBox.begin() + i * 49, numbersByBox.begin() + (i + 1) * 49});
        const double pByBox = ChiSquare::pValue(byBox, 6 * 48);
        qInfo("p-value of the numbers: %.4f; of the numbers in each box: %.4f", pNumbers, pByBox);
        QVERIFY(pNumbers > Threshold);
        QVERIFY(pByBox > Threshold);
    }
};

QTEST_MAIN(TestFairness)
#include "tst_fairness.moc"
