// SPDX-License-Identifier: MIT
#include "framecorrection.h"

#include <QRectF>

#include <cmath>

namespace {

// A frame whose centre is this close to its place is in place: at a scale
// factor whole device pixels of frame cannot always be centred exactly.
constexpr qreal Tolerance = 1.0;

} // namespace

std::optional<FrameCorrection::Framed> FrameCorrection::settledFrame(const QRect &window, bool managerReportsExtents,
                                                                     const std::optional<QMargins> &extents,
                                                                     const std::optional<QRect> &holder)
{
    if (!managerReportsExtents) {
        if (!holder)
            return std::nullopt;
        return Framed{window, *holder};
    }
    if (!extents)
        return std::nullopt;
    const QRect framed = window.marginsAdded(*extents);
    // KWin sets the extents while its frame is still empty at 0,0, and puts
    // the window into it a moment later.
    if (holder && *holder != framed)
        return holder->contains(window) ? std::optional(Framed{window, *holder}) : std::nullopt;
    return Framed{window, framed};
}

std::optional<QPoint> FrameCorrection::correctedPosition(const QPointF &aimedCentre, const Framed &framed,
                                                         const std::optional<QPoint> &requested)
{
    const QPointF off = aimedCentre - QRectF(framed.frame).center();
    if (std::abs(off.x()) <= Tolerance && std::abs(off.y()) <= Tolerance)
        return std::nullopt;
    // mwm and pekwm: their frame's top-left where the window's own was asked
    // for. A frame with nothing on its left and top stands where the window
    // does, and tells nothing.
    const bool positionTakenForTheFrame =
        requested && framed.frame.topLeft() != framed.window.topLeft()
        && (framed.frame.topLeft() - *requested).manhattanLength() <= 1;
    const QPoint moved = positionTakenForTheFrame ? framed.frame.topLeft() : framed.window.topLeft();
    return (QPointF(moved) + off).toPoint();
}
