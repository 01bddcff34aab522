// SPDX-License-Identifier: MIT
#include "drawannouncement.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QTimer>

#include <utility>

#if ACCESSIBILITY_BEFORE_QT_6_8
Announcement::Announcement(const QString &text, QWidget *window)
    : QObject(window),
      m_text(text)
{
}

QWidget *Announcement::window() const
{
    return static_cast<QWidget *>(parent());
}

void Announcement::show()
{
    QAccessibleEvent added(this, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&added);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QTimer::singleShot(Lifetime, this, &Announcement::retire);
}

void Announcement::retire()
{
    QAccessibleEvent gone(this, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    deleteLater();
}

QList<Announcement *> Announcement::of(const QWidget *window)
{
    return window->findChildren<Announcement *>(QString(), Qt::FindDirectChildrenOnly);
}
#endif

DrawAnnouncement::DrawAnnouncement(QAbstractButton *drawButton, const QList<QLineEdit *> &boxes)
    : QObject(drawButton),
      m_boxes(boxes.cbegin(), boxes.cend()),
#if ACCESSIBILITY_BEFORE_QT_6_8
      m_boxEvents(boxes),
#endif
      m_merging(new QTimer(this))
{
    m_merging->setSingleShot(true);
    m_merging->setInterval(MergeTime);
    connect(m_merging, &QTimer::timeout, this, &DrawAnnouncement::announce);
#if ACCESSIBILITY_BEFORE_QT_6_8
    // A button tells its release just before its click, in the same go.
    connect(drawButton, &QAbstractButton::released, this, &DrawAnnouncement::drawBegins);
#endif
    connect(drawButton, &QAbstractButton::clicked, this, &DrawAnnouncement::drawEnded);
    for (QLineEdit *box : boxes)
        connect(box, &QLineEdit::textChanged, this, [this] { m_written = true; });
}

QString DrawAnnouncement::numbers() const
{
    QStringList numbers;
    for (const QPointer<QLineEdit> &box : m_boxes) {
        if (!box || box->text().isEmpty())
            return {};
        numbers.append(box->text());
    }
    return numbers.join(u' ');
}

QAbstractButton *DrawAnnouncement::drawButton() const
{
    return static_cast<QAbstractButton *>(parent());
}

#if ACCESSIBILITY_BEFORE_QT_6_8
// The boxes' events are held from the draw's start until its numbers are
// announced: the draws of a burst reach the screen reader as one change of
// each box. A release that no click follows (the pointer left the button)
// or a draw that ended in a fatal error leaves nothing to wait for: the
// boxes are told as they are once the event loop runs again.
void DrawAnnouncement::drawBegins()
{
    m_boxEvents.hold();
    QTimer::singleShot(0, this, &DrawAnnouncement::tellBoxesUnlessMerging);
}

void DrawAnnouncement::tellBoxesUnlessMerging()
{
    if (!m_merging->isActive())
        m_boxEvents.tell();
}
#endif

// A click that drew nothing (the window was going) leaves the boxes as they
// were: nothing new to tell. A draw that ended in a fatal error leaves empty
// boxes, and the numbers of the draw before it are no longer shown.
void DrawAnnouncement::drawEnded()
{
    if (!std::exchange(m_written, false))
        return;
    m_numbers = numbers();
    if (m_numbers.isEmpty())
        m_merging->stop();
    else
        m_merging->start();
}

void DrawAnnouncement::announce()
{
#if ACCESSIBILITY_BEFORE_QT_6_8
    m_boxEvents.tell();
    if (!m_numbers.isEmpty())
        (new Announcement(std::exchange(m_numbers, QString()), drawButton()->window()))->show();
#else
    // Sent from the button: Orca 48 then says the numbers alone.
    if (!m_numbers.isEmpty()) {
        QAccessibleAnnouncementEvent announced(drawButton(), std::exchange(m_numbers, QString()));
        QAccessible::updateAccessibility(&announced);
    }
#endif
}

#if ACCESSIBILITY_BEFORE_QT_6_8
AccessibleAnnouncement::AccessibleAnnouncement(Announcement *announcement)
    : QAccessibleObject(announcement)
{
}

QAccessibleInterface *AccessibleAnnouncement::create(const QString &className, QObject *object)
{
    if (className != u"Announcement")
        return nullptr;
    auto *announcement = qobject_cast<Announcement *>(object);
    return announcement ? new AccessibleAnnouncement(announcement) : nullptr;
}

Announcement *AccessibleAnnouncement::announcement() const
{
    return static_cast<Announcement *>(object());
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
#endif
