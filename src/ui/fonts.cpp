#include "fonts.h"

#include <QFontInfo>

namespace yux3::ui {
namespace {

constexpr int kStandInStretch = 90;  // percent of the face's own width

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
    static const QStringList families = {
        "MS Sans Serif", "Microsoft Sans Serif", "Nimbus Sans", "Liberation Sans", "Arial", "Helvetica", "DejaVu Sans"};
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
    static const QStringList families = {"Palatino Linotype", "Palatino",         "P052",
                                         "URW Palladio L",    "TeX Gyre Pagella", "DejaVu Serif"};
    return pixelFont(families, QFont::Serif, pixelHeight, bold);
}

}  // namespace yux3::ui
