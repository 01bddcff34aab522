// SPDX-License-Identifier: MIT
#include "focusbeforetext.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

QPointer<QObject> FocusBeforeText::s_arriving;

void FocusBeforeText::install()
{
    if (qApp->findChild<FocusBeforeText *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new FocusBeforeText(qApp));
    QAccessible::installUpdateHandler(&FocusBeforeText::update);
}

// Qt sends a widget its focus-in event, and the widget moves its caret or
// selects its text there, before Qt tells screen readers of the new focus,
// all in one go.
bool FocusBeforeText::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        s_arriving = watched;
        QTimer::singleShot(0, qApp, [] { s_arriving.clear(); });
    }
    return false;
}

// In place of Qt's own passing of events to the screen reader: an event that
// goes on is handed back to Qt with this handler out of the way.
void FocusBeforeText::update(QAccessibleEvent *event)
{
    const bool arriving = s_arriving && event->object() == s_arriving;
    if (arriving && (event->type() == QAccessible::TextCaretMoved
                     || event->type() == QAccessible::TextSelectionChanged))
        return;
    if (arriving && event->type() == QAccessible::Focus)
        s_arriving.clear();
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FocusBeforeText::update);
}
