// SPDX-License-Identifier: MIT
// Baseline for the start-up benchmark: a bare Qt window with the same ten
// widgets at the same places, their texts, the same two faces as the program
// draws and the Fusion style, and nothing else: no layout file, style sheet,
// colours, icon, translation or font substitutes.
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

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList options = QApplication::arguments().mid(1);
    const QString foundry = options.contains(QStringLiteral("--type1")) ? QString() : QStringLiteral(" [UKWN]");

    QFont textFont(QStringLiteral("Nimbus Sans") + foundry);
    textFont.setPointSizeF(8.25);
    textFont.setWeight(QFont::Bold);
    QFont numberFont(QStringLiteral("URW Bookman") + foundry);
    numberFont.setPointSizeF(24);
    numberFont.setWeight(QFont::DemiBold);

    QWidget window;
    window.resize(384, 142);
    const auto add = [&](QWidget *widget, const QRect &geometry, const QFont &font) {
        widget->setGeometry(geometry);
        widget->setFont(font);
    };
    add(new QLabel(QStringLiteral("Statistiques hebdos sur www.fdj.fr"), &window), {48, 8, 289, 17}, textFont);
    for (int i = 0; i < 6; ++i)
        add(new QLineEdit(&window), {8 + 64 * i, 32, 49, 49}, numberFont);
    add(new QLabel(QStringLiteral("Que la chance soit au rendez-vous"), &window), {88, 88, 217, 17}, textFont);
    add(new QPushButton(QStringLiteral("Tirage"), &window), {136, 112, 49, 25}, textFont);
    add(new QPushButton(QStringLiteral("Quitter"), &window), {200, 112, 49, 25}, textFont);
    if (options.contains(QStringLiteral("--placed")))
        window.move(320, 313);
    window.show();
    return QApplication::exec();
}
