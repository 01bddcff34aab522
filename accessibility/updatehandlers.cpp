// SPDX-License-Identifier: MIT
#include "updatehandlers.h"

// Passes one event along the chain of handlers; at its end, lifting the installed handler keeps
// the resent event from looping back.
void UpdateHandlers::passOn(QAccessible::UpdateHandler next, QAccessibleEvent *event)
{
    if (next) {
        next(event);
        return;
    }
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}
