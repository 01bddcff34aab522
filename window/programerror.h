// SPDX-License-Identifier: MIT
#ifndef PROGRAMERROR_H
#define PROGRAMERROR_H

#include <QString>

#include <stdexcept>

// A failed operation on the window, a control, the screen or the toolkit.
// Nothing in the program catches it but the event routing, which reports it
// and ends the program.
class ProgramError : public std::runtime_error
{
public:
    enum class Code {
        ControlNotFound = 1,
        NoScreen = 2,
        CloseRefused = 3,
        Unexpected = 99,
    };

    ProgramError(Code code, QString object, QString operation);

    Code code() const { return m_code; }
    QString object() const { return m_object; }
    QString operation() const { return m_operation; }

    // "Code 1 : contrôle introuvable"
    QString codeText() const;

private:
    Code m_code;
    QString m_object;
    QString m_operation;
};

#endif
