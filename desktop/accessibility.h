// SPDX-License-Identifier: MIT
#ifndef ACCESSIBILITY_H
#define ACCESSIBILITY_H

// What screen readers get beyond Qt's own accessibility: the window read as
// a window, line edits read whole, the focus told before a field's caret and
// selection, the window told when Qt reaches the screen reader late, and the
// draw announced.
namespace Accessibility {

// Once the application is made.
void install();

} // namespace Accessibility

#endif
