// SPDX-License-Identifier: MIT
// The program as it is installed: desktop entry, AppStream metainfo, icons, an
// install into a scratch prefix, the Debian packages (the program's, started
// under Xvfb, and its debug symbols) as lintian judges them, and the Windows
// version information.
#include "windowsresources.h"
#include "xsession.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one external command left behind. The status stays at -1 when the command gave no exit
// code, so a check against 0 or for a status of at least 0 also catches a program that never ran.
struct Result
{
    int status = -1;
    QString output; // standard output and error together
};

// Runs a command to its end and blocks until then. A program that cannot be started, crashes or
// needs more than 120 seconds gives status -1 and a message naming it, in place of whatever it had
// printed. One that is still running at the time limit is killed when the QProcess is destroyed on
// return.
Result run(const QString &program, const QStringList &arguments, const QString &directory = {},
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    // An empty directory means that the command inherits the working directory of the test.
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("%1 did not finish").arg(program)};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

const QString AppId = QStringLiteral(NUMALEAT_APP_ID);

// Lists the files below a folder as sorted paths relative to it, by calling itself for each
// subfolder and putting the subfolder's name in front. Empty folders leave no trace. Nor do
// symbolic links whose target does not exist, since QDir lists those only with the System filter;
// debugSymbolPackage relies on this.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDir dir(root);
    for (const QString &path : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files.append(path);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        for (const QString &path : filesUnder(dir.filePath(sub)))
            files.append(sub + u'/' + path);
    // Files of this folder were added before those of its subfolders, so the joined list is not in
    // order yet. The callers compare it element by element with a fixed list.
    files.sort();
    return files;
}

// Links to the stand-in faces of fonts-urw-base35, relative as Debian wants.
QStringList faceLinks(const QString &prefix)
{
    return {prefix + QStringLiteral("share/numaleat/faces/NimbusSans-Bold.otf"),
            prefix + QStringLiteral("share/numaleat/faces/URWBookman-Demi.otf")};
}

QStringList installedFiles(const QString &prefix)
{
    return QStringList{
               prefix + QStringLiteral("games/numaleat"),
               prefix + QStringLiteral("share/applications/%1.desktop").arg(AppId),
               prefix + QStringLiteral("share/doc/numaleat/changelog.gz"),
               prefix + QStringLiteral("share/doc/numaleat/copyright"),
               prefix + QStringLiteral("share/icons/hicolor/16x16/apps/%1.png").arg(AppId),
               prefix + QStringLiteral("share/icons/hicolor/32x32/apps/%1.png").arg(AppId),
               prefix + QStringLiteral("share/man/man6/numaleat.6.gz"),
               prefix + QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
           }
    + faceLinks(prefix);
}

// Reads one control field of a package. Asked for a single field, dpkg-deb prints the value
// without its name, and trimming removes the final newline. The exit status is dropped: after a
// failure the error text comes back as the value and makes the caller's comparison fail.
QString field(const QString &package, const QString &name)
{
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, name}).output.trimmed();
}

// The build-id that names a program file's debug symbols, in hexadecimal.
QString buildId(const QString &elfFile)
{
    const QString notes = run(QStringLiteral("readelf"), {QStringLiteral("-n"), elfFile}).output;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Build ID: ([0-9a-f]+)")).match(notes);
    // Without a match this is an empty string, which the length check in debugSymbolPackage turns
    // into a failure.
    return match.captured(1);
}

QStringList sectionNames(const QString &elfFile)
{
    const QString table = run(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), elfFile}).output;
    QStringList names;
    const QRegularExpression section(QStringLiteral(R"(^\s*\[\s*\d+\]\s+(\S+))"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : section.globalMatch(table))
        names.append(match.captured(1));
    return names;
}

} // namespace

class TestInstallation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_packages;
    QString m_deb; // the program's package
    QString m_ddeb; // its debug symbols
    QString m_unpacked;
    QByteArray m_installRecord; // the build's install_manifest.txt before the test
    // Every install of the component, cpack's too, writes its record into
    // the build folder, install_manifest_numaleat.txt: copies of this test
    // run at once take turns, each holding this while it installs and until
    // it has a copy of its own install's record.
    QLockFile m_componentRecord{QStringLiteral(BUILD_DIR "/install_manifest_" INSTALL_COMPONENT ".lock")};

    static QByteArray installRecord()
    {
        QFile record(QStringLiteral(BUILD_DIR "/install_manifest.txt"));
        return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray("(none)");
    }

