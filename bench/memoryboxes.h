// SPDX-License-Identifier: MIT
#ifndef MEMORYBOXES_H
#define MEMORYBOXES_H

#include "numberboxes.h"

#include <array>

// Six number boxes kept in memory: the draw's own code, without widgets.
class MemoryBoxes : public NumberBoxes
{
public:
    QString text(int index) const override { return m_texts.at(index); }
    void setText(int index, const QString &text) override { m_texts.at(index) = text; }
    void setBackground(int index, const QColor &colour) override { m_colours.at(index) = colour; }

private:
    std::array<QString, Count> m_texts;
    std::array<QColor, Count> m_colours;
};

#endif
