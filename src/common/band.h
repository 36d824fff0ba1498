#pragma once

#include <array>
#include <string_view>

namespace yux3 {

// The five photometric bands, always in this order.
enum class Band { U, B, V, Rc, Ic };

inline constexpr std::array<Band, 5> kAllBands{Band::U, Band::B, Band::V, Band::Rc, Band::Ic};
// The bands a Compute run works through (U has inputs but no model).
inline constexpr std::array<Band, 4> kComputedBands{Band::B, Band::V, Band::Rc, Band::Ic};

// Letter used in control and quantity names: u, b, v, r, i.
char bandLetter(Band band);
// Label as the window shows it: "U", "B", "V", "Rc", "Ic".
std::string_view bandLabel(Band band);
int bandIndex(Band band);

// The colour a band's letters, results and curves are drawn in.
struct Rgb {
    int red;
    int green;
    int blue;
};
Rgb bandColour(Band band);

}  // namespace yux3
