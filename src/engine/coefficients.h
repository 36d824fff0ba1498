#pragma once

#include <array>
#include <cstdint>

#include "band.h"

// The exposure model: for each computed band and each supported aperture, a
// degree-6 polynomial giving the total exposure in seconds from the
// airmass-corrected magnitude of the fainter star. The coefficients were
// fitted in extended precision and are kept that way.
namespace yux3 {

using ExposureRow = std::array<long double, 7>;  // c0 .. c6, ck multiplies m^k

// The apertures (cm) that have a row, in table order.
inline constexpr std::array<std::int32_t, 6> kModelApertures{20, 25, 30, 35, 40, 50};

// The row of band for the aperture row name (20, 25, 30, 35, 40 or 50), or
// nullptr when the band has no model (U) or no row carries that name.
const ExposureRow* exposureRow(Band band, std::int32_t row);

// The row an aperture uses: only its own. Each row was fitted to one
// telescope, so any other aperture (45, 60, 80, 120 cm) has no row (nullptr)
// rather than borrowing the total of a telescope of another size.
const ExposureRow* exposureRowForAperture(Band band, std::int32_t aperture);

// P(m) in extended precision, summed in the order the model was fitted with:
// ((((c2 m^2 + (c1 m + c0)) + c3 m^3) + c4 m^4) + c5 m^5) + c6 m^6.
// Faults of the arithmetic throw yux3::Failure.
long double exposurePolynomial(const ExposureRow& row, long double m);

}  // namespace yux3
