// SPDX-License-Identifier: MIT
#ifndef UPDATEHANDLERS_H
#define UPDATEHANDLERS_H

#include <QAccessible>

#include <initializer_list>

// Qt hands its accessibility events to one update handler at a time. The
// program installs one, which asks the pieces that hold some events back
// (FocusBeforeText, DrawTextEvents), in their order, and hands every other
// event on to the handler that was installed before it, or, where there was
// none, to Qt's bridge to the screen reader.
namespace UpdateHandlers {

// A piece's test of an event: true where the event goes no further.
using HoldsBack = bool (*)(QAccessibleEvent *event);

// Installs the program's handler (once), asking `pieces` in their order.
void install(std::initializer_list<HoldsBack> pieces);

} // namespace UpdateHandlers

#endif
