// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLEBUTTON_H
#define ACCESSIBLEBUTTON_H

#include "accessibleonscreen.h"

class QPushButton;

// A push button as screen readers meet it: Qt's own, named by its text,
// pressed by its action, but standing where the screen has it at any scale
// factor (ScreenPixels). Qt's interface is private, so this one is made from
// QPushButton's public side, for what the program's buttons are: plain push
// buttons, neither checkable nor with a menu; any other is left to Qt.
class AccessibleButton : public AccessibleOnScreen
{
public:
    explicit AccessibleButton(QPushButton *button);

    // The interface for `object`, asked for as its class `className`: a
    // plain push button's own, or none, which leaves the object to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPushButton *button() const;
};

#endif
