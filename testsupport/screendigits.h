// SPDX-License-Identifier: MIT
#ifndef SCREENDIGITS_H
#define SCREENDIGITS_H

// Reading the numbers of the six boxes off a screenshot, for the tests of a
// program that cannot be asked for its boxes' texts (under Wine, under an
// emulator): each box's ink (pixels dark enough to be a stroke of the text)
// cut into glyphs at the columns without ink, each glyph compared with the
// glyphs of digits typed into the same boxes, as that program draws them.
#include "xsession.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

using Glyph = QImage; // the glyph's ink, white on black, cropped to it

inline QList<Glyph> glyphsIn(const QImage &shot, QRect box)
{
    const QRect inner = box.adjusted(3, 3, -3, -3); // inside the box's frame
    const auto ink = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 64; };
    const auto inkInColumn = [&](int x) {
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            if (ink(x, y))
                return true;
        return false;
    };
    QList<Glyph> glyphs;
    for (int x = inner.left(); x <= inner.right();) {
        if (!inkInColumn(x)) {
            ++x;
            continue;
        }
        const int left = x;
        while (x <= inner.right() && inkInColumn(x))
            ++x;
        if (x - left < 3) // a text cursor, not a digit
            continue;
        int top = inner.bottom();
        int bottom = inner.top();
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int cx = left; cx < x; ++cx)
                if (ink(cx, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        Glyph glyph(x - left, bottom - top + 1, QImage::Format_Grayscale8);
        for (int y = top; y <= bottom; ++y)
            for (int cx = left; cx < x; ++cx)
                glyph.setPixel(cx - left, y - top, ink(cx, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        glyphs.append(glyph);
    }
    return glyphs;
}

// The share of pixels in which two glyphs laid over each other differ.
inline double difference(const Glyph &a, const Glyph &b)
{
    const int width = std::max(a.width(), b.width());
    const int height = std::max(a.height(), b.height());
    const auto inked = [](const Glyph &glyph, int x, int y) {
        return x < glyph.width() && y < glyph.height() && qGray(glyph.pixel(x, y)) > 127;
    };
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += inked(a, x, y) != inked(b, x, y);
    return double(differing) / (width * height);
}

// The glyph of each digit as the first and as the second of a box's two.
using DigitGlyphs = std::array<std::array<Glyph, 10>, 2>;

// Where box i stands on the screen.
using BoxOnScreen = std::function<QRect(int)>;

// The digits' glyphs as the program on `server` draws them: every digit typed
// first and second into its boxes with real keys, in two rounds. The last box
// shows when a round's typing has been drawn: it is left with one digit, then
// with none. `typed(round, shot)` gets each round's screenshot. Fails the
// running test (QTest::currentTestFailed()) when a round is not seen.
inline void learnDigits(const XServer &server, const BoxOnScreen &boxOnScreen, int timeout,
                        const std::function<void(int, const QImage &)> &typed, DigitGlyphs *digits)
{
    const auto key = [&](const QString &keys) { server.press({keys}); };
    const QStringList rounds[2] = {
        {QStringLiteral("01"), QStringLiteral("23"), QStringLiteral("45"), QStringLiteral("67"), QStringLiteral("89"),
         QStringLiteral("0")},
        {QStringLiteral("10"), QStringLiteral("32"), QStringLiteral("54"), QStringLiteral("76"), QStringLiteral("98"),
         QString()},
    };
    for (int round = 0; round < 2; ++round) {
        server.click(boxOnScreen(0).center());
        key(QStringLiteral("ctrl+a"));
        for (const QString &text : rounds[round]) {
            if (text.isEmpty())
                key(QStringLiteral("BackSpace"));
            else
                server.run(QStringLiteral("xdotool"),
                           {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
            key(QStringLiteral("Tab")); // the next box, its text selected; at last "Tirage"
        }
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shot = server.screenshot(), glyphsIn(shot, boxOnScreen(5)).size() == rounds[round][5].size()), timeout);
        if (typed)
            typed(round, shot);
        for (int i = 0; i < 5; ++i) {
            const QList<Glyph> glyphs = glyphsIn(shot, boxOnScreen(i));
            QCOMPARE(glyphs.size(), 2);
            for (int slot = 0; slot < 2; ++slot)
                (*digits)[slot][rounds[round][i][slot].digitValue()] = glyphs[slot];
        }
    }
}

// The two-digit number that box `box` of `shot` shows, read with `digits`;
// fails the running test when a glyph is not clearly one digit.
inline void readNumber(const QImage &shot, QRect box, const DigitGlyphs &digits, int *number)
{
    const QList<Glyph> glyphs = glyphsIn(shot, box);
    QCOMPARE(glyphs.size(), 2);
    *number = 0;
    for (int slot = 0; slot < 2; ++slot) {
        std::array<double, 10> differences;
        for (int digit = 0; digit < 10; ++digit)
            differences[digit] = difference(glyphs[slot], digits[slot][digit]);
        const int digit = int(std::min_element(differences.begin(), differences.end()) - differences.begin());
        std::array<double, 10> ranked = differences;
        std::sort(ranked.begin(), ranked.end());
        // the same glyph, and no other digit near it
        QVERIFY2(ranked[0] < 0.05 && ranked[1] > 0.15,
                 qPrintable(QStringLiteral("differences %1, %2").arg(ranked[0]).arg(ranked[1])));
        *number = *number * 10 + digit;
    }
}

// The six boxes of `drawn`, a screenshot taken after a draw, show six
// different numbers from 01 to 49, read with the glyphs of digits then typed
// into the boxes (learnDigits); fails the running test when they do not.
inline void verifySixDifferentNumbers(const XServer &server, const QImage &drawn, const BoxOnScreen &boxOnScreen,
                                      int timeout, const std::function<void(int, const QImage &)> &typed)
{
    DigitGlyphs digits;
    learnDigits(server, boxOnScreen, timeout, typed, &digits);
    if (QTest::currentTestFailed())
        return;
    QSet<int> numbers;
    QStringList read;
    for (int i = 0; i < 6; ++i) {
        int number = 0;
        readNumber(drawn, boxOnScreen(i), digits, &number);
        if (QTest::currentTestFailed()) {
            qWarning("box %d could not be read", i);
            return;
        }
        read.append(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
        QVERIFY2(number >= 1 && number <= 49, qPrintable(read.last()));
        numbers.insert(number);
    }
    qInfo("read off the screen: %s", qPrintable(read.join(u' ')));
    QCOMPARE(numbers.size(), 6);
}

#endif
