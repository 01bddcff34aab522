// SPDX-License-Identifier: MIT
#include "screenpixels.h"

#include <QGuiApplication>
#include <QRectF>
#include <QScreen>
#include <QWidget>

#include <optional>

#if QT_CONFIG(accessibility_atspi_bridge)
#if QT_CONFIG(xcb)
#include "xcbplumbing.h"
#endif

namespace {

#if QT_CONFIG(xcb)
// Where the X server has the window's client area on the screen: Qt keeps
// the window's place rounded to its own coordinates, a pixel off where the
// window stands at an odd pixel at a scale of 2.
std::optional<QPoint> x11Origin(const QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const WId id = window->internalWinId();
    if (!x11 || !x11->connection() || !id)
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const auto geometry =
        Xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, xcb_window_t(id)));
    if (!geometry)
        return std::nullopt;
    const auto place = Xcb::reply(xcb_translate_coordinates_reply, connection,
                                  xcb_translate_coordinates(connection, xcb_window_t(id), geometry->root, 0, 0));
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}
#endif

// The screen's pixel where the window's client area begins. Without the X
// server, from Qt's coordinates as Qt scales them: from the top left of the
// window's screen, which stands at the same place in both, rounded to the
// pixel.
QPoint origin(const QWidget *window)
{
#if QT_CONFIG(xcb)
    if (const std::optional<QPoint> x11 = x11Origin(window))
        return *x11;
#endif
    const QPoint screen = window->screen()->geometry().topLeft();
    return screen + (QPointF(window->mapToGlobal(QPoint(0, 0)) - screen) * window->devicePixelRatio()).toPoint();
}

} // namespace

QRect ScreenPixels::fromWidget(const QWidget *widget, const QRectF &rect)
{
    const QWidget *window = widget->window();
    const qreal ratio = window->devicePixelRatio();
    const QRectF inWindow(widget->mapTo(window, rect.topLeft()), rect.size());
    return QRectF(inWindow.topLeft() * ratio, inWindow.size() * ratio).toRect().translated(origin(window));
}

QPoint ScreenPixels::toWidget(const QWidget *widget, const QPoint &point)
{
    const QWidget *window = widget->window();
    const QPointF inWindow = (QPointF(point) - origin(window)) / window->devicePixelRatio();
    return widget->mapFrom(window, inWindow).toPoint();
}

#else

QRect ScreenPixels::fromWidget(const QWidget *widget, const QRectF &rect)
{
    return rect.translated(widget->mapToGlobal(QPointF(0, 0))).toRect();
}

QPoint ScreenPixels::toWidget(const QWidget *widget, const QPoint &point)
{
    return widget->mapFromGlobal(point);
}

#endif

QRect ScreenPixels::ofWidget(const QWidget *widget)
{
    return widget->isVisible() ? fromWidget(widget, widget->rect()) : QRect();
}
