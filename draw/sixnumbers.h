// SPDX-License-Identifier: MIT
#ifndef SIXNUMBERS_H
#define SIXNUMBERS_H

#include <QColor>
#include <QString>

class NumberBoxes;
class RandomSource;

// The colour of a box that has received a number.
inline const QColor DrawnBoxColour{0, 255, 0};

// The text shown for the random value r in [0, 1): the number floor(r * 49 + 1)
// on two digits, "01" to "49".
QString numberText(float r);

// Empties the six boxes, then fills them from left to right with six different
// numbers. The boxes' texts are the only record of what has been drawn: a box
// whose text equals that of an earlier box is drawn again.
void drawSixNumbers(NumberBoxes &Text1, RandomSource &random);

#endif
