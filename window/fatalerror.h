// SPDX-License-Identifier: MIT
#ifndef FATALERROR_H
#define FATALERROR_H

class ProgramError;

// The exit status of a run that ended in a fatal error.
inline constexpr int FatalErrorExitStatus = 1;

// Tells the user what failed, in a modal message, then ends the event loop
// with FatalErrorExitStatus.
void reportFatalError(const ProgramError &error);

#endif
