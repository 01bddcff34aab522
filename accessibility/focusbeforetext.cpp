// SPDX-License-Identifier: MIT
#include "focusbeforetext.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

QPointer<QObject> FocusBeforeText::s_leaving;
QPointer<QObject> FocusBeforeText::s_arriving;

void FocusBeforeText::install()
{
    qApp->installEventFilter(new FocusBeforeText(qApp));
}

// Qt sends the focus-out event, then the focus-in event, and the widgets
// change their caret and selection there, before it tells screen readers of
// the new focus, all in one go.
bool FocusBeforeText::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::FocusOut || type == QEvent::FocusIn) && watched->isWidgetType()) {
        (type == QEvent::FocusOut ? s_leaving : s_arriving) = watched;
        QTimer::singleShot(0, qApp, &FocusBeforeText::focusMoved);
    }
    return false;
}

void FocusBeforeText::focusMoved()
{
    s_leaving.clear();
    s_arriving.clear();
}

bool FocusBeforeText::holdsBack(QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    const QObject *source = event->object();
    const bool moving = source && (source == s_leaving || source == s_arriving);
    if (moving && (type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged))
        return true;
    if (type == QAccessible::Focus && source && source == s_arriving)
        focusMoved();
    return false;
}
