// SPDX-License-Identifier: MIT
#include "accessiblelineedit.h"

#include <QFontMetricsF>
#include <QLineEdit>

// Serves the reading and the editing of a QLineEdit, with nothing cached between calls.
// AccessibleTextLine works out runs, words and characters from the text, rectangle and alignment
// given here, while the caret and the selection come from the field itself. Edits change a copy of
// the text and put it back whole, so the field sends its own signals for them.
AccessibleLineEdit::AccessibleLineEdit(QLineEdit *lineEdit)
    : AccessibleTextLine(lineEdit, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(QString)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QAccessibleInterface *AccessibleLineEdit::create(const QString &className, QObject *object)
{
    if (className != u"QLineEdit")
        return nullptr;
    auto *lineEdit = qobject_cast<QLineEdit *>(object);
    return lineEdit ? new AccessibleLineEdit(lineEdit) : nullptr;
}

QLineEdit *AccessibleLineEdit::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

QString AccessibleLineEdit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return lineEdit()->text();
    return AccessibleTextLine::text(t);
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value)
        lineEdit()->setText(text);
    else
        AccessibleTextLine::setText(t, text);
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = AccessibleTextLine::state();
    state.editable = true;
    state.readOnly = lineEdit()->isReadOnly();
    state.selectableText = true;
    return state;
}

void *AccessibleLineEdit::interface_cast(QAccessible::InterfaceType t)
{
    // The caller gets a bare void pointer, so the cast has to be made here: the editable base lies
    // at another address in the object than the other bases.
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return AccessibleTextLine::interface_cast(t);
}

void AccessibleLineEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Without a selection selectionStart gives -1; returning early leaves both offsets at 0.
    if (selectionIndex != 0 || !lineEdit()->hasSelectedText())
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = lineEdit()->selectionEnd();
}

int AccessibleLineEdit::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void AccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    // A line edit holds one selection at most, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit wants a start and a length: offsets 1 and 4 select three characters and leave the
    // caret at 4.
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void AccessibleLineEdit::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

int AccessibleLineEdit::offsetAtPoint(const QPoint &point) const
{
    // A point past the text gives the number of characters, where the search in AccessibleTextLine
    // gives -1.
    return lineEdit()->cursorPositionAt(ScreenPixels::toWidget(lineEdit(), point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // The start comes last, so that it stays in view if the stretch is wider than the field. The
    // caret is left there.
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

QString AccessibleLineEdit::lineText() const
{
    return lineEdit()->text();
}

Qt::Alignment AccessibleLineEdit::alignment() const
{
    return lineEdit()->alignment();
}

// QLineEdit tells where its caret is, not where its text begins: the text
// begins the width of what lies before the caret to the caret's left.
QRectF AccessibleLineEdit::lineRect() const
{
    const QLineEdit *edit = lineEdit();
    const QString shown = edit->text();
    const QFontMetricsF metrics(edit->font());
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the caret's centre at 50 and 16 pixels of text before it, the text starts at 34. In a
    // field scrolled along, the start can be negative.
    const qreal start = caret.center().x() - metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    return QRectF(start, caret.top(), metrics.horizontalAdvance(shown), metrics.height());
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    // Offsets 0 and 1 turn "35" into "5". setText also moves the caret to the end and clears the
    // undo history.
    lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
}

void AccessibleLineEdit::insertText(int offset, const QString &text)
{
    lineEdit()->setText(lineEdit()->text().insert(offset, text));
}

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString &text)
{
    lineEdit()->setText(lineEdit()->text().replace(startOffset, endOffset - startOffset, text));
}
