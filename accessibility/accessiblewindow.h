// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLEWINDOW_H
#define ACCESSIBLEWINDOW_H

#include "accessibleonscreen.h"
#include "qtversion.h"

// A top-level window of a class made from QWidget, as screen readers should
// meet it. Qt gives such a widget the role of a client area, which AT-SPI
// calls a filler: Orca then finds no frame to read the title of, and Qt sends
// no window activation for it. As a window its name is its title.
//
// Before Qt 6.8 its children are its widgets, as Qt has them, then the
// announcements it holds, which are no widgets: every object that names the
// window as its parent is among the window's children. It stands where the screen has it
// at any scale factor (ScreenPixels).
class AccessibleWindow : public AccessibleOnScreen
{
public:
    explicit AccessibleWindow(QWidget *window);

    // The interface for `object`, asked for as its class `className`: a
    // window's own, or none, which leaves the object to Qt.
    static QAccessibleInterface *create(const QString &className, QObject *object);

#if ACCESSIBILITY_BEFORE_QT_6_8
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
#endif
};

#endif
