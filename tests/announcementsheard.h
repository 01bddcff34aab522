// SPDX-License-Identifier: MIT
#ifndef ANNOUNCEMENTSHEARD_H
#define ANNOUNCEMENTSHEARD_H

// What screen readers are told as announcements of a window's draws, each
// with its text as it is told and the object it comes from. From Qt 6.8 on,
// Qt's own announcements, heard where Qt hands its accessibility events to
// the screen reader, and handed on from there as before. Before, the
// program's notifications among the window's children (Qt 6.4 hands no
// events to a handler while no screen reader listens).
#include "drawannouncement.h"
#include "qtversion.h"

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AnnouncementsHeard
{
public:
    struct Heard
    {
        QString text;
        QPointer<QObject> source;
    };

    // From now on.
    explicit AnnouncementsHeard(QWidget *window)
        : m_window(window)
    {
#if !ACCESSIBILITY_BEFORE_QT_6_8
        s_current = this;
        m_next = QAccessible::installUpdateHandler(&AnnouncementsHeard::update);
#endif
    }

    ~AnnouncementsHeard()
    {
#if !ACCESSIBILITY_BEFORE_QT_6_8
        QAccessible::installUpdateHandler(m_next);
        s_current = nullptr;
#endif
    }

    AnnouncementsHeard(const AnnouncementsHeard &) = delete;
    AnnouncementsHeard &operator=(const AnnouncementsHeard &) = delete;

    QList<Heard> heard() const
    {
#if ACCESSIBILITY_BEFORE_QT_6_8
        QList<Heard> shown;
        for (Announcement *announcement : Announcement::of(m_window))
            shown.append({QAccessible::queryAccessibleInterface(announcement)->text(QAccessible::Name), announcement});
        return shown;
#else
        return m_heard;
#endif
    }

    QStringList texts() const
    {
        QStringList texts;
        for (const Heard &one : heard())
            texts.append(one.text);
        return texts;
    }

private:
    QPointer<QWidget> m_window;

#if !ACCESSIBILITY_BEFORE_QT_6_8
    static void update(QAccessibleEvent *event)
    {
        AnnouncementsHeard *self = s_current;
        if (event->type() == QAccessible::Announcement)
            self->m_heard.append({static_cast<QAccessibleAnnouncementEvent *>(event)->message(), event->object()});
        if (self->m_next) {
            self->m_next(event);
            return;
        }
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&AnnouncementsHeard::update);
    }

    QList<Heard> m_heard;
    QAccessible::UpdateHandler m_next = nullptr;
    static inline AnnouncementsHeard *s_current = nullptr;
#endif
};

#endif
