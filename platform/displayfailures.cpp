// SPDX-License-Identifier: MIT
#include "displayfailures.h"

#include "programerror.h"

#include <QGuiApplication>
#include <QScreen>
#include <QList>
#include <QStringList>

#include <utility>

namespace {

// The fewest bits per pixel that Qt's raster drawing serves: 15 and 16 (high
// colour), 24 and 30 work; on 8-bit PseudoColor Qt draws nothing or crashes.
constexpr int MinimumColourDepth = 15;

QtMessageHandler qtsOwnHandler = nullptr;

// Qt's messages from before a platform runs: each platform that fails to
// start says why, in English, before Qt's fatal message. They are held back
// until a platform runs, and passed on then; if none does, the reasons go
// into the French report instead.
struct HeldMessage
{
    QtMsgType type;
    QString category;
    QString text;
};
QList<HeldMessage> heldMessages;
bool holding = true;

// Qt's plugin loader sums up each platform that failed as "Could not load
// the Qt platform plugin … even though it was found", which misleads: the
// plugin was loaded, and the reason is the message before it.
bool isPluginLoadersSummary(const HeldMessage &message)
{
    return message.category == QLatin1String("qt.qpa.plugin");
}

// The reasons Qt gave, one a line, as Qt writes them.
QString heldReasons()
{
    QStringList lines;
    for (const HeldMessage &message : heldMessages) {
        if (isPluginLoadersSummary(message))
            continue;
        const bool named = !message.category.isEmpty() && message.category != QLatin1String("default");
        lines.append(named ? message.category + QStringLiteral(": ") + message.text : message.text);
    }
    return lines.join(u'\n');
}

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
                                            QStringLiteral("ouvrir l’affichage"), heldReasons()));
        exitWithFatalError(ProgramError(ProgramError::Code::QtFailure, QStringLiteral("Qt"),
                                        QStringLiteral("poursuivre l’exécution"), message));
    }
    if (isBrokenX11Connection(type, message))
        exitWithFatalError(ProgramError(ProgramError::Code::DisplayLost, namedDisplays(),
                                        QStringLiteral("recevoir les événements de l’affichage"), message));
    if (holding) {
        heldMessages.append({type, QString::fromLatin1(context.category ? context.category : ""), message});
        return;
    }
    qtsOwnHandler(type, context, message);
}

} // namespace

void DisplayFailures::reportInFrench()
{
    qtsOwnHandler = qInstallMessageHandler(handleQtMessage);
}

void DisplayFailures::passOnHeldMessages()
{
    holding = false;
    for (const HeldMessage &message : std::as_const(heldMessages)) {
        const QByteArray category = message.category.toLatin1();
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        qtsOwnHandler(message.type, context, message.text);
    }
    heldMessages.clear();
}

void DisplayFailures::refuseUnsupportedColourDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < MinimumColourDepth)
        exitWithFatalError(ProgramError(
            ProgramError::Code::UnsupportedColourDepth,
            QStringLiteral("Écran « %1 », %2 bits par pixel").arg(screen->name()).arg(screen->depth()),
            QStringLiteral("afficher les couleurs de la fenêtre (au moins %1 bits)").arg(MinimumColourDepth)));
}
