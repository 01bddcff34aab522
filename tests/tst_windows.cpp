// SPDX-License-Identifier: MIT
// The Windows program as a Windows user meets it, under Wine in a real X
// server (Xvfb): installed silently by its installer into a Wine prefix of the
// test's own, started from where it was installed, clicked with real mouse
// events and keys (xdotool), looked at through screenshots (ImageMagick), and
// uninstalled. Skipped when there is no Windows build (./setup.sh windows).
#include "windowlayout.h"
#include "screendigits.h"
#include "windowsdesktop.h"
#include "windowsinstallation.h"
#include "windowsresources.h"
#include "wineprefix.h"
#include "xcbtools.h"
#include "xsession.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace {

// What the installer puts in the program's folder: the program, the Qt
// libraries and plugins it loads, the MinGW runtime, Qt's French texts, the
// licences and the uninstaller.
const QStringList InstalledFiles{
    QStringLiteral("LICENSE.txt"),
    QStringLiteral("Qt6Core.dll"),
    QStringLiteral("Qt6Gui.dll"),
    QStringLiteral("Qt6Widgets.dll"),
    QStringLiteral("Uninstall.exe"),
    QStringLiteral("libgcc_s_seh-1.dll"),
    QStringLiteral("libstdc++-6.dll"),
    QStringLiteral("libwinpthread-1.dll"),
    QStringLiteral("licences/GPL-2.0-only.txt"),
    QStringLiteral("licences/GPL-3.0-only.txt"),
    QStringLiteral("licences/LGPL-3.0-only.txt"),
    QStringLiteral("licences/MinGW-gcc-runtime-copyright.txt"),
    QStringLiteral("licences/MinGW-w64-copyright.txt"),
    QStringLiteral("licences/Qt-copyright.txt"),
    QStringLiteral("numaleat.exe"),
    QStringLiteral("platforms/qwindows.dll"),
    QStringLiteral("translations/qtbase_fr.qm"),
};

QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// One property of an X window, asked of the X server itself.
QByteArray windowProperty(const QString &display, const QString &window, const char *name)
{
    xcb_connection_t *connection = xcb_connect(qPrintable(display), nullptr);
    QByteArray value;
    if (!xcb_connection_has_error(connection)) {
        const xcb_atom_t atom = Xcb::atom(connection, name, true);
        if (const auto property = Xcb::property(connection, window.toUInt(), atom, 1 << 22))
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                               xcb_get_property_value_length(property.get())); // in bytes
    }
    xcb_disconnect(connection);
    return value;
}

// The images of _NET_WM_ICON, which Wine makes from the icons of the window.
QList<QImage> windowIcons(const QByteArray &property)
{
    const auto *words = reinterpret_cast<const quint32 *>(property.constData());
    const qsizetype count = property.size() / 4;
    QList<QImage> icons;
    for (qsizetype at = 0; at + 2 <= count;) {
        const int width = int(words[at]);
        const int height = int(words[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > count)
            break;
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, words[at++]);
        icons.append(icon);
    }
    return icons;
}

// Same transparency everywhere, same colour where opaque.
bool sameIcon(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return false;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = shown.pixel(x, y);
            if (qAlpha(got) != qAlpha(want)
                || (qAlpha(want) == 255
                    && qRgb(qRed(got), qGreen(got), qBlue(got)) != qRgb(qRed(want), qGreen(want), qBlue(want))))
                return false;
        }
    return true;
}

