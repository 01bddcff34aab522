// SPDX-License-Identifier: MIT
#include "programerror.h"

#include "identity.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>

#include <thread>
#endif

#ifdef Q_OS_UNIX
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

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
    case ProgramError::Code::NoDisplay:
        return QStringLiteral("aucun affichage n’a pu être ouvert");
    case ProgramError::Code::UnsupportedColourDepth:
        return QStringLiteral("profondeur de couleur non prise en charge");
    case ProgramError::Code::DisplayLost:
        return QStringLiteral("connexion à l’affichage rompue");
    case ProgramError::Code::QtFailure:
        return QStringLiteral("erreur fatale de Qt");
    case ProgramError::Code::NoPlatformPlugin:
        return QStringLiteral("module d’affichage de Qt absent ou inutilisable");
    case ProgramError::Code::Unexpected:
        break;
    }
    return QStringLiteral("erreur inattendue");
}

const QString Headline = QStringLiteral("Une erreur a interrompu le programme, qui va se fermer.");

QString details(const ProgramError &error)
{
    // One arg() call fills the three places in a single pass, so a "%2" inside an object's name
    // stays as it is.
    return QStringLiteral("Objet : %1\nOpération : %2\n%3").arg(error.object(), error.operation(), error.codeText());
}

void writeReport(const ProgramError &error)
{
    QString report = Headline + u'\n' + details(error) + u'\n';
    const QStringList qtSaid = error.qtMessage().trimmed().split(u'\n', Qt::SkipEmptyParts);
    if (qtSaid.size() == 1)
        report += QStringLiteral("Message de Qt : %1\n").arg(qtSaid.first().trimmed());
    else if (qtSaid.size() > 1)
        report += QStringLiteral("Messages de Qt :\n  %1\n").arg(qtSaid.join(QStringLiteral("\n  ")));
    writeToStandardError(report);
}

// `utf8` in the encoding that the environment's locale (LC_ALL, LC_CTYPE,
// LANG) names, whatever the process's own locale is; empty where that is
// UTF-8, plain ASCII or unknown. Qt itself takes every Unix locale for UTF-8.
QByteArray inLocaleEncoding(const QByteArray &utf8)
{
#ifndef Q_OS_UNIX
    // Elsewhere (Windows) the report stays in UTF-8.
    Q_UNUSED(utf8);
    return {};
#else
    const locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (!user)
        return {};
    const QByteArray codeset = nl_langinfo_l(CODESET, user);
    QByteArray converted;
    if (codeset != "UTF-8" && codeset != "ANSI_X3.4-1968") {
        // Transliteration follows the thread's locale: the user's, for the time of it.
        const locale_t previous = uselocale(user);
        const iconv_t converter = iconv_open((codeset + "//TRANSLIT").constData(), "UTF-8");
        if (converter != iconv_t(-1)) {
            QByteArray input = utf8;
            converted.resize(input.size() * 4 + 16);
            char *in = input.data();
            char *out = converted.data();
            std::size_t inLeft = input.size();
            std::size_t outLeft = converted.size();
            if (iconv(converter, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
                converted.clear();
            else
                converted.truncate(converted.size() - int(outLeft));
            iconv_close(converter);
        }
        uselocale(previous);
    }
    freelocale(user);
    return converted;
#endif
}

#ifdef Q_OS_WIN
// Windows' own message box, for when Qt can show none. It runs in a thread of
// its own, whose message queue holds no window of Qt's: nothing of Qt's is
// called while the box waits for "OK".
void showWindowsMessage(const ProgramError &error)
{
    const std::wstring title = QString::fromUtf8(Identity::Title).toStdWString();
    const std::wstring text = (Headline + QStringLiteral("\n\n") + details(error)).toStdWString();
    std::thread([&] {
        MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }).join();
}
#endif

void showMessage(const ProgramError &error)
{
    QMessageBox message(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), Headline, QMessageBox::Ok);
    message.setInformativeText(details(error));
    message.setObjectName(QStringLiteral("fatalError"));
    // Closing the message may leave no window open; that must not end the
    // program with a status of success first.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    message.exec();
}

} // namespace

// The base is initialised before the members, so what() is built from `object` and `operation`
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

bool ProgramError::canBeShownInAWindow() const
{
    switch (m_code) {
    case Code::NoDisplay:
    case Code::UnsupportedColourDepth:
    case Code::DisplayLost:
    case Code::QtFailure:
    case Code::NoPlatformPlugin:
        return false;
    default:
        return true;
    }
}

void reportFatalError(const ProgramError &error)
{
    // A message box needs a QApplication: with none yet, or a mere QCoreApplication, the cast
    // gives null and the process ends here.
    if (!error.canBeShownInAWindow() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        exitWithFatalError(error);
    // Written first, so the report is out while the message waits for the user.
    writeReport(error);
    showMessage(error);
    // Returns to the caller; the status becomes the result of the event loop's exec().
    QCoreApplication::exit(FatalErrorExitStatus);
}

void exitWithFatalError(const ProgramError &error)
{
    writeReport(error);
#ifdef Q_OS_WIN
    showWindowsMessage(error);
#endif
    std::_Exit(FatalErrorExitStatus); // nothing of Qt's may run any more, not even its clean-up
}

void writeToStandardError(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray converted = inLocaleEncoding(utf8);
    const QByteArray &bytes = converted.isEmpty() ? utf8 : converted;
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    // std::_Exit() may follow, and it need not flush streams.
    std::fflush(stderr);
}
