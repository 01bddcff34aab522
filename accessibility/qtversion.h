// SPDX-License-Identifier: MIT
#ifndef QTVERSION_H
#define QTVERSION_H

#include <QtGlobal>

// Qt 6.8 announces to screen readers itself (QAccessibleAnnouncementEvent);
// with Debian 13's Qt 6.8.2 and Orca 48 the screen-reader tests pass without
// the program's holding back of events (FocusBeforeText, DrawTextEvents) and
// its late telling of the window (LateBridge): docs/accessibility.md. Those,
// and the draw's own notification object, are for the Qts before it
// (Debian 12's 6.4.2).
#define ACCESSIBILITY_BEFORE_QT_6_8 (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))

#endif
