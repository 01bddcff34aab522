// SPDX-License-Identifier: MIT
#include "accessiblelineedit.h"

#include "screenpixels.h"
#include "textattributes.h"

#include <QFontMetricsF>
#include <QLineEdit>

AccessibleLineEdit::AccessibleLineEdit(QLineEdit *lineEdit)
    : QAccessibleWidget(lineEdit, QAccessible::EditableText)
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

QRect AccessibleLineEdit::rect() const
{
    return ScreenPixels::ofWidget(widget());
}

QString AccessibleLineEdit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return lineEdit()->text();
    return QAccessibleWidget::text(t);
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString &text)
{
    if (t == QAccessible::Value)
        lineEdit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = lineEdit()->isReadOnly();
    state.selectableText = true;
    return state;
}

void *AccessibleLineEdit::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void AccessibleLineEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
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
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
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

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return lineEdit()->text().mid(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::placeOf(int offset) const
{
    return offset == -2 ? cursorPosition() : offset;
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textBeforeOffset(placeOf(offset), boundaryType, startOffset, endOffset);
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textAfterOffset(placeOf(offset), boundaryType, startOffset, endOffset);
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    return QAccessibleTextInterface::textAtOffset(placeOf(offset), boundaryType, startOffset, endOffset);
}

int AccessibleLineEdit::characterCount() const
{
    return int(lineEdit()->text().size());
}

// QLineEdit tells where its caret is, not where each character is: a
// character lies between the widths of the text before it and of the text up
// to its end, from the caret's place. Measured unrounded, neighbours meet
// whatever the scale.
QRect AccessibleLineEdit::characterRect(int offset) const
{
    if (text(offset, offset + 1).isEmpty())
        return {};
    const QLineEdit *edit = lineEdit();
    const QString shown = edit->text();
    const QFontMetricsF metrics(edit->font());
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal start = caret.center().x() - metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    const qreal left = start + metrics.horizontalAdvance(shown.left(offset));
    const qreal right = start + metrics.horizontalAdvance(shown.left(offset + 1));
    return ScreenPixels::fromWidget(edit, QRectF(left, caret.top(), right - left, metrics.height()));
}

int AccessibleLineEdit::offsetAtPoint(const QPoint &point) const
{
    return lineEdit()->cursorPositionAt(ScreenPixels::toWidget(lineEdit(), point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

// A line edit has one font and one colour for all its text: one run, over
// the whole text, with the place after its last character.
QString AccessibleLineEdit::attributes(int offset, int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    offset = placeOf(offset);
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return TextAttributes::of(lineEdit(), lineEdit()->alignment());
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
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
