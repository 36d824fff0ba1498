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

}  // namespace yux3
