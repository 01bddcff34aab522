// SPDX-License-Identifier: MIT
// Baseline for the start-up benchmark: a bare Qt window with the program's ten
// widgets and faces in the Fusion style (barewidgets.h), and nothing else.
//
//   barewindow              the faces the program draws: the OpenType copies
//                           of URW Bookman and Nimbus Sans
//   barewindow --type1      the faces as Qt picks them by family name: their
//                           Type 1 copies
//   ... --placed            at a position of its own, as the program's window
//                           is (twm asks the user where to put one that is not)
//
// Qt takes whichever foundry it meets first when a family comes from more than
// one: here the Type 1 copies of fonts-urw-base35, which fontconfig lists under
// the foundry "urw". The OpenType copies are listed under "UKWN", which is the
// cheapest way to name them: the same pixels as the program's.

#include "barewidgets.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList options = QApplication::arguments().mid(1);
    BareWidgets window(options.contains(QStringLiteral("--type1")));
    if (options.contains(QStringLiteral("--placed")))
        window.move(320, 313);
    window.show();
    return QApplication::exec();
}
