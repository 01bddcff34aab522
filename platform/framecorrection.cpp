// SPDX-License-Identifier: MIT
#include "framecorrection.h"

#include <QRectF>

#include <cmath>

namespace {

// A frame whose centre is this close to its place is in place: a frame of
// whole pixels moved by whole pixels comes this close to any centre, and
// one that a manager centred a pixel off (aewm++, at a scale of 1) is moved.
constexpr qreal Tolerance = 0.5;

} // namespace

std::optional<FrameCorrection::Framed> FrameCorrection::settledFrame(const QRect &window, bool managerReportsExtents,
                                                                     const std::optional<QMargins> &extents,
                                                                     const std::optional<QRect> &holder,
                                                                     bool holderSeeThrough)
{
    if (!managerReportsExtents) {
        if (!holder)
            return std::nullopt;
        return Framed{window, *holder};
    }
    if (!extents)
        return std::nullopt;
    const QRect framed = window.marginsAdded(*extents);
    // metacity's frame window is 26 px wider than its frame on each side,
    // 23 px higher and 29 px lower, drawn transparent but for a shadow.
    if (holder && holderSeeThrough && holder->contains(framed))
        return Framed{window, framed};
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
    // mwm and pekwm: their frame's top-left where the window's own was asked
    // for; dwm and cwm: the window's own border added around it, its outer
    // corner where the window was sent. A frame with nothing on its left and
    // top stands where the window does, and tells nothing.
    const bool positionTakenForTheFrame = requested && framed.frame.topLeft() != framed.window.topLeft()
        && (framed.frame.topLeft() - *requested).manhattanLength() <= 1;
    const auto inPlace = [](const QPointF &by) {
        return std::abs(by.x()) <= Tolerance && std::abs(by.y()) <= Tolerance;
    };
    if (inPlace(off))
        return std::nullopt;
    // A manager that centred the frame on the centre the window asked for
    // (gravity Center) as closely as whole pixels allow did as it was asked:
    // at a scale factor the window's centre as asked stands up to half a
    // pixel from the aim, and the frame's may stand another half from it.
    if (requested && !positionTakenForTheFrame
        && inPlace(QRectF(QRect(*requested, framed.window.size())).center() - QRectF(framed.frame).center()))
        return std::nullopt;
    const QPoint moved = positionTakenForTheFrame ? framed.frame.topLeft() : framed.window.topLeft();
    return (QPointF(moved) + off).toPoint();
}

bool FrameCorrection::moveMade(const Framed &framed, const QPoint &windowBefore, const QPoint &offsetBefore,
                               const QPoint &target, const std::optional<QPoint> &told)
{
    const auto near = [](const QPoint &point, const QPoint &place) {
        return std::abs(point.x() - place.x()) <= 1 && std::abs(point.y() - place.y()) <= 1;
    };
    const QPoint window = framed.window.topLeft();
    if (window == windowBefore)
        return told == target;
    // The window's own place, or that of its border's outer corner; and not
    // an account of a move of the window in a frame that stays, which the
    // manager may make of itself (afterstep) as it takes the move in.
    const bool frameMoved = framed.frame.topLeft() != windowBefore - offsetBefore;
    if (told && frameMoved && (near(*told, window) || near(*told, framed.frame.topLeft())))
        return true;
    // wmaker (0.96, 0.96.0-4) puts the window a pixel right of and below
    // where it was sent.
    return window - framed.frame.topLeft() == offsetBefore
        && (near(window, target) || near(framed.frame.topLeft(), target));
}

std::optional<QPoint> FrameCorrection::positionAfterMove(const QPointF &aimedCentre, const Framed &framed,
                                                         const QPoint &sent)
{
    const QPointF off = aimedCentre - QRectF(framed.frame).center();
    if (std::abs(off.x()) <= Tolerance && std::abs(off.y()) <= Tolerance)
        return std::nullopt;
    return (QPointF(sent) + off).toPoint();
}
