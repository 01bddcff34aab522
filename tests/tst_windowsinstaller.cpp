// SPDX-License-Identifier: MIT
// The Windows installer and uninstaller as a Windows user meets them, under
// Wine in a real X server (Xvfb), in a Wine prefix of the test's own whose
// Windows speaks the language given by NUMALEAT_WINE_LOCALE (French by
// default; CTest runs the test once with a French and once with an English
// Windows). Every page and message is read through Windows itself (the tool
// windowsdesktop.exe, built with MinGW-w64), clicked with real mouse events
// (xdotool) and photographed (ImageMagick) into the build folder: a first
// installation through every page, which ends by starting the program from
// the last page; what it installed and where it says so; an upgrade
// cancelled, refused while the program is open, failed; an upgrade that
// replaces the installed copy; silent upgrades killed at every step of their
// work; the uninstallation, refused while the program is open, and the
// prefix's registry and files after it, against those before the first
// installation; every text shown French. Each function starts from the copy
// installed or from none, as it needs, whichever ran before it: it can run
// alone. Skipped when there is no Windows build (./setup.sh windows).
#include "windowlayout.h"
#include "windowsdesktop.h"
#include "windowsinstallation.h"
#include "windowsresources.h"
#include "wineprefix.h"
#include "xsession.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/prctl.h>

#include <locale.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString VendorKey = QStringLiteral("HKLM\\Software\\NumAleat");
// Where the installer writes the new files before they take the old ones' place.
const QString StagingFolder = InstallDir + QStringLiteral("\\~installation");
const QString SetupCaption = QStringLiteral("Installation de ") + Caption;
const QString UninstallCaption = QStringLiteral("Désinstallation de ") + Caption;
// The date given to the installed files, so that any file written again shows.
const QDateTime Marked = QDateTime(QDate(2001, 1, 1), QTime(12, 0), QTimeZone::utc());
// The steps at which a silent upgrade is killed, in milliseconds from its
// start: the upgrade takes under a second alone, and the moments when the new
// files' folder is the copy in use a few hundredths of it.
constexpr int KillStep = 50;

// Words of the English installer (NSIS's English texts, CPack's own
// questions, Windows' English buttons) that no French text holds.
const QRegularExpression English(QStringLiteral(
    "\\b(Setup|Install|Installing|Uninstall|Uninstalling|Next|Back|Cancel|Close|Browse|Finish|Completed?|"
    "Welcome|Choose|[Ff]older|Space|required|available|Click|Show|details|the|to|is|Yes|No|Retry|"
    "Ignore|Abort|already|installed|failed|Please|wait|Run|Launch|Remove|Error|Nullsoft)\\b"));

