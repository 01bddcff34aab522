// SPDX-License-Identifier: MIT
#ifndef PROGRAMERROR_H
#define PROGRAMERROR_H

#include <QString>

#include <stdexcept>

// A failed operation on the window, a control, the screen, the display or Qt.
// Nothing in the program catches it but the event routing, which reports it
// with reportFatalError() and so ends the program; a failure of the display
// itself ends it at once through exitWithFatalError().
class ProgramError : public std::runtime_error
{
public:
    enum class Code {
        ControlNotFound = 1,
        NoScreen = 2,
        CloseRefused = 3,
        NoDisplay = 4,
        UnsupportedColourDepth = 5,
        DisplayLost = 6,
        QtFailure = 7,
        NoPlatformPlugin = 8,
        Unexpected = 99,
    };

    // `qtMessage`: what Qt itself said about the failure, if it said anything.
    ProgramError(Code code, QString object, QString operation, QString qtMessage = {});

    Code code() const { return m_code; }
    QString object() const { return m_object; }
    QString operation() const { return m_operation; }
    QString qtMessage() const { return m_qtMessage; }

    // "Code 1 : contrôle introuvable"
    QString codeText() const;

    // False when the display itself failed, or Qt stopped: then no window,
    // not even a message, can be shown any more.
    bool canBeShownInAWindow() const;

private:
    Code m_code;
    QString m_object;
    QString m_operation;
    QString m_qtMessage;
};

// The exit status of a run that ended in a fatal error.
inline constexpr int FatalErrorExitStatus = 1;

// Tells the user what failed, on standard error and in a modal message, then
// ends the program with FatalErrorExitStatus by ending the event loop, for an
// error that leaves a handler. Where no window can be shown any more, it goes
// on as exitWithFatalError() and does not return.
void reportFatalError(const ProgramError &error);

// Tells the user what failed, and ends the process with FatalErrorExitStatus
// at once: nothing of Qt's runs any more, not even its clean-up. For failures
// of the display, where Qt can show nothing: on standard error, and on
// Windows, whose users never see it, in a message box of Windows' own too.
[[noreturn]] void exitWithFatalError(const ProgramError &error);

// Writes `text` to standard error in the encoding of the user's locale (a
// character that it lacks becomes its nearest likeness), or in UTF-8 where the
// locale names no encoding beyond ASCII.
void writeToStandardError(const QString &text);

#endif
