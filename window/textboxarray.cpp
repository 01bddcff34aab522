// SPDX-License-Identifier: MIT
#include "textboxarray.h"

#include "programerror.h"

#include <algorithm>

// Reaches each text box through one checked lookup, so a bad index or a missing box throws a
// ProgramError instead of dereferencing null. A default-constructed array holds only null pointers
// and throws on every use.
TextBoxArray::TextBoxArray(const QString &name, const Boxes &boxes)
    : m_name(name)
{
    std::copy(boxes.begin(), boxes.end(), m_boxes.begin());
}

QLineEdit *TextBoxArray::box(int index, const char *operation) const
{
    // The range is tested before the array is read. A QPointer turns null once its box is deleted,
    // so that case ends in the same error.
    QLineEdit *found = index >= 0 && index < Count ? m_boxes[index].data() : nullptr;
    if (!found)
        unreachable(index, operation);
    return found;
}

void TextBoxArray::unreachable(int index, const char *operation) const
{
    throw ProgramError(ProgramError::Code::ControlNotFound, QStringLiteral("%1(%2)").arg(m_name).arg(index),
                       QString::fromUtf8(operation));
}

QString TextBoxArray::text(int index) const
{
    return box(index, "lire le texte")->text();
}

void TextBoxArray::setText(int index, const QString &text)
{
    box(index, "écrire le texte")->setText(text);
}

void TextBoxArray::setBackground(int index, const QColor &colour)
{
    QLineEdit *target = box(index, "changer la couleur de fond");
    if (target->palette().color(QPalette::Base) == colour)
        return; // already that colour: spare Qt a palette change
    // Changes a copy of the box's own palette, which keeps its other colours.
    QPalette palette = target->palette();
    palette.setColor(QPalette::Base, colour);
    target->setPalette(palette);
}
