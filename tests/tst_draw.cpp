// SPDX-License-Identifier: MIT
#include "numberboxes.h"
#include "scriptedsource.h"
#include "sixnumbers.h"

#include <QTest>

#include <array>
#include <cmath>

// Six boxes in memory that note what the draw does to them.
class RecordingBoxes : public NumberBoxes
{
public:
    std::array<QString, Count> texts;
    std::array<QColor, Count> colours;
    std::array<int, Count> numbersWritten{}; // non-empty texts written, per box
    mutable QStringList log; // "set 1 07", "colour 1", "read 1", ...
    QString failingOperation; // "set", "colour" or "read"
    int failingIndex = -1;

    RecordingBoxes() { colours.fill(QColor(255, 255, 0)); }

    QString text(int index) const override
    {
        check("read", index);
        log.append(QStringLiteral("read %1").arg(index));
        return texts.at(index);
    }

    void setText(int index, const QString &text) override
    {
        check("set", index);
        log.append(QStringLiteral("set %1 %2").arg(index).arg(text));
        texts.at(index) = text;
        if (!text.isEmpty())
            ++numbersWritten.at(index);
    }

    void setBackground(int index, const QColor &colour) override
    {
        check("colour", index);
        log.append(QStringLiteral("colour %1").arg(index));
        colours.at(index) = colour;
    }

private:
    void check(const char *operation, int index) const
    {
        if (index == failingIndex && failingOperation == QLatin1String(operation))
            throw std::runtime_error("box unreachable");
    }
};

class TestDraw : public QObject
{
    Q_OBJECT

private:
    static QStringList textsOf(const RecordingBoxes &boxes)
    {
        return QStringList(boxes.texts.begin(), boxes.texts.end());
    }

private slots:
    void scriptedClickRedrawsRepeatsInPlace()
    {
        RecordingBoxes boxes;
        ScriptedSource source(ScriptedSource::valuesFor({7, 7, 23, 41, 23, 2, 49, 15}));

        drawSixNumbers(boxes, source);

        QCOMPARE(textsOf(boxes), QStringList({"07", "23", "41", "02", "49", "15"}));
        QCOMPARE(source.calls(), QString("RN").repeated(8)); // a reseed before every value
        QCOMPARE(source.valuesTaken(), 8);
        // Box 0 is written once; boxes 1 and 3 are drawn a second time.
        QCOMPARE(boxes.numbersWritten, (std::array<int, 6>{1, 2, 1, 2, 1, 1}));
    }

    void numberText_data()
    {
        QTest::addColumn<float>("r");
        QTest::addColumn<QString>("text");
        QTest::newRow("r = 0") << 0.0f << "01";
        QTest::newRow("largest value below 1") << std::nextafter(1.0f, 0.0f) << "49";
        QTest::newRow("just below 1/49") << std::nextafter(1.0f / 49.0f, 0.0f) << "01";
        QTest::newRow("just below 9/49") << std::nextafter(9.0f / 49.0f, 0.0f) << "09";
        QTest::newRow("9/49 rounded up") << std::nextafter(9.0f / 49.0f, 1.0f) << "10";
        const QStringList texts = QStringLiteral("01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 "
                                                 "18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 "
                                                 "35 36 37 38 39 40 41 42 43 44 45 46 47 48 49")
                                      .split(u' ');
        for (int n = 1; n <= 49; ++n)
            QTest::addRow("%d", n) << ScriptedSource::valueFor(n) << texts[n - 1];
    }

    void numberText()
    {
        QFETCH(float, r);
        QFETCH(QString, text);
        QCOMPARE(::numberText(r), text);
    }

