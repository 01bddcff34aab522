// SPDX-License-Identifier: MIT
#include "accessiblewindow.h"

#include "drawannouncement.h"

#include <QWidget>

AccessibleWindow::AccessibleWindow(QWidget *window)
    : AccessibleOnScreen(window, QAccessible::Window)
{
}

// Qt asks for each class of the object in turn, from the most derived one.
// A dialog, a message box or a menu has its own interface under its own
// class; a window of a class of its own that reaches the question as a plain
// QWidget has none.
//
// A widget being destroyed has come down to QWidget itself by the time its
// children go, after it has told Qt's accessibility cache that it is gone: an
// interface made for it then would stay in the cache and outlive it. Qt's own
// factory reads a private flag for that; a window whose class is QWidget
// itself is left to Qt here, which is the public side of the same guard.
QAccessibleInterface *AccessibleWindow::create(const QString &className, QObject *object)
{
    if (className != u"QWidget" || !object || !object->isWidgetType()
        || object->metaObject() == &QWidget::staticMetaObject)
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    return widget->isWindow() ? new AccessibleWindow(widget) : nullptr;
}

#if ACCESSIBILITY_BEFORE_QT_6_8
int AccessibleWindow::childCount() const
{
    return QAccessibleWidget::childCount() + int(Announcement::of(widget()).size());
}

QAccessibleInterface *AccessibleWindow::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    return QAccessible::queryAccessibleInterface(Announcement::of(widget()).value(index - widgets));
}

int AccessibleWindow::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const int announcement = int(Announcement::of(widget()).indexOf(qobject_cast<Announcement *>(child->object())));
    return announcement < 0 ? QAccessibleWidget::indexOfChild(child) : QAccessibleWidget::childCount() + announcement;
}
#endif
