// SPDX-License-Identifier: MIT
#ifndef CONTRAST_H
#define CONTRAST_H

#include <QColor>
#include <QList>

// Contrast between colours as WCAG 2 measures it: the ratio of the lighter
// colour's relative luminance to the darker one's, each plus 0.05, from 1
// (the same) to 21 (black against white).
namespace Contrast {

// The least a text must stand at against its background to be read
// (WCAG 2, "contrast (minimum)").
inline constexpr double ForText = 4.5;

double ratio(const QColor &a, const QColor &b);

// Black or white, whichever stands out more against the least contrasting
// of `backgrounds`.
QColor blackOrWhiteAgainst(const QList<QColor> &backgrounds);

} // namespace Contrast

#endif
