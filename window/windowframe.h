// SPDX-License-Identifier: MIT
#ifndef WINDOWFRAME_H
#define WINDOWFRAME_H

#include <QMarginsF>
#include <QRectF>

#include <optional>

class QWidget;

// What the platform puts around the window (its frame and title bar), and the
// window's first show with it. The window is given one, as it is given its
// random source and its screen: it never asks which platform it runs on.
//
// This base is the frame of a platform that tells nothing of it before the
// window is shown: no frame is known beforehand, and the window is simply
// shown.
class WindowFrame
{
public:
    virtual ~WindowFrame() = default;

    // Once, before the window's load event: the margins that the frame will
    // add around the window's client area, in logical pixels (fractions of
    // one where the frame is whole device pixels at a scale factor), where
    // the platform can tell them before the window is shown. It may make the
    // window's native window for that.
    virtual std::optional<QMarginsF> expectedMargins(QWidget &window);

    // Each time the window's outer size is read before it is shown: the
    // margins that the frame adds around it where it stands now, `told`
    // being those told before the load. A frame is the same wherever the
    // window stands, unless the platform draws it at each monitor's own
    // resolution.
    virtual QMarginsF marginsWhereItStands(const QWidget &window, const QMarginsF &told) const;

    // Shows the window so that its frame stands at `aimedFrame`, in logical
    // pixels on the desktop: where the load event put it. Until then the
    // window's moves have been its widget's own.
    virtual void show(QWidget &window, const QRectF &aimedFrame);
};

#endif
