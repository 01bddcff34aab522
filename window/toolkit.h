// SPDX-License-Identifier: MIT
#ifndef TOOLKIT_H
#define TOOLKIT_H

#include <memory>

class NumAleat;

// What the program asks of Qt before and around its window.
namespace Toolkit {

// Identity, French language and locale, style and font substitutes.
void prepareApplication();

// Once the event loop runs: raises the window's load event, then shows the
// window unless the load ended in a fatal error.
void start(const std::shared_ptr<NumAleat> &window);

// Builds the window, raises its load event, shows it and runs the event loop
// until the window has closed. Returns the program's exit status.
int run(int &argc, char **argv);

} // namespace Toolkit

#endif
