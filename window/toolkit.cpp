// SPDX-License-Identifier: MIT
#include "toolkit.h"

#include "identity.h"
#include "numaleat.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

void Toolkit::prepareApplication()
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

    // The layout names the Windows faces; these stand in for them.
    QFont::insertSubstitutions(QStringLiteral("Bookman Old Style"), {QStringLiteral("URW Bookman")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
}

void Toolkit::start(const std::shared_ptr<NumAleat> &window)
{
    QTimer::singleShot(0, window.get(), [window = std::weak_ptr(window)] {
        const std::shared_ptr<NumAleat> loading = window.lock();
        if (loading && loading->load())
            loading->show();
    });
}

int Toolkit::run(int &argc, char **argv)
{
    QApplication application(argc, argv);
    prepareApplication();

    const std::shared_ptr<NumAleat> window = NumAleat::create(); // the toolkit's own hold
    Global::NumAleat = window;
    start(window);
    const int status = QApplication::exec();
    Global::NumAleat.reset(); // the window must go before the application does
    return status;
}
