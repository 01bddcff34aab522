// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "accessiblelineedit.h"
#include "accessiblewindow.h"
#include "focusbeforetext.h"

namespace {

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (QAccessibleInterface *window = AccessibleWindow::create(className, object))
        return window;
    return AccessibleLineEdit::create(className, object);
}

} // namespace

void Accessibility::install()
{
    QAccessible::installFactory(&createInterface);
    FocusBeforeText::install();
}
