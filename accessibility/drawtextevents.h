// SPDX-License-Identifier: MIT
#ifndef DRAWTEXTEVENTS_H
#define DRAWTEXTEVENTS_H

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

class QLineEdit;

// What screen readers hear of the boxes while draws run. A draw empties the
// six boxes, then writes them one by one, a box again where its number
// repeats an earlier one; Qt tells each of these texts and each move of a
// box's caret as it happens, about two dozen events a draw. A screen reader
// that is told of several draws in quick succession gets a flood of them:
// Orca 43 then drops whatever it is told of besides the focus, the numbers'
// announcement included.
//
// From hold() on, the text, caret and selection events of the boxes that do
// not have the focus are held back. At tell(), each box whose text changed
// is told once, from its text before the hold to its text after, and its
// caret and selection where they moved. Should the focus move meanwhile, the
// boxes are told first, so that a screen reader reads the box it arrives in
// as it is.
class DrawTextEvents
{
public:
    // Whether `event`, on its way to the screen reader, is one of a held
    // box (UpdateHandlers). The focus event tells the boxes first.
    static bool holdsBack(QAccessibleEvent *event);

    explicit DrawTextEvents(const QList<QLineEdit *> &boxes);
    ~DrawTextEvents();
    DrawTextEvents(const DrawTextEvents &) = delete;
    DrawTextEvents &operator=(const DrawTextEvents &) = delete;

    // Holds the boxes' events from now on; a hold that has begun goes on.
    void hold();
    // Ends the hold: each box that changed is told once.
    void tell();

private:
    struct Box
    {
        QPointer<QLineEdit> box;
        bool held = false; // it did not have the focus as the hold began
        QString text;
        int caret = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    bool holds(const QObject *object) const;
    static void tellChanges(const Box &before);

    QList<Box> m_boxes;
    bool m_holding = false;

    static DrawTextEvents *s_holding; // the hold that runs, if one does
};

#endif
