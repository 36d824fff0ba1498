/*
 * Samples the sky at even steps through the night and gathers the altitudes of the targets and the
 * Moon for a plot. Times are seconds from the start of the night's date, so they run on past
 * midnight without wrapping: 01:00 on the following day is 90000. Each sample adds one entry to
 * the times, to every target's track and to the Moon's list, so these stay equally long and are
 * matched by index.
 */
#include "nightchart.h"

#include <algorithm>
#include <cmath>

#include "airmass.h"
#include "skymoment.h"

namespace yux3 {

namespace {

constexpr double kMarginS = 1800;

}  // namespace

NightPlotData nightChart(const Night& night, const std::vector<ChartTarget>& targets, double minAltitudeDeg,
                         double stepS)
{
    const NightFacts& facts = night.facts();
    const UtcTime midnight = startOfDay(facts.date);
    auto seconds = [&](const UtcTime& time) { return secondsBetween(midnight, time); };

    NightPlotData data;
    data.title = "Night of " + dateText(facts.date);
    data.minAltitudeDeg = minAltitudeDeg;
    const double nightStart = seconds(facts.start);
    const double nightEnd = seconds(facts.end);
    // The margin never reaches outside the night: a sunset at 64800 starts the chart at 63000, or
    // at the night's start if that is later.
    const double first = facts.sunset ? std::max(nightStart, seconds(*facts.sunset) - kMarginS) : nightStart;
    const double last = facts.sunrise ? std::min(nightEnd, seconds(*facts.sunrise) + kMarginS) : nightEnd;
    if (facts.sunset)
        data.sunset = seconds(*facts.sunset);
    if (facts.darkStart)
        data.darkStart = seconds(*facts.darkStart);
    if (facts.darkEnd)
        data.darkEnd = seconds(*facts.darkEnd);
    if (facts.sunrise)
        data.sunrise = seconds(*facts.sunrise);

    data.targets.reserve(targets.size());
    for (const ChartTarget& target : targets) {
        AltitudeTrack& track = data.targets.emplace_back();
        track.name = target.name;
        track.standard = target.standard;
        if (target.block) {
            track.blockStart = seconds(target.block->start);
            track.blockEnd = seconds(target.block->end);
        }
    }
    // The 1 counts the sample at first itself: 1000 s at a step of 300 give floor(3.33) + 1 = 4
    // samples, the final one at 900. It needs stepS above zero.
    const auto count = static_cast<std::size_t>(std::floor((last - first) / stepS)) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        // Worked out from the index, not by adding up steps, so that rounding does not build up.
        const double time = first + static_cast<double>(i) * stepS;
        const SkyMoment moment = night.momentAt(addSeconds(midnight, time));
        data.times.push_back(time);
        for (std::size_t t = 0; t < targets.size(); ++t)
            data.targets[t].altitudesDeg.push_back(moment.place(targets[t].place).altitudeDeg);
        data.moonAltitudesDeg.push_back(moment.moon().horizontal.altitudeDeg);
    }
    for (double airmass : kChartAirmasses)
        data.airmassScale.push_back(AirmassTick{airmass, altitudeOfAirmass(airmass)});
    return data;
}

}  // namespace yux3