// Whether the opaque pixels of `icon` stand somewhere inside `area` of the screen.
bool iconShownIn(const QImage &shot, QRect area, const QImage &icon)
{
    for (int top = area.top(); top + icon.height() <= area.bottom() + 1; ++top)
        for (int left = area.left(); left + icon.width() <= area.right() + 1; ++left) {
            bool same = true;
            for (int y = 0; y < icon.height() && same; ++y)
                for (int x = 0; x < icon.width() && same; ++x)
                    if (qAlpha(icon.pixel(x, y)) == 255)
                        same = (shot.pixel(left + x, top + y) | 0xff000000) == (icon.pixel(x, y) | 0xff000000);
            if (same)
                return true;
        }
    return false;
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(Installer))
            QSKIP(qPrintable(
                QStringLiteral("No Windows build: %1 is not there. ./setup.sh windows makes it.").arg(Installer)));
        if (!m_wine.hasWine())
            QSKIP("No Wine (Debian's wine64): ./setup.sh windows installs it.");
        QVERIFY(m_wine.isValid());

        m_server = std::make_unique<XServer>(QSize(1024, 768));
        QVERIFY(m_server->isRunning());
        m_wine.startServer();
        QElapsedTimer installing;
        installing.start();
        const Result install = wine({Installer, QStringLiteral("/S")});
        QVERIFY2(install.status == 0, qPrintable(install.output + install.errors));
        qInfo("installed silently into a new Wine prefix in %.1f s", installing.elapsed() / 1000.0);
        QVERIFY(m_wine.setLikeWindows(*m_server));
    }

    void cleanupTestCase()
    {
        if (m_wine.hasWine() && m_wine.isValid())
            m_wine.stopServer();
    }

    // The program's folder holds exactly what the zip holds, and the
    // uninstaller; the Start menu has the shortcut, showing the program file's
    // own icon; the list of installed programs has the uninstaller.
    void installerInstallsTheZipsFilesShortcutAndUninstaller()
    {
        const QStringList installed = filesIn(unixPath(InstallDir));
        qInfo("installed: %s", qPrintable(installed.join(u' ')));
        QCOMPARE(installed, InstalledFiles);

        QProcess list;
        list.start(QStringLiteral("cmake"), {QStringLiteral("-E"), QStringLiteral("tar"), QStringLiteral("tf"), Zip});
        QVERIFY(list.waitForFinished(Timeout));
        QStringList zipped;
        for (const QString &entry : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n'))
            if (!entry.isEmpty() && !entry.endsWith(u'/'))
                zipped.append(entry.section(u'/', 1)); // below the zip's one folder
        zipped.append(QStringLiteral("Uninstall.exe"));
        zipped.sort();
        QCOMPARE(zipped, InstalledFiles);

        QFile shortcut(unixPath(Shortcut));
        QVERIFY2(shortcut.open(QIODevice::ReadOnly), qPrintable(shortcut.fileName()));
        const QByteArray link = shortcut.readAll();
        constexpr quint32 HasIconLocation = 0x40; // of the shell link's flags
        QVERIFY(link.size() > 0x18);
        QCOMPARE(qFromLittleEndian<quint32>(link.constData() + 0x14) & HasIconLocation, 0u);
        QVERIFY(link.contains(ProgramFile.toLatin1()));

        const QMap<QString, QString> entry = m_wine.registryValues(*m_server, UninstallKey);
        qInfo("%s", qPrintable(QStringList(entry.keys()).join(u' ')));
        QCOMPARE(entry.value(QStringLiteral("DisplayName")), QStringLiteral("\"%1\"").arg(Caption));
        QCOMPARE(entry.value(QStringLiteral("DisplayIcon")),
                 QStringLiteral("\"C:\\\\Program Files\\\\" NUMALEAT_WINDOWS_FOLDER "\\\\numaleat.exe\""));
        QCOMPARE(entry.value(QStringLiteral("UninstallString")),
                 QStringLiteral("\"\\\"C:\\\\Program Files\\\\" NUMALEAT_WINDOWS_FOLDER "\\\\Uninstall.exe\\\"\""));
    }

    void programFileCarriesVersionAndIcon()
    {
        const QString rc = windowsResources(unixPath(ProgramFile));
        QVERIFY(!rc.isEmpty());
        for (const QString &text : expectedWindowsResources())
            QVERIFY2(rc.contains(text), qPrintable(text));
    }

    // Centred as Windows 10 and later show a window, whose resize borders
    // (left, right and bottom, as wide as the frame's sides) are invisible
    // there; with its caption and its icon, in the title bar and for the task
    // bar.
    void opensCentredWithCaptionAndIcon_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1023 x 767, half a pixel") << QSize(1023, 767);
    }

    void opensCentredWithCaptionAndIcon()
    {
        QFETCH(QSize, screen);
        // Wine stays with the X server that it first met: start it again.
        m_wine.stopServer();
        m_wine.startServer();
        const XServer server(screen);
        QVERIFY(server.isRunning());
        Program program(server, m_wine.wine(), wineEnvironment(server), {ProgramFile});
        QVERIFY2(!program.window().isEmpty(), "the window never appeared");

        const QRect window = program.geometry(); // Wine draws the frame: the whole window
        const int border = (window.width() - ClientSize.width()) / 2;
        const QRect shown = window.adjusted(border, 0, -border, -border);
        qInfo("screen %dx%d: window at %d,%d, %dx%d; without its resize borders at %d,%d, %dx%d", screen.width(),
              screen.height(), window.x(), window.y(), window.width(), window.height(), shown.x(), shown.y(),
              shown.width(), shown.height());
        QVERIFY(border > 0);
        QVERIFY(std::abs(shown.x() - (screen.width() - shown.width()) / 2.0) <= 0.5);
        QVERIFY(std::abs(shown.y() - (screen.height() - shown.height()) / 2.0) <= 0.5);

        QCOMPARE(QString::fromUtf8(windowProperty(server.display(), program.window(), "_NET_WM_NAME")), Caption);
        const QImage icon32(QStringLiteral(NUMALEAT_ICON_DIR "/numaleat-32.png"));
        const QImage icon16(QStringLiteral(NUMALEAT_ICON_DIR "/numaleat-16.png"));
        const QList<QImage> icons = windowIcons(windowProperty(server.display(), program.window(), "_NET_WM_ICON"));
        QVERIFY(std::any_of(icons.begin(), icons.end(), [&](const QImage &icon) { return sameIcon(icon, icon32); }));
        QVERIFY(std::any_of(icons.begin(), icons.end(), [&](const QImage &icon) { return sameIcon(icon, icon16); }));

        const int titleBar = window.height() - ClientSize.height() - border;
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shot = server.screenshot(),
             iconShownIn(shot, QRect(window.topLeft(), QSize(window.width() / 2, titleBar)), icon16)),
            Timeout);
        shot.copy(window).save(
            QStringLiteral(TEST_OUTPUT_DIR "/windows-opened-%1x%2.png").arg(screen.width()).arg(screen.height()));
        m_wine.stopServer();
        m_wine.startServer();
    }

    // A real click on "Tirage": six green boxes with six different numbers
    // from 01 to 49, read back off the screen.
    void drawsSixDistinctGreenNumbers()
    {
        Program program(*m_server, m_wine.wine(), wineEnvironment(*m_server), {ProgramFile});
        QVERIFY(!program.window().isEmpty());
        const QRect window = program.geometry();
        const int border = (window.width() - ClientSize.width()) / 2;
        const QPoint client = window.bottomLeft() + QPoint(border, -border - ClientSize.height() + 1);
        const auto boxOnScreen = [&](int i) { return boxRect(i).translated(client); };
        const auto isGreen = [&](const QImage &shot, int i) {
            return shot.pixelColor(boxOnScreen(i).topLeft() + QPoint(6, 6)) == DrawnBoxColour;
        };

        m_server->click(client + TirageRect.center());
        QImage drawn;
        QTRY_VERIFY_WITH_TIMEOUT((drawn = m_server->screenshot(), isGreen(drawn, 5)), Timeout);
        drawn.copy(window).save(QStringLiteral(TEST_OUTPUT_DIR "/windows-after-draw.png"));

        for (int i = 0; i < 6; ++i)
            QVERIFY(isGreen(drawn, i));
        verifySixDifferentNumbers(*m_server, drawn, boxOnScreen, Timeout, [&](int round, const QImage &typed) {
            typed.copy(window).save(QStringLiteral(TEST_OUTPUT_DIR "/windows-typed-%1.png").arg(round + 1));
        });
        if (QTest::currentTestFailed())
            return;

        m_server->click(client + QuitterRect.center());
        QCOMPARE(program.exitStatus(), 0);
    }

    // "Quitter" ends the program with status 0, after a run that loaded the
    // program's own libraries and plugins, all of them and none else, and read
    // Qt's French texts from the program's folder.
    void quitterEndsWithStatusZeroHavingLoadedItsOwnFiles()
    {
        // Wine tells what it loads and opens on its standard error, a lot of it:
        // into a file, so that nothing waits on a full pipe.
        const QString log = QDir(m_wine.path()).filePath(QStringLiteral("wine.log"));
        QProcessEnvironment traced = wineEnvironment(*m_server);
        traced.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,+loaddll,trace+file"));
        Program program(*m_server, QStringLiteral("/bin/sh"), traced,
                        {QStringLiteral("-c"), QStringLiteral("log=$1; shift; exec \"$@\" 2>\"$log\""),
                         QStringLiteral("sh"), log, m_wine.wine(), ProgramFile});
        QVERIFY(!program.window().isEmpty());
        const QRect window = program.geometry();
        const int border = (window.width() - ClientSize.width()) / 2;
        const QPoint client = window.bottomLeft() + QPoint(border, -border - ClientSize.height() + 1);
        m_server->click(client + QuitterRect.center());
        QCOMPARE(program.exitStatus(), 0);

        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString trace = QString::fromUtf8(file.readAll());
        // Every library of its own, all of them from the program's folder: the
        // rest is Wine's own Windows.
        QStringList loaded;
        const QRegularExpression load(QStringLiteral("Loaded L\"([^\"]+)\" at \\S+: native"));
        for (const QRegularExpressionMatch &match : load.globalMatch(trace)) {
            const QString path = match.captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            QVERIFY2(path.startsWith(InstallDir + u'\\'), qPrintable(path));
            loaded.append(path.mid(InstallDir.size() + 1).replace(u'\\', u'/'));
        }
        loaded.sort();
        qInfo("loaded from the program's folder: %s", qPrintable(loaded.join(u' ')));
        QStringList programFiles;
        for (const QString &file : InstalledFiles)
            if (file != QStringLiteral("Uninstall.exe") && !file.endsWith(QStringLiteral(".txt"))
                && !file.endsWith(QStringLiteral(".qm")))
                programFiles.append(file);
        QCOMPARE(loaded, programFiles);
        // Wine writes a backslash of a path twice.
        const QString translation = QString(InstallDir + QStringLiteral("\\translations\\qtbase_fr.qm\" GENERIC_READ"))
                                        .replace(u'\\', QStringLiteral("\\\\"));
        const QStringList lines = trace.split(u'\n');
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &line) {
                                 return line.contains(QStringLiteral("CreateFileW")) && line.contains(translation);
                             }),
                 qPrintable(translation));
    }

    // Without its platform plugin the program says so in French, in a message
    // box of Windows' own that names the missing file, and ends with status 1;
    // Qt's English box, titled with the program file's name, never shows.
    void missingPlatformPluginIsReportedInFrench()
    {
        if (!QFile::exists(Tool))
            QSKIP("No windowsdesktop.exe: the MinGW-w64 C compiler that builds it was not found "
                  "(./setup.sh windows installs it).");
        // A copy of the program's folder without platforms\qwindows.dll.
        const QString folder = QStringLiteral("C:\\sans-module");
        const auto removeCopy = qScopeGuard([&] { QDir(unixPath(folder)).removeRecursively(); });
        for (const QString &file : InstalledFiles)
            if (file != QStringLiteral("platforms/qwindows.dll")) {
                const QString copy = unixPath(folder + u'\\' + file);
                QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
                QVERIFY(QFile::copy(unixPath(InstallDir + u'\\' + file), copy));
            }

        Program program(*m_server, m_wine.wine(), wineEnvironment(*m_server),
                        {folder + QStringLiteral("\\numaleat.exe")}, false);
        // The first message box shown, whoever wrote it.
        Desktop shown;
        const Window *box = nullptr;
        const auto firstMessage = [&] {
            shown = desktop();
            for (const Window &window : std::as_const(shown.windows))
                if (window.control(0xffff))
                    box = &window;
            return box != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstMessage(), StartTimeout);
        qInfo("the message: %s", qPrintable(box->texts().join(QStringLiteral(" | "))));
        QCOMPARE(box->caption(), Caption);
        QCOMPARE(box->text(0xffff),
                 QStringLiteral("Une erreur a interrompu le programme, qui va se fermer.\n\n"
                                "Objet : Fichier « %1\\platforms\\qwindows.dll »\n"
                                "Opération : charger le module d’affichage de Qt\n"
                                "Code 8 : module d’affichage de Qt absent ou inutilisable")
                     .arg(folder));
        QStringList buttons;
        for (const Control *button : box->buttons())
            buttons.append(button->text);
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = m_server->screenshot(), !shot.isNull()), Timeout);
        shot.copy(box->frame.rect).save(QStringLiteral(TEST_OUTPUT_DIR "/windows-missing-platform-plugin.png"));

        m_server->click(box->buttons().first()->rect.center());
        QCOMPARE(program.exitStatus(), 1);
        QVERIFY2(program.standardError().contains(QStringLiteral("Code 8 : module d’affichage de Qt absent")),
                 qPrintable(program.standardError()));
    }

    // Every file that the installer put there goes, with the shortcut and the
    // entry in the list of installed programs.
    void uninstallerRemovesEverything()
    {
        QCOMPARE(wine({unixPath(Uninstaller), QStringLiteral("/S")}).status, 0);
        // The uninstaller goes on from a copy of itself, so that it can delete
        // itself: wait for the last of its steps.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(unixPath(InstallDir))
                                     && !QFileInfo::exists(unixPath(StartMenuFolder))
                                     && !m_wine.registered(*m_server, UninstallKey),
                                 StartTimeout);
    }

private:
    using Result = WinePrefix::Result;

    // The X server's environment with the test's Wine prefix and settings.
    QProcessEnvironment wineEnvironment(const XServer &server) const { return m_wine.environmentOn(server); }

    // Runs a Windows program, or a Wine tool, in the test's prefix.
    Result wine(const QStringList &arguments) const { return m_wine.run(*m_server, arguments); }

    // What is on the Windows desktop now, as Windows itself has it.
    Desktop desktop() const { return parseDesktop(wine({Tool}).output); }

    // Where a path of drive C: is in the prefix.
    QString unixPath(const QString &windowsPath) const { return m_wine.unixPath(windowsPath); }

    WinePrefix m_wine;
    std::unique_ptr<XServer> m_server;
};

QTEST_GUILESS_MAIN(TestWindows)
#include "tst_windows.moc"
