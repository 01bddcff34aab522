// SPDX-License-Identifier: MIT
#include "clockmixedrandom.h"

#include <QSet>
#include <QTest>

#include <cmath>

class TestRandom : public QObject
{
    Q_OBJECT

private slots:
    void unitFloat_data()
    {
        QTest::addColumn<quint64>("bits");
        QTest::addColumn<float>("value");
        QTest::newRow("all zero") << quint64(0) << 0.0f;
        QTest::newRow("all ones") << ~quint64(0) << 1.0f - 0x1p-24f;
        QTest::newRow("top bit") << (quint64(1) << 63) << 0.5f;
        QTest::newRow("below the top 24 bits") << ((quint64(1) << 40) - 1) << 0.0f;
    }

    void unitFloat()
    {
        QFETCH(quint64, bits);
        QFETCH(float, value);
        QCOMPARE(ClockMixedRandom::unitFloat(bits), value);
        QVERIFY(ClockMixedRandom::unitFloat(bits) < 1.0f);
    }

    void valuesAreMultiplesOf2ToTheMinus24InTheUnitInterval()
    {
        ClockMixedRandom random;
        double sum = 0;
        constexpr int Count = 1'000'000;
        for (int i = 0; i < Count; ++i) {
            random.reseed();
            const float r = random.next();
            QVERIFY(r >= 0.0f && r < 1.0f);
            QCOMPARE(std::floor(r * 0x1p24f), r * 0x1p24f);
            sum += r;
        }
        // The mean of a million uniform values lies within 5 standard errors of 1/2.
        QVERIFY(std::abs(sum / Count - 0.5) < 5 * std::sqrt(1.0 / 12 / Count));
    }

    // A clock that stands still must not make the source repeat itself.
    void reseedingOnAStillClockStillGivesFreshValues()
    {
        ClockMixedRandom random([] { return quint64(1'700'000'000'000'000'000); });
        QSet<float> seen;
        constexpr int Count = 10'000;
        for (int i = 0; i < Count; ++i) {
            random.reseed();
            seen.insert(random.next());
        }
        // Among 2^24 possible values, 10,000 draws share a value only a few times.
        QVERIFY2(seen.size() > Count - 30, qPrintable(QString::number(seen.size())));
    }

    // Two copies started in the same clock tick draw differently.
    void sourcesOnTheSameClockDrawDifferently()
    {
        const auto clock = [] { return quint64(42); };
        ClockMixedRandom first(clock);
        ClockMixedRandom second(clock);
        QList<float> a;
        QList<float> b;
        for (int i = 0; i < 8; ++i) {
            first.reseed();
            second.reseed();
            a.append(first.next());
            b.append(second.next());
        }
        QVERIFY(a != b);
    }
};

QTEST_APPLESS_MAIN(TestRandom)
#include "tst_random.moc"
