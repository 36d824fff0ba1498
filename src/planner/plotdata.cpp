/*
 * Turns a planned form into the curves and marks of a signal-to-noise plot. For each computed band
 * the form's result texts give the exposure count and saturation time, and the band's noise model
 * is evaluated at a spread of counts, each giving a point at its integration in seconds. A band
 * whose texts are not numbers, or that has no plan, adds nothing.
 */
#include "plotdata.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "catalogue.h"
#include "compute.h"
#include "numtext.h"

namespace yux3 {

namespace {

// The curves reach past every integration the plan and the solutions name.
constexpr long double kPlotReach = 4;

// Counts from 1 to last, all of them when few, else about 300 spread evenly
// on the logarithmic axis.
std::vector<long double> plotCounts(long double last)
{
    std::vector<long double> counts;
    if (last <= 300) {
        for (long double count = 1; count <= last; ++count)
            counts.push_back(count);
        return counts;
    }
    const long double ratio = std::pow(last, 1.0L / 300);
    // Low counts step by one, as rounding alone could repeat a count and never end: with last
    // 30000 the ratio is about 1.035, so 42 goes to 43, but 43 to 45.
    for (long double count = 1; count < last; count = std::max(count + 1, std::round(count * ratio)))
        counts.push_back(count);
    // The loop stops short of last, so the end point is added exactly once.
    counts.push_back(last);
    return counts;
}

}  // namespace

SnrPlotData plotData(const Form& form, const std::string& title, const SolveRequest& request)
{
    SnrPlotData data;
    data.title = title;
    if (request.snr)
        data.target = static_cast<double>(*request.snr);
    for (Band band : kComputedBands) {
        const BandResults& results = bandResults(band);
        long double count = 0, saturation = 0;
        if (!tryTextToFloat(form.text(results.count()), count) ||
            !tryTextToFloat(form.text(results.saturationTime()), saturation))
            continue;
        const std::optional<PlannedBand> planned = plannedBand(form, band);
        if (!planned)
            continue;
        const NoiseModel& model = planned->model;
        const long double single = planned->single;
        // At least one exposure, so that a planned count of 0 still gives curves, over counts 1 to
        // 4.
        long double last = std::max<long double>(count, 1);
        if (request.time)
            last = std::max(last, std::ceil(*request.time / single));
        if (request.snr) {
            // Without a count that reaches the requested ratio, the reach stays as it was.
            if (const auto exposures = exposuresToSnr(model, single, request))
                last = std::max(last, *exposures);
        }
        last = std::min(std::ceil(last * kPlotReach), kMostExposures);
        SnrCurve brighter{band, true, {}}, fainter{band, false, {}};
        for (long double n : plotCounts(last)) {
            const SignalToNoiseRatios ratios = signalToNoiseAt(model, n, single);
            const double seconds = static_cast<double>(n * single);
            brighter.points.emplace_back(seconds, ratios.brighter);
            fainter.points.emplace_back(seconds, ratios.fainter);
        }
        data.curves.push_back(std::move(brighter));
        data.curves.push_back(std::move(fainter));
        if (count > 0)
            data.planned.push_back({band, static_cast<double>(count * single)});
        const long double usable = usableSingleExposure(saturation);
        if (usable > 0)
            data.saturation.push_back({band, static_cast<double>(usable)});
    }
    return data;
}

}  // namespace yux3
