// SPDX-License-Identifier: MIT
#ifndef CLIENTRECTS_H
#define CLIENTRECTS_H

// Where the controls stand inside the window's client area, in pixels, for the
// tests that click them and look at them on a real screen.
#include <QRect>

inline QRect boxRect(int i)
{
    return {8 + 64 * i, 32, 49, 49};
}
inline const QRect TirageRect(136, 112, 49, 25);
inline const QRect QuitterRect(200, 112, 49, 25);
inline const QRect Label2Rect(48, 8, 289, 17);
inline const QRect Label1Rect(88, 88, 217, 17);

#endif
