// SPDX-License-Identifier: MIT
#ifndef FOCUSBEFORETEXT_H
#define FOCUSBEFORETEXT_H

#include <QObject>
#include <QPointer>

class QAccessibleEvent;

// A text field that takes the keyboard focus moves its caret, and on Tab
// selects its text, while Qt hands it the focus: Qt tells screen readers of
// the caret and the selection first and of the focus only after. Orca takes
// the caret event for a silent move of its focus and then has nothing to say
// of the focus event, so a box reached by Tab is not named; a selection it
// hears first it reads before the box's name, cut short.
//
// The caret and selection events that a widget sends while it takes the focus
// are left out: the focus event that follows has the screen reader read the
// field whole, its caret and its selection with it. Every other event goes
// to the screen reader as Qt sends it.
class FocusBeforeText : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application.
    static void install();

protected:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void update(QAccessibleEvent *event);

    // The widget taking the focus, until Qt has told screen readers so, or
    // at the latest until control is back in the event loop.
    static QPointer<QObject> s_arriving;
};

#endif
