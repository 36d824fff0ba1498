#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site.h"
#include "skymoment.h"
#include "utctime.h"

// One night at a site: the Sun's and the Moon's events and a row of moments
// through it that targets are followed on. The night of a date runs from the
// local noon of that date (12 h less the longitude's hours, UTC) to the next
// one, so that it holds the whole evening and the whole morning.
namespace yux3 {

enum class Twilight { Civil, Nautical, Astronomical };

// The Sun's centre at the end of that twilight: -6, -12, -18 degrees.
double twilightAltitudeDeg(Twilight twilight);
std::string_view twilightName(Twilight twilight);
// "astronomical", "nautical" or "civil"; throws SkyInputError.
Twilight parseTwilight(std::string_view text);

// Sunrise and sunset are the upper limb on the horizon: the centre at
// -50 arcminutes (the semidiameter and the mean horizontal refraction),
// in true altitudes. The Moon's rise and set use the same altitude of its
// topocentric centre.
inline constexpr double kRiseAltitudeDeg = -0.8333;

struct NightOptions {
    Twilight twilight = Twilight::Astronomical;
    // The Sun's centre at sunset and sunrise. Some planners take the
    // centre on the true horizon (0), which puts sunset 3 to 4 minutes
    // earlier in the tropics.
    double sunsetAltitudeDeg = kRiseAltitudeDeg;
    Weather weather;  // only the printed altitudes feel it; events use true altitudes
    double stepS = 60;
};

struct MoonNight {
    double illuminatedFraction = 0;  // in the middle of the dark time (of the night without one)
    double phaseAngleDeg = 0;
    // The first rise and set between sunset and sunrise (over the whole
    // night when the Sun does not set or rise), and whether the Moon is up
    // when that span begins: with neither event it stays so throughout.
    std::optional<UtcTime> rise;
    std::optional<UtcTime> set;
    bool upAtDusk = false;
};

struct NightFacts {
    CalendarDate date;
    UtcTime start;  // local noon
    UtcTime end;    // the next local noon
    std::optional<UtcTime> sunset;
    std::optional<UtcTime> darkStart;  // end of the evening twilight, or start when the night begins dark
    std::optional<UtcTime> darkEnd;    // start of the morning twilight, or end
    std::optional<UtcTime> sunrise;
    bool sunNeverSets = false;   // polar day
    bool sunNeverRises = false;  // polar night
    double darkHours = 0;
    MoonNight moon;
    bool dubiousYear = false;

    bool hasDarkness() const { return darkStart.has_value(); }
    // The middle of the dark time, or of the night when it has none.
    UtcTime middle() const;
};

// Where a quantity followed through the night crosses 0, refined to half a
// second between the two moments of the row that bracket it.
struct Crossing {
    UtcTime time;
    bool rising = false;  // from below 0 to 0 or above
};

class Night {
public:
    // Throws SkyInputError, as parseNightDate does, for a date that is not
    // one of the calendar or lies outside the years the sky is computed for.
    Night(const Site& site, const CalendarDate& date, const NightOptions& options = {});

    const Site& site() const { return m_site; }
    const NightOptions& options() const { return m_options; }
    const NightFacts& facts() const { return m_facts; }

    // The row of moments from start to end, options().stepS apart.
    const std::vector<SkyMoment>& moments() const { return m_moments; }

    // A moment of its own (for a time between those of the row).
    SkyMoment momentAt(const UtcTime& time) const;
    // The moment at a time of the night from the two moments of the row
    // around it (SkyMoment::between), its Moon interpolated on four: the
    // places agree with momentAt's to 0.02 milliarcseconds, at a
    // thousandth of its cost. Outside the night, or on a row with steps
    // longer than a minute, momentAt.
    SkyMoment momentBetween(const UtcTime& time) const;

    // The crossings of value through 0, given its samples on the row.
    std::vector<Crossing> crossings(const std::vector<double>& samples,
                                    const std::function<double(const SkyMoment&)>& value) const;
    // The crossing between moments i and i + 1, whose values differ in sign.
    Crossing refine(std::size_t i, const std::function<double(const SkyMoment&)>& value) const;
    // The same crossing found on moments from momentBetween: a value there
    // within margin of 0 (more than momentBetween can be off by) is taken
    // again from momentAt, so that each halving goes the way refine's does
    // and the crossing is refine's to the bit.
    Crossing refineBetween(std::size_t i, const std::function<double(const SkyMoment&)>& value, double margin) const;

    // What the observer must be told about this night: no darkness, the
    // polar day or night, a year past ERFA's leap-second table.
    std::vector<std::string> warnings() const;

private:
    Site m_site;
    NightOptions m_options;
    NightFacts m_facts;
    std::vector<SkyMoment> m_moments;
    std::vector<MoonVector> m_moonVectors;  // at the moments of the row
};

}  // namespace yux3
