// SPDX-License-Identifier: MIT
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures contrast by making each sRGB component linear, weighing the three into a luminance and
// dividing the lighter by the darker; black or white is then chosen by the worst ratio each has
// over the backgrounds.
double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// The relative luminance of an sRGB colour: 0 for black, 1 for white.
double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double leastAgainst(const QColor &colour, const QList<QColor> &backgrounds)
{
    // The highest ratio, 1.05 / 0.05. An empty list leaves it for black and white alike, and the
    // tie goes to black.
    double least = 21.0;
    for (const QColor &background : backgrounds)
        least = std::min(least, Contrast::ratio(colour, background));
    return least;
}

} // namespace

double Contrast::ratio(const QColor &a, const QColor &b)
{
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

QColor Contrast::blackOrWhiteAgainst(const QList<QColor> &backgrounds)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return leastAgainst(black, backgrounds) >= leastAgainst(white, backgrounds) ? black : white;
}
