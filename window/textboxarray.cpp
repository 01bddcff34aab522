// SPDX-License-Identifier: MIT
#include "textboxarray.h"

#include "programerror.h"

#include <algorithm>

TextBoxArray::TextBoxArray(const QString &name, const Boxes &boxes)
    : m_name(name)
{
    std::copy(boxes.begin(), boxes.end(), m_boxes.begin());
}

QLineEdit *TextBoxArray::box(int index, const QString &operation) const
{
    QLineEdit *found = index >= 0 && index < Count ? m_boxes[index].data() : nullptr;
    if (!found)
        throw ProgramError(ProgramError::Code::ControlNotFound,
                           QStringLiteral("%1(%2)").arg(m_name).arg(index), operation);
    return found;
}

QString TextBoxArray::text(int index) const
{
    return box(index, QStringLiteral("lire le texte"))->text();
}

void TextBoxArray::setText(int index, const QString &text)
{
    box(index, QStringLiteral("écrire le texte"))->setText(text);
}

void TextBoxArray::setBackground(int index, const QColor &colour)
{
    QLineEdit *target = box(index, QStringLiteral("changer la couleur de fond"));
    QPalette palette = target->palette();
    if (palette.color(QPalette::Base) == colour)
        return; // already that colour: spare Qt a palette change
    palette.setColor(QPalette::Base, colour);
    target->setPalette(palette);
}
