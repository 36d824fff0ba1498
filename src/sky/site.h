#pragma once

#include <string_view>

namespace yux3 {

// Where the observer stands: geodetic latitude and longitude (east
// positive) in degrees, height above the ellipsoid in metres.
struct Site {
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double heightM = 0;
};

// A site as "LAT,LON[,HEIGHT]", each angle decimal ("28.7606") or sexagesimal
// ("28:45:38"). The poles are refused: there the sky turns around the
// zenith, and azimuths, transits and the night's noon lose their meaning.
// Throws SkyInputError saying what it needs.
Site parseSite(std::string_view text);

}  // namespace yux3
