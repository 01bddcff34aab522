// SPDX-License-Identifier: MIT
#include "updatehandlers.h"

#include <vector>

namespace {

std::vector<UpdateHandlers::HoldsBack> s_pieces;
QAccessible::UpdateHandler s_next = nullptr;

// Qt has no public way to its bridge but updateAccessibility() with no
// handler installed: whatever handler is installed at that moment (the
// program's, or one installed after it that has handed the event on to it)
// is put back straight after.
void passOn(QAccessibleEvent *event)
{
    if (s_next) {
        s_next(event);
        return;
    }
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}

void update(QAccessibleEvent *event)
{
    for (UpdateHandlers::HoldsBack holdsBack : s_pieces)
        if (holdsBack(event))
            return;
    passOn(event);
}

} // namespace

void UpdateHandlers::install(std::initializer_list<HoldsBack> pieces)
{
    s_pieces.assign(pieces);
    s_next = QAccessible::installUpdateHandler(&update);
}
