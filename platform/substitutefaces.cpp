// SPDX-License-Identifier: MIT
#include "substitutefaces.h"

#include <QFont>
#include <QList>
#include <QStringList>

#ifdef NUMALEAT_FONTCONFIG
#include <fontconfig/fontconfig.h>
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
// Two things make Qt slow to reach the stand-ins through substitutes alone:
// - Debian's fonts-urw-base35 installs each face twice, in OpenType and in
//   Type 1, under two foundries, and Qt takes the foundry it met first: the
//   Type 1 one here, which FreeType opens many times slower. Both copies draw
//   the same glyphs at the same places.
// - Before it tries the substitutes of a family that it lacks, or that has
//   substitutes, Qt asks fontconfig for all of that family's fallbacks.
// So fontconfig is given two kinds of rule before Qt lists the fonts: leave
// out the Type 1 copies of the stand-ins, and give a stand-in the layout's
// name too when it reads it. One OpenType file of each stand-in is then read
// as an application font, which carries that name; Qt files the name as
// another name of the stand-in's family and finds it at once. The system's
// configuration is read here instead of when Qt first asks for it.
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
        unnamed.removeIf([config](const Substitute &face) {
            FcPattern *family = FcPatternCreate();
            FcPatternAddString(family, FC_FAMILY, reinterpret_cast<const FcChar8 *>(face.standIns.first().toUtf8().constData()));
            FcObjectSet *file = FcObjectSetBuild(FC_FILE, nullptr);
            FcFontSet *copies = FcFontList(config, family, file);
            FcChar8 *path = nullptr;
            const bool named = copies && copies->nfont > 0
                               && FcPatternGetString(copies->fonts[0], FC_FILE, 0, &path) == FcResultMatch
                               && FcConfigAppFontAddFile(config, path);
            if (copies)
                FcFontSetDestroy(copies);
            FcObjectSetDestroy(file);
            FcPatternDestroy(family);
            return named;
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
