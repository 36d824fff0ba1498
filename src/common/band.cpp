/*
 * Finds each band's letter, label and colour by bandIndex, the enum's value counted from 0, so
 * each table needs its five entries in the order U, B, V, Rc, Ic.
 */
#include "band.h"

namespace yux3 {

char bandLetter(Band band)
{
    static constexpr char letters[] = {'u', 'b', 'v', 'r', 'i'};
    return letters[bandIndex(band)];
}

std::string_view bandLabel(Band band)
{
    static constexpr std::string_view labels[] = {"U", "B", "V", "Rc", "Ic"};
    return labels[bandIndex(band)];
}

int bandIndex(Band band)
{
    return static_cast<int>(band);
}

Rgb bandColour(Band band)
{
    static constexpr Rgb colours[] = {{128, 0, 128}, {0, 0, 255}, {0, 128, 0}, {255, 0, 0}, {128, 0, 0}};
    return colours[bandIndex(band)];
}

}  // namespace yux3
