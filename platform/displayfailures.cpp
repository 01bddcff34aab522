// SPDX-License-Identifier: MIT
#include "displayfailures.h"

#include "programerror.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace {

// The fewest bits per pixel that Qt's raster drawing serves: 15 and 16 (high
// colour), 24 and 30 work; on 8-bit PseudoColor Qt draws nothing or crashes.
constexpr int MinimumColourDepth = 15;

QtMessageHandler qtsOwnHandler = nullptr;

// "Affichage X11 « :0 »", from the environment that Qt reads.
QString namedDisplays()
{
    QStringList names;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        names.append(QStringLiteral("X11 « %1 »").arg(qEnvironmentVariable("DISPLAY")));
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        names.append(QStringLiteral("Wayland « %1 »").arg(qEnvironmentVariable("WAYLAND_DISPLAY")));
    if (names.isEmpty())
        return QStringLiteral("Affichage (ni DISPLAY ni WAYLAND_DISPLAY n’est défini)");
    return QStringLiteral("Affichage ") + names.join(QStringLiteral(", "));
}

// Qt's xcb platform says this, then exits with 1, when the X server goes away
// or drops the program's connection.
bool isBrokenX11Connection(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // Before a platform runs, Qt's one fatal message is that none could
        // start; its warnings just before it have said why.
        if (QGuiApplication::platformName().isEmpty())
            exitWithFatalError(ProgramError(ProgramError::Code::NoDisplay, namedDisplays(),
                                            QStringLiteral("ouvrir l’affichage")));
        exitWithFatalError(ProgramError(ProgramError::Code::QtFailure, QStringLiteral("Qt"),
                                        QStringLiteral("poursuivre l’exécution"), message));
    }
    if (isBrokenX11Connection(type, message))
        exitWithFatalError(ProgramError(ProgramError::Code::DisplayLost, namedDisplays(),
                                        QStringLiteral("recevoir les événements de l’affichage"), message));
    qtsOwnHandler(type, context, message);
}

} // namespace

void DisplayFailures::reportInFrench()
{
    qtsOwnHandler = qInstallMessageHandler(handleQtMessage);
}

void DisplayFailures::refuseUnsupportedColourDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < MinimumColourDepth)
        exitWithFatalError(ProgramError(ProgramError::Code::UnsupportedColourDepth,
                                        QStringLiteral("Écran « %1 », %2 bits par pixel")
                                            .arg(screen->name())
                                            .arg(screen->depth()),
                                        QStringLiteral("afficher les couleurs de la fenêtre (au moins %1 bits)")
                                            .arg(MinimumColourDepth)));
}
