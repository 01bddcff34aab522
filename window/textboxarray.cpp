#include "textboxarray.h"

#include "programerror.h"

TextBoxArray::TextBoxArray(const QWidget *form, const QString &name)
    : m_form(form),
      m_name(name)
{
}

QLineEdit *TextBoxArray::box(int index, const QString &operation) const
{
    QLineEdit *found = nullptr;
    if (index >= 0 && index < Count) {
        if (!m_boxes[index])
            m_boxes[index] = m_form->findChild<QLineEdit *>(QStringLiteral("%1_%2").arg(m_name).arg(index));
        found = m_boxes[index];
    }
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
