// SPDX-License-Identifier: MIT
#ifndef FOCUSBEFORETEXT_H
#define FOCUSBEFORETEXT_H

#include <QObject>
#include <QPointer>

class QAccessibleEvent;

// While Qt moves the keyboard focus, the text field that takes it moves its
// caret, and on Tab selects its text, and the field that loses it gives up
// its selection; Qt tells screen readers of these first and of the focus only
// after. Orca takes the caret event for a silent move of its focus and then
// has nothing to say of the focus event, so a box reached by Tab is not
// named; a selection it hears of first it reads before the box's name, cut
// short; and it says "Texte désélectionné" of the box that was left.
//
// The caret and selection events that the two widgets send while the focus
// moves are left out: the focus event that follows has the screen reader read
// the new field whole, its caret and its selection with it. Every other event
// goes to the screen reader as Qt sends it.
class FocusBeforeText : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application.
    static void install();
    // Whether `event`, on its way to the screen reader, is one of those left
    // out (UpdateHandlers).
    static bool holdsBack(QAccessibleEvent *event);

protected:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void focusMoved();

    // The widgets that lose and take the focus, until Qt has told screen
    // readers of the new focus, or at the latest until control is back in
    // the event loop.
    static QPointer<QObject> s_leaving;
    static QPointer<QObject> s_arriving;
};

#endif
