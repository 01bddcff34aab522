// SPDX-License-Identifier: MIT
#include "programerror.h"

namespace {

QString codeMeaning(ProgramError::Code code)
{
    switch (code) {
    case ProgramError::Code::ControlNotFound:
        return QStringLiteral("contrôle introuvable");
    case ProgramError::Code::NoScreen:
        return QStringLiteral("aucun écran disponible");
    case ProgramError::Code::CloseRefused:
        return QStringLiteral("fermeture refusée");
    case ProgramError::Code::Unexpected:
        break;
    }
    return QStringLiteral("erreur inattendue");
}

} // namespace

ProgramError::ProgramError(Code code, QString object, QString operation)
    : std::runtime_error((object + QStringLiteral(": ") + operation).toStdString()),
      m_code(code),
      m_object(std::move(object)),
      m_operation(std::move(operation))
{
}

QString ProgramError::codeText() const
{
    return QStringLiteral("Code %1 : %2").arg(int(m_code)).arg(codeMeaning(m_code));
}
