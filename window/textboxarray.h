// SPDX-License-Identifier: MIT
#ifndef TEXTBOXARRAY_H
#define TEXTBOXARRAY_H

#include "numberboxes.h"

#include <QLineEdit>
#include <QPointer>

#include <array>

// A row of six text boxes that share one name and are told apart by index. A
// box that is missing, or has been deleted since, is a ProgramError when it is
// used.
class TextBoxArray : public NumberBoxes
{
public:
    using Boxes = std::array<QLineEdit *, Count>;

    TextBoxArray() = default;
    TextBoxArray(const QString &name, const Boxes &boxes);

    QString text(int index) const override;
    void setText(int index, const QString &text) override;
    void setBackground(int index, const QColor &colour) override;

private:
    // `operation` names what failed, in the report, when the box cannot be
    // reached; it is made into a string only then, apart from the way every
    // operation on a box takes.
    QLineEdit *box(int index, const char *operation) const;
    [[noreturn]] void unreachable(int index, const char *operation) const;

    QString m_name;
    std::array<QPointer<QLineEdit>, Count> m_boxes;
};

#endif
