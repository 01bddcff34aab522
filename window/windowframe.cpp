// SPDX-License-Identifier: MIT
#include "windowframe.h"

#include <QWidget>

std::optional<QMarginsF> WindowFrame::expectedMargins(QWidget &)
{
    return std::nullopt;
}

void WindowFrame::show(QWidget &window, const QRectF &)
{
    window.show();
}
