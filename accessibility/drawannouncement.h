// SPDX-License-Identifier: MIT
#ifndef DRAWANNOUNCEMENT_H
#define DRAWANNOUNCEMENT_H

#include "qtversion.h"
#if ACCESSIBILITY_BEFORE_QT_6_8
#include "drawtextevents.h"
#endif

#include <QAccessibleObject>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLineEdit;
class QTimer;

#if ACCESSIBILITY_BEFORE_QT_6_8
// The numbers of one draw as screen readers are told them where Qt has no
// announcement of its own (before Qt 6.8): an accessible notification among
// the window's children that takes no room on the screen. Its text is fixed as the draw ends, and it stays for a while
// after it has been shown, so that a screen reader that gets to it late, after later draws, still reads that draw's
// numbers: one that asks an object that has gone for its name reads an empty notification.
class Announcement : public QObject
{
    Q_OBJECT

public:
    // How long an announcement stays once it has been shown.
    static constexpr int Lifetime = 60'000;

    Announcement(const QString &text, QWidget *window);

    QString text() const { return m_text; }
    QWidget *window() const;
    // Has screen readers told of it, and has it go once its time is up.
    void show();

    // The announcements that `window` holds, in the order they were made.
    static QList<Announcement *> of(const QWidget *window);

private slots:
    void retire();

private:
    const QString m_text;
};
#endif

// Tells screen readers the numbers of each draw once it is over, where the
// focus is, with nothing new on the screen. A screen reader reads nothing by
// itself of a text that changes in a field without the focus.
//
// The numbers, read as the draw ends, are announced once no other draw has
// followed for a moment: the draws of a quick burst, each shown for less
// than that, come down to one announcement, of the last draw, where a screen
// reader would otherwise queue them all and speak, one after the other, the
// numbers of draws that are no longer on the screen. The numbers are told by
// Qt's announcement, sent from the button, from Qt 6.8 on, and by an
// Announcement before.
//
// Before Qt 6.8, the boxes' own events are also held back until then, and
// summed up just before the announcement (DrawTextEvents): a burst reaches
// the screen reader as one change of each box, where the events of each draw
// one by one would flood Orca 43.
class DrawAnnouncement : public QObject
{
    Q_OBJECT

public:
    // How long a draw's numbers wait for a following draw before they are
    // announced: less than a key's echo takes to say.
    static constexpr int MergeTime = 250;

    // Follows the clicks of `drawButton`, after whatever the button's earlier
    // connections do, and reads the numbers from `boxes`, in their order.
    DrawAnnouncement(QAbstractButton *drawButton, const QList<QLineEdit *> &boxes);

private slots:
    void drawEnded();
    void announce();

private:
    // The boxes' texts in their order, or nothing while a box is empty.
    QString numbers() const;
    QAbstractButton *drawButton() const;
#if ACCESSIBILITY_BEFORE_QT_6_8
    void drawBegins();
    void tellBoxesUnlessMerging();
#endif

    QList<QPointer<QLineEdit>> m_boxes;
#if ACCESSIBILITY_BEFORE_QT_6_8
    DrawTextEvents m_boxEvents;
#endif
    QTimer *m_merging;
    QString m_numbers; // of the last draw, until they are announced
    bool m_written = false; // since the last click
};

#if ACCESSIBILITY_BEFORE_QT_6_8
// An announcement as screen readers see it: a notification named with its
// numbers, a child of the window without a place on the screen.
class AccessibleAnnouncement : public QAccessibleObject
{
public:
    explicit AccessibleAnnouncement(Announcement *announcement);

    // The interface for `object`, asked for as its class `className`: an
    // announcement's own, or none.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    Announcement *announcement() const;
};
#endif

#endif
