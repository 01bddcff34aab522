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
// Every other message of Qt's passes on as before.
void reportInFrench();

// Once the display is open, before any window is made: a display of fewer
// than 15 bits per pixel (8-bit PseudoColor) is reported as a fatal error.
void refuseUnsupportedColourDepth();

} // namespace DisplayFailures

#endif
