/*
 * Works out the events of one night at a site: sunset, sunrise, the dark stretch, and the Moon's
 * phase, rise and set. The constructor samples 24 hours from local mean noon into a row of
 * SkyMoments, looks for sign changes of an altitude minus its limit, and has refine bisect each
 * one to a time. The row and its Moon vectors stay in the object, so momentBetween can later
 * interpolate moments that momentAt would compute afresh. warnings turns the finished facts into
 * text for the user.
 */
#include "night.h"

#include <algorithm>
#include <cmath>

#include "numtext.h"
#include "skyerror.h"

namespace yux3 {
namespace {

constexpr double kDayS = 86400;
// Bisection stops when the bracket is this short.
constexpr double kPrecisionS = 0.5;
// The longest step of the row that moments are interpolated over.
constexpr double kInterpolatedStepS = 60;

const Crossing* firstCrossing(const std::vector<Crossing>& crossings, bool rising)
{
    // The pointer leads into the caller's vector and holds only while that vector lives; null
    // means no such crossing.
    const auto it =
        std::find_if(crossings.begin(), crossings.end(), [&](const Crossing& c) { return c.rising == rising; });
    return it == crossings.end() ? nullptr : &*it;
}

const Crossing* lastCrossing(const std::vector<Crossing>& crossings, bool rising)
{
    const auto it =
        std::find_if(crossings.rbegin(), crossings.rend(), [&](const Crossing& c) { return c.rising == rising; });
    return it == crossings.rend() ? nullptr : &*it;
}

}  // namespace

double twilightAltitudeDeg(Twilight twilight)
{
    switch (twilight) {
    case Twilight::Civil:
        return -6;
    case Twilight::Nautical:
        return -12;
    case Twilight::Astronomical:
        return -18;
    }
    // Reached only by a value outside the enumeration; twilightName falls back to astronomical
    // too, so number and name agree.
    return -18;
}

std::string_view twilightName(Twilight twilight)
{
    switch (twilight) {
    case Twilight::Civil:
        return "civil";
    case Twilight::Nautical:
        return "nautical";
    case Twilight::Astronomical:
        return "astronomical";
    }
    return "astronomical";
}

Twilight parseTwilight(std::string_view text)
{
    // Names must match in full and in lower case; blanks around them are dropped.
    for (Twilight t : {Twilight::Astronomical, Twilight::Nautical, Twilight::Civil})
        if (trimmedView(text) == twilightName(t))
            return t;
    throw SkyInputError("astronomical, nautical or civil", "'" + quotedText(text) + "'");
}

Night::Night(const Site& site, const CalendarDate& date, const NightOptions& options) : m_site(site), m_options(options)
{
    // A date that did not come through parseNightDate gets the same check.
    parseNightDate(dateText(date));
    // Written as a negation so that a NaN step is replaced as well.
    if (!(m_options.stepS > 0 && m_options.stepS <= 600))
        m_options.stepS = 60;
    m_facts.date = date;
    // Local mean noon from the longitude alone, east positive: at 15 degrees east it falls 12 - 1
    // = 11 hours after startOfDay. Starting at noon puts the evening and the following morning
    // into one row.
    m_facts.start = addSeconds(startOfDay(date), kDayS / 2 - site.longitudeDeg / 360 * kDayS);
    m_facts.end = addSeconds(m_facts.start, kDayS);

    // One more than the number of steps, to hold both ends: 1441 moments for 60 s.
    const auto count = static_cast<std::size_t>(std::ceil(kDayS / m_options.stepS)) + 1;
    // The Sun's and the Moon's true altitudes at the moments of the row:
    // only the night's events are kept, not the rows they are found on.
    std::vector<double> sun;
    std::vector<double> moonAltitudes;
    m_moments.reserve(count);
    sun.reserve(count);
    moonAltitudes.reserve(count);
    m_moonVectors.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // When the step does not divide the day, the last moment is pulled back to exactly 24
        // hours and the last step is shorter.
        const double offset = std::min(static_cast<double>(i) * m_options.stepS, kDayS);
        m_moments.emplace_back(site, addSeconds(m_facts.start, offset), m_options.weather);
        sun.push_back(m_moments.back().sun().altitudeDeg);
        m_moonVectors.push_back(m_moments.back().moonVector());
        moonAltitudes.push_back(m_moments.back().moonPlace(m_moonVectors.back()).horizontal.altitudeDeg);
        m_facts.dubiousYear = m_facts.dubiousYear || m_moments.back().dubiousYear();
    }

    // The Sun's altitude above a limit, sampled and as a function.
    const auto above = [&](double limit) {
        std::vector<double> samples(sun.size());
        std::transform(sun.begin(), sun.end(), samples.begin(), [&](double a) { return a - limit; });
        return crossings(samples, [limit](const SkyMoment& m) { return m.sun().altitudeDeg - limit; });
    };

