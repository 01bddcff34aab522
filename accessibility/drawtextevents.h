// SPDX-License-Identifier: MIT
#ifndef DRAWTEXTEVENTS_H
#define DRAWTEXTEVENTS_H

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

// What screen readers hear of the boxes while a draw runs. The draw empties
// the six boxes, then writes them one by one, a box again where its number
// repeats an earlier one; Qt tells each of these texts and each move of a
// box's caret as it happens, about two dozen events a draw. A screen reader
// that is told of several draws in quick succession gets a flood of them:
// Orca 43 then drops whatever it is told of besides the focus, the numbers'
// announcement included.
//
// While the draw runs, the text, caret and selection events of the boxes that
// do not have the focus are held back. Once it is over, each box whose text
// changed is told once, from its text before the draw to its text after, and
// its caret and selection if they moved. The draw's end is told by end(); at
// the latest, the held events are summed up once control is back in the
// event loop.
class DrawTextEvents : public QObject
{
    Q_OBJECT

public:
    // Hands screen readers' events on, holding back those of a draw's boxes.
    static void install();

    DrawTextEvents(const QList<QLineEdit *> &boxes, QObject *parent);
    ~DrawTextEvents() override;

public slots:
    // A draw begins: the boxes' events are held from now on.
    void begin();
    // The draw is over: each box that changed is told once.
    void end();

private:
    struct Box
    {
        QPointer<QLineEdit> box;
        bool held = false; // it did not have the focus as the draw began
        QString text;
        int caret = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    bool holds(const QObject *object) const;
    static void tellChanges(const Box &before);
    static void update(QAccessibleEvent *event);

    QList<Box> m_boxes;
    bool m_drawing = false;

    static QAccessible::UpdateHandler s_next;
    static DrawTextEvents *s_drawing; // the draw that runs, if one does
};

#endif
