// SPDX-License-Identifier: MIT
#include "programerror.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

// Turns a ProgramError into French text and ends the program with it. The report goes to standard
// error first, then, if a window can still be shown, into a modal message, after which the event
// loop is told to exit. Otherwise the process stops at once.
QString codeMeaning(ProgramError::Code code)
{
    switch (code) {
    case ProgramError::Code::ControlNotFound:
        return QStringLiteral("contrôle introuvable");
    case ProgramError::Code::NoScreen:
        return QStringLiteral("aucun écran disponible");
    case ProgramError::Code::CloseRefused:
        return QStringLiteral("fermeture refusée");
    case ProgramError::Code::NoDisplay:
        return QStringLiteral("aucun affichage n’a pu être ouvert");
    case ProgramError::Code::UnsupportedColourDepth:
        return QStringLiteral("profondeur de couleur non prise en charge");
    case ProgramError::Code::DisplayLost:
        return QStringLiteral("connexion à l’affichage rompue");
    case ProgramError::Code::QtFailure:
        return QStringLiteral("erreur fatale de Qt");
    case ProgramError::Code::Unexpected:
        // Shares the text below with any value outside the enumeration.
        break;
    }
    return QStringLiteral("erreur inattendue");
}

const QString Headline = QStringLiteral("Une erreur a interrompu le programme, qui va se fermer.");

QString details(const ProgramError &error)
{
    // One arg call fills all three places in a single pass, so a "%1" inside an object's name is
    // left as it is.
    return QStringLiteral("Objet : %1\nOpération : %2\n%3").arg(error.object(), error.operation(), error.codeText());
}

void writeToStandardError(const ProgramError &error)
{
    QString report = Headline + u'\n' + details(error) + u'\n';
    if (!error.qtMessage().isEmpty())
        report += QStringLiteral("Message de Qt : %1\n").arg(error.qtMessage().trimmed());
    std::fputs(report.toLocal8Bit().constData(), stderr);
    // std::_Exit may follow, and it need not flush open streams.
    std::fflush(stderr);
}

void showMessage(const ProgramError &error)
{
    QMessageBox message(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), Headline,
                        QMessageBox::Ok);
    message.setInformativeText(details(error));
    message.setObjectName(QStringLiteral("fatalError"));
    // Closing the message may leave no window open; that must not end the
    // program with a status of success first.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    message.exec();
}

} // namespace

// The base class is initialised before the members, so object and operation are read for what()
// before they are moved from.
ProgramError::ProgramError(Code code, QString object, QString operation, QString qtMessage)
    : std::runtime_error((object + QStringLiteral(": ") + operation).toStdString()),
      m_code(code),
      m_object(std::move(object)),
      m_operation(std::move(operation)),
      m_qtMessage(std::move(qtMessage))
{
}

QString ProgramError::codeText() const
{
    return QStringLiteral("Code %1 : %2").arg(int(m_code)).arg(codeMeaning(m_code));
}

// False for the codes where the display or Qt itself has failed, so that a message box could not
// be relied on. A new code counts as showable unless it is listed here.
bool ProgramError::canBeShownInAWindow() const
{
    switch (m_code) {
    case Code::NoDisplay:
    case Code::UnsupportedColourDepth:
    case Code::DisplayLost:
    case Code::QtFailure:
        return false;
    default:
        return true;
    }
}

void reportFatalError(const ProgramError &error)
{
    writeToStandardError(error);
    // The cast also fails when there is no application object yet, or one without widgets; a
    // QMessageBox needs a QApplication.
    if (!error.canBeShownInAWindow() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        std::_Exit(FatalErrorExitStatus); // nothing of Qt's may run any more, not even its clean-up
    showMessage(error);
    // Only asks the event loop to end: control returns to the caller, which must unwind back to
    // that loop.
    QCoreApplication::exit(FatalErrorExitStatus);
}