    // The row runs from noon to noon, so the first setting is taken as sunset and the last rising
    // as sunrise. Either stays empty when the Sun does not cross the limit that way.
    const auto horizon = above(m_options.sunsetAltitudeDeg);
    if (const Crossing* c = firstCrossing(horizon, false))
        m_facts.sunset = c->time;
    if (const Crossing* c = lastCrossing(horizon, true))
        m_facts.sunrise = c->time;
    const auto [lowest, highest] = std::minmax_element(sun.begin(), sun.end());
    // Judged on the sampled altitudes; exactly at the limit counts as up, as it does in crossings.
    m_facts.sunNeverSets = *lowest >= m_options.sunsetAltitudeDeg;
    m_facts.sunNeverRises = *highest < m_options.sunsetAltitudeDeg;

    // The Sun's altitude is lowest near local midnight and has no other dip
    // within the night, so its dark time is one stretch.
    const double limit = twilightAltitudeDeg(m_options.twilight);
    const auto twilight = above(limit);
    if (*lowest < limit) {
        const Crossing* evening = firstCrossing(twilight, false);
        const Crossing* morning = lastCrossing(twilight, true);
        // If the Sun is already below the limit at an end of the row, the dark time runs to that
        // end, as in a polar night. Both times are thus set whenever the Sun gets below the limit.
        m_facts.darkStart = evening && sun.front() >= limit ? evening->time : m_facts.start;
        m_facts.darkEnd = morning && sun.back() >= limit ? morning->time : m_facts.end;
        m_facts.darkHours = secondsBetween(*m_facts.darkStart, *m_facts.darkEnd) / 3600;
    }

    // middle() reads the dark times, so this has to come after them.
    const MoonPlace moon = momentAt(m_facts.middle()).moon();
    m_facts.moon.illuminatedFraction = moon.illuminatedFraction;
    m_facts.moon.phaseAngleDeg = moon.phaseAngleDeg;
    std::vector<double> moonAbove(moonAltitudes.size());
    std::transform(moonAltitudes.begin(), moonAltitudes.end(), moonAbove.begin(),
                   [](double a) { return a - kRiseAltitudeDeg; });
    const auto moonEvents =
        crossings(moonAbove, [](const SkyMoment& m) { return m.moon().horizontal.altitudeDeg - kRiseAltitudeDeg; });
    // Without a sunset, or without a sunrise after it, the ends of the row bound the search for
    // the Moon's events.
    const UtcTime dusk = m_facts.sunset.value_or(m_facts.start);
    const UtcTime dawn = m_facts.sunrise && dusk < *m_facts.sunrise ? *m_facts.sunrise : m_facts.end;
    m_facts.moon.upAtDusk = momentAt(dusk).moon().horizontal.altitudeDeg >= kRiseAltitudeDeg;
    for (const Crossing& c : moonEvents) {
        if (c.time < dusk || dawn < c.time)
            continue;
        // The first rise and the first set between dusk and dawn are kept; later ones are dropped.
        auto& event = c.rising ? m_facts.moon.rise : m_facts.moon.set;
        if (!event)
            event = c.time;
    }
}

UtcTime NightFacts::middle() const
{
    // darkHours * 1800 is half the dark time in seconds: 8 hours give 14400 s, 4 hours after
    // darkStart.
    return hasDarkness() ? addSeconds(*darkStart, darkHours * 1800) : addSeconds(start, secondsBetween(start, end) / 2);
}

SkyMoment Night::momentAt(const UtcTime& time) const
{
    // Needs nothing of the row, which lets the constructor call it while the facts are still being
    // filled.
    return SkyMoment(m_site, time, m_options.weather);
}

