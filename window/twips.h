// SPDX-License-Identifier: MIT
#ifndef TWIPS_H
#define TWIPS_H

#include <QtGlobal>

// Positions and sizes of the window are reckoned in twips, 1/1440 inch, as
// single-precision values. Qt's logical pixel stands for 1/96 inch, so one
// pixel is 15 twips at any scale factor.
namespace Twips {

inline constexpr float PerPixel = 15.0f;

inline float fromPixels(int pixels)
{
    return float(pixels) * PerPixel;
}

// Half a pixel rounds up.
inline int toPixels(float twips)
{
    return qFloor(twips / PerPixel + 0.5f);
}

} // namespace Twips

#endif
