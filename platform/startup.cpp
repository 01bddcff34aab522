// SPDX-License-Identifier: MIT
#include "startup.h"

#include "closeondestroy.h"
#include "enterpressesbutton.h"
#include "identity.h"
#include "programerror.h"
#include "substitutefaces.h"

#include <QApplication>
#include <QList>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringView>
#include <QStyleFactory>
#include <QTranslator>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// X gives no window a side beyond 32767 pixels (its coordinates are 16-bit):
// Qt would cut a larger window down to that, and no longer centre it.
constexpr int LargestWindowSide = 32767;

// The window's text is drawn at its own size times the factor. Below half,
// the letters of its smallest text (8.25 pt, 11 pixels at 1) run together:
// at 0.4 they can still be made out, at 0.3 no longer.
constexpr double SmallestTextFactor = 0.5;

// How far a factor may scale what it scales, with the factor that the
// variables read earlier already apply.
struct FactorRange
{
    double smallest;
    double largest;

    bool holds(double factor) const { return factor >= smallest && factor <= largest; }
    FactorRange within(double applied) const { return {smallest / applied, largest / applied}; }
    FactorRange times(double unit) const { return {smallest * unit, largest * unit}; }

    // "de 1 à 85,33", rounded inwards so that both ends hold.
    QString inFrench() const
    {
        QLocale french(QLocale::French, QLocale::France);
        french.setNumberOptions(QLocale::OmitGroupSeparator);
        return QStringLiteral("de %1 à %2")
            .arg(french.toString(std::ceil(smallest * 100) / 100, 'g', 12),
                 french.toString(std::floor(largest * 100) / 100, 'g', 12));
    }
};

// The window's size in device pixels: from where its text can still be
// read, or, before Qt 6.8, from its own size (Qt 6.4 lays a window scaled
// below 1 out at its full size and cuts it to the smaller one: the text and
// the boxes are cut off; Qt 6.8 draws it whole), up to what X allows.
FactorRange windowFactors()
{
    const double smallest = QLibraryInfo::version() < QVersionNumber(6, 8) ? 1.0 : SmallestTextFactor;
    return {smallest, double(LargestWindowSide) / std::max(Identity::FormWidth, Identity::FormHeight)};
}

std::optional<double> factorIn(QStringView text, const FactorRange &range)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || !range.holds(value))
        return std::nullopt;
    return value;
}

// "1.5", or per screen "2;1" or "HDMI-1=2;DP-1=1"; a last ';' may end it.
bool isScreenFactorList(QStringView text, const FactorRange &range)
{
    const QList<QStringView> entries = text.split(u';', Qt::SkipEmptyParts);
    return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [&](QStringView entry) {
        return factorIn(entry.sliced(entry.lastIndexOf(u'=') + 1), range).has_value();
    });
}

// `expected` says in French what the variable must hold.
void setAsideUnless(const char *variable, const std::function<bool(QStringView)> &isValid, const QString &expected)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || isValid(value))
        return;
    qunsetenv(variable);
    writeToStandardError(QStringLiteral("Avertissement : %1 « %2 » n’est pas %3 ; la variable est ignorée.\n")
                             .arg(QLatin1String(variable), value, expected));
}

} // namespace

void Startup::ignoreBadScaleFactors()
{
    const FactorRange window = windowFactors();
    setAsideUnless(
        "QT_SCALE_FACTOR", [&](QStringView text) { return factorIn(text, window).has_value(); },
        QStringLiteral("un facteur d’échelle %1").arg(window.inFrench()));
    // Qt multiplies the factors of a screen by the one above.
    const double applied = factorIn(qEnvironmentVariable("QT_SCALE_FACTOR"), window).value_or(1.0);

    const FactorRange screen = window.within(applied);
    setAsideUnless(
        "QT_SCREEN_SCALE_FACTORS", [&](QStringView text) { return isScreenFactorList(text, screen); },
        QStringLiteral("une liste de facteurs d’échelle %1").arg(screen.inFrench()));

    // Qt reads a whole number of dots per inch, and ignores anything else; 96
    // is its size 1. Above 96 it scales the window as a screen's factor
    // would, below only its text.
    constexpr int UnitDpi = 96;
    bool isWholeNumber = false;
    if (qEnvironmentVariable("QT_FONT_DPI").toInt(&isWholeNumber, 0) != 0 && isWholeNumber) {
        const FactorRange dpi = FactorRange{SmallestTextFactor, screen.largest}.times(UnitDpi);
        setAsideUnless(
            "QT_FONT_DPI", [&](QStringView text) { return dpi.holds(text.toInt(nullptr, 0)); },
            QStringLiteral("une résolution %1 points par pouce")
                .arg(FactorRange{std::ceil(dpi.smallest), std::floor(dpi.largest)}.inFrench()));
    }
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
