// SPDX-License-Identifier: MIT
#include "windowframe.h"

#include <QWidget>
#include <QWindow>

std::optional<QMarginsF> WindowFrame::expectedMargins(QWidget &)
{
    return std::nullopt;
}

QMarginsF WindowFrame::marginsWhereItStands(const QWidget &, const QMarginsF &told) const
{
    return told;
}

// Where the native window exists already, a move of the widget is one of its
// client area: the frame's top-left is put where it was aimed.
void WindowFrame::show(QWidget &window, const QRectF &aimedFrame)
{
    if (QWindow *native = window.windowHandle(); native && native->handle())
        native->setFramePosition(aimedFrame.topLeft().toPoint());
    window.show();
}
