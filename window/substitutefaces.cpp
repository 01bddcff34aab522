// SPDX-License-Identifier: MIT
#include "substitutefaces.h"

#include <QFont>
#include <QStringList>

#ifdef NUMALEAT_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

const QString NumberFace = QStringLiteral("URW Bookman");
const QString TextFace = QStringLiteral("Nimbus Sans");

#ifdef NUMALEAT_FONTCONFIG
// Debian's fonts-urw-base35 installs each face twice, in OpenType and in
// Type 1, which fontconfig lists under two foundries; Qt takes the foundry it
// met first, the Type 1 one here, which FreeType opens many times slower.
// Both copies draw the same glyphs at the same places, so fontconfig is asked
// to leave the Type 1 copies of the two faces out of what it lists to this
// program. The system's configuration is read here instead of when Qt first
// asks for it; if the rule cannot be added, Qt gets it as it is.
void leaveOutType1Copies(const QStringList &families)
{
    QByteArray rules = "<fontconfig><selectfont><rejectfont>";
    for (const QString &family : families)
        rules += "<pattern><patelt name=\"family\"><string>" + family.toUtf8()
                 + "</string></patelt><patelt name=\"fontformat\"><string>Type 1</string></patelt></pattern>";
    rules += "</rejectfont></selectfont></fontconfig>";

    FcConfig *config = FcInitLoadConfig(); // the fonts are listed once the rule is in
    if (!config)
        return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules.constData()), FcFalse))
        FcConfigSetCurrent(config); // lists the fonts and holds the configuration
    FcConfigDestroy(config);
}
#endif

} // namespace

void SubstituteFaces::install()
{
#ifdef NUMALEAT_FONTCONFIG
    leaveOutType1Copies({NumberFace, TextFace});
#endif
    QFont::insertSubstitutions(QStringLiteral("Bookman Old Style"), {NumberFace});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {TextFace, QStringLiteral("DejaVu Sans")});
}
