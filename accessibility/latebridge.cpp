// SPDX-License-Identifier: MIT
#include "latebridge.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

void LateBridge::install()
{
    static LateBridge observer;
    QAccessible::installActivationObserver(&observer);
}

// Qt calls this before its bridge to the screen reader is up, and sets it up
// right after, in the same go. A window that is active by now was never told.
void LateBridge::accessibilityActiveChanged(bool active)
{
    if (active && QApplication::activeWindow())
        QTimer::singleShot(0, qApp, &LateBridge::tellActiveWindow);
}

void LateBridge::tellActiveWindow()
{
    QWidget *window = QApplication::activeWindow();
    if (!window || !QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent activated(window, changed);
    QAccessible::updateAccessibility(&activated);
    if (QWidget *focus = QApplication::focusWidget()) {
        QAccessibleEvent focused(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}
