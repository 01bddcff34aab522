// SPDX-License-Identifier: MIT
#ifndef ACCESSIBILITY_H
#define ACCESSIBILITY_H

class QWidget;

// What screen readers and low-vision users get beyond Qt's own
// accessibility: the window read as a window, line edits read whole with
// their text attributes, labels read as text, every control told where the
// screen shows it at any scale factor, the draw announced once a burst of
// draws is over, and on Qt 6.4 the focus told before a field's caret and
// selection and the window told when Qt reaches the screen reader late; text
// that stays readable under a dark theme, and a focus ring that stands out.
// Each of these answers a behaviour of Qt or of Orca; docs/accessibility.md
// keeps, for each and for each Debian release, what it answers, the test
// that shows it and when it can go.
namespace Accessibility {

// Once the application is made and its style chosen, before any window.
void install();

// Has screen readers told the numbers of each draw of `window`, once it is
// over. The draw button and the six boxes are found by the names that the
// window's form gives them ("Command1", "Text1_0" to "Text1_5"); a window
// without them is left as it is.
void announceDraws(QWidget &window);

} // namespace Accessibility

#endif