    // Every value the program's source can give (k * 2^-24 for k below 2^24)
    // makes a number from 1 to 49, and the numbers share those values out
    // equally, to one value.
    void sourceValuesAreSharedOutEqually()
    {
        constexpr int Values = 1 << 24;
        const auto numberAt = [](int k) {
            const QString text = ::numberText(float(k) * 0x1p-24f);
            return text.size() == 2 ? text.toInt() : -1;
        };
        // Along a grid much finer than a share, the numbers rise one at a time.
        int previous = numberAt(0);
        QCOMPARE(previous, 1);
        for (int k = 61; k < Values; k += 61) {
            const int n = numberAt(k);
            QVERIFY2(n == previous || n == previous + 1, qPrintable(QString::number(k)));
            previous = n;
        }
        QCOMPARE(numberAt(Values - 1), 49);
        // Where each number's share starts, by bisection.
        std::array<int, 51> start{};
        start[1] = 0;
        start[50] = Values;
        for (int n = 2; n <= 49; ++n) {
            int low = start[n - 1], high = Values - 1;
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (numberAt(middle) >= n)
                    high = middle;
                else
                    low = middle + 1;
            }
            start[n] = low;
        }
        for (int n = 1; n <= 49; ++n) {
            const int share = start[n + 1] - start[n];
            QVERIFY2(share == Values / 49 || share == Values / 49 + 1, qPrintable(QString::number(n)));
        }
    }

    void repeatOfAnyEarlierBoxRedrawsThatBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("repeated");
        for (int box = 1; box < NumberBoxes::Count; ++box)
            for (int earlier = 0; earlier < box; ++earlier)
                QTest::addRow("box %d repeats box %d", box, earlier) << box << earlier;
    }

    void repeatOfAnyEarlierBoxRedrawsThatBox()
    {
        QFETCH(int, box);
        QFETCH(int, repeated);
        // Boxes before `box` draw 10, 11, ...; `box` first repeats the number of
        // box `repeated`, then it and the later boxes draw 30 + their index.
        QList<int> numbers;
        QStringList expected;
        for (int i = 0; i < box; ++i) {
            numbers.append(10 + i);
            expected.append(QString::number(10 + i));
        }
        numbers.append(10 + repeated);
        for (int i = box; i < NumberBoxes::Count; ++i) {
            numbers.append(30 + i);
            expected.append(QString::number(30 + i));
        }
        RecordingBoxes boxes;
        ScriptedSource source(ScriptedSource::valuesFor(numbers));

        drawSixNumbers(boxes, source);

        QCOMPARE(textsOf(boxes), expected);
        QCOMPARE(source.valuesTaken(), 7);
        std::array<int, 6> written{1, 1, 1, 1, 1, 1};
        written[box] = 2;
        QCOMPARE(boxes.numbersWritten, written);
    }

    // The six boxes are emptied, left to right, before anything is drawn, so
    // what they held has no say.
    void clickEmptiesEveryBoxFirst()
    {
        RecordingBoxes boxes;
        boxes.texts = {"07", "23", "41", "02", "49", "15"};
        ScriptedSource source(ScriptedSource::valuesFor({23, 7, 41, 2, 15, 49}));

        drawSixNumbers(boxes, source);

        QCOMPARE(boxes.log.mid(0, 6), QStringList({"set 0 ", "set 1 ", "set 2 ", "set 3 ", "set 4 ", "set 5 "}));
        QCOMPARE(textsOf(boxes), QStringList({"23", "07", "41", "02", "15", "49"}));
        QCOMPARE(source.valuesTaken(), 6);
    }

    // Each pass writes, colours green, then reads box k against box k-1 down to
    // box 0, box k anew for each pair, every pair even after a match.
    void passWritesColoursThenComparesWithEveryEarlierBox_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("passStart");
        QTest::addColumn<QStringList>("pass"); // up to the next pass, or the end
        QTest::newRow("box 1 repeats box 0") << QList<int>{5, 5, 9, 12, 20, 33, 44} << "set 1 05"
                                             << QStringList{"set 1 05", "colour 1", "read 1", "read 0", "set 1 09"};
        QTest::newRow("box 2 repeats box 1, the nearest")
            << QList<int>{5, 9, 9, 12, 20, 33, 44} << "set 2 09"
            << QStringList{"set 2 09", "colour 2", "read 2", "read 1", "read 2", "read 0", "set 2 12"};
        QTest::newRow("box 2 repeats box 0")
            << QList<int>{5, 9, 5, 12, 20, 33, 44} << "set 2 05"
            << QStringList{"set 2 05", "colour 2", "read 2", "read 1", "read 2", "read 0", "set 2 12"};
        QTest::newRow("box 5, no repeat")
            << QList<int>{5, 9, 12, 20, 33, 44} << "set 5 44"
            << QStringList{"set 5 44", "colour 5", "read 5", "read 4", "read 5", "read 3",
                           "read 5",   "read 2",   "read 5", "read 1", "read 5", "read 0"};
    }

    void passWritesColoursThenComparesWithEveryEarlierBox()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, passStart);
        QFETCH(QStringList, pass);
        RecordingBoxes boxes;
        ScriptedSource source(ScriptedSource::valuesFor(numbers));
        drawSixNumbers(boxes, source);
        QCOMPARE(boxes.log.mid(boxes.log.indexOf(passStart), pass.size()), pass);
    }

    void boxesTurnGreenAndStayGreen()
    {
        RecordingBoxes boxes;
        ScriptedSource source(ScriptedSource::valuesFor({1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}));

        drawSixNumbers(boxes, source);
        for (const QColor &colour : boxes.colours)
            QCOMPARE(colour, QColor(0, 255, 0));

        boxes.log.clear();
        drawSixNumbers(boxes, source);
        for (const QColor &colour : boxes.colours)
            QCOMPARE(colour, QColor(0, 255, 0));
        QCOMPARE(textsOf(boxes), QStringList({"11", "12", "13", "14", "15", "16"}));
    }

    // A box that cannot be reached ends the draw at that step: the boxes before
    // it keep what was written, the later ones stay empty.
    void unreachableBoxEndsTheDraw_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("colouring box 3") << "colour" << 3 << QStringList{"01", "02", "03", "04", "", ""};
        QTest::newRow("reading box 2") << "read" << 2 << QStringList{"01", "02", "03", "", "", ""};
        QTest::newRow("emptying box 4") << "set" << 4 << QStringList{"", "", "", "", "x", "x"};
    }

    void unreachableBoxEndsTheDraw()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(QStringList, texts);
        RecordingBoxes boxes;
        boxes.texts.fill("x");
        boxes.failingOperation = operation;
        boxes.failingIndex = index;
        ScriptedSource source(ScriptedSource::valuesFor({1, 2, 3, 4, 5, 6}));

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, drawSixNumbers(boxes, source));

        QCOMPARE(textsOf(boxes), texts);
    }
};

QTEST_APPLESS_MAIN(TestDraw)
#include "tst_draw.moc"