private slots:
    // cpack makes both packages, once, as the package command of docs/installing.md does.
    void initTestCase()
    {
        m_installRecord = installRecord();
        m_componentRecord.setStaleLockTime(0); // held as long as cpack takes, by a test still running
        QVERIFY(m_componentRecord.lock());
        const Result pack =
            run(QStringLiteral("cpack"),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), m_packages.path()});
        m_componentRecord.unlock();
        QVERIFY2(pack.status == 0, qPrintable(pack.output));
        const QDir folder(m_packages.path());
        const QStringList debs = folder.entryList({QStringLiteral("*.deb")});
        const QStringList ddebs = folder.entryList({QStringLiteral("*.ddeb")});
        QCOMPARE(debs, QStringList{QStringLiteral("numaleat_1.0.0.19_amd64.deb")});
        // only a build type with debug information has debug symbols to package
        QCOMPARE(ddebs,
                 NUMALEAT_DEBUG_PACKAGE ? QStringList{QStringLiteral("numaleat-dbgsym_1.0.0.19_amd64.ddeb")}
                                        : QStringList{});
        m_deb = folder.filePath(debs.first());
        m_unpacked = folder.filePath(QStringLiteral("root"));
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_unpacked}).status, 0);
        if (NUMALEAT_DEBUG_PACKAGE) {
            m_ddeb = folder.filePath(ddebs.first());
            QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_ddeb, m_unpacked}).status, 0);
        }
    }

    // The packages made: the program's, and its debug symbols where there are any.
    QStringList packages() const { return m_ddeb.isEmpty() ? QStringList{m_deb} : QStringList{m_deb, m_ddeb}; }

    void desktopEntryIsValid()
    {
        const QString entry = QStringLiteral(NUMALEAT_DESKTOP_FILE);
        const Result validation = run(QStringLiteral("desktop-file-validate"), {entry});
        qInfo("desktop-file-validate: status %d, %s", validation.status,
              validation.output.isEmpty() ? "no message" : qPrintable(validation.output));
        QCOMPARE(validation.status, 0);
        // The validator has to be silent as well as successful, so a message that leaves the
        // status at 0 still fails the test.
        QCOMPARE(validation.output, QString());

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // The list is searched for whole lines: "Categories=Game;" followed by a further category
        // would not be found.
        QVERIFY(lines.contains(QStringLiteral("Name=6 Numéros sur 49")));
        QVERIFY(lines.contains(QStringLiteral("Icon=%1").arg(AppId)));
        QVERIFY(lines.contains(QStringLiteral("Exec=numaleat")));
        QVERIFY(lines.contains(QStringLiteral("Categories=Game;")));
    }

    void metainfoIsValid()
    {
        const Result validation =
            run(QStringLiteral("appstreamcli"),
                {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral(NUMALEAT_METAINFO_FILE)});
        qInfo("appstreamcli validate: status %d, %s", validation.status, qPrintable(validation.output.trimmed()));
        QCOMPARE(validation.status, 0);

        QFile file(QStringLiteral(NUMALEAT_METAINFO_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString metainfo = QString::fromUtf8(file.readAll());
        QVERIFY(metainfo.contains(QStringLiteral("<name>6 Numéros sur 49</name>")));
        QVERIFY(metainfo.contains(QStringLiteral("<release version=\"1.00.0019\" date=\"")));
        QVERIFY(metainfo.contains(QStringLiteral("/docs/screenshot.png</image>")));
        QVERIFY(metainfo.contains(QStringLiteral("<metadata_license>CC0-1.0</metadata_license>")));
        QVERIFY(metainfo.contains(QStringLiteral("<project_license>MIT</project_license>")));
    }

    // Installs into two prefixes and the uninstall of each takes its files
    // away again, with the folders that its install made and nothing else:
    // each prefix keeps its own record. The build's install_manifest.txt
    // stays the record of the user's own install.
    void installTwiceAndUninstallEach()
    {
        QTemporaryDir scratch;
        // One prefix that is there, with a file and a folder of another's;
        // one that the install makes.
        const QString there = scratch.filePath(QStringLiteral("there"));
        const QString stranger = QStringLiteral("share/doc/README.other");
        QVERIFY(QDir().mkpath(there + QStringLiteral("/share/doc")));
        QVERIFY(QFile(there + u'/' + stranger).open(QIODevice::WriteOnly));
        const QString made = scratch.filePath(QStringLiteral("made"));

        for (const QString &prefix : {there, made}) {
            // cmake writes the component's record into the build folder, as cpack does
            QVERIFY(m_componentRecord.lock());
            const Result install =
                run(QStringLiteral("cmake"),
                    {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), prefix,
                     QStringLiteral("--component"), QStringLiteral(INSTALL_COMPONENT)});
            m_componentRecord.unlock();
            QVERIFY2(install.status == 0, qPrintable(install.output));
        }
        QStringList expected = installedFiles(QString());
        QCOMPARE(filesUnder(made), expected);
        expected.append(stranger);
        expected.sort();
        QCOMPARE(filesUnder(there), expected);
        for (int size : {16, 32}) {
            const QImage icon(made + QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }

        for (const QString &prefix : {there, made}) {
            const Result uninstall = run(QStringLiteral("cmake"),
                                         {QStringLiteral("-DPREFIX=") + prefix, QStringLiteral("-P"),
                                          QStringLiteral(BUILD_DIR "/uninstall.cmake")});
            QVERIFY2(uninstall.status == 0, qPrintable(uninstall.output));
        }
        QCOMPARE(filesUnder(there), QStringList{stranger});
        QStringList folders;
        for (QDirIterator left(there, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); left.hasNext();)
            folders.append(QDir(there).relativeFilePath(left.next()));
        folders.sort();
        QCOMPARE(folders, (QStringList{QStringLiteral("share"), QStringLiteral("share/doc")}));
        QVERIFY2(!QFileInfo::exists(made), "the prefix that the install made is left");

        QCOMPARE(installRecord(), m_installRecord);
    }

    // A record that names anything but what its install put under its
    // prefix is refused whole, and nothing is removed: neither what it names
    // outside, nor the files it names rightly. Tried on a scratch prefix with
    // records written by hand, beside a folder "outside" that must be kept.
    void uninstallRefusesForeignRecords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        // PREFIX and OUTSIDE stand for the two folders' paths.
        QTest::newRow("absolute, outside") << "file OUTSIDE/important"
                                           << "not under";
        QTest::newRow("relative") << "file important"
                                  << "not an absolute path";
        QTest::newRow("through ..") << "file PREFIX/games/../../outside/important"
                                    << "not a plain path";
        QTest::newRow("through a linked folder") << "file PREFIX/share/doc/numaleat/important"
                                                 << "reached through the link";
        QTest::newRow("folder outside") << "folder OUTSIDE/numaleat"
                                        << "not under";
        QTest::newRow("folder through a link") << "folder PREFIX/share/doc/numaleat"
                                               << "reached through the link";
        QTest::newRow("a folder as a file") << "file PREFIX/share"
                                            << "a folder, listed as a file";
        QTest::newRow("no kind") << "OUTSIDE/important"
                                 << "not a line of an install record";
        QTest::newRow("second prefix") << "prefix OUTSIDE"
                                       << "not a line of an install record";
    }

    void uninstallRefusesForeignRecords()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QTemporaryDir scratch;
        const QString prefix = scratch.filePath(QStringLiteral("prefix"));
        const QString outside = scratch.filePath(QStringLiteral("outside"));
        // outside: a file, and an empty folder named as the program's
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/numaleat")));
        QVERIFY(QFile(outside + QStringLiteral("/important")).open(QIODevice::WriteOnly));
        // the prefix: one file rightly recorded, and the program's documents
        // folder turned into a link to the folder outside
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/games")));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/doc")));
        QVERIFY(QFile(prefix + QStringLiteral("/games/numaleat")).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(outside, prefix + QStringLiteral("/share/doc/numaleat")));
        // the relative line is read from here, where it names a file too
        QVERIFY(QFile(scratch.filePath(QStringLiteral("important"))).open(QIODevice::WriteOnly));

        const QString record = scratch.filePath(QStringLiteral("record.txt"));
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        line.replace(QStringLiteral("PREFIX"), prefix).replace(QStringLiteral("OUTSIDE"), outside);
        file.write(
            QStringLiteral("prefix %1\nfolder %1/games\nfile %1/games/numaleat\n%2\n").arg(prefix, line).toUtf8());
        file.close();
        const QStringList before = filesUnder(scratch.path());

        const Result uninstall = run(QStringLiteral("cmake"),
                                     {QStringLiteral("-DMANIFEST=") + record, QStringLiteral("-P"),
                                      QStringLiteral(BUILD_DIR "/uninstall.cmake")},
                                     scratch.path());
        QVERIFY2(uninstall.status != 0, qPrintable(uninstall.output));
        // CMake folds long messages: the reason is looked for in the unfolded text
        const QString said = uninstall.output.simplified();
        QVERIFY2(said.contains(QStringLiteral("Nothing removed")), qPrintable(uninstall.output));
        QVERIFY2(said.contains(reason), qPrintable(uninstall.output));
        QCOMPARE(filesUnder(scratch.path()), before);
        QVERIFY(QFileInfo(outside + QStringLiteral("/numaleat")).isDir());
        QVERIFY(QFileInfo(prefix + QStringLiteral("/games/numaleat")).isFile());
    }

    // The package's version and dependencies, its files, and its program
    // started from the unpacked package.
    void debianPackage()
    {
        qInfo("package %s", qPrintable(QFileInfo(m_deb).fileName()));
        QCOMPARE(field(m_deb, QStringLiteral("Version")), QStringLiteral("1.0.0.19"));
        QCOMPARE(field(m_deb, QStringLiteral("Section")), QStringLiteral("games"));
        const QString depends = field(m_deb, QStringLiteral("Depends"));
        qInfo("Depends: %s", qPrintable(depends));
        // worked out from the libraries the program links
        QVERIFY(depends.contains(QStringLiteral("libqt6widgets6")));
        QVERIFY(depends.contains(QStringLiteral("libc6")));
        // for a Wayland desktop without XWayland
        QCOMPARE(field(m_deb, QStringLiteral("Recommends")), QStringLiteral("qt6-wayland"));

        QTemporaryDir scratch;
        const QString unpacked = scratch.filePath(QStringLiteral("root"));
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, unpacked}).status, 0);
        qInfo("files: %s", qPrintable(filesUnder(unpacked).join(u' ')));
        // The faces' links point at files that are not unpacked with the package.
        QStringList unpackedFiles = filesUnder(unpacked);
        for (const QString &link : faceLinks(QStringLiteral("usr/"))) {
            QVERIFY2(QFileInfo(unpacked + u'/' + link).isSymLink(), qPrintable(link));
            unpackedFiles.append(link);
        }
        unpackedFiles.sort();
        QCOMPARE(unpackedFiles, installedFiles(QStringLiteral("usr/")));

        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program(server, unpacked + QStringLiteral("/usr/games/numaleat"));
        QVERIFY2(!program.window().isEmpty(), "the packaged program showed no window");
        QCOMPARE(program.caption(), QStringLiteral("6 Numéros sur 49"));
    }

    // The program file carries no debug information but names the file that
    // holds it, in the debug-symbol package, by its build-id.
    void debugSymbolPackage()
    {
        const QString program = m_unpacked + QStringLiteral("/usr/games/numaleat");
        QVERIFY(!sectionNames(program).contains(QStringLiteral(".symtab"))); // stripped
        if (!NUMALEAT_DEBUG_PACKAGE)
            QSKIP("The build type " NUMALEAT_BUILD_TYPE " has no debug information, so no debug-symbol package");
        QCOMPARE(field(m_ddeb, QStringLiteral("Package")), QStringLiteral("numaleat-dbgsym"));
        QCOMPARE(field(m_ddeb, QStringLiteral("Depends")), QStringLiteral("numaleat (= 1.0.0.19)"));

        const QString id = buildId(program);
        qInfo("build-id %s", qPrintable(id));
        QVERIFY(id.size() >= 32);
        const QString debugFile = QStringLiteral("usr/lib/debug/.build-id/%1/%2.debug").arg(id.left(2), id.mid(2));
        QCOMPARE(field(m_ddeb, QStringLiteral("Build-Ids")), id);

        QTemporaryDir scratch;
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_ddeb, scratch.path()}).status, 0);
        QCOMPARE(filesUnder(scratch.path()), QStringList{debugFile});
        QVERIFY(QFileInfo(scratch.filePath(QStringLiteral("usr/share/doc/numaleat-dbgsym"))).isSymLink());
        QCOMPARE(QFileInfo(scratch.filePath(QStringLiteral("usr/share/doc/numaleat-dbgsym"))).symLinkTarget(),
                 scratch.filePath(QStringLiteral("usr/share/doc/numaleat")));

        const QStringList programSections = sectionNames(program);
        QVERIFY(!programSections.contains(QStringLiteral(".debug_info")));
        QVERIFY(programSections.contains(QStringLiteral(".gnu_debuglink")));
        QVERIFY(sectionNames(scratch.filePath(debugFile)).contains(QStringLiteral(".debug_info")));
        const QString link =
            run(QStringLiteral("readelf"), {QStringLiteral("--string-dump=.gnu_debuglink"), program}).output;
        QVERIFY2(link.contains(id.mid(2) + QStringLiteral(".debug")), qPrintable(link));
    }

    // Every file and folder of both packages carries the build's date, which
    // is the last commit's, never the time the package was made.
    void packageDates()
    {
        // dpkg-deb shows local times, as this process reckons them
        const QDateTime date = QDateTime::fromSecsSinceEpoch(NUMALEAT_SOURCE_DATE_EPOCH);
        const QString expected = date.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        for (const QString &package : packages()) {
            const Result listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
            QCOMPARE(listing.status, 0);
            for (const QString &line : listing.output.split(u'\n', Qt::SkipEmptyParts))
                QVERIFY2(line.contains(expected), qPrintable(QStringLiteral("%1 in %2").arg(line, package)));
        }
    }

    // No error and no warning; the informational tags left are the ones the
    // README explains, and no other. Whatever lintian leaves in its temporary
    // folder (some versions leave caches there, others remove them) goes
    // with the test's own.
    void lintianAcceptsThePackages()
    {
        const QTemporaryDir lintiansTemporaryFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), lintiansTemporaryFolder.path());
        const QStringList options{QStringLiteral("--display-info"), QStringLiteral("--pedantic"),
                                  QStringLiteral("--tag-display-limit"), QStringLiteral("0")};
        const Result lintian = run(QStringLiteral("lintian"), options + packages(), {}, environment);
        qInfo("lintian: %s", qPrintable(lintian.output.trimmed()));
        QVERIFY(lintian.status >= 0);
        QStringList tags;
        for (const QString &line : lintian.output.split(u'\n', Qt::SkipEmptyParts))
            if (QRegularExpression(QStringLiteral("^[EWIPX]: ")).match(line).hasMatch())
                tags.append(line.section(u' ', 0, 2));
        tags.sort();
        QStringList expected{QStringLiteral("I: numaleat: binary-has-unneeded-section")};
        if (NUMALEAT_DEBUG_PACKAGE)
            expected.append(QStringLiteral(
                "I: numaleat-dbgsym: cannot-check-whether-usr-share-doc-symlink-points-to-foreign-package"));
        if (!NUMALEAT_HARDENING) // the sanitizer build, which is never shipped
            expected.append(QStringLiteral("I: numaleat: hardening-no-bindnow"));
        expected.sort();
        QCOMPARE(tags, expected);
    }

    // The changelog's last entry is this version's, by the package's
    // maintainer, on the release date.
    void changelogNamesThisRelease()
    {
        const Result changelog =
            run(QStringLiteral("gzip"),
                {QStringLiteral("-dc"), m_unpacked + QStringLiteral("/usr/share/doc/numaleat/changelog.gz")});
        QCOMPARE(changelog.status, 0);
        const QStringList lines = changelog.output.split(u'\n');
        QVERIFY(
            lines.first().startsWith(QStringLiteral("numaleat (%1) ").arg(field(m_deb, QStringLiteral("Version")))));
        QString trailer;
        for (const QString &line : lines)
            if (trailer.isEmpty() && line.startsWith(QStringLiteral(" -- ")))
                trailer = line;
        QVERIFY2(trailer.startsWith(QStringLiteral(" -- %1  ").arg(field(m_deb, QStringLiteral("Maintainer")))),
                 qPrintable(trailer));
        const QDateTime date = QLocale::c().toDateTime(trailer.section(QStringLiteral("  "), 1).trimmed(),
                                                       QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"));
        QVERIFY2(date.isValid(), qPrintable(trailer));
        QCOMPARE(date.date().toString(Qt::ISODate), QStringLiteral(NUMALEAT_RELEASE_DATE));
    }

    // The copyright file is Debian's machine-readable format, with the
    // licence's text exactly as LICENSE has it.
    void copyrightFileHoldsTheLicence()
    {
        QFile file(m_unpacked + QStringLiteral("/usr/share/doc/numaleat/copyright"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString copyright = QString::fromUtf8(file.readAll());
        QVERIFY(copyright.startsWith(
            QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
        QVERIFY(
            copyright.contains(QStringLiteral("\nFiles: *\nCopyright: 2026 The NumAleat developers\nLicense: MIT\n")));

        QFile licence(QStringLiteral(SOURCE_DIR "/LICENSE"));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(licence.readAll());
        const QString permission = text.mid(text.indexOf(QStringLiteral("Permission is hereby granted"))).trimmed();
        QString stanza = QStringLiteral("License: MIT\n");
        for (const QString &line : permission.split(u'\n'))
            stanza += line.isEmpty() ? QStringLiteral(" .\n") : QStringLiteral(" %1\n").arg(line);
        QVERIFY(copyright.contains(stanza));
    }

    // Two 16-colour images with a 1-bit mask, 32 x 32 and 16 x 16.
    void windowsIconFile()
    {
        QFile file(QStringLiteral(NUMALEAT_ICON_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ico = file.readAll();
        const auto word = [&](int at) { return quint8(ico[at]) | quint8(ico[at + 1]) << 8; };
        QCOMPARE(word(0), 0);
        QCOMPARE(word(2), 1); // an icon
        QCOMPARE(word(4), 2); // two images
        const int sizes[] = {32, 16};
        for (int i = 0; i < 2; ++i) {
            const int entry = 6 + 16 * i;
            QCOMPARE(int(quint8(ico[entry])), sizes[i]);
            QCOMPARE(int(quint8(ico[entry + 1])), sizes[i]);
            QCOMPARE(int(quint8(ico[entry + 2])), 16); // colours
            QCOMPARE(word(entry + 6), 4); // bits per pixel
            const int bytes = word(entry + 8);
            // header, palette, 4-bit colours and 1-bit mask, rows padded to 32 bits
            QCOMPARE(bytes, 40 + 16 * 4 + sizes[i] * sizes[i] / 2 + sizes[i] * 4);
        }
    }

    // The resource script compiles with the MinGW resource compiler, and the
    // version table comes out of it as written.
    void windowsVersionInformation()
    {
        QTemporaryDir scratch;
        const QString res = scratch.filePath(QStringLiteral("numaleat.res"));
        const Result compile = run(Windres,
                                   {QStringLiteral("--preprocessor=cpp"), QStringLiteral(NUMALEAT_RC_FILE),
                                    QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-o"), res});
        QVERIFY2(compile.status == 0, qPrintable(compile.output));
        const QString rc = windowsResources(res);
        QVERIFY(!rc.isEmpty());
        for (const QString &text : expectedWindowsResources())
            QVERIFY2(rc.contains(text), qPrintable(text));
    }
};

// No QGuiApplication is created, so the test itself needs no display; QImage can load the icons
// without one.
QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
