// SPDX-License-Identifier: MIT
#ifndef NUMBERBOXES_H
#define NUMBERBOXES_H

#include <QColor>
#include <QString>

// The six number boxes as the draw sees them, by index from 0 (left) to 5 (right).
// Each operation throws when the box cannot be reached; the draw lets the
// exception pass, so it ends the draw at that step.
class NumberBoxes
{
public:
    static constexpr int Count = 6;

    virtual ~NumberBoxes() = default;

    virtual QString text(int index) const = 0;
    virtual void setText(int index, const QString &text) = 0;
    virtual void setBackground(int index, const QColor &colour) = 0;
};

#endif
