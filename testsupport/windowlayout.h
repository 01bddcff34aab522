// SPDX-License-Identifier: MIT
#ifndef WINDOWLAYOUT_H
#define WINDOWLAYOUT_H

// The window as the tests find it: its caption, its controls by name and by
// the texts they show, where they stand in its client area, in pixels, and
// their colours.
//
// The colours are read where the program has them, from the window's form and
// the draw, so that no test looks for another colour than the program shows.
// What they must be is checked against values of their own by the tests of the
// layout and of the draw.
#include "sixnumbers.h"

#include <QColor>
#include <QRect>
#include <QString>

inline const QString Caption = QStringLiteral("6 Numéros sur 49");

// The controls' names in the form, which the program inherited: Command1 is
// "Tirage", Command2 "Quitter", Text1 the array of the six boxes.
inline const QString TirageName = QStringLiteral("Command1");
inline const QString QuitterName = QStringLiteral("Command2");
inline const QString Label1Name = QStringLiteral("Label1");
inline const QString Label2Name = QStringLiteral("Label2");
inline QString boxName(int i)
{
    return QStringLiteral("Text1_%1").arg(i);
}

// What they show, and what a screen reader calls the boxes.
inline const QString TirageText = QStringLiteral("Tirage");
inline const QString QuitterText = QStringLiteral("Quitter");
inline const QString Label1Text = QStringLiteral("Que la chance soit au rendez-vous");
inline const QString Label2Text = QStringLiteral("Statistiques hebdos sur www.fdj.fr");
inline QString boxAccessibleName(int i)
{
    return QStringLiteral("Numéro %1").arg(i + 1);
}

// Where they stand in the client area, at 96 dots per inch.
inline constexpr QSize ClientSize(384, 142);
inline QRect boxRect(int i)
{
    return {8 + 64 * i, 32, 49, 49};
}
inline const QRect TirageRect(136, 112, 49, 25);
inline const QRect QuitterRect(200, 112, 49, 25);
inline const QRect Label2Rect(48, 8, 289, 17);
inline const QRect Label1Rect(88, 88, 217, 17);

// The colours of the window's background, of the two labels' and of a box
// before the first draw, as the form gives them; a drawn box's is the draw's
// DrawnBoxColour.
QColor windowColour();
QColor label1Colour();
QColor label2Colour();
QColor emptyBoxColour();

#endif
