// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "accessiblelineedit.h"
#include "accessiblewindow.h"
#include "drawannouncement.h"
#include "focusbeforetext.h"
#include "latebridge.h"

namespace {

// Offers Qt one factory for accessible interfaces: the makers are tried in turn, the first
// non-null result wins, and null from all leaves Qt to look further.
QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (QAccessibleInterface *window = AccessibleWindow::create(className, object))
        return window;
    if (QAccessibleInterface *lineEdit = AccessibleLineEdit::create(className, object))
        return lineEdit;
    return AccessibleAnnouncement::create(className, object);
}

} // namespace

void Accessibility::install()
{
    QAccessible::installFactory(&createInterface);
    // Needs qApp to exist already, since the event filter becomes its child.
    FocusBeforeText::install();
    LateBridge::install();
}
