// SPDX-License-Identifier: MIT
#ifndef LATEBRIDGE_H
#define LATEBRIDGE_H

#include <QAccessible>

// Qt reaches the screen reader only once the session bus has told it where
// the accessibility bus is, an answer that comes through the event loop. On
// a busy desktop the window can be shown, active and focused before that:
// Qt then tells the screen reader nothing of it, and the user meets a window
// that says nothing. When accessibility becomes active while a window of the
// program is already active, its activation and the focus are told once Qt's
// connection to the screen reader is up.
class LateBridge : public QAccessible::ActivationObserver
{
public:
    static void install();

    void accessibilityActiveChanged(bool active) override;

private:
    static void tellActiveWindow();
};

#endif
