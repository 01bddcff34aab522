// SPDX-License-Identifier: MIT
#include "fatalerror.h"

#include "programerror.h"

#include <QApplication>
#include <QMessageBox>

void reportFatalError(const ProgramError &error)
{
    QMessageBox message(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("Une erreur a interrompu le programme, qui va se fermer."),
                        QMessageBox::Ok);
    message.setInformativeText(QStringLiteral("Objet : %1\nOpération : %2\n%3")
                                   .arg(error.object(), error.operation(), error.codeText()));
    message.setObjectName(QStringLiteral("fatalError"));
    // Closing the message may leave no window open; that must not end the
    // program with a status of success first.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    message.exec();
    QCoreApplication::exit(FatalErrorExitStatus);
}
