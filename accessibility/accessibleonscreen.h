// SPDX-License-Identifier: MIT
#ifndef ACCESSIBLEONSCREEN_H
#define ACCESSIBLEONSCREEN_H

#include "screenpixels.h"

#include <QAccessibleWidget>

// A widget's interface that tells screen readers where the screen shows the
// widget, at any scale factor (ScreenPixels). The program's own interfaces
// for its window and controls are made from it.
class AccessibleOnScreen : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QRect rect() const override { return ScreenPixels::ofWidget(widget()); }
};

#endif
