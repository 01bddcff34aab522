// SPDX-License-Identifier: MIT
#include "drawtextevents.h"

#include <QApplication>
#include <QLineEdit>

#include <utility>

// Turns several draws into the difference between two moments: hold() records the text, caret and
// selection of each box without the focus, and tell() compares that record with what the boxes
// hold by then. In between, holdsBack() answers for the events on their way out. Being static, it
// finds the running hold through s_holding, which the last object to begin a hold occupies until
// it tells or is destroyed.
DrawTextEvents *DrawTextEvents::s_holding = nullptr;

DrawTextEvents::DrawTextEvents(const QList<QLineEdit *> &boxes)
{
    for (QLineEdit *box : boxes) {
        Box followed;
        followed.box = box;
        m_boxes.append(followed);
    }
}

DrawTextEvents::~DrawTextEvents()
{
    if (s_holding == this)
        s_holding = nullptr;
}

void DrawTextEvents::hold()
{
    // A second draw must not overwrite the record: a box going from 5 to 12 to 31 is told as 5 to
    // 31.
    if (m_holding)
        return;
    const QWidget *focus = QApplication::focusWidget();
    for (Box &before : m_boxes) {
        QLineEdit *box = before.box;
        before.held = box && box != focus;
        if (!before.held)
            continue;
        before.text = box->text();
        before.caret = box->cursorPosition();
        before.selectionStart = box->selectionStart();
        before.selectionLength = box->selectionLength();
    }
    m_holding = true;
    s_holding = this;
}

void DrawTextEvents::tell()
{
    if (!m_holding)
        return;
    // The hold ends before anything is sent, as holdsBack() would otherwise count the events below
    // among those to hold back.
    m_holding = false;
    if (s_holding == this)
        s_holding = nullptr;
    for (const Box &before : std::as_const(m_boxes))
        if (before.held && before.box)
            tellChanges(before);
}

// One event for the whole change of the text, as a screen reader that keeps
// the text of an object it does not read needs it, then the caret and the
// selection where they are not where they were.
void DrawTextEvents::tellChanges(const Box &before)
{
    QLineEdit *box = before.box;
    const QString text = box->text();
    const int caret = box->cursorPosition();
    if (text != before.text) {
        // From empty to 7 is an insertion, from 7 to empty a removal, from 7 to 12 an update; a
        // box that got its old number back sends no text event.
        if (before.text.isEmpty()) {
            QAccessibleTextInsertEvent inserted(box, 0, text);
            inserted.setCursorPosition(caret);
            QAccessible::updateAccessibility(&inserted);
        } else if (text.isEmpty()) {
            QAccessibleTextRemoveEvent removed(box, 0, before.text);
            removed.setCursorPosition(caret);
            QAccessible::updateAccessibility(&removed);
        } else {
            QAccessibleTextUpdateEvent updated(box, 0, before.text, text);
            updated.setCursorPosition(caret);
            QAccessible::updateAccessibility(&updated);
        }
    }
    if (caret != before.caret) {
        QAccessibleTextCursorEvent moved(box, caret);
        QAccessible::updateAccessibility(&moved);
    }
    if (box->selectionStart() != before.selectionStart || box->selectionLength() != before.selectionLength) {
        // Without a selection selectionStart() is -1, so a caret at 2 gives the empty range 2 to
        // 2.
        const int start = box->hasSelectedText() ? box->selectionStart() : caret;
        QAccessibleTextSelectionEvent selected(box, start, start + box->selectionLength());
        selected.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selected);
    }
}

bool DrawTextEvents::holds(const QObject *object) const
{
    for (const Box &box : m_boxes)
        if (box.held && box.box == object)
            return true;
    return false;
}

bool DrawTextEvents::holdsBack(QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return s_holding && s_holding->holds(event->object());
    case QAccessible::Focus:
        // The boxes' changes go out ahead of the focus event, which itself passes. The hold is
        // then over, and later box events pass until the next hold().
        if (s_holding)
            s_holding->tell();
        return false;
    default:
        return false;
    }
}
