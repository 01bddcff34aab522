// SPDX-License-Identifier: MIT
#include "clockmixedrandom.h"

#include <QDateTime>
#include <QSet>
#include <QTest>

#include <cmath>
#include <optional>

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
        QTest::newRow("the lowest of the top 24 bits") << (quint64(1) << 40) << 0x1p-24f;
    }

    void unitFloat()
    {
        QFETCH(quint64, bits);
        QFETCH(float, value);
        QCOMPARE(ClockMixedRandom::unitFloat(bits), value);
        QVERIFY(ClockMixedRandom::unitFloat(bits) < 1.0f);
        // QCOMPARE forgives floats a relative difference of 1e-5; counted in
        // units of 2^-24, the value is compared exactly.
        QCOMPARE(qint64(ClockMixedRandom::unitFloat(bits) * 0x1p24f), qint64(value * 0x1p24f));
    }

    // From the state {1, 2, 3, 4} the generator gives xoshiro256**'s published
    // sequence (11520, 0, 1509978240, 1215971899390074240, …), of which a value
    // keeps the top 24 bits.
    void generatorIsXoshiro256StarStar()
    {
        ClockMixedRandom random({1, 2, 3, 4}, [] { return quint64(0); });
        QList<qint64> topBits;
        for (int i = 0; i < 10; ++i)
            topBits.append(qint64(random.next() * 0x1p24f));
        QCOMPARE(topBits, QList<qint64>({0, 0, 0, 1105920, 1106102, 552962, 14709187, 7709033, 9636200, 2641724}));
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

    // A copy of a source starts from the same state. Taking values with the
    // same clock readings, the two keep drawing alike: nothing else, no new
    // entropy, goes into the state. One reading that differs makes them part:
    // each reseed stirs in one reading of the clock, the system's by default.
    void copiesDrawAlikeOnlyOnTheSameClockReadings_data()
    {
        QTest::addColumn<QList<quint64>>("readings"); // empty: the system clock
        QTest::addColumn<QList<quint64>>("copysReadings");
        QTest::addColumn<bool>("alike");
        const QList<quint64> readings{1'700'000'000'000'000'000, 1'700'000'000'000'000'001, 1'700'000'000'000'000'001,
                                      1'700'000'000'000'000'001, 1'700'000'000'000'000'002, 1'700'000'000'000'000'900,
                                      1'700'000'000'000'000'900, 1'700'000'000'000'001'000};
        QList<quint64> oneDiffers = readings;
        oneDiffers[5] += 1;
        QTest::newRow("the same readings") << readings << readings << true;
        QTest::newRow("a clock that stands still") << QList<quint64>(8, 42) << QList<quint64>(8, 42) << true;
        QTest::newRow("the sixth reading one nanosecond later") << readings << oneDiffers << false;
        QTest::newRow("the system clock, read later by the copy") << QList<quint64>{} << QList<quint64>{} << false;
    }

    void copiesDrawAlikeOnlyOnTheSameClockReadings()
    {
        QFETCH(QList<quint64>, readings);
        QFETCH(QList<quint64>, copysReadings);
        QFETCH(bool, alike);
        constexpr int Values = 8;
        const QList<quint64> *clock = &readings;
        qsizetype readingsTaken = 0;
        std::optional<ClockMixedRandom> original;
        if (readings.isEmpty())
            original.emplace(); // the source as the program makes it
        else
            original.emplace([&] { return clock->at(readingsTaken++); });
        ClockMixedRandom copy = *original;

        const auto draw = [](ClockMixedRandom &random) {
            QList<float> values;
            for (int i = 0; i < Values; ++i) {
                random.reseed();
                values.append(random.next());
            }
            return values;
        };
        const QList<float> originals = draw(*original);
        if (!readings.isEmpty())
            QCOMPARE(readingsTaken, Values); // one reading before every value
        // Every reading of the copy comes after those of the original.
        const quint64 drawn = ClockMixedRandom::systemClock();
        while (ClockMixedRandom::systemClock() <= drawn) {}
        clock = &copysReadings;
        readingsTaken = 0;
        const QList<float> copys = draw(copy);

        QCOMPARE(copys == originals, alike);
    }

    // The clock that the program stirs in is the time of day, in nanoseconds.
    void systemClockIsTheTimeOfDay()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto nanoseconds = qint64(ClockMixedRandom::systemClock());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY2(nanoseconds / 1'000'000 >= before - 1 && nanoseconds / 1'000'000 <= after + 1,
                 qPrintable(QString::number(nanoseconds)));
    }
};

QTEST_APPLESS_MAIN(TestRandom)
#include "tst_random.moc"
