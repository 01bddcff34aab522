// SPDX-License-Identifier: MIT
#ifndef ENTERPRESSESBUTTON_H
#define ENTERPRESSESBUTTON_H

#include <QObject>

// Enter and keypad Enter press the push button that has the keyboard focus,
// as Space does and as on most desktops. Qt does this only for buttons of a
// dialog, through their default-button mechanism; elsewhere its buttons ignore
// Enter. No button becomes a default button, and buttons that Qt already
// serves (those of a dialog) are left to it.
class EnterPressesButton : public QObject
{
    Q_OBJECT

public:
    // Serves every push button of the application.
    static void install();

protected:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
