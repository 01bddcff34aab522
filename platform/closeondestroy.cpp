// SPDX-License-Identifier: MIT
#include "closeondestroy.h"

#include <QApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

void CloseOnDestroy::install()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    qApp->installNativeEventFilter(new CloseOnDestroy(qApp));
}

bool CloseOnDestroy::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    // Qt destroys its own X windows only after it has let go of them, so a
    // window that is still found here was destroyed by another program.
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    QWidget *window = QWidget::find(WId(destroyed->window));
    if (window && window->isWindow() && window->isVisible())
        window->close();
    return false;
}

#else

void CloseOnDestroy::install() {}

bool CloseOnDestroy::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

#endif
