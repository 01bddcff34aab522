// SPDX-License-Identifier: MIT
#ifndef CLOSEONDESTROY_H
#define CLOSEONDESTROY_H

#include <QAbstractNativeEventFilter>

// On X11 another program can destroy a window outright (xdotool windowclose
// does), and Qt does not notice: the process would live on without a window.
// Closes such a window as the window manager's close would, so that the
// program ends the same way.
class CloseOnDestroy : public QAbstractNativeEventFilter
{
public:
    // Watches every window of the program, on X11 only.
    static void install();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

#endif
