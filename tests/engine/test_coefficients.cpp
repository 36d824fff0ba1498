/*
 * Checks the lookup of exposure coefficients by band and aperture, and the precision in which they
 * are held. An aperture without a row of its own yields a null pointer, not the row of a
 * neighbour.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "coefficients.h"
#include "numtext.h"

namespace {

using namespace yux3;

struct RowCase {
    Band band;
    std::int32_t aperture;
    std::int32_t row;  // 0: no row
};

class ExposureRowChoice : public ::testing::TestWithParam<RowCase> {};

TEST_P(ExposureRowChoice, OnlyTheApertureItself)
{
    const RowCase& c = GetParam();
    const ExposureRow* chosen = exposureRowForAperture(c.band, c.aperture);
    if (c.row == 0) {
        EXPECT_EQ(chosen, nullptr);
    } else {
        // Pointers are compared, so it must be the very same row and not one with equal numbers.
        EXPECT_EQ(chosen, exposureRow(c.band, c.row));
    }
}

INSTANTIATE_TEST_SUITE_P(Coefficients, ExposureRowChoice,
                         ::testing::Values(RowCase{Band::B, 20, 20}, RowCase{Band::V, 50, 50}, RowCase{Band::B, 80, 0},
                                           RowCase{Band::Rc, 85, 0}, RowCase{Band::Ic, 110, 0}, RowCase{Band::B, 60, 0},
                                           RowCase{Band::B, 45, 0}, RowCase{Band::B, 0, 0}, RowCase{Band::V, -20, 0},
                                           RowCase{Band::U, 20, 0}));

TEST(Coefficients, EveryComputedBandHasSixRows)
{
    for (Band band : kComputedBands)
        for (std::int32_t aperture : kModelApertures)
            EXPECT_NE(exposureRow(band, aperture), nullptr) << bandLabel(band) << " " << aperture;
}

// A literal without L is rounded to double first, and widening it keeps that error; the check
// needs a long double wider than double.
TEST(Coefficients, ConstantsAreExtendedNotWidenedDoubles)
{
    const ExposureRow& b20 = *exposureRow(Band::B, 20);
    EXPECT_EQ(b20[0], -22571.846689L);
    EXPECT_NE(b20[6], static_cast<long double>(-0.00275253090791));
    EXPECT_EQ(exposureRow(Band::Ic, 50)->at(6), -0.00110837480476L);
}

// At 0 the powers of the magnitude vanish and -22571.846689 remains, which rounds to -22572.
TEST(Coefficients, MagnitudeZeroLeavesTheConstantTerm)
{
    EXPECT_EQ(roundToInt(exposurePolynomial(*exposureRow(Band::B, 20), 0.0L)), -22572);
}

}  // namespace
