// SPDX-License-Identifier: MIT
// Baseline for the start-up benchmark: a bare Qt window with the same ten
// widgets at the same places, and nothing else: no layout file, style sheet,
// icon, translation or font substitutes.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(384, 142);
    (new QLabel(QStringLiteral("Statistiques"), &window))->setGeometry(48, 8, 289, 17);
    for (int i = 0; i < 6; ++i)
        (new QLineEdit(&window))->setGeometry(8 + 64 * i, 32, 49, 49);
    (new QLabel(QStringLiteral("Chance"), &window))->setGeometry(88, 88, 217, 17);
    (new QPushButton(QStringLiteral("Tirage"), &window))->setGeometry(136, 112, 49, 25);
    (new QPushButton(QStringLiteral("Quitter"), &window))->setGeometry(200, 112, 49, 25);
    window.show();
    return QApplication::exec();
}
