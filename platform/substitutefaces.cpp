// SPDX-License-Identifier: MIT
#include "substitutefaces.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QList>
#include <QStringList>

#ifdef NUMALEAT_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <unistd.h>
#endif

namespace {

// A face that the layout names, and the faces that stand in for it, best first.
struct Substitute
{
    QString layoutFace;
    QStringList standIns;
};

const QList<Substitute> Substitutes{
    {QStringLiteral("Bookman Old Style"), {QStringLiteral("URW Bookman")}},
    {QStringLiteral("MS Sans Serif"), {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")}},
};

#ifdef NUMALEAT_FONTCONFIG
// The file of the first face of `family` that fontconfig lists; empty if none.
QByteArray firstFile(FcConfig *config, const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcObjectSet *file = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *faces = FcFontList(config, pattern, file);
    FcChar8 *path = nullptr;
    QByteArray found;
    if (faces && faces->nfont > 0 && FcPatternGetString(faces->fonts[0], FC_FILE, 0, &path) == FcResultMatch)
        found = reinterpret_cast<const char *>(path);
    if (faces)
        FcFontSetDestroy(faces);
    FcObjectSetDestroy(file);
    FcPatternDestroy(pattern);
    return found;
}

// Whether fontconfig has a cache of `folder`, or a cache folder it may write
// one into (one that is there and writable, or that it can make). Without
// either it prints "Fontconfig error: No writable cache directories" at every
// start, as with a read-only home.
bool canBeCached(FcConfig *config, const QByteArray &folder)
{
    if (FcDirCacheValid(reinterpret_cast<const FcChar8 *>(folder.constData())))
        return true;
    FcStrList *cacheFolders = FcConfigGetCacheDirs(config);
    bool writable = false;
    while (FcChar8 *cacheFolder = cacheFolders ? FcStrListNext(cacheFolders) : nullptr) {
        // the folder, or the nearest of its parents that is there
        QFileInfo there(QFile::decodeName(reinterpret_cast<const char *>(cacheFolder)));
        while (!there.exists() && !there.isRoot())
            there.setFile(there.absolutePath());
        if (there.isDir() && ::access(QFile::encodeName(there.absoluteFilePath()).constData(), W_OK) == 0) {
            writable = true;
            break;
        }
    }
    if (cacheFolders)
        FcStrListDone(cacheFolders);
    return writable;
}

// Two things make Qt slow to reach the stand-ins through substitutes alone:
// - Debian's fonts-urw-base35 installs each face twice, in OpenType and in
//   Type 1, under two foundries, and Qt takes the foundry it met first: the
//   Type 1 one here, which FreeType opens many times slower. Both copies draw
//   the same glyphs at the same places.
// - Before it tries the substitutes of a family that it lacks, or that has
//   substitutes, Qt asks fontconfig for all of that family's fallbacks.
// So fontconfig is given two kinds of rule before Qt lists the fonts: leave
// out the Type 1 copies of the stand-ins, and give a stand-in the layout's
// name too when it reads it. The program's folder of stand-ins (links to
// their OpenType files) is then read as application fonts, which carry that
// name; Qt files the name as another name of the stand-in's family and finds
// it at once. fontconfig keeps what it read of the folder in its cache, as
// for the system's folders: a start after the first reads the cache instead
// of opening the faces with FreeType. Where that folder is missing, one
// OpenType file of each stand-in is read instead, at every start. The
// system's configuration is read here instead of when Qt first asks for it.
//
// Returns the faces that did not get the layout's name.
QList<Substitute> nameStandInsAfterLayoutFaces()
{
    QByteArray rules = "<fontconfig><selectfont><rejectfont>";
    for (const Substitute &face : Substitutes)
        rules += "<pattern><patelt name=\"family\"><string>" + face.standIns.first().toUtf8()
            + "</string></patelt><patelt name=\"fontformat\"><string>Type 1</string></patelt></pattern>";
    rules += "</rejectfont></selectfont>";
    for (const Substitute &face : Substitutes)
        rules += "<match target=\"scan\"><test name=\"family\"><string>" + face.standIns.first().toUtf8()
            + "</string></test><edit name=\"family\" mode=\"append\"><string>" + face.layoutFace.toUtf8()
            + "</string></edit></match>";
    rules += "</fontconfig>";

    FcConfig *config = FcInitLoadConfig(); // its fonts are listed once the rules are in
    if (!config)
        return Substitutes;
    QList<Substitute> unnamed = Substitutes;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcFalse)
        && FcConfigSetCurrent(config)) { // lists the fonts, and holds the configuration
        const QByteArray standInFolder =
            QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(NUMALEAT_STANDIN_FACES));
        if (canBeCached(config, standInFolder))
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8 *>(standInFolder.constData()));
        unnamed.removeIf([config](const Substitute &face) {
            if (!firstFile(config, face.layoutFace).isEmpty()) // named from the folder
                return true;
            const QByteArray standIn = firstFile(config, face.standIns.first());
            return !standIn.isEmpty()
                && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(standIn.constData()));
        });
    }
    FcConfigDestroy(config);
    return unnamed;
}
#else
QList<Substitute> nameStandInsAfterLayoutFaces()
{
    return Substitutes;
}
#endif

} // namespace

void SubstituteFaces::install()
{
    for (const Substitute &face : nameStandInsAfterLayoutFaces())
        QFont::insertSubstitutions(face.layoutFace, face.standIns);
}