// A file held open by a Windows program (windowsdesktop.exe hold), as an
// antivirus or a backup may hold one, for as long as this lives.
class HeldFile
{
public:
    HeldFile(const QString &wine, const QProcessEnvironment &environment, const QString &file)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(wine, {Tool, QStringLiteral("hold"), file});
        QElapsedTimer waiting;
        waiting.start();
        while (!m_held && m_process.waitForReadyRead(StartTimeout) && !waiting.hasExpired(StartTimeout))
            m_held = m_process.readAllStandardOutput().contains("held\n");
    }

    ~HeldFile()
    {
        m_process.closeWriteChannel(); // lets the file go
        if (!m_process.waitForFinished(Timeout)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool isHeld() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

// Windows' own folder picker, which the installer opens for "Parcourir...":
// the tree of folders is its control 14145.
bool isFolderPicker(const Window &window)
{
    return window.control(14145) != nullptr;
}

// The version block's lines that matter, as windres writes them.
QString versionValue(const QString &rc, const QString &name)
{
    return QRegularExpression(QStringLiteral("VALUE \"%1\", L?\"([^\"]*)\"").arg(name)).match(rc).captured(1);
}

// The manifest of a program file, from windres's script of its resources.
QString manifestOf(const QString &rc)
{
    const qsizetype start = rc.indexOf(QStringLiteral("1 24 /* RT_MANIFEST */"));
    if (start < 0)
        return {};
    const qsizetype begin = rc.indexOf(QStringLiteral("BEGIN"), start);
    const qsizetype end = rc.indexOf(QStringLiteral("\nEND"), begin);
    QString xml;
    const QRegularExpression quoted(QStringLiteral("^\\s*\"(.*)\"\\s*$"));
    for (const QString &line : rc.mid(begin + 5, end - begin - 5).split(u'\n')) {
        const QRegularExpressionMatch match = quoted.match(line);
        if (match.hasMatch())
            xml += match.captured(1)
                       .replace(QStringLiteral("\"\""), QStringLiteral("\""))
                       .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    }
    return xml;
}

} // namespace

class TestWindowsInstaller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_locale = qEnvironmentVariable("NUMALEAT_WINE_LOCALE", QStringLiteral("fr_FR.UTF-8"));
        // CTest runs the test once for each language: a skip says which run it ends.
        const QString run = QStringLiteral("The run under a Windows in %1: ").arg(m_locale);
        if (!QFile::exists(Installer))
            QSKIP(qPrintable(
                run
                + QStringLiteral("no Windows build: %1 is not there. ./setup.sh windows makes it.").arg(Installer)));
        if (!m_prefix.hasWine())
            QSKIP(qPrintable(run + QStringLiteral("no Wine (Debian's wine64): ./setup.sh windows installs it.")));
        if (!QFile::exists(Tool))
            QSKIP(qPrintable(run
                             + QStringLiteral("no windowsdesktop.exe: the MinGW-w64 C compiler that builds it was "
                                              "not found (./setup.sh windows installs it).")));
        m_language = m_locale.left(2);
        const QString windowsLocale = m_locale.left(5).replace(u'_', u'-');
        // Wine names files in the locale's character set: without that
        // locale on this machine, C.UTF-8 gives the same English Windows.
        if (locale_t available = newlocale(LC_ALL_MASK, qPrintable(m_locale), locale_t(0))) {
            freelocale(available);
        } else if (m_locale.startsWith(QStringLiteral("en_US"))) {
            qInfo("%s is not among this machine's locales: C.UTF-8, which Wine takes for en-US", qPrintable(m_locale));
            m_locale = QStringLiteral("C.UTF-8");
        } else {
            QSKIP(qPrintable(run + QStringLiteral("the locale %1 is not installed.").arg(m_locale)));
        }
        m_shots = QStringLiteral(TEST_OUTPUT_DIR "/windowsinstaller-") + m_language;
        QDir(m_shots).removeRecursively();
        QVERIFY(QDir().mkpath(m_shots));

        QVERIFY(m_prefix.isValid());
        QVERIFY(m_scratch.isValid());
        // The language of this Windows: Wine takes it from the locale.
        m_prefix.setVariable(QStringLiteral("LC_ALL"), m_locale);
        m_prefix.setVariable(QStringLiteral("LANG"), m_locale);
        m_prefix.setVariable(QStringLiteral("LANGUAGE"), windowsLocale.left(2));

        m_server = std::make_unique<XServer>(QSize(1024, 768));
        QVERIFY(m_server->isRunning());
        m_prefix.startServer();
        QVERIFY(m_prefix.setLikeWindows(*m_server));
        // This Windows is the one asked for.
        const Result international =
            wine({QStringLiteral("reg"), QStringLiteral("query"), QStringLiteral("HKCU\\Control Panel\\International"),
                  QStringLiteral("/v"), QStringLiteral("LocaleName")});
        QVERIFY2(international.output.contains(windowsLocale), qPrintable(international.output));
        qInfo("a Wine prefix whose Windows is %s", qPrintable(windowsLocale));

        // The version as the program file writes it, which every text of the
        // installer must write the same way: from the program file of the zip.
        QProcess unzip;
        unzip.setWorkingDirectory(m_scratch.path());
        unzip.start(QStringLiteral("cmake"), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("xf"), Zip});
        QVERIFY(unzip.waitForFinished(Timeout) && unzip.exitCode() == 0);
        QVERIFY(readProgramVersion(m_scratch.filePath(QStringLiteral(NUMALEAT_WINDOWS_PACKAGE "/numaleat.exe"))));
        m_branding = Caption + QStringLiteral(", version ") + m_programVersion;
        qInfo("the program's version: %s (%s)", qPrintable(m_programVersion), qPrintable(m_programFileVersion));

        m_before = snapshot();
        QVERIFY(!m_before.registry.isEmpty());
        QVERIFY(!m_before.files.isEmpty());
    }

    void cleanupTestCase()
    {
        if (m_prefix.hasWine() && m_prefix.isValid())
            m_prefix.stopServer();
    }

    // The first installation, through every page: the welcome page, the
    // folder (and Windows' own folder picker), the last page with its box
    // "Lancer 6 Numéros sur 49", checked, which starts the program.
    void firstInstallationThroughEveryPage()
    {
        QVERIFY(uninstalled());
        Program installer(*m_server, m_wine, wineEnvironment(), {Installer}, false);
        const Window welcome = waitForPage(
            SetupCaption, QStringLiteral("Bienvenue dans le programme d'installation de ") + Caption, &installer);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(welcome.text(1202),
                 QStringLiteral("Ce programme va installer %1, version %2, sur votre ordinateur.\r\n"
                                "\r\nCliquez sur Suivant pour continuer.")
                     .arg(Caption, m_programVersion));
        QCOMPARE(buttonTexts(welcome), QStringList({QStringLiteral("&Suivant >"), QStringLiteral("Annuler")}));
        photograph(welcome, QStringLiteral("01-bienvenue"));
        click(welcome, QStringLiteral("&Suivant >"));

        const Window folder =
            waitForPage(SetupCaption, QStringLiteral("Choisissez le dossier d'installation"), &installer);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(folder.text(1038), QStringLiteral("Choisissez le dossier dans lequel installer %1.").arg(Caption));
        QCOMPARE(folder.text(1019), InstallDir);
        QCOMPARE(folder.text(1020), QStringLiteral("Dossier d'installation"));
        QVERIFY2(folder.text(1023).startsWith(QStringLiteral("Espace requis : ")), qPrintable(folder.text(1023)));
        QVERIFY2(folder.text(1024).startsWith(QStringLiteral("Espace disponible : ")), qPrintable(folder.text(1024)));
        QCOMPARE(folder.text(1028), m_branding);
        QCOMPARE(buttonTexts(folder),
                 QStringList({QStringLiteral("&Installer"), QStringLiteral("< &Précédent"), QStringLiteral("Annuler"),
                              QStringLiteral("P&arcourir...")}));
        photograph(folder, QStringLiteral("02-dossier"));

        // Windows' folder picker, in Windows' own language: looked at, and closed.
        click(folder, QStringLiteral("P&arcourir..."));
        Desktop picker;
        QVERIFY(waitFor(
            [&] {
                picker = desktop();
                return std::any_of(picker.windows.begin(), picker.windows.end(), isFolderPicker);
            },
            StartTimeout));
        const Window pickerWindow = *std::find_if(picker.windows.begin(), picker.windows.end(), isFolderPicker);
        // The installer's own text in it is French; the rest is Windows'.
        QCOMPARE(pickerWindow.text(14146),
                 QStringLiteral("Sélectionnez le dossier d'installation pour %1 :").arg(Caption));
        qInfo("Windows' folder picker: %s", qPrintable(pickerWindow.texts().join(QStringLiteral(" | "))));
        photograph(pickerWindow, QStringLiteral("03-parcourir-windows"));
        QVERIFY(pickerWindow.control(2));
        m_server->click(pickerWindow.control(2)->rect.center());
        QVERIFY(waitFor([&] { return !desktop().windows.contains(pickerWindow); }, StartTimeout));

        click(waitForPage(SetupCaption, QStringLiteral("Choisissez le dossier d'installation"), &installer),
              QStringLiteral("&Installer"));
        const Window finish =
            waitForPage(SetupCaption, QStringLiteral("Fin de l'installation de ") + Caption, &installer);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(finish.text(1202),
                 QStringLiteral("%1 a été installé sur votre ordinateur.\r\n\r\n"
                                "Cliquez sur Fermer pour quitter le programme d'installation.")
                     .arg(Caption));
        const Control *run = finish.control(1203);
        QVERIFY(run);
        QCOMPARE(run->text, QStringLiteral("Lancer ") + Caption);
        QVERIFY(run->checked);
        photograph(finish, QStringLiteral("04-fin"));
        click(finish, QStringLiteral("&Fermer"));
        QCOMPARE(exitStatus(installer), 0);

        // The box started the program: its window, and "Quitter" ends it.
        QVERIFY(quitRunningProgram());
        markInstalledFiles();
    }

    // What the installation left: the folder, the one shortcut (no
    // "Uninstall"), the entry in the list of installed programs with the
    // version as the program writes it, and no other key.
    void installedShortcutAndEntry()
    {
        QVERIFY(installed());
        const Snapshot now = snapshot();
        QStringList menu;
        const QString menuFolder = unixPath(StartMenu).toLower();
        for (const QString &file : now.files - m_before.files)
            if (file.startsWith(menuFolder))
                menu.append(file.mid(menuFolder.size()));
        menu.sort();
        QCOMPARE(menu,
                 QStringList(
                     {QStringLiteral("/") + Caption.toLower(), QStringLiteral("/%1/%1.lnk").arg(Caption.toLower())}));
        QFile link(unixPath(Shortcut));
        QVERIFY(link.open(QIODevice::ReadOnly));
        const QByteArray shortcut = link.readAll();
        QVERIFY(shortcut.contains(ProgramFile.toLatin1()));
        // It starts the program in its folder.
        QVERIFY(
            shortcut.contains(QByteArray(reinterpret_cast<const char *>(InstallDir.utf16()), InstallDir.size() * 2)));

        const QMap<QString, QString> entry = registryValues(UninstallKey);
        qInfo("%s", qPrintable(QStringList(entry.keys()).join(u' ')));
        QCOMPARE(entry.value(QStringLiteral("DisplayName")), QStringLiteral("\"%1\"").arg(Caption));
        QCOMPARE(entry.value(QStringLiteral("DisplayVersion")), QStringLiteral("\"%1\"").arg(m_programVersion));
        QCOMPARE(entry.value(QStringLiteral("Publisher")), QStringLiteral("\"NumAleat\""));
        QCOMPARE(entry.value(QStringLiteral("InstallLocation")),
                 QStringLiteral("\"%1\"").arg(QString(InstallDir).replace(u'\\', QStringLiteral("\\\\"))));
        QCOMPARE(entry.value(QStringLiteral("UninstallString")),
                 QStringLiteral("\"\\\"%1\\\"\"").arg(QString(Uninstaller).replace(u'\\', QStringLiteral("\\\\"))));
        QCOMPARE(entry.value(QStringLiteral("QuietUninstallString")),
                 QStringLiteral("\"\\\"%1\\\" /S\"").arg(QString(Uninstaller).replace(u'\\', QStringLiteral("\\\\"))));
        QCOMPARE(entry.value(QStringLiteral("NoModify")), QStringLiteral("dword:00000001"));
        QCOMPARE(entry.value(QStringLiteral("NoRepair")), QStringLiteral("dword:00000001"));
        // The size of the program's folder, in kilobytes, within a kilobyte a file.
        bool ok = false;
        const int kilobytes = entry.value(QStringLiteral("EstimatedSize")).mid(6).toInt(&ok, 16);
        QVERIFY(ok);
        const InstalledState installed = installedState();
        qint64 bytes = 0;
        for (const auto &[size, time] : installed.files)
            bytes += size;
        qInfo("EstimatedSize %d kB, the folder's %lld files %lld bytes", kilobytes, qlonglong(installed.files.size()),
              qlonglong(bytes));
        QVERIFY(std::abs(kilobytes - bytes / 1024) <= installed.files.size());
        // No other key of the program's.
        QVERIFY(!registered(VendorKey));
        QStringList others;
        for (const QString &entry : now.registry - m_before.registry - registryEntriesUnder(now.registry, UninstallKey))
            if (!isWinesOwn(entry))
                others.append(entry);
        for (const QString &entry : std::as_const(others))
            qInfo("added: %s", qPrintable(entry));
        QCOMPARE(others, QStringList());
    }

    // The version, as the program file writes it, wherever the user reads
    // one: in the list of installed programs (above), on the pages (the
    // branding line and the welcome page), in the installer's and the
    // uninstaller's own version information; never written another way.
    void oneVersionInstallerVersionInformation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("installer") << Installer;
        QTest::newRow("uninstaller") << QStringLiteral("installed:") + Uninstaller;
    }

    void oneVersionInstallerVersionInformation()
    {
        QFETCH(QString, file);
        if (file.startsWith(QStringLiteral("installed:"))) {
            QVERIFY(installed());
            file = unixPath(file.mid(10));
        }
        const QString rc = windowsResources(file);
        QVERIFY2(!rc.isEmpty(), qPrintable(file));
        QVERIFY(rc.contains(QStringLiteral("FILEVERSION %1").arg(m_programFileVersion)));
        QVERIFY(rc.contains(QStringLiteral("PRODUCTVERSION %1").arg(m_programFileVersion)));
        // French (France), in the code page that NSIS gives its French texts.
        const QRegularExpressionMatch translation =
            QRegularExpression(QStringLiteral("VALUE \"Translation\", 0x40c, (\\d+)")).match(rc);
        QVERIFY(translation.hasMatch());
        QVERIFY(rc.contains(
            QStringLiteral("BLOCK \"040C%1\"").arg(translation.captured(1).toInt(), 4, 16, QLatin1Char('0')),
            Qt::CaseInsensitive));
        QCOMPARE(versionValue(rc, QStringLiteral("FileVersion")), m_programVersion);
        QCOMPARE(versionValue(rc, QStringLiteral("ProductVersion")), m_programVersion);
        // The program's description, as windres writes it.
        const QString description = QString(Caption).replace(u'é', QStringLiteral("\\351"));
        QCOMPARE(versionValue(rc, QStringLiteral("ProductName")), description);
        QCOMPARE(versionValue(rc, QStringLiteral("FileDescription")), description);
        QCOMPARE(versionValue(rc, QStringLiteral("CompanyName")), QStringLiteral("NumAleat"));
    }

    // The program file's application manifest, read back from the installed
    // file: Windows 10 and 11, per-monitor DPI awareness version 2 (with the
    // older per-monitor setting), the Common Controls of version 6.
    void programFileCarriesItsManifest()
    {
        QVERIFY(installed());
        const QString rc = windowsResources(unixPath(ProgramFile));
        const QString xml = manifestOf(rc);
        QVERIFY2(!xml.isEmpty(), "no manifest");
        QXmlStreamReader reader(xml);
        QStringList found;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString where = reader.namespaceUri().toString() + u' ' + reader.name().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == QStringLiteral("supportedOS"))
                found.append(where + u' ' + attributes.value(QStringLiteral("Id")).toString());
            else if (reader.name() == QStringLiteral("dpiAware") || reader.name() == QStringLiteral("dpiAwareness"))
                found.append(where + u' ' + reader.readElementText());
            else if (reader.name() == QStringLiteral("assemblyIdentity")
                     && attributes.value(QStringLiteral("name")) == QStringLiteral("Microsoft.Windows.Common-Controls"))
                found.append(where + u' ' + attributes.value(QStringLiteral("version")).toString() + u' '
                             + attributes.value(QStringLiteral("publicKeyToken")).toString() + u' '
                             + attributes.value(QStringLiteral("processorArchitecture")).toString());
            else if (reader.name() == QStringLiteral("requestedExecutionLevel"))
                found.append(where + u' ' + attributes.value(QStringLiteral("level")).toString());
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        qInfo("%s", qPrintable(found.join(QStringLiteral("; "))));
        QCOMPARE(found,
                 QStringList({
                     QStringLiteral("urn:schemas-microsoft-com:compatibility.v1 supportedOS "
                                    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
                     QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings dpiAware true/pm"),
                     QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings dpiAwareness "
                                    "PerMonitorV2"),
                     QStringLiteral("urn:schemas-microsoft-com:asm.v1 assemblyIdentity 6.0.0.0 "
                                    "6595b64144ccf1df *"),
                     QStringLiteral("urn:schemas-microsoft-com:asm.v3 requestedExecutionLevel asInvoker"),
                 }));
    }

    // Installing over the installed copy, then giving up before
    // "Installer": the page says what will happen, and nothing changes; the
    // program stays as it was, and starts. Once with the program open, where
    // "Installer" is refused with a message that has only "OK".
    void cancelledUpgradeChangesNothing_data()
    {
        QTest::addColumn<bool>("programOpen");
        QTest::newRow("Annuler on the welcome page") << false;
        QTest::newRow("Installer refused while the program is open, then Annuler") << true;
    }

    void cancelledUpgradeChangesNothing()
    {
        QFETCH(bool, programOpen);
        QVERIFY(installed());
        const InstalledState before = installedState();

        std::optional<Program> program;
        if (programOpen) {
            program.emplace(*m_server, m_wine, wineEnvironment(), QStringList{ProgramFile});
            QVERIFY(!program->window().isEmpty());
        }
        Program installer(*m_server, m_wine, wineEnvironment(), {Installer}, false);
        const Window welcome = waitForPage(
            SetupCaption, QStringLiteral("Bienvenue dans le programme d'installation de ") + Caption, &installer);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(
            welcome.text(1202),
            QStringLiteral("%1 est déjà installé sur cet ordinateur, dans %2. Ce programme va le remplacer par la "
                           "version %3.\r\n\r\nRien n'est changé tant que vous n'avez pas cliqué sur Installer : si "
                           "vous annulez, la version installée reste telle quelle. Si %1 est ouvert, fermez-le "
                           "d'abord.\r\n\r\nCliquez sur Installer pour démarrer l'installation.")
                .arg(Caption, InstallDir, m_programVersion));
        QCOMPARE(buttonTexts(welcome), QStringList({QStringLiteral("&Installer"), QStringLiteral("Annuler")}));
        if (programOpen) {
            click(welcome, QStringLiteral("&Installer"));
            const Window message = waitForMessage(SetupCaption);
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(message.text(0xffff),
                     QStringLiteral("%1 est ouvert. Fermez-le, puis cliquez de nouveau sur Installer.").arg(Caption));
            QCOMPARE(buttonTexts(message), QStringList({QStringLiteral("OK")}));
            photograph(message, QStringLiteral("06-mise-a-jour-programme-ouvert"));
            click(message, QStringLiteral("OK"));
            QVERIFY(waitFor([&] { return !desktop().messageBox(SetupCaption); }, StartTimeout));
            // Still on the welcome page, where it was.
            click(waitForPage(SetupCaption, welcome.text(1201)), QStringLiteral("Annuler"));
        } else {
            photograph(welcome, QStringLiteral("05-mise-a-jour-bienvenue"));
            click(welcome, QStringLiteral("Annuler"));
        }
        QCOMPARE(exitStatus(installer), 1); // cancelled by the user
        if (program) {
            QVERIFY(program->isRunning());
            quit(*program);
        }
        QCOMPARE(installedState(), before);
        QVERIFY(programStartsAndEnds());
    }

    // An upgrade that fails once it has started leaves the installed copy
    // whole, and working: a file of the new version cannot be written (held
    // open by another program), or the program is open (the check of a silent
    // installation). The message says so, with only "OK".
    void failedUpgradeKeepsTheInstalledCopy_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("silent");
        QTest::newRow("a new file held open, through the pages") << QStringLiteral("held") << false;
        QTest::newRow("a new file held open, silently") << QStringLiteral("held") << true;
        QTest::newRow("the program open, silently") << QStringLiteral("open") << true;
    }

    void failedUpgradeKeepsTheInstalledCopy()
    {
        QFETCH(QString, cause);
        QFETCH(bool, silent);
        QVERIFY(installed());
        const InstalledState before = installedState();

        std::optional<Program> program;
        std::optional<HeldFile> holder;
        // What the test put in the folder goes with it, whatever happens.
        const auto cleanUp = qScopeGuard([&] {
            holder.reset();
            QDir(unixPath(StagingFolder)).removeRecursively();
        });
        const QString held = StagingFolder + QStringLiteral("\\numaleat.exe");
        if (cause == QStringLiteral("held")) {
            QVERIFY(QDir().mkpath(unixPath(StagingFolder)));
            QVERIFY(QFile::copy(unixPath(ProgramFile), unixPath(held)));
            holder.emplace(m_wine, wineEnvironment(), held);
            QVERIFY(holder->isHeld());
        } else {
            program.emplace(*m_server, m_wine, wineEnvironment(), QStringList{ProgramFile});
            QVERIFY(!program->window().isEmpty());
        }

        if (silent) {
            const Result install = wine({Installer, QStringLiteral("/S")});
            QVERIFY2(install.status == 2,
                     qPrintable(QStringLiteral("status %1: %2").arg(install.status).arg(install.errors)));
        } else {
            Program installer(*m_server, m_wine, wineEnvironment(), {Installer}, false);
            click(waitForPage(SetupCaption, QStringLiteral("Bienvenue dans le programme d'installation de ") + Caption,
                              &installer),
                  QStringLiteral("&Installer"));
            const Window message = waitForMessage(SetupCaption);
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(message.text(0xffff),
                     QStringLiteral("Les fichiers de %1 n'ont pas pu être écrits dans %2. L'installation s'est arrêtée "
                                    "sans rien changer.")
                         .arg(Caption, InstallDir));
            QCOMPARE(buttonTexts(message), QStringList({QStringLiteral("OK")}));
            photograph(message, QStringLiteral("07-mise-a-jour-echec-message"));
            click(message, QStringLiteral("OK"));
            const Window stopped = waitForPage(SetupCaption, QStringLiteral("Installation interrompue"));
            QVERIFY(!QTest::currentTestFailed());
            QCOMPARE(stopped.text(1038), QStringLiteral("L'installation n'a pas été terminée."));
            click(stopped, QStringLiteral("P&lus d'infos"));
            const Window details = waitForDetails(SetupCaption);
            QVERIFY(!QTest::currentTestFailed());
            photograph(details, QStringLiteral("08-mise-a-jour-echec-page"));
            QCOMPARE(buttonTexts(details), QStringList({QStringLiteral("Annuler")}));
            click(details, QStringLiteral("Annuler"));
            QCOMPARE(exitStatus(installer), 2); // stopped by the installer
        }
        if (program) {
            QVERIFY(program->isRunning());
            quit(*program);
        }
        holder.reset();
        QDir(unixPath(StagingFolder)).removeRecursively();
        QCOMPARE(installedState(), before);
        QVERIFY(programStartsAndEnds());
    }

    // What an upgrade stopped half-way may leave: the list of installed
    // programs naming the whole copy in the new files' folder, the shortcut
    // still naming the program's folder. The next installation finishes the
    // upgrade; the uninstaller that the list names removes both copies.
    void stoppedUpgradeIsFinishedOrRemoved_data()
    {
        QTest::addColumn<bool>("uninstall");
        QTest::newRow("installed again") << false;
        QTest::newRow("uninstalled") << true;
    }

    void stoppedUpgradeIsFinishedOrRemoved()
    {
        QFETCH(bool, uninstall);
        QVERIFY(installed());
        const InstalledState before = installedState();
        for (const QString &file : before.files.keys()) {
            const QString copy = unixPath(StagingFolder) + u'/' + file;
            QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
            QVERIFY(QFile::copy(unixPath(InstallDir) + u'/' + file, copy));
        }
        const QString stagedUninstaller = StagingFolder + QStringLiteral("\\Uninstall.exe");
        for (const auto &[name, value] :
             {std::pair{QStringLiteral("UninstallString"), stagedUninstaller},
              std::pair{QStringLiteral("QuietUninstallString"), stagedUninstaller + QStringLiteral(" /S")},
              std::pair{QStringLiteral("DisplayIcon"), StagingFolder + QStringLiteral("\\numaleat.exe")},
              std::pair{QStringLiteral("InstallLocation"), StagingFolder}})
            QVERIFY(reg({QStringLiteral("add"), UninstallKey, QStringLiteral("/v"), name, QStringLiteral("/d"), value,
                         QStringLiteral("/f")}));

        if (uninstall) {
            const Result removed = wine({unixPath(stagedUninstaller), QStringLiteral("/S")});
            QVERIFY2(removed.status == 0, qPrintable(removed.errors));
            // The uninstaller goes on from a copy of itself: wait for its last step.
            QVERIFY(waitFor(
                [&] {
                    return !QFileInfo::exists(unixPath(InstallDir)) && !QFileInfo::exists(unixPath(Shortcut))
                        && !registered(UninstallKey);
                },
                StartTimeout));
            QVERIFY(waitFor([&] { return !desktop().running(QStringLiteral("Un.exe")); }, StartTimeout));
        }
        // Installed again, or the stopped upgrade finished: as a whole upgrade leaves it.
        const Result install = wine({Installer, QStringLiteral("/S")});
        QVERIFY2(install.status == 0, qPrintable(install.errors));
        const InstalledState after = installedState();
        QVERIFY(after.complete);
        QCOMPARE(after.files.keys(), before.files.keys());
        QCOMPARE(after.entry, before.entry);
        QVERIFY(!QFileInfo::exists(unixPath(StagingFolder)));
        QVERIFY(programStartsAndEnds());
        markInstalledFiles();
    }

    // Installing over the installed copy, through to the end: every file is
    // written again, the entry and the shortcut are the new version's, and
    // nothing is left of the work. The box unticked, the program does not start.
    void upgradeReplacesTheInstalledCopy()
    {
        QVERIFY(installed());
        markInstalledFiles();
        const InstalledState before = installedState();
        Program installer(*m_server, m_wine, wineEnvironment(), {Installer}, false);
        click(waitForPage(SetupCaption, QStringLiteral("Bienvenue dans le programme d'installation de ") + Caption,
                          &installer),
              QStringLiteral("&Installer"));
        const Window finish =
            waitForPage(SetupCaption, QStringLiteral("Fin de l'installation de ") + Caption, &installer);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(finish.control(1203));
        m_server->click(finish.control(1203)->rect.center());
        QVERIFY(waitFor(
            [&] {
                const Desktop now = desktop();
                const Window *page = now.page(SetupCaption, finish.text(1201));
                return page && page->control(1203) && !page->control(1203)->checked;
            },
            StartTimeout));
        click(finish, QStringLiteral("&Fermer"));
        QCOMPARE(exitStatus(installer), 0);
        QVERIFY(!desktop().running(QStringLiteral("numaleat.exe")));

        const InstalledState after = installedState();
        QVERIFY(after.complete);
        QCOMPARE(after.files.keys(), before.files.keys());
        for (auto file = after.files.cbegin(); file != after.files.cend(); ++file)
            QVERIFY2(file.value().second != Marked, qPrintable(file.key() + QStringLiteral(" was not written again")));
        QCOMPARE(after.entry, before.entry);
        QVERIFY(!QFileInfo::exists(unixPath(StagingFolder)));
        markInstalledFiles();
    }

    // A silent upgrade killed (SIGKILL) 0.05 s after its start, then 0.1 s, and
    // so on, each over what the one before left, until one finishes: after
    // every kill the list of installed programs and the shortcut name whole
    // copies, old or new, and the program the shortcut names starts and ends.
    void killedUpgradeLeavesAWholeCopy()
    {
        QVERIFY(installed());
        const InstalledState before = installedState();
        const QString zipped = m_scratch.filePath(QStringLiteral(NUMALEAT_WINDOWS_PACKAGE));
        int kills = 0;
        for (int delay = KillStep;; delay += KillStep) {
            QProcess installer;
            installer.setProcessEnvironment(wineEnvironment());
            installer.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
            installer.start(m_wine, {Installer, QStringLiteral("/S")});
            QVERIFY(installer.waitForStarted(StartTimeout));
            const bool finished = installer.waitForFinished(delay);
            if (!finished) {
                ::kill(pid_t(installer.processId()), SIGKILL);
                QVERIFY(installer.waitForFinished(StartTimeout));
                ++kills;
            }
            const QString when = finished ? QStringLiteral("not killed")
                                          : QStringLiteral("killed %1 s after its start").arg(delay / 1000.0);
            QString program;
            const QString problem = wholeCopiesNamed(zipped, before, &program);
            QVERIFY2(problem.isEmpty(), qPrintable(when + QStringLiteral(": ") + problem));
            qInfo("%s: the shortcut starts %s", qPrintable(when), qPrintable(program));
            {
                Program started(*m_server, m_wine, wineEnvironment(), {program});
                QVERIFY2(!started.window().isEmpty(), qPrintable(when + QStringLiteral(": no window")));
                m_server->screenshot()
                    .copy(started.geometry())
                    .save(m_shots
                          + QStringLiteral("/12-mise-a-jour-tuee-%1ms.png").arg(delay, 5, 10, QLatin1Char('0')));
                quit(started);
            }
            if (finished) {
                QCOMPARE(installer.exitCode(), 0);
                break;
            }
            QVERIFY2(delay < 120'000, "the upgrade never finished");
        }
        qInfo("killed %d times, every %.2f s, before one upgrade finished", kills, KillStep / 1000.0);
        QVERIFY(kills > 0);

        // The one that finished left the program as a whole upgrade does.
        const InstalledState after = installedState();
        QVERIFY(after.complete);
        QCOMPARE(after.files.keys(), before.files.keys());
        QCOMPARE(after.entry, before.entry);
        QVERIFY(!QFileInfo::exists(unixPath(StagingFolder)));
        markInstalledFiles();
    }

    // The uninstaller, as the list of installed programs starts it: refused
    // while the program is open, with a message that has only "OK"; then it
    // removes everything, and its details say so in French.
    void uninstallerThroughItsPages()
    {
        QVERIFY(installed());
        // What an upgrade killed half-way may leave, which the uninstaller
        // removes too: part of the new files' folder, and NSIS's own folder
        // in the temporary folder.
        const Result temporary = wine({QStringLiteral("cmd"), QStringLiteral("/c"), QStringLiteral("echo %TEMP%")});
        const QString leftPlugins = temporary.output.trimmed() + QStringLiteral("\\numaleat-installation");
        QVERIFY2(leftPlugins.startsWith(QStringLiteral("C:\\")), qPrintable(leftPlugins));
        for (const QString &folder : {StagingFolder, leftPlugins}) {
            QVERIFY(QDir().mkpath(unixPath(folder)));
            QVERIFY(QFile::copy(unixPath(ProgramFile), unixPath(folder + QStringLiteral("\\numaleat.exe"))));
        }

        Program program(*m_server, m_wine, wineEnvironment(), {ProgramFile});
        QVERIFY(!program.window().isEmpty());
        // The uninstaller goes on from a copy of itself in the temporary folder.
        const Result started = wine({Uninstaller});
        QVERIFY2(started.status == 0,
                 qPrintable(QStringLiteral("status %1: %2").arg(started.status).arg(started.errors)));
        const Window confirm = waitForPage(UninstallCaption, QStringLiteral("Désinstaller ") + Caption);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(confirm.text(1038), QStringLiteral("Supprimer %1 de votre ordinateur.").arg(Caption));
        QCOMPARE(confirm.text(1006),
                 QStringLiteral("Ce programme désinstallera %1 de votre ordinateur. Cliquez sur "
                                "Désinstaller pour démarrer la désinstallation.")
                     .arg(Caption));
        QCOMPARE(confirm.text(1029), QStringLiteral("Dossier :"));
        QCOMPARE(confirm.text(1000), InstallDir + u'\\');
        QCOMPARE(confirm.text(1028), m_branding);
        QCOMPARE(buttonTexts(confirm), QStringList({QStringLiteral("&Désinstaller"), QStringLiteral("Annuler")}));
        photograph(confirm, QStringLiteral("09-desinstallation"));

        click(confirm, QStringLiteral("&Désinstaller"));
        const Window message = waitForMessage(UninstallCaption);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(message.text(0xffff),
                 QStringLiteral("%1 est ouvert. Fermez-le, puis cliquez de nouveau sur Désinstaller.").arg(Caption));
        QCOMPARE(buttonTexts(message), QStringList({QStringLiteral("OK")}));
        photograph(message, QStringLiteral("10-desinstallation-programme-ouvert"));
        click(message, QStringLiteral("OK"));
        QVERIFY(waitFor([&] { return !desktop().messageBox(UninstallCaption); }, StartTimeout));
        QVERIFY(installedState().complete);
        // The uninstaller's window covers the program's: closed as from the task bar.
        closeProgramWindow();
        QCOMPARE(exitStatus(program), 0);

        click(waitForPage(UninstallCaption, QStringLiteral("Désinstaller ") + Caption),
              QStringLiteral("&Désinstaller"));
        const Window done = waitForPage(UninstallCaption, QStringLiteral("Désinstallation terminée"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(done.text(1038), QStringLiteral("La désinstallation s'est terminée avec succès."));
        click(done, QStringLiteral("P&lus d'infos"));
        const Window details = waitForDetails(UninstallCaption);
        QVERIFY(!QTest::currentTestFailed());
        QStringList lines;
        for (const Control &control : details.controls)
            lines += control.items;
        qInfo("details: %s", qPrintable(lines.join(QStringLiteral(" | "))));
        QVERIFY(lines.contains(QStringLiteral("Suppression : ") + ProgramFile));
        QVERIFY(lines.contains(QStringLiteral("Suppression du dossier : ") + InstallDir + u'\\'));
        QCOMPARE(lines.last(), QStringLiteral("Terminé"));
        photograph(details, QStringLiteral("11-desinstallation-terminee"));
        click(details, QStringLiteral("&Fermer"));
        // The uninstaller's copy ends.
        QVERIFY(waitFor([&] { return !desktop().running(QStringLiteral("Un.exe")); }, StartTimeout));
        compareWithBeforeTheInstallation();
    }

    // The uninstaller run silently, as the list of installed programs names
    // it for that, leaves nothing either.
    void silentUninstallLeavesNothing()
    {
        QVERIFY(installed());
        const QString quiet =
            registryString(registryValues(UninstallKey).value(QStringLiteral("QuietUninstallString")));
        QCOMPARE(quiet, QStringLiteral("\"%1\" /S").arg(Uninstaller));
        QVERIFY(uninstalled());
        compareWithBeforeTheInstallation();
    }

    // Each function looks at what it shows itself.
    void init() { m_seen.clear(); }

    // Every text shown, on every page and in every message, in both
    // languages of Windows, is French: none holds an English word of the
    // installers, and none writes the version otherwise than the program.
    void cleanup()
    {
        const QString dotted = m_programFileVersion.simplified().remove(u' ').replace(u',', u'.');
        QVERIFY(!dotted.isEmpty());
        QStringList english;
        // The names of files and folders (Windows' "Program Files", the
        // uninstaller's file) are not words of the texts.
        const QRegularExpression path(QStringLiteral("\"?[A-Z]:\\\\[^\"]*\"?"));
        for (const QString &text : std::as_const(m_seen))
            if (QString(text).remove(path).contains(English) || text.contains(dotted))
                english.append(text);
        for (const QString &text : std::as_const(english))
            qInfo("not French: %s", qPrintable(text));
        if (!m_seen.isEmpty())
            qInfo("%lld texts read", qlonglong(m_seen.size()));
        QCOMPARE(english, QStringList());
    }

private:
    using Result = WinePrefix::Result;

    // The prefix's registry and files, after an uninstallation, are those of
    // before the first installation, but for what Windows keeps itself: the
    // uninstaller's copy in the temporary folder, which Windows deletes at the
    // next start, and that deletion, pending in the registry.
    void compareWithBeforeTheInstallation()
    {
        const Snapshot after = snapshot();
        // The files whose deletion waits for the next start of Windows.
        QSet<QString> pending;
        const QString pendingValue = QStringLiteral("\"PendingFileRenameOperations\"=hex(7):");
        for (const QString &entry : after.registry)
            if (const qsizetype at = entry.indexOf(pendingValue); at >= 0) {
                const QByteArray utf16 =
                    QByteArray::fromHex(entry.mid(at + pendingValue.size()).remove(u',').toLatin1());
                const QString names =
                    QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16.constData()), utf16.size() / 2);
                for (QString name : names.split(u'\0', Qt::SkipEmptyParts))
                    pending.insert(unixPath(name.remove(QStringLiteral("\\??\\"))).toLower());
            }
        qInfo("deleted at the next start: %s", qPrintable(QStringList(pending.values()).join(u' ')));
        QStringList addedFiles = (after.files - m_before.files - pending).values();
        QStringList removedFiles = (m_before.files - after.files).values();
        addedFiles.sort();
        removedFiles.sort();
        for (const QString &file : std::as_const(addedFiles))
            qInfo("added: %s", qPrintable(file));
        for (const QString &file : std::as_const(removedFiles))
            qInfo("removed: %s", qPrintable(file));
        QCOMPARE(addedFiles, QStringList());
        QCOMPARE(removedFiles, QStringList());

        QStringList added;
        for (const QString &entry : after.registry - m_before.registry)
            if (!entry.contains(pendingValue) && !isWinesOwn(entry))
                added.append(entry);
        QStringList removed;
        for (const QString &entry : m_before.registry - after.registry)
            if (!isWinesOwn(entry))
                removed.append(entry);
        added.sort();
        removed.sort();
        for (const QString &entry : std::as_const(added))
            qInfo("added: %s", qPrintable(entry));
        for (const QString &entry : std::as_const(removed))
            qInfo("removed: %s", qPrintable(entry));
        QCOMPARE(added, QStringList());
        QCOMPARE(removed, QStringList());
        qInfo("%lld registry entries and %lld files and folders, as before the installation",
              qlonglong(after.registry.size()), qlonglong(after.files.size()));
    }

    // Each function starts from the copy installed, or from none, whichever
    // ran before it: installed silently where none is.
    bool installed()
    {
        if (installedState().complete)
            return true;
        const Result install = wine({Installer, QStringLiteral("/S")});
        if (install.status != 0) {
            qInfo("the silent installation: status %d: %s", install.status, qPrintable(install.errors));
            return false;
        }
        markInstalledFiles();
        return installedState().complete;
    }

    // Uninstalled silently where a copy is installed. The uninstaller goes on
    // from a copy of itself: done once that has ended.
    bool uninstalled()
    {
        if (!QFileInfo::exists(unixPath(InstallDir)) && !registered(UninstallKey))
            return true;
        const Result removed = wine({unixPath(Uninstaller), QStringLiteral("/S")});
        return removed.status == 0 && waitFor([&] {
                   return !QFileInfo::exists(unixPath(InstallDir)) && !QFileInfo::exists(unixPath(Shortcut))
                       && !registered(UninstallKey);
               })
            && waitFor([&] { return !desktop().running(QStringLiteral("Un.exe")); });
    }

    struct Snapshot
    {
        QSet<QString> registry;
        QSet<QString> files; // below drive_c, lower case, files and folders
    };

    // The program's folder (each file's size and time), the entry in the
    // list of installed programs and the shortcut.
    struct InstalledState
    {
        QMap<QString, std::pair<qint64, QDateTime>> files;
        QMap<QString, QString> entry;
        bool shortcut = false;
        bool complete = false;
        bool operator==(const InstalledState &other) const
        {
            return files == other.files && entry == other.entry && shortcut == other.shortcut
                && complete == other.complete;
        }
    };

    QProcessEnvironment wineEnvironment() const { return m_prefix.environmentOn(*m_server); }

    Result wine(const QStringList &arguments, int timeout = 120'000) const
    {
        return m_prefix.run(*m_server, arguments, timeout);
    }

    bool reg(const QStringList &arguments) const { return m_prefix.reg(*m_server, arguments); }
    bool registered(const QString &key) const { return m_prefix.registered(*m_server, key); }
    QMap<QString, QString> registryValues(const QString &key) const { return m_prefix.registryValues(*m_server, key); }

    // What Wine keeps for itself while programs run, and only until it
    // stops: the settings of the session (the mouse's), and a key for each
    // desktop that its display driver has open, there or not when a snapshot
    // is taken as the desktop's process runs or not; the count of the
    // service processes that Wine's service manager has started, one more
    // each time a service starts on demand, as it may while programs run
    // beside (the key itself stays compared); and its record of the
    // screen's monitor (the monitors' device interfaces), which Wine's setup
    // API writes again, in other letters, when the program's Qt (6.8) asks
    // it for the monitors' names as it starts. The display's keys under
    // both names of the control set: Wine 10 exports them under
    // ControlSet001 as well as CurrentControlSet, its link (Wine 8 under
    // the link only).
    static bool isWinesOwn(const QString &entry)
    {
        static const QRegularExpression display(
            QStringLiteral("^\\[HKEY_LOCAL_MACHINE\\\\System\\\\(ControlSet001|CurrentControlSet)\\\\Control\\\\"
                           "(Video\\\\\\{|DeviceClasses\\\\\\{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7\\})"),
            QRegularExpression::CaseInsensitiveOption);
        return entry.startsWith(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters"))
            || entry.startsWith(
                QStringLiteral("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ServiceCurrent] @=dword:"))
            || display.match(entry).hasMatch();
    }

    static QSet<QString> registryEntriesUnder(const QSet<QString> &entries, const QString &key)
    {
        const QString prefix =
            u'[' + QString(key).replace(QStringLiteral("HKLM"), QStringLiteral("HKEY_LOCAL_MACHINE"));
        QSet<QString> under;
        for (const QString &entry : entries)
            if (entry.startsWith(prefix, Qt::CaseInsensitive))
                under.insert(entry);
        return under;
    }

    // The whole registry of the prefix's machine and user, and every file and
    // folder of its drive C:.
    Snapshot snapshot() const
    {
        Snapshot snapshot;
        for (const char *root : {"HKLM", "HKCU"}) {
            const QSet<QString> entries = m_prefix.registryEntries(*m_server, QLatin1String(root));
            if (entries.isEmpty())
                return {};
            snapshot.registry += entries;
        }
        QDirIterator it(QDir(m_prefix.path()).filePath(QStringLiteral("drive_c")),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            snapshot.files.insert(it.next().toLower());
        return snapshot;
    }

    InstalledState installedState() const
    {
        InstalledState state;
        const QString folder = unixPath(InstallDir);
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            state.files.insert(QDir(folder).relativeFilePath(file.filePath()),
                               {file.size(), file.fileTime(QFileDevice::FileModificationTime).toUTC()});
        }
        state.entry = registryValues(UninstallKey);
        state.shortcut = QFileInfo::exists(unixPath(Shortcut));
        state.complete = state.shortcut && !state.entry.isEmpty()
            && state.files.contains(QStringLiteral("numaleat.exe"))
            && state.files.contains(QStringLiteral("Uninstall.exe"))
            && state.files.contains(QStringLiteral("platforms/qwindows.dll"));
        return state;
    }

    // The installed files get an old date: a file written again shows.
    void markInstalledFiles() const
    {
        QDirIterator it(unixPath(InstallDir), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(Marked, QFileDevice::FileModificationTime);
        }
    }

    // The program file's version as it writes it, and its four numbers.
    bool readProgramVersion(const QString &programFile)
    {
        const QString rc = windowsResources(programFile);
        m_programVersion = versionValue(rc, QStringLiteral("ProductVersion"));
        m_programFileVersion =
            QRegularExpression(QStringLiteral("FILEVERSION ([0-9, ]+)")).match(rc).captured(1).trimmed();
        return !m_programVersion.isEmpty() && !m_programFileVersion.isEmpty();
    }

    // What is on the Windows desktop now; every text it shows is kept for
    // the check of the language.
    Desktop desktop()
    {
        const Result listed = wine({Tool}, StartTimeout);
        const Desktop now = parseDesktop(listed.output);
        for (const Window &window : now.windows)
            if (!isFolderPicker(window) && !window.frame.className.startsWith(QStringLiteral("Qt")))
                for (const QString &text : window.texts())
                    if (!text.isEmpty())
                        m_seen.insert(text);
        return now;
    }

    // The page, once Windows shows it; `from`, the installer the test
    // started, is described if it does not come.
    Window waitForPage(const QString &caption, const QString &title, Program *from = nullptr)
    {
        Window found;
        Desktop now;
        const bool shown = waitFor(
            [&] {
                now = desktop();
                if (const Window *page = now.page(caption, title)) {
                    found = *page;
                    return true;
                }
                return false;
            },
            StartTimeout);
        if (!shown) {
            for (const Window &window : now.windows)
                qInfo("shown: %s", qPrintable(window.texts().join(QStringLiteral(" | "))));
            qInfo("running: %s", qPrintable(now.processes.join(u' ')));
            if (from)
                qInfo("the installer %s; its standard error: %s", from->isRunning() ? "runs" : "has ended",
                      qPrintable(from->standardError()));
            QTest::qFail(qPrintable(QStringLiteral("no page \"%1\" in \"%2\"").arg(title, caption)), __FILE__,
                         __LINE__);
        } else if (!waitForXWindow(caption == SetupCaption ? QStringLiteral("^Installation de 6 Num")
                                                           : QStringLiteral("^D.+sinstallation de 6 Num")))
            QTest::qFail(qPrintable(QStringLiteral("\"%1\" is not shown on the X server").arg(caption)), __FILE__,
                         __LINE__);
        return found;
    }

    // The first window of `caption` that `wanted` takes, once Windows shows
    // one; `what` names it if none comes.
    Window waitForWindow(const QString &caption, const std::function<bool(const Window &)> &wanted, const char *what)
    {
        Window found;
        if (!waitFor([&] {
                const Desktop now = desktop();
                for (const Window &window : now.windows)
                    if (window.caption() == caption && wanted(window)) {
                        found = window;
                        return true;
                    }
                return false;
            }))
            QTest::qFail(qPrintable(QStringLiteral("no %1 of \"%2\"").arg(QLatin1String(what), caption)), __FILE__,
                         __LINE__);
        return found;
    }

    Window waitForMessage(const QString &caption)
    {
        // A message box's text is its control 0xffff.
        return waitForWindow(
            caption, [](const Window &window) { return window.control(0xffff) != nullptr; }, "message");
    }

    // The instfiles page with its details shown.
    Window waitForDetails(const QString &caption)
    {
        return waitForWindow(
            caption,
            [](const Window &window) {
                return std::any_of(window.controls.begin(), window.controls.end(), [](const Control &control) {
                    return control.className == QStringLiteral("SysListView32") && !control.items.isEmpty();
                });
            },
            "page with its details");
    }

    // Wine has mapped the window on the X server, where clicks reach it
    // (xdotool's pattern is an extended regular expression, on bytes).
    bool waitForXWindow(const QString &pattern) const { return !m_server->visibleWindow(pattern).isEmpty(); }

    // The texts of the buttons that can be pressed, in alphabetical order.
    static QStringList buttonTexts(const Window &window)
    {
        QStringList texts;
        for (const Control *button : window.buttons())
            if (button->enabled)
                texts.append(button->text);
        texts.sort();
        return texts;
    }

    void click(const Window &window, const QString &button) const
    {
        const Control *found = window.button(button);
        if (!found) {
            QTest::qFail(qPrintable(QStringLiteral("no button \"%1\" in \"%2\", only %3")
                                        .arg(button, window.caption(), buttonTexts(window).join(QStringLiteral(", ")))),
                         __FILE__, __LINE__);
            return;
        }
        m_server->click(found->rect.center());
    }

    // A picture of the window and the windows of the same program above it,
    // once the screen has settled (two pictures alike).
    void photograph(const Window &window, const QString &name)
    {
        const Desktop now = desktop();
        QRect area = window.frame.rect;
        for (const Window &other : now.windows)
            if (other.frame.pid == window.frame.pid)
                area |= other.frame.rect;
        QImage shot = m_server->screenshot();
        waitFor(
            [&] {
                const QImage again = m_server->screenshot();
                const bool settled = again == shot;
                shot = again;
                return settled;
            },
            Timeout);
        shot.copy(area.adjusted(-2, -2, 2, 2)).save(m_shots + u'/' + name + QStringLiteral(".png"));
    }

    // The program's window, which "Quitter" closes: the program ends.
    bool quitRunningProgram()
    {
        const QString window = m_server->visibleWindow(QStringLiteral("^6 Num"));
        if (window.isEmpty())
            return false;
        clickQuitter(window);
        return waitFor([&] { return !desktop().running(QStringLiteral("numaleat.exe")); }, StartTimeout);
    }

    // The program's window, asked to close as the task bar's button does.
    void closeProgramWindow()
    {
        for (const Window &window : desktop().windows)
            if (window.frame.className.startsWith(QStringLiteral("Qt")) && window.caption() == Caption)
                QCOMPARE(wine({Tool, QStringLiteral("close"), window.frame.handle}).status, 0);
    }

    void quit(Program &program)
    {
        clickQuitter(program.window());
        QCOMPARE(exitStatus(program), 0);
    }

    // The program's exit status, once it has ended: under load Wine may take
    // longer to end a program than Program waits at a time.
    static int exitStatus(Program &program)
    {
        int status = -1;
        for (int waits = 0; waits < StartTimeout / Timeout && status == -1; ++waits)
            status = program.exitStatus();
        return status;
    }

    void clickQuitter(const QString &window) const
    {
        // Wine draws the frame in the window itself.
        const QRect frame = m_server->geometry(window);
        const int border = (frame.width() - ClientSize.width()) / 2;
        const QPoint client = frame.bottomLeft() + QPoint(border, -border - ClientSize.height() + 1);
        m_server->click(client + QuitterRect.center());
    }

    // What is wrong with the copies that the list of installed programs (its
    // uninstaller and its icon) and the shortcut name: each must hold every
    // file of the zip as the zip has it and an uninstaller of the installed
    // one's size. Empty when all are whole; `program` is then the program
    // file that the shortcut names.
    QString wholeCopiesNamed(const QString &zipped, const InstalledState &installed, QString *program) const
    {
        const QMap<QString, QString> entry = registryValues(UninstallKey);
        if (entry.isEmpty())
            return QStringLiteral("not in the list of installed programs");
        const QString uninstaller = registryString(entry.value(QStringLiteral("UninstallString")));
        const QString icon = registryString(entry.value(QStringLiteral("DisplayIcon")));
        QFile link(unixPath(Shortcut));
        if (!link.open(QIODevice::ReadOnly))
            return QStringLiteral("no shortcut");
        const QByteArray shortcut = link.readAll();
        const QString staged = StagingFolder + QStringLiteral("\\numaleat.exe");
        *program = shortcut.contains(staged.toLatin1()) ? staged
            : shortcut.contains(ProgramFile.toLatin1()) ? ProgramFile
                                                        : QString();
        if (program->isEmpty())
            return QStringLiteral("the shortcut names neither copy");
        const auto folderOf = [](const QString &file) { return file.section(u'\\', 0, -2); };
        const QStringList named{QStringLiteral("uninstaller %1").arg(uninstaller), QStringLiteral("icon %1").arg(icon),
                                QStringLiteral("shortcut %1").arg(*program)};
        const QStringList folders{folderOf(QString(uninstaller).remove(u'"')), folderOf(icon), folderOf(*program)};
        for (qsizetype i = 0; i < folders.size(); ++i) {
            QDirIterator it(zipped, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                const QString relative = QDir(zipped).relativeFilePath(file);
                QFile expected(file);
                QFile found(unixPath(folders[i] + u'\\' + QString(relative).replace(u'/', u'\\')));
                if (!expected.open(QIODevice::ReadOnly) || !found.open(QIODevice::ReadOnly)
                    || found.readAll() != expected.readAll())
                    return QStringLiteral("the %1 names a copy without %2 whole").arg(named[i], relative);
            }
            if (QFileInfo(unixPath(folders[i] + QStringLiteral("\\Uninstall.exe"))).size()
                != installed.files.value(QStringLiteral("Uninstall.exe")).first)
                return QStringLiteral("the %1 names a copy without its whole uninstaller").arg(named[i]);
        }
        return {};
    }

    // A string value as reg export writes it ("\"C:\\Program Files\\…\""), as it is.
    static QString registryString(const QString &exported)
    {
        QString value;
        for (qsizetype i = 1; i + 1 < exported.size(); ++i)
            value.append(exported[i] == u'\\' && i + 2 < exported.size() ? exported[++i] : exported[i]);
        return value;
    }

    // The installed program starts, shows its window, and ends with "Quitter".
    bool programStartsAndEnds()
    {
        Program program(*m_server, m_wine, wineEnvironment(), {ProgramFile});
        if (program.window().isEmpty())
            return false;
        clickQuitter(program.window());
        return exitStatus(program) == 0;
    }

    QString unixPath(const QString &windowsPath) const { return m_prefix.unixPath(windowsPath); }

    WinePrefix m_prefix;
    QString m_wine = m_prefix.wine(); // the program that runs Windows programs
    QString m_locale;
    QString m_language;
    QString m_shots;
    QString m_programVersion;
    QString m_programFileVersion;
    QString m_branding;
    QTemporaryDir m_scratch;
    std::unique_ptr<XServer> m_server;
    Snapshot m_before;
    QSet<QString> m_seen;
};

QTEST_GUILESS_MAIN(TestWindowsInstaller)
#include "tst_windowsinstaller.moc"
