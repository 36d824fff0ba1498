#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

#ifdef YUX3_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace yux3::ui {
namespace {

constexpr int kStandInStretch = 90;  // percent of the face's own width

// A family that comes both as Type 1 files and as OpenType (or TrueType)
// files, as the URW faces do, is named with the foundry of the OpenType
// ones ("Nimbus Sans [UKWN]"): the toolkit would otherwise take whichever
// it registered last, often the Type 1 files, a legacy format the desktop's
// own text stack has dropped and slower to load. Same family, same metrics.
QString withOpenTypeFoundry(const QString& family)
{
#ifdef YUX3_HAVE_FONTCONFIG
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FOUNDRY, FC_FONTFORMAT, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString openTypeFoundry;
    bool type1 = false;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* format = nullptr;
        FcChar8* foundry = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
            continue;
        const QByteArray kind(reinterpret_cast<const char*>(format));
        if (kind == "Type 1")
            type1 = true;
        else if ((kind == "CFF" || kind == "TrueType") && openTypeFoundry.isEmpty() &&
                 FcPatternGetString(fonts->fonts[i], FC_FOUNDRY, 0, &foundry) == FcResultMatch)
            openTypeFoundry = QString::fromUtf8(reinterpret_cast<const char*>(foundry));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (type1 && !openTypeFoundry.isEmpty())
        return family + QStringLiteral(" [") + openTypeFoundry + QLatin1Char(']');
#endif
    return family;
}

// The list from its first installed family on, or the whole list when none
// is installed. Every face is resolved by walking its family list, and each
// name that is not installed costs a search of the font configuration, for
// every size and weight the windows use; the names before the first
// installed one can never answer, so they are dropped once here. The names
// after it stay: they still stand in for a character the face lacks.
QStringList fromFirstInstalled(const QStringList& preference)
{
    QStringList installed = QFontDatabase::families();
    // A family offered by several foundries is listed once for each, as
    // "Family [foundry]".
    for (QString& family : installed) {
        const qsizetype foundry = family.indexOf(QLatin1String(" ["));
        if (foundry > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(foundry);
    }
    for (qsizetype i = 0; i < preference.size(); ++i)
        if (installed.contains(preference[i], Qt::CaseInsensitive)) {
            QStringList from = preference.mid(i);
            from.first() = withOpenTypeFoundry(from.first());
            return from;
        }
    return preference;
}

}  // namespace

QFont pixelFont(const QStringList& families, QFont::StyleHint hint, int pixelHeight, bool bold,
                QFont::StyleStrategy strategy)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint, strategy);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont sansFont(int pixelHeight, bool bold)
{
    // Nimbus Sans (fonts-urw-base35), Liberation Sans and Arial share
    // Helvetica's widths, the nearest to MS Sans Serif among common faces.
    static const QStringList families = fromFirstInstalled({"MS Sans Serif", "Microsoft Sans Serif", "Nimbus Sans",
                                                            "Liberation Sans", "Arial", "Helvetica", "DejaVu Sans"});
    // The stand-ins run about a tenth wider than MS Sans Serif at the same
    // height, enough for "Pix size X" to run into its field. Narrowed by that
    // much, every caption keeps its place and its height.
    QFont font = pixelFont(families, QFont::SansSerif, pixelHeight, bold);
    font.setStretch(kStandInStretch);
    // Which face answers does not depend on the width. Asked of the narrowed
    // font, the question loads the face the window shows anyway wherever a
    // stand-in answers, instead of one more at full width nothing shows.
    static const bool standIn = !QFontInfo(font).family().contains(QLatin1String("Sans Serif"));
    if (!standIn)
        font = pixelFont(families, QFont::SansSerif, pixelHeight, bold);
    return font;
}

QFont serifFont(int pixelHeight, bool bold)
{
    static const QStringList families = fromFirstInstalled(
        {"Palatino Linotype", "Palatino", "P052", "URW Palladio L", "TeX Gyre Pagella", "DejaVu Serif"});
    return pixelFont(families, QFont::Serif, pixelHeight, bold);
}

}  // namespace yux3::ui
