// SPDX-License-Identifier: MIT
#ifndef CLOSEONDESTROY_H
#define CLOSEONDESTROY_H

#include <QAbstractNativeEventFilter>
#include <QObject>

// On X11 another program can destroy a window outright (xdotool windowclose
// does), and Qt does not notice: the process would live on without a window.
// Closes such a window as the window manager's close would, so that the
// program ends the same way. The application owns the watcher, which goes
// with it.
class CloseOnDestroy : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // Watches every window of the program, on X11 only.
    static void install();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    using QObject::QObject;
};

#endif
