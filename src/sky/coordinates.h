#pragma once

#include <optional>
#include <string_view>

namespace yux3 {

// A target's ICRS (J2000) place, in radians.
struct Equatorial {
    double raRad = 0;
    double decRad = 0;
};

// The ra and dec cells of a target list row. ra is hh:mm:ss.ss (hours) or,
// without colons, decimal degrees; dec is +dd:mm:ss.s or decimal degrees.
// Both empty: the row has no coordinates (nullopt). Otherwise throws
// SkyInputError naming the column: "ra '25:00:00' is out of range (0 to 24
// hours)", "dec '' is empty while ra is given", ...
std::optional<Equatorial> parseCoordinates(std::string_view raCell, std::string_view decCell);

// One cell alone, in radians.
double parseRightAscension(std::string_view cell);
double parseDeclination(std::string_view cell);

}  // namespace yux3
