// SPDX-License-Identifier: MIT
// The program as it is installed: desktop entry, AppStream metainfo, icons, an
// install into a scratch prefix, the Debian package (started under Xvfb), and
// the Windows version information.
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result
{
    int status = -1;
    QString output; // standard output and error together
};

Result run(const QString &program, const QStringList &arguments, const QString &directory = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("%1 did not finish").arg(program)};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

const QString AppId = QStringLiteral(NUMALEAT_APP_ID);

QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDir dir(root);
    for (const QString &path : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        files.append(path);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &path : filesUnder(dir.filePath(sub)))
            files.append(sub + u'/' + path);
    files.sort();
    return files;
}

QStringList installedFiles(const QString &prefix)
{
    return QStringList{
        prefix + QStringLiteral("bin/numaleat"),
        prefix + QStringLiteral("share/applications/%1.desktop").arg(AppId),
        prefix + QStringLiteral("share/icons/hicolor/16x16/apps/%1.png").arg(AppId),
        prefix + QStringLiteral("share/icons/hicolor/32x32/apps/%1.png").arg(AppId),
        prefix + QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
    };
}

} // namespace

class TestInstallation : public QObject
{
    Q_OBJECT

private slots:
    void desktopEntryIsValid()
    {
        const QString entry = QStringLiteral(NUMALEAT_DESKTOP_FILE);
        const Result validation = run(QStringLiteral("desktop-file-validate"), {entry});
        qInfo("desktop-file-validate: status %d, %s", validation.status,
              validation.output.isEmpty() ? "no message" : qPrintable(validation.output));
        QCOMPARE(validation.status, 0);
        QCOMPARE(validation.output, QString());

        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("Name=6 Numéros sur 49")));
        QVERIFY(lines.contains(QStringLiteral("Icon=%1").arg(AppId)));
        QVERIFY(lines.contains(QStringLiteral("Exec=numaleat")));
        QVERIFY(lines.contains(QStringLiteral("Categories=Game;")));
    }

    void metainfoIsValid()
    {
        const Result validation = run(QStringLiteral("appstreamcli"),
                                      {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                       QStringLiteral(NUMALEAT_METAINFO_FILE)});
        qInfo("appstreamcli validate: status %d, %s", validation.status, qPrintable(validation.output.trimmed()));
        QCOMPARE(validation.status, 0);

        QFile file(QStringLiteral(NUMALEAT_METAINFO_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString metainfo = QString::fromUtf8(file.readAll());
        QVERIFY(metainfo.contains(QStringLiteral("<name>6 Numéros sur 49</name>")));
        QVERIFY(metainfo.contains(QStringLiteral("<release version=\"1.00.0019\" date=\"")));
        QVERIFY(metainfo.contains(QStringLiteral("/docs/screenshot.png</image>")));
    }

    void installHoldsEveryFile()
    {
        QTemporaryDir prefix;
        const Result install = run(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                             QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.status == 0, qPrintable(install.output));
        QCOMPARE(filesUnder(prefix.path()), installedFiles(QString()));
        for (int size : {16, 32}) {
            const QImage icon(prefix.filePath(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId)));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }
    }

    // The package's version and dependencies, its files, and its program
    // started from the unpacked package.
    void debianPackage()
    {
        QTemporaryDir scratch;
        const Result pack = run(QStringLiteral("cpack"),
                                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                 QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), scratch.path()});
        QVERIFY2(pack.status == 0, qPrintable(pack.output));
        const QStringList packages = QDir(scratch.path()).entryList({QStringLiteral("*.deb")});
        QCOMPARE(packages.size(), 1);
        const QString deb = scratch.filePath(packages.first());
        qInfo("package %s", qPrintable(packages.first()));

        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version")}).output.trimmed(),
                 QStringLiteral("1.0.0.19"));
        const QString depends =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}).output.trimmed();
        qInfo("Depends: %s", qPrintable(depends));
        // worked out from the libraries the program links
        QVERIFY(depends.contains(QStringLiteral("libqt6widgets6")));
        QVERIFY(depends.contains(QStringLiteral("libc6")));

        const QString unpacked = scratch.filePath(QStringLiteral("root"));
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked}).status, 0);
        qInfo("files: %s", qPrintable(filesUnder(unpacked).join(u' ')));
        QCOMPARE(filesUnder(unpacked), installedFiles(QStringLiteral("usr/")));

        const XServer server(QSize(1024, 768));
        QVERIFY(server.isRunning());
        Program program(server, unpacked + QStringLiteral("/usr/bin/numaleat"));
        QVERIFY2(!program.window().isEmpty(), "the packaged program showed no window");
        QCOMPARE(program.caption(), QStringLiteral("6 Numéros sur 49"));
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
            QCOMPARE(word(entry + 6), 4);                // bits per pixel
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
        const QString windres = QStringLiteral("x86_64-w64-mingw32-windres");
        const Result compile = run(windres, {QStringLiteral("--preprocessor=cpp"), QStringLiteral(NUMALEAT_RC_FILE),
                                             QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-o"), res});
        QVERIFY2(compile.status == 0, qPrintable(compile.output));
        const Result decompiled = run(windres, {QStringLiteral("-i"), res, QStringLiteral("-O"), QStringLiteral("rc")});
        QCOMPARE(decompiled.status, 0);
        const QString rc = decompiled.output;
        for (const QString &line : rc.split(u'\n'))
            if (line.contains(QStringLiteral("VALUE")) || line.contains(QStringLiteral("VERSION ")))
                qInfo("%s", qPrintable(line.trimmed()));
        const QStringList expected{
            QStringLiteral("FILEVERSION 1, 0, 0, 19"),
            QStringLiteral("PRODUCTVERSION 1, 0, 0, 19"),
            QStringLiteral("BLOCK \"040C04B0\""),
            QStringLiteral("VALUE \"FileVersion\", \"1.00.0019\""),
            QStringLiteral("VALUE \"ProductVersion\", \"1.00.0019\""),
            QStringLiteral("VALUE \"FileDescription\", L\"6 Num\\351ros sur 49\""),
            QStringLiteral("VALUE \"Comments\", \"www.fdj.fr\""),
            QStringLiteral("VALUE \"Translation\", 0x40c, 1200"),
            QStringLiteral("RT_GROUP_ICON"),
            QStringLiteral("\"\\040\\040\\020\\000\", 1, 4,"), // 32 x 32, 16 colours, 4 bits
            QStringLiteral("\"\\020\\020\\020\\000\", 1, 4,"), // 16 x 16
            QStringLiteral("LANGUAGE 12, 1"),
        };
        for (const QString &text : expected)
            QVERIFY2(rc.contains(text), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
