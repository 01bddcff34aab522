// SPDX-License-Identifier: MIT
#ifndef ACCESSIBILITY_H
#define ACCESSIBILITY_H

class QWidget;

// What screen readers get beyond Qt's own accessibility: the window read as
// a window, line edits read whole, the focus told before a field's caret and
// selection, the window told when Qt reaches the screen reader late, and the
// draw announced. Each of these answers a behaviour of Qt 6.4 or of Orca 43;
// docs/accessibility.md keeps, for each, what it answers, the test that shows
// it and when it can go.
namespace Accessibility {

// Once the application is made.
void install();

// Has screen readers told the numbers of each draw of `window`, once it is
// over. The draw button and the six boxes are found by the names that the
// window's form gives them ("Command1", "Text1_0" to "Text1_5"); a window
// without them is left as it is.
void announceDraws(QWidget &window);

} // namespace Accessibility

#endif
