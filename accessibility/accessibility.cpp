// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "accessiblebutton.h"
#include "accessiblelabel.h"
#include "accessiblelineedit.h"
#include "accessiblewindow.h"
#include "drawannouncement.h"
#include "drawtextevents.h"
#include "focusbeforetext.h"
#include "focusringstyle.h"
#include "latebridge.h"
#include "qtversion.h"
#include "readabletext.h"
#include "updatehandlers.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

void Accessibility::install()
{
    // Qt asks each factory in turn; each answers for its own class alone.
    QAccessible::installFactory(&AccessibleWindow::create);
    QAccessible::installFactory(&AccessibleLineEdit::create);
    QAccessible::installFactory(&AccessibleLabel::create);
    QAccessible::installFactory(&AccessibleButton::create);
#if ACCESSIBILITY_BEFORE_QT_6_8
    QAccessible::installFactory(&AccessibleAnnouncement::create);
    FocusBeforeText::install();
    // The boxes' summary that a focus event has DrawTextEvents tell goes on
    // through FocusBeforeText, as any event does.
    UpdateHandlers::install({&DrawTextEvents::holdsBack, &FocusBeforeText::holdsBack});
    LateBridge::install();
#endif
    ReadableText::install();
    FocusRingStyle::install();
}

void Accessibility::announceDraws(QWidget &window)
{
    auto *drawButton = window.findChild<QAbstractButton *>(QStringLiteral("Command1"));
    QList<QLineEdit *> boxes;
    for (int i = 0; i < 6; ++i)
        if (auto *box = window.findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i)))
            boxes.append(box);
    // All or nothing: with one box missing no announcer is made. Its constructor takes the button
    // as parent, which then owns and deletes it.
    if (drawButton && boxes.size() == 6)
        new DrawAnnouncement(drawButton, boxes);
}
