#include "fonts.h"

namespace yux3::ui {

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
    return pixelFont(families, QFont::SansSerif, pixelHeight, bold);
}

QFont serifFont(int pixelHeight, bool bold)
{
    static const QStringList families = {"Palatino Linotype", "Palatino",         "P052",
                                         "URW Palladio L",    "TeX Gyre Pagella", "DejaVu Serif"};
    return pixelFont(families, QFont::Serif, pixelHeight, bold);
}

}  // namespace yux3::ui
