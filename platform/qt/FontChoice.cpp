// SPDX-License-Identifier: MIT
#include "platform/qt/FontChoice.h"

#include <fontconfig/fontconfig.h>

#include <QStringList>
#include <cmath>
#include <mutex>

namespace {

// The design's family names.
constexpr const char* kFixedPitchDesign = "ＦＡ ゴシック";
constexpr const char* kProportionalDesign = "MS UI Gothic";

// The design face first, then in order of likeness to it: the IPA faces
// share the metrics of the Gothic faces the forms were drawn with.
const char* const kProportionalCandidates[] = {kProportionalDesign,  "IPAPGothic", "Noto Sans CJK JP",
                                               "Source Han Sans JP", "VL PGothic", "TakaoPGothic",
                                               "IPAexGothic"};
const char* const kFixedPitchCandidates[] = {kFixedPitchDesign,       "MS Gothic", "IPAGothic",
                                             "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic",
                                             "Source Han Mono"};

// Whether fontconfig knows a face of the family: one query by name, answered
// from fontconfig's cache. Asking Qt instead (its family list, hasFamily)
// makes it register every installed face there and then.
bool Installed(FcConfig* config, const char* family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(config, pattern, objects);
    const bool installed = found && found->nfont > 0;
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return installed;
}

// The family fontconfig chooses for Japanese text of the generic kind, if
// the face it chooses has Japanese at all.
QString FontconfigChoice(FcConfig* config, GothicKind kind)
{
    FcPattern* pattern = FcPatternCreate();
    const char* generic = kind == GothicKind::FixedPitch ? "monospace" : "sans-serif";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcLangSet* japanese = FcLangSetCreate();
    FcLangSetAdd(japanese, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, japanese);
    FcLangSetDestroy(japanese);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    QString family;
    FcLangSet* langs = nullptr;
    FcChar8* name = nullptr;
    if (match && FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch
        && FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual
        && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

QString Lookup(GothicKind kind)
{
    // Qt loads the same configuration for its own use later; loading it
    // here first costs nothing extra.
    if (!FcInit())
        return QString();
    FcConfig* config = FcConfigGetCurrent();
    if (kind == GothicKind::FixedPitch) {
        for (const char* family : kFixedPitchCandidates) {
            if (Installed(config, family))
                return QString::fromUtf8(family);
        }
    } else {
        for (const char* family : kProportionalCandidates) {
            if (Installed(config, family))
                return QString::fromUtf8(family);
        }
    }
    return FontconfigChoice(config, kind);
}

} // namespace

QString InstalledGothic(GothicKind kind)
{
    static std::once_flag once[2];
    static QString chosen[2];
    const int k = static_cast<int>(kind);
    std::call_once(once[k], [&] { chosen[k] = Lookup(kind); });
    return chosen[k];
}

GothicKind GothicKindOf(const QString& designFamily)
{
    return designFamily == QString::fromUtf8(kFixedPitchDesign) ? GothicKind::FixedPitch : GothicKind::Proportional;
}

int DesignPixelSize(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
}

QFont WithInstalledGothic(QFont font)
{
    const GothicKind kind = GothicKindOf(font.family());
    font.setPixelSize(DesignPixelSize(font));
    const QString family = InstalledGothic(kind);
    if (!family.isEmpty()) {
        font.setFamily(family);
        return font;
    }
    // No Japanese face at all: the desktop's own face of the kind, found by Qt.
    font.setFamily(kind == GothicKind::FixedPitch ? QStringLiteral("Monospace") : QStringLiteral("Sans Serif"));
    font.setStyleHint(kind == GothicKind::FixedPitch ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}

QFont UiGothicFont()
{
    QFont font(QString::fromUtf8(kProportionalDesign));
    font.setPixelSize(12);
    return WithInstalledGothic(font);
}
