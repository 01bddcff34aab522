// SPDX-License-Identifier: MIT
#ifndef DISPLAYFAILURES_H
#define DISPLAYFAILURES_H

// Failures of the display itself, which Qt reports in English and answers
// with abort() or exit(): no display could be opened, the connection to it
// broke, or its colours cannot show the window. Each goes through the
// program's one fatal-error report instead.
namespace DisplayFailures {

// Before the application is made: Qt's fatal messages, and its notice of a
// broken X connection, become the program's French report and exit status 1.
// Qt's other messages from before a platform runs are held back: where no
// platform starts, the reasons they give go into the report (Qt's plugin
// loader's misleading summaries left out); every later message passes on as
// before.
void reportInFrench();

// Once the application is made: the messages held back until then pass on,
// in their order, as Qt would have written them.
void passOnHeldMessages();

// Once the display is open, before any window is made: a display of fewer
// than 15 bits per pixel (8-bit PseudoColor) is reported as a fatal error.
void refuseUnsupportedColourDepth();

} // namespace DisplayFailures

#endif
