#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band.h"
#include "compute.h"
#include "form.h"

// The S/N both ways: per planned band, the exposures of the planned length
// that reach an S/N (--snr) or an integration time (--time).
namespace yux3 {

enum class Star { Brighter, Fainter };

// What is asked of every star field besides the window's plan.
struct SolveRequest {
    std::optional<long double> snr;   // the S/N to reach
    Star star = Star::Fainter;        // whose S/N snr is about
    std::optional<long double> time;  // the integration to reach, seconds
};

// The columns a request adds: header, key, the unit of its numbers and
// whether they count exposures. The first column of each search names the
// key that says whether it was reached.
struct SolvedColumn {
    std::string_view header;
    std::string_view key;
    std::string_view reachedKey = {};
    std::string_view unit = {};
    bool count = false;
};
std::vector<SolvedColumn> solvedColumns(const SolveRequest& request);

// Neither search goes beyond this many single exposures: the S/N grows only
// as the square root of the integration, and a plan of more exposures is no
// plan for a night.
inline constexpr long double kMostExposures = 10000;
inline constexpr std::string_view kNotReached = "not reached";

// A planned band's noise model and single-exposure length, what the solved
// columns and the plots work from; none when the band has no plan or a
// Compute run would not reach its S/N.
struct PlannedBand {
    NoiseModel model;
    long double single;
};
std::optional<PlannedBand> plannedBand(const Form& form, Band band);

// The fewest single exposures of length single at which the star the
// request names reaches its S/N; none within kMostExposures.
std::optional<long double> exposuresToSnr(const NoiseModel& model, long double single, const SolveRequest& request);

// The fewest single exposures of length single whose integration reaches
// seconds; none beyond kMostExposures.
std::optional<long double> exposuresInTime(long double single, long double seconds);

// The texts of the solved columns of one band of a planned form: per
// direction, the exposures of the planned single-exposure length and their
// integration, with the S/N the window's rounding gives.
std::vector<std::string> solveBand(const Form& form, Band band, const SolveRequest& request);

}  // namespace yux3
