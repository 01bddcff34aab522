// SPDX-License-Identifier: MIT
#include "startup.h"

#include "closeondestroy.h"
#include "enterpressesbutton.h"
#include "identity.h"
#include "programerror.h"
#include "substitutefaces.h"

#include <QApplication>
#include <QList>
#include <QStringView>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The conversion follows the C locale whatever the user's language, so "1.5" passes and "1,5"
// fails. It also accepts "inf" and "nan", hence the finite test.
bool isPositiveNumber(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0;
}

// "1.5", or per screen "2;1" or "HDMI-1=2;DP-1=1"; a last ';' may end it.
bool isScreenFactorList(QStringView text)
{
    const QList<QStringView> entries = text.split(u';', Qt::SkipEmptyParts);
    return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [](QStringView entry) {
        // Without '=' lastIndexOf gives -1, so the slice starts at 0 and keeps the whole entry.
        // "HDMI-1=2" is tested as "2"; "HDMI-1=" leaves empty text, which fails the list.
        return isPositiveNumber(entry.sliced(entry.lastIndexOf(u'=') + 1));
    });
}

// `expected` says in French what the variable must hold.
void setAsideUnless(const char *variable, bool (*isValid)(QStringView), const QString &expected)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset or empty variable passes without a warning.
    if (value.isEmpty() || isValid(value))
        return;
    qunsetenv(variable);
    writeToStandardError(QStringLiteral("Avertissement : %1 « %2 » n’est pas %3 ; la variable est ignorée.\n")
                             .arg(QLatin1String(variable), value, expected));
}

} // namespace

void Startup::ignoreBadScaleFactors()
{
    setAsideUnless("QT_SCALE_FACTOR", isPositiveNumber, QStringLiteral("un facteur d’échelle positif"));
    setAsideUnless("QT_SCREEN_SCALE_FACTORS", isScreenFactorList,
                   QStringLiteral("une liste de facteurs d’échelle positifs"));
}

void Startup::preferX11()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // Qt tries the listed platforms from left to right, so the second name is the fallback when
    // the first cannot start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;xcb" : "xcb;wayland");
#endif
}

// Needs the application object: the translator and the event filters below become its children and
// go with it.
void Startup::prepareApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("numaleat"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(Identity::DisplayVersion));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(Identity::Title));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(Identity::AppId));

    const QLocale french(QLocale::French, QLocale::France);
    QLocale::setDefault(french);
    // Qt's own texts (a box's context menu, the buttons of a message) in French.
    auto *qtTexts = new QTranslator(qApp);
    // The locale is matched to a file such as qtbase_fr.qm in Qt's translations directory. If none
    // loads, Qt's own texts stay untranslated and start-up goes on.
    if (qtTexts->load(french, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);

    // The same look on every desktop: the layout's colours are palette colours,
    // which Fusion honours.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    SubstituteFaces::install();

    EnterPressesButton::install();
    CloseOnDestroy::install();
}

void Startup::endNowOnWayland(int status)
{
    // This is the platform actually running, not the one asked for: after a fallback from Wayland
    // to xcb the function simply returns. The prefix test also matches names such as
    // "wayland-egl".
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::_Exit(status);
}
