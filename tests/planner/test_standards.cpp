// The standard fields of a photometric night: the extinction error of each
// band from the visits' airmasses and S/N, and the choice of one visit in
// each part of the dark time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "standards.h"

namespace yux3 {
namespace {

TEST(MagnitudeError, IsTheRelativeFluxErrorInMagnitudes)
{
    EXPECT_DOUBLE_EQ(*magnitudeError(100), 0.010857);
    EXPECT_DOUBLE_EQ(*magnitudeError(1.0857), 1);
    EXPECT_FALSE(magnitudeError(0));
    EXPECT_FALSE(magnitudeError(-5));
    EXPECT_FALSE(magnitudeError(std::nan("")));
}

struct ErrorCase {
    const char* name;
    std::vector<StandardMeasure> visits;
    Band band;
    std::optional<double> error;  // by hand
    double span;
};

class ExtinctionErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ExtinctionErrors, AreTheWeightedFitsSlopeError)
{
    const ErrorCase& c = GetParam();
    const std::vector<BandExtinction> errors = extinctionErrors(c.visits);
    const auto found =
        std::find_if(errors.begin(), errors.end(), [&](const BandExtinction& e) { return e.band == c.band; });
    ASSERT_NE(found, errors.end());
    EXPECT_NEAR(found->span, c.span, 1e-12);
    ASSERT_EQ(found->error.has_value(), c.error.has_value());
    if (c.error) {
        EXPECT_NEAR(*found->error, *c.error, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, ExtinctionErrors,
    testing::Values(
        // w = 10^4 each, mean 1.5: sum w (X - 1.5)^2 = 10^4 (0.25 + 0 + 0.25).
        ErrorCase{"EqualWeights",
                  {{0, 1.0, {{Band::V, 0.01}}}, {1, 1.5, {{Band::V, 0.01}}}, {2, 2.0, {{Band::V, 0.01}}}},
                  Band::V,
                  1 / std::sqrt(5000.0),
                  1.0},
        // w = 10^4 at 1.2 and 2500 at 2.0: mean 17000 / 12500 = 1.36, sum
        // 10^4 x 0.16^2 + 2500 x 0.64^2 = 256 + 1024.
        ErrorCase{"UnequalWeights",
                  {{0, 1.2, {{Band::B, 0.01}}}, {1, 2.0, {{Band::B, 0.02}}}},
                  Band::B,
                  1 / std::sqrt(1280.0),
                  0.8},
        // Rc is measured by two of the three visits only: the third's
        // airmass does not count for it.
        ErrorCase{"ABandOfSomeVisits",
                  {{0, 1.1, {{Band::V, 0.01}, {Band::Rc, 0.01}}},
                   {1, 2.3, {{Band::V, 0.01}}},
                   {2, 1.5, {{Band::V, 0.01}, {Band::Rc, 0.01}}}},
                  Band::Rc,
                  1 / std::sqrt(2 * 10000 * 0.2 * 0.2),
                  0.4},
        ErrorCase{"OneVisitMeasuresNoSlope", {{0, 1.3, {{Band::Ic, 0.01}}}}, Band::Ic, std::nullopt, 0},
        ErrorCase{"OneAirmassMeasuresNoSlope",
                  {{0, 1.3, {{Band::Ic, 0.01}}}, {1, 1.3, {{Band::Ic, 0.02}}}},
                  Band::Ic,
                  std::nullopt,
                  0}),
    [](const testing::TestParamInfo<ErrorCase>& param) { return param.param.name; });

TEST(ExtinctionErrors, BandsInTheWindowsOrderAndTheNarrowestSpan)
{
    const std::vector<BandExtinction> errors = extinctionErrors(
        {{0, 1.1, {{Band::Ic, 0.01}, {Band::B, 0.01}}}, {1, 1.9, {{Band::Ic, 0.01}}}, {2, 1.6, {{Band::B, 0.01}}}});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].band, Band::B);
    EXPECT_EQ(errors[1].band, Band::Ic);
    EXPECT_NEAR(narrowestSpan(errors), 0.5, 1e-12);
    EXPECT_EQ(narrowestSpan({}), 0);
}

// --- the choice of visits ---------------------------------------------------

StandardMeasure measure(std::size_t field, double airmass, double sigma = 0.01, double lengthS = 600)
{
    return StandardMeasure{field, airmass, {{Band::B, sigma}, {Band::V, sigma}}, lengthS};
}

std::vector<StandardMeasure> chosenOf(const std::vector<std::vector<StandardMeasure>>& parts,
                                      const std::vector<std::optional<std::size_t>>& chosen)
{
    std::vector<StandardMeasure> visits;
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (chosen[p])
            visits.push_back(parts[p][*chosen[p]]);
    return visits;
}

struct ChoiceCase {
    const char* name;
    std::vector<std::vector<StandardMeasure>> parts;
    double span;
    std::vector<std::optional<std::size_t>> chosen;
};

class StandardChoices : public testing::TestWithParam<ChoiceCase> {};

TEST_P(StandardChoices, OneVisitEachPartSpanFirstThenError)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(chooseStandards(c.parts, c.span), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Nights, StandardChoices,
    testing::Values(
        // The field low in the west early and high late gives the span;
        // the first field high all night would not.
        ChoiceCase{"SpanReached",
                   {{measure(0, 1.10), measure(1, 2.10)},
                    {measure(0, 1.12), measure(1, 1.40)},
                    {measure(0, 1.15), measure(1, 1.20)}},
                   0.8,
                   {1, 0, 0}},
        // Past the span asked, the smaller error: the wider span of the
        // low-S/N visit gives way to the narrower one of higher S/N.
        ChoiceCase{"SmallerErrorPastTheSpan",
                   {{measure(0, 1.0), measure(1, 2.4, 0.05), measure(2, 2.0)}, {measure(0, 1.05)}, {measure(0, 1.1)}},
                   0.8,
                   {2, 0, 0}},
        // Once every band is within the goal, a better fit is not worth the
        // night's time: the shorter visit.
        ChoiceCase{"LessTimeOnceTheGoalIsMet",
                   {{measure(0, 1.0, 0.001, 3600), measure(1, 1.02, 0.002, 600)}, {measure(0, 1.9, 0.001)}},
                   0.8,
                   {1, 0}},
        // The night cannot reach it: as wide as it goes.
        ChoiceCase{"AsWideAsTheNightAllows",
                   {{measure(0, 1.3), measure(1, 1.45)}, {measure(0, 1.2)}, {measure(0, 1.25), measure(1, 1.6)}},
                   0.8,
                   {0, 0, 1}},
        // A part without a visit that fits gives none.
        ChoiceCase{"AnEmptyPart", {{measure(0, 1.1)}, {}, {measure(0, 1.9)}}, 0.8, {0, std::nullopt, 0}},
        ChoiceCase{"NoPartAtAll", {{}, {}}, 0.8, {std::nullopt, std::nullopt}}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return param.param.name; });

// Many parts and many fields: the parts are improved one at a time, and the
// span the night allows is still found.
TEST(StandardChoices, ManyPartsStillReachTheSpan)
{
    std::vector<std::vector<StandardMeasure>> parts(8);
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (std::size_t field = 0; field < 12; ++field)
            for (int k = 0; k < 4; ++k)
                parts[p].push_back(measure(field, 1.0 + 0.01 * static_cast<double>(field + p) + 0.1 * k));
    parts[5].push_back(measure(3, 2.2));
    const auto chosen = chooseStandards(parts, 0.8);
    const std::vector<StandardMeasure> visits = chosenOf(parts, chosen);
    ASSERT_EQ(visits.size(), parts.size());
    EXPECT_GE(narrowestSpan(extinctionErrors(visits)), 0.8);
    EXPECT_EQ(chosen, chooseStandards(parts, 0.8));
}

}  // namespace
}  // namespace yux3
