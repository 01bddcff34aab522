// SPDX-License-Identifier: MIT
#include "accessiblewindow.h"

#include <QWidget>

AccessibleWindow::AccessibleWindow(QWidget *window)
    : QAccessibleWidget(window, QAccessible::Window)
{
}

// Qt asks for each class of the object in turn, from the most derived one.
// A dialog, a message box or a menu has its own interface under its own
// class; a widget that reaches the question as a plain QWidget has none.
QAccessibleInterface *AccessibleWindow::create(const QString &className, QObject *object)
{
    if (className != u"QWidget" || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new AccessibleWindow(widget) : nullptr;
}
