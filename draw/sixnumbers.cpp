// SPDX-License-Identifier: MIT
#include "sixnumbers.h"

#include "numberboxes.h"
#include "randomsource.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int Multiplier = 49;
constexpr int Offset = 1;
constexpr QLatin1StringView Prefix{"0"};
constexpr int KeptCharacters = 2;
constexpr qint16 FirstBox = 0;
constexpr qint16 LastBox = NumberBoxes::Count - 1;
constexpr qint16 Step = 1;

// Reads box k against every earlier box, nearest first, then compares all the
// pairs; every comparison is made, and one equal pair is enough.
bool repeatsAnEarlierBox(const NumberBoxes &Text1, qint16 k)
{
    std::array<std::pair<QString, QString>, LastBox> pairs;
    for (qint16 earlier = k - 1; earlier >= FirstBox; --earlier)
        pairs[k - 1 - earlier] = {Text1.text(k), Text1.text(earlier)};

    bool repeated = false;
    for (qint16 p = 0; p < k; ++p)
        repeated = (pairs[p].first == pairs[p].second) || repeated;
    return repeated;
}

} // namespace

QString numberText(float r)
{
    // In double precision r * 49 is exact, so r < 1 can never round up to 50.
    const auto n = static_cast<int>(std::floor(double(r) * Multiplier + Offset));
    // The prefix and the digits go into a buffer on the stack, so that the
    // one string made is the text kept: a click forms six or more of them.
    std::array<char, Prefix.size() + std::numeric_limits<int>::digits10 + 2> formed;
    const auto digits = std::copy(Prefix.begin(), Prefix.end(), formed.begin());
    const char *end = std::to_chars(digits, formed.data() + formed.size(), n).ptr;
    return QString::fromLatin1(end - KeptCharacters, KeptCharacters);
}

void drawSixNumbers(NumberBoxes &Text1, RandomSource &random)
{
    for (qint16 i = FirstBox; i <= LastBox; i += Step)
        Text1.setText(i, QString());

    for (qint16 i = FirstBox; i <= LastBox; i += Step) {
        random.reseed();
        const float r = random.next();
        Text1.setText(i, numberText(r));
        Text1.setBackground(i, DrawnBoxColour);
        if (i > FirstBox && repeatsAnEarlierBox(Text1, i))
            --i; // the step brings the loop back to the same box
    }
}
