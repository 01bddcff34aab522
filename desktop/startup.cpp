// SPDX-License-Identifier: MIT
#include "startup.h"

#include "closeondestroy.h"
#include "enterpressesbutton.h"
#include "identity.h"
#include "substitutefaces.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdlib>

void Startup::preferX11()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // Qt reads this before it looks at -platform, which overrides it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland;xcb" : "xcb;wayland");
#endif
}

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
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::_Exit(status);
}
