#include "observability.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "angletext.h"
#include "numtext.h"
#include "skyerror.h"

namespace yux3 {
namespace {

struct Span {
    UtcTime from;
    UtcTime to;
};

UtcTime later(const UtcTime& a, const UtcTime& b)
{
    return a < b ? b : a;
}

UtcTime earlier(const UtcTime& a, const UtcTime& b)
{
    return a < b ? a : b;
}

}  // namespace

double parseMinAltitude(std::string_view text)
{
    const auto degrees = angletext::decimal(text);
    if (!degrees || !(*degrees >= 0 && *degrees <= 90))
        throw SkyInputError("an altitude from 0 to 90 degrees", "'" + quotedText(text) + "'");
    return *degrees;
}

Observability observe(const Night& night, const Equatorial& target, double minAltitudeDeg, double lowestAltitudeDeg)
{
    const auto& moments = night.moments();
    const NightFacts& facts = night.facts();
    std::vector<double> above(moments.size());
    std::vector<double> hourAngle(moments.size());
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const Horizontal h = moments[i].place(target);
        above[i] = h.altitudeDeg - minAltitudeDeg;
        hourAngle[i] = h.hourAngleRad;
    }

    Observability result;
    const auto [low, high] = std::minmax_element(above.begin(), above.end());
    result.neverUp = *high < 0;
    result.alwaysUp = *low >= 0;

    const auto events =
        night.crossings(above, [&](const SkyMoment& m) { return m.place(target).altitudeDeg - minAltitudeDeg; });
    std::vector<Span> up;
    std::optional<UtcTime> upSince;
    if (above.front() >= 0)
        upSince = facts.start;
    for (const Crossing& c : events) {
        if (c.rising) {
            if (!result.rise)
                result.rise = c.time;
            upSince = c.time;
        } else {
            if (!result.set)
                result.set = c.time;
            if (upSince)
                up.push_back(Span{*upSince, c.time});
            upSince.reset();
        }
    }
    if (upSince)
        up.push_back(Span{*upSince, facts.end});

    // The hour angle runs up through 0 at the meridian; its jump from +pi
    // to -pi half a day later is no passage.
    std::vector<UtcTime> transits;
    for (std::size_t i = 0; i + 1 < hourAngle.size(); ++i)
        if (hourAngle[i] < 0 && hourAngle[i + 1] >= 0 && hourAngle[i + 1] - hourAngle[i] < 1)
            transits.push_back(night.refine(i, [&](const SkyMoment& m) { return m.place(target).hourAngleRad; }).time);
    const UtcTime middle = facts.middle();
    if (!transits.empty()) {
        const auto nearest =
            std::min_element(transits.begin(), transits.end(), [&](const UtcTime& a, const UtcTime& b) {
                return std::fabs(secondsBetween(middle, a)) < std::fabs(secondsBetween(middle, b));
            });
        result.transit = *nearest;
        result.transitAltitudeDeg = night.momentAt(*nearest).place(target).altitudeDeg;
        result.transitAirmass = airmassAt(result.transitAltitudeDeg, lowestAltitudeDeg);
    }

    if (!facts.hasDarkness())
        return result;
    // Up in the dark: over each stretch the altitude is highest at the
    // meridian when it passes within it, otherwise at an end.
    double bestAltitude = -90;
    for (const Span& span : up) {
        const Span dark{later(span.from, *facts.darkStart), earlier(span.to, *facts.darkEnd)};
        if (!(dark.from < dark.to))
            continue;
        result.darkHoursUp += secondsBetween(dark.from, dark.to) / 3600;
        std::vector<UtcTime> candidates{dark.from, dark.to};
        for (const UtcTime& t : transits)
            if (dark.from < t && t < dark.to)
                candidates.push_back(t);
        for (const UtcTime& t : candidates) {
            const Horizontal h = night.momentAt(t).place(target);
            if (h.altitudeDeg > bestAltitude) {
                bestAltitude = h.altitudeDeg;
                result.best = t;
                result.bestPlace = h;
            }
        }
    }
    if (result.best)
        result.bestAirmass = airmassAt(result.bestPlace.altitudeDeg, lowestAltitudeDeg);
    return result;
}

}  // namespace yux3
