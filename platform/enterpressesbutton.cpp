// SPDX-License-Identifier: MIT
#include "enterpressesbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

// A filter on the application, which must exist first and owns it, sees key presses before their
// widgets do and turns Enter on a focused push button into a click.
void EnterPressesButton::install()
{
    qApp->installEventFilter(new EnterPressesButton(qApp));
}

bool EnterPressesButton::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *button = qobject_cast<QPushButton *>(watched);
    if (!button || !button->hasFocus() || button->autoDefault() || button->isDefault())
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Keypad Enter itself carries KeypadModifier, so that bit is masked out; Ctrl+Enter or
    // Shift+Enter passes on.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    button->click();
    return true;
}
