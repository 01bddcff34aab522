// SPDX-License-Identifier: MIT
#ifndef DRAWANNOUNCEMENT_H
#define DRAWANNOUNCEMENT_H

#include <QAccessibleObject>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLineEdit;

// Tells screen readers the numbers of each draw once it is over, where the
// focus is, with nothing new on the screen: an accessible notification that
// is shown when the draw button has been clicked and has its handler behind
// it, if the boxes were written since the last announcement. A screen reader
// reads nothing by itself of a text that changes in a field without the focus.
class DrawAnnouncement : public QObject
{
    Q_OBJECT

public:
    // Follows the clicks of `drawButton`, after whatever the button's earlier
    // connections do, and reads the numbers from `boxes`, in their order.
    DrawAnnouncement(QAbstractButton *drawButton, const QList<QLineEdit *> &boxes);

    // What the screen reader is told: the boxes' texts, or nothing while a
    // box is empty.
    QString text() const;
    QWidget *window() const;

private slots:
    void announce();

private:
    QList<QPointer<QLineEdit>> m_boxes;
    bool m_written = false; // since the last click
};

// The notification as screen readers see it: a child of the window that is
// not among its children, as it takes no room on the screen.
class AccessibleAnnouncement : public QAccessibleObject
{
public:
    explicit AccessibleAnnouncement(DrawAnnouncement *announcement);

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
    DrawAnnouncement *announcement() const;
};

#endif
