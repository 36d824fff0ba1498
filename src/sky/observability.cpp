#include "observability.h"

#include <algorithm>
#include <cmath>
#include <erfam.h>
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

// The fastest a true altitude and a hour angle change: the Earth turns by
// 15.04 arcseconds a second (7.29e-5 rad/s), and a fifth is added for the
// aberrations, which move a place by fractions of an arcsecond in a day.
constexpr double kAltitudeRateDegS = 0.005;
constexpr double kHourAngleRateRadS = 8.75e-5;
// The moments of the row a target is first placed at, every 32nd; the ones
// between are placed only where a crossing or a transit could lie.
constexpr std::size_t kStride = 32;
// Nearer a pole than this, the diurnal aberration can turn the hour angle
// at any rate: every moment is placed, and its transit is refined on
// moments of their own.
constexpr double kPolarDecDeg = 88;
// Interpolated moments (Night::momentBetween) place a target to 1e-8
// degrees and its hour angle to 1e-10 rad; a value nearer 0 than these is
// taken again from a moment of its own.
constexpr double kAltitudeMarginDeg = 1e-6;
constexpr double kHourAngleMarginRad = 1e-8;

// A target's altitude above the minimum and its hour angle along the row,
// as far as its crossings and transits need them: their signs.
struct Track {
    std::vector<double> above;
    std::vector<double> hourAngle;
};

// Whether no moment between a and b can differ in sign from both ends:
// each end's distance from 0 is more than the quantity can cover.
bool settled(const std::vector<double>& v, std::size_t a, std::size_t b, double rate, double seconds)
{
    return (v[a] < 0) == (v[b] < 0) && std::fabs(v[a]) + std::fabs(v[b]) > rate * seconds;
}

// Places the target every kStride moments, and between two of them where
// either quantity could change sign, halving the stretch until each part
// is settled or has no moment inside. A settled stretch's moments take the
// sign of its ends, unplaced: the signs on the row are those of every
// moment placed, and so are the crossings and transits found from them.
Track trackThroughNight(const Night& night, const Equatorial& target, double minAltitudeDeg, std::size_t stride)
{
    const auto& moments = night.moments();
    const std::size_t count = moments.size();
    Track t{std::vector<double>(count), std::vector<double>(count)};
    const auto place = [&](std::size_t i) {
        const Horizontal h = moments[i].place(target);
        t.above[i] = h.altitudeDeg - minAltitudeDeg;
        t.hourAngle[i] = h.hourAngleRad;
    };
    const auto settle = [](std::vector<double>& v, std::size_t a, std::size_t b) {
        std::fill(v.begin() + static_cast<std::ptrdiff_t>(a) + 1, v.begin() + static_cast<std::ptrdiff_t>(b), v[a]);
    };
    const auto resolve = [&](auto& self, std::size_t a, std::size_t b, bool aboveDone, bool hourAngleDone) -> void {
        if (b - a < 2)
            return;
        const double seconds = secondsBetween(moments[a].time(), moments[b].time());
        if (!aboveDone && settled(t.above, a, b, kAltitudeRateDegS, seconds)) {
            settle(t.above, a, b);
            aboveDone = true;
        }
        if (!hourAngleDone && settled(t.hourAngle, a, b, kHourAngleRateRadS, seconds)) {
            settle(t.hourAngle, a, b);
            hourAngleDone = true;
        }
        if (aboveDone && hourAngleDone)
            return;
        const std::size_t middle = a + (b - a) / 2;
        place(middle);
        self(self, a, middle, aboveDone, hourAngleDone);
        self(self, middle, b, aboveDone, hourAngleDone);
    };
    place(0);
    for (std::size_t a = 0; a + 1 < count; a += stride) {
        const std::size_t b = std::min(a + stride, count - 1);
        place(b);
        resolve(resolve, a, b, false, false);
    }
    return t;
}

}  // namespace

double parseMinAltitude(std::string_view text)
{
    const auto degrees = angletext::decimal(text);
    if (!degrees || !(*degrees >= 0 && *degrees <= 90))
        throw SkyInputError("an altitude from 0 to 90 degrees", "'" + quotedText(text) + "'");
    return *degrees;
}

bool canRise(const Night& night, const Equatorial& target, double minAltitudeDeg)
{
    // A star culminates at 90 degrees less its declination's distance from
    // the latitude. The declination of the date differs from the catalogue's
    // by the precession, 20 arcseconds a year at most, and by the nutation
    // and the aberrations, under a minute of arc: a degree is added to these.
    const double years = std::fabs(night.facts().date.year - 2000);
    const double shiftDeg = 1 + years * 20.1 / 3600;
    const double culmination = 90 - std::fabs(night.site().latitudeDeg - target.decRad * ERFA_DR2D);
    return culmination + shiftDeg >= minAltitudeDeg;
}

Observability observe(const Night& night, const Equatorial& target, double minAltitudeDeg, double lowestAltitudeDeg)
{
    const NightFacts& facts = night.facts();
    const bool polar = std::fabs(target.decRad) * ERFA_DR2D > kPolarDecDeg;
    const Track track = trackThroughNight(night, target, minAltitudeDeg, polar ? 1 : kStride);
    const std::vector<double>& above = track.above;
    const std::vector<double>& hourAngle = track.hourAngle;

    Observability result;
    const auto [low, high] = std::minmax_element(above.begin(), above.end());
    result.neverUp = *high < 0;
    result.alwaysUp = *low >= 0;

    const auto altitude = [&](const SkyMoment& m) { return m.place(target).altitudeDeg - minAltitudeDeg; };
    std::vector<Crossing> events;
    for (std::size_t i = 0; i + 1 < above.size(); ++i)
        if ((above[i] < 0) != (above[i + 1] < 0))
            events.push_back(night.refineBetween(i, altitude, kAltitudeMarginDeg));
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
    const auto meridian = [&](const SkyMoment& m) { return m.place(target).hourAngleRad; };
    std::vector<UtcTime> transits;
    for (std::size_t i = 0; i + 1 < hourAngle.size(); ++i)
        if (hourAngle[i] < 0 && hourAngle[i + 1] >= 0 && hourAngle[i + 1] - hourAngle[i] < 1)
            transits.push_back(polar ? night.refine(i, meridian).time
                                     : night.refineBetween(i, meridian, kHourAngleMarginRad).time);
    const UtcTime middle = facts.middle();
    if (!transits.empty()) {
        const auto nearest =
            std::min_element(transits.begin(), transits.end(), [&](const UtcTime& a, const UtcTime& b) {
                return std::fabs(secondsBetween(middle, a)) < std::fabs(secondsBetween(middle, b));
            });
        result.transit = *nearest;
        result.transitAltitudeDeg = night.momentBetween(*nearest).place(target).altitudeDeg;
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
            const Horizontal h = night.momentBetween(t).place(target);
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
