// SPDX-License-Identifier: MIT
#include "drawannouncement.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>

#include <utility>

DrawAnnouncement::DrawAnnouncement(QAbstractButton *drawButton, const QList<QLineEdit *> &boxes)
    : QObject(drawButton),
      m_boxes(boxes.cbegin(), boxes.cend())
{
    connect(drawButton, &QAbstractButton::clicked, this, &DrawAnnouncement::announce);
    for (QLineEdit *box : boxes)
        connect(box, &QLineEdit::textChanged, this, [this] { m_written = true; });
}

QString DrawAnnouncement::text() const
{
    QStringList numbers;
    for (const QPointer<QLineEdit> &box : m_boxes) {
        if (!box || box->text().isEmpty())
            return {};
        numbers.append(box->text());
    }
    return numbers.join(u' ');
}

QWidget *DrawAnnouncement::window() const
{
    const auto *button = static_cast<QWidget *>(parent());
    return button->window();
}

// A click that drew nothing (the window was going) leaves the boxes as they
// were, and a draw that ended in a fatal error leaves empty boxes: nothing to
// tell.
void DrawAnnouncement::announce()
{
    const bool written = std::exchange(m_written, false);
    if (!written || !QAccessible::isActive() || text().isEmpty())
        return;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

AccessibleAnnouncement::AccessibleAnnouncement(DrawAnnouncement *announcement)
    : QAccessibleObject(announcement)
{
}

QAccessibleInterface *AccessibleAnnouncement::create(const QString &className, QObject *object)
{
    if (className != u"DrawAnnouncement")
        return nullptr;
    auto *announcement = qobject_cast<DrawAnnouncement *>(object);
    return announcement ? new AccessibleAnnouncement(announcement) : nullptr;
}

DrawAnnouncement *AccessibleAnnouncement::announcement() const
{
    return static_cast<DrawAnnouncement *>(object());
}

QAccessible::Role AccessibleAnnouncement::role() const
{
    return QAccessible::Notification;
}

QString AccessibleAnnouncement::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? announcement()->text() : QString();
}

QAccessible::State AccessibleAnnouncement::state() const
{
    return {};
}

QAccessibleInterface *AccessibleAnnouncement::parent() const
{
    return QAccessible::queryAccessibleInterface(announcement()->window());
}

QAccessibleInterface *AccessibleAnnouncement::child(int) const
{
    return nullptr;
}

int AccessibleAnnouncement::childCount() const
{
    return 0;
}

int AccessibleAnnouncement::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}
