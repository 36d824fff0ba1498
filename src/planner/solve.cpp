#include "solve.h"

#include <algorithm>
#include <cmath>

#include "catalogue.h"
#include "numtext.h"

namespace yux3 {

std::vector<SolvedColumn> solvedColumns(const SolveRequest& request)
{
    std::vector<SolvedColumn> columns;
    if (request.snr) {
        columns.push_back({"Exp to S/N", "snr_exposures", "snr_reached", {}, true});
        columns.push_back({"Time to S/N (s)", "snr_time_s", {}, "s"});
    }
    if (request.time) {
        columns.push_back({"Exp in time", "time_exposures", "time_reached", {}, true});
        columns.push_back({"Time (s)", "time_integration_s", {}, "s"});
        columns.push_back({"S/N bright", "time_sn_bright"});
        columns.push_back({"S/N faint", "time_sn_faint"});
    }
    return columns;
}

std::optional<long double> exposuresToSnr(const NoiseModel& model, long double single, const SolveRequest& request)
{
    // The S/N only grows with the exposures: one that the most of them do
    // not reach is never reached, without the whole walk (a schedule asks
    // at every moment of the night).
    const auto reaches = [&](long double exposures) {
        const SignalToNoiseRatios ratios = signalToNoiseAt(model, exposures, single);
        return (request.star == Star::Brighter ? ratios.brighter : ratios.fainter) >= *request.snr;
    };
    if (!reaches(kMostExposures))
        return std::nullopt;
    for (long double exposures = 1; exposures < kMostExposures; ++exposures)
        if (reaches(exposures))
            return exposures;
    return kMostExposures;
}

std::optional<long double> exposuresInTime(long double single, long double seconds)
{
    // Worked out once from the quotient, then checked both ways round so
    // that its rounding cannot miss the count: one step at most either way.
    long double exposures = std::max(std::ceil(seconds / single), 1.0L);
    if (!(exposures <= kMostExposures + 1))
        return std::nullopt;
    if (exposures > 1 && (exposures - 1) * single >= seconds)
        --exposures;
    if (exposures * single < seconds)
        ++exposures;
    if (exposures > kMostExposures)
        return std::nullopt;
    return exposures;
}

std::optional<PlannedBand> plannedBand(const Form& form, Band band)
{
    const BandResults& results = bandResults(band);
    long double single = 0;
    if (!bandPlanned(form, band) || !tryTextToFloat(form.text(results.singleExposure()), single) || single <= 0)
        return std::nullopt;
    const std::optional<NoiseModel> model = noiseModel(form, band);
    if (!model)
        return std::nullopt;
    return PlannedBand{*model, single};
}

// The texts of the solved columns of one band of a planned form: per
// direction, the exposures of the planned single-exposure length and their
// integration, with the S/N the window's rounding gives.
std::vector<std::string> solveBand(const Form& form, Band band, const SolveRequest& request)
{
    const std::size_t count = solvedColumns(request).size();
    const std::optional<PlannedBand> planned = plannedBand(form, band);
    if (!planned)
        return std::vector<std::string>(count, std::string(kPlaceholder));
    const NoiseModel& model = planned->model;
    const long double single = planned->single;

    std::vector<std::string> texts;
    if (request.snr) {
        if (const auto exposures = exposuresToSnr(model, single, request)) {
            texts.push_back(wholeNumberText(*exposures));
            texts.push_back(formatGeneral(static_cast<double>(*exposures * single)));
        } else {
            texts.emplace_back(kNotReached);
            texts.emplace_back(kNotReached);
        }
    }
    if (request.time) {
        if (const auto exposures = exposuresInTime(single, *request.time)) {
            const SignalToNoiseRatios ratios = signalToNoiseAt(model, *exposures, single);
            texts.push_back(wholeNumberText(*exposures));
            texts.push_back(formatGeneral(static_cast<double>(*exposures * single)));
            texts.push_back(wholeNumberText(ratios.brighter));
            texts.push_back(wholeNumberText(ratios.fainter));
        } else {
            texts.insert(texts.end(), 4, std::string(kNotReached));
        }
    }
    return texts;
}

}  // namespace yux3
