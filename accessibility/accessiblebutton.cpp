// SPDX-License-Identifier: MIT
#include "accessiblebutton.h"

#include <QPushButton>
#include <QRegularExpression>

// Answers a screen reader's questions about a push button from the live QPushButton, keeping no
// copy of its state. The factory decides once whether a button gets this interface. After that the
// name, the state and the press are read or carried out through button(), and what is left goes on
// to QAccessibleWidget.
AccessibleButton::AccessibleButton(QPushButton *button)
    : AccessibleOnScreen(button, QAccessible::Button)
{
}

QAccessibleInterface *AccessibleButton::create(const QString &className, QObject *object)
{
    if (className != u"QPushButton")
        return nullptr;
    auto *button = qobject_cast<QPushButton *>(object);
    // Looked at only when the interface is made: a button given a menu later keeps the one it has.
    const bool plain = button && !button->isCheckable() && !button->menu();
    return plain ? new AccessibleButton(button) : nullptr;
}

QPushButton *AccessibleButton::button() const
{
    return static_cast<QPushButton *>(widget());
}

// The text without the '&' that marks a mnemonic, as Qt reads it.
QString AccessibleButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        QString name = button()->text();
        // Each '&' goes and the character after it stays: "&Draw" becomes "Draw", "A && B" becomes
        // "A & B".
        return name.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    state.defaultButton = button()->isDefault();
    return state;
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names.append(pressAction());
    return names + QAccessibleWidget::actionNames();
}

// Pressed as by the keyboard: the button is seen down for a moment.
void AccessibleButton::doAction(const QString &actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // animateClick only starts the press; the click follows from a timer, after doAction has
    // returned.
    if (widget()->isEnabled())
        button()->animateClick();
}

QStringList AccessibleButton::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction())
        return {button()->shortcut().toString()};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
