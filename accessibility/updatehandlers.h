// SPDX-License-Identifier: MIT
#ifndef UPDATEHANDLERS_H
#define UPDATEHANDLERS_H

#include <QAccessible>

// Qt hands its accessibility events to one update handler at a time; each
// handler the program installs keeps the one it found and hands events on to
// it.
namespace UpdateHandlers {

// Hands `event` on to `next`, the handler that was installed before the
// caller's, or, where there was none, to Qt's own bridge. Qt has no public
// way to its bridge but updateAccessibility() with no handler installed:
// whatever handler is installed at that moment (the caller's, or one
// installed after it that has handed the event on to it) is put back
// straight after.
void passOn(QAccessible::UpdateHandler next, QAccessibleEvent *event);

} // namespace UpdateHandlers

#endif