SkyMoment Night::momentBetween(const UtcTime& time) const
{
    const double offset = secondsBetween(m_facts.start, time);
    const std::size_t last = m_moments.size() - 1;
    // Over a minute the interpolation is good to 0.02 milliarcseconds at
    // worst, as measured; a coarser row gets moments of their own.
    if (!(offset >= 0) || !(time < m_moments[last].time() || time == m_moments[last].time()) || last < 3 ||
        m_options.stepS > kInterpolatedStepS)
        return momentAt(time);
    // With a step of 60 s, offset 125 gives i = 2, the stretch from 120 to 180 s. The cap at last
    // - 1 keeps i + 1 inside the row.
    auto i = std::min(static_cast<std::size_t>(offset / m_options.stepS), last - 1);
    // The step's division may land a moment off either way.
    while (i > 0 && time < m_moments[i].time())
        --i;
    while (i + 1 < last && !(time < m_moments[i + 1].time()))
        ++i;
    // A time on the row gets its computed moment, with no interpolation.
    if (time == m_moments[i].time())
        return m_moments[i];
    // The Moon by Lagrange's cubic on the four moments around the time (at
    // the ends of the row, the four nearest): its parallax turns with the
    // Earth, which a straight line follows only to milliarcseconds.
    const std::size_t first = std::min(i > 0 ? i - 1 : 0, last - 3);
    // The weights add up to 1. Midway between the inner two of four evenly spaced moments they are
    // -1/16, 9/16, 9/16 and -1/16. Times come from the moments themselves, as the last step may be
    // shorter.
    double weight[4];
    for (std::size_t k = 0; k < 4; ++k) {
        weight[k] = 1;
        const double tk = secondsBetween(m_facts.start, m_moments[first + k].time());
        for (std::size_t j = 0; j < 4; ++j)
            if (j != k) {
                const double tj = secondsBetween(m_facts.start, m_moments[first + j].time());
                weight[k] *= (offset - tj) / (tk - tj);
            }
    }
    MoonVector moon;
    for (std::size_t k = 0; k < 4; ++k) {
        const MoonVector& node = m_moonVectors[first + k];
        for (int c = 0; c < 3; ++c)
            moon.toMoon[c] += weight[k] * node.toMoon[c];
        moon.phaseAngleRad += weight[k] * node.phaseAngleRad;
    }
    return SkyMoment::between(m_moments[i], m_moments[i + 1], time, moon);
}

std::vector<Crossing> Night::crossings(const std::vector<double>& samples,
                                       const std::function<double(const SkyMoment&)>& value) const
{
    std::vector<Crossing> found;
    // samples[i] must belong to m_moments[i]. Zero counts as above, so touching the limit from
    // above is no crossing; a dip and return between two samples leaves no sign change and is not
    // reported.
    for (std::size_t i = 0; i + 1 < samples.size() && i + 1 < m_moments.size(); ++i)
        if ((samples[i] < 0) != (samples[i + 1] < 0))
            found.push_back(refine(i, value));
    return found;
}

Crossing Night::refine(std::size_t i, const std::function<double(const SkyMoment&)>& value) const
{
    UtcTime low = m_moments[i].time();
    UtcTime high = m_moments[i + 1].time();
    // value must be the function the samples came from, or the bracket would hold no sign change.
    const bool rising = value(m_moments[i]) < 0;
    while (secondsBetween(low, high) > kPrecisionS) {
        const UtcTime mid = addSeconds(low, secondsBetween(low, high) / 2);
        // mid replaces the end that has its sign, so the crossing stays between low and high. From
        // 60 s, seven halvings leave 0.47 s, and the midpoint returned is within a quarter second
        // of it.
        if ((value(momentAt(mid)) < 0) == rising)
            low = mid;
        else
            high = mid;
    }
    return Crossing{addSeconds(low, secondsBetween(low, high) / 2), rising};
}

// Bisects as refine does, but on interpolated moments. Where the value lies within margin of zero
// the interpolation might give the wrong sign, so that moment is computed in full; margin must
// therefore cover the interpolation's error in value.
Crossing Night::refineBetween(std::size_t i, const std::function<double(const SkyMoment&)>& value, double margin) const
{
    UtcTime low = m_moments[i].time();
    UtcTime high = m_moments[i + 1].time();
    const bool rising = value(m_moments[i]) < 0;
    while (secondsBetween(low, high) > kPrecisionS) {
        const UtcTime mid = addSeconds(low, secondsBetween(low, high) / 2);
        double v = value(momentBetween(mid));
        if (std::fabs(v) <= margin)
            v = value(momentAt(mid));
        if ((v < 0) == rising)
            low = mid;
        else
            high = mid;
    }
    return Crossing{addSeconds(low, secondsBetween(low, high) / 2), rising};
}

std::vector<std::string> Night::warnings() const
{
    std::vector<std::string> texts;
    const std::string night = "the night of " + dateText(m_facts.date);
    if (m_facts.sunNeverSets)
        texts.push_back("the Sun does not set on " + night + " at this site (polar day)");
    else if (m_facts.sunNeverRises)
        texts.push_back("the Sun does not rise on " + night + " at this site (polar night)");
    // Tested apart from the polar cases, so a polar day can bring both texts. The cast to int
    // loses nothing, the three limits being whole degrees.
    if (!m_facts.hasDarkness())
        texts.push_back(
            "the Sun stays above " + std::to_string(static_cast<int>(twilightAltitudeDeg(m_options.twilight))) +
            " degrees all through " + night + ": no " + std::string(twilightName(m_options.twilight)) + " darkness");
    if (m_facts.dubiousYear)
        texts.push_back(dubiousYearWarning(night));
    return texts;
}

}  // namespace yux3
