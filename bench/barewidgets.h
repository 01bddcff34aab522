// SPDX-License-Identifier: MIT
#ifndef BAREWIDGETS_H
#define BAREWIDGETS_H

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QWidget>

// The baseline's window: the program's ten widgets at the same places with the
// same texts and the same two faces, and nothing else: no layout file, style
// sheet, colours, icon, translation or font substitutes. The faces are the
// program's (the OpenType copies of fonts-urw-base35, listed under the foundry
// "UKWN"), or with `type1` the copies that Qt picks by family name.
class BareWidgets : public QWidget
{
public:
    explicit BareWidgets(bool type1)
    {
        const QString foundry = type1 ? QString() : QStringLiteral(" [UKWN]");
        QFont textFont(QStringLiteral("Nimbus Sans") + foundry);
        textFont.setPointSizeF(8.25);
        textFont.setWeight(QFont::Bold);
        QFont numberFont(QStringLiteral("URW Bookman") + foundry);
        numberFont.setPointSizeF(24);
        numberFont.setWeight(QFont::DemiBold);

        resize(384, 142);
        add(new QLabel(QStringLiteral("Statistiques hebdos sur www.fdj.fr"), this), {48, 8, 289, 17}, textFont);
        for (int i = 0; i < 6; ++i)
            boxes.append(add(new QLineEdit(this), {8 + 64 * i, 32, 49, 49}, numberFont));
        add(new QLabel(QStringLiteral("Que la chance soit au rendez-vous"), this), {88, 88, 217, 17}, textFont);
        add(new QPushButton(QStringLiteral("Tirage"), this), {136, 112, 49, 25}, textFont);
        add(new QPushButton(QStringLiteral("Quitter"), this), {200, 112, 49, 25}, textFont);
    }

    QList<QLineEdit *> boxes; // from left to right

private:
    template<typename Widget>
    static Widget *add(Widget *widget, const QRect &geometry, const QFont &font)
    {
        widget->setGeometry(geometry);
        widget->setFont(font);
        return widget;
    }
};

#endif
