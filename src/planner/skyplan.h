#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coordinates.h"
#include "night.h"
#include "observability.h"
#include "site.h"
#include "skymoment.h"
#include "skytexts.h"
#include "targetsky.h"
#include "utctime.h"

// The sky of a run: a site and either one moment (--at) or one night
// (--night). Targets with coordinates are planned at that moment, or at
// their best moment of that night, with the airmass and sky of their place.
namespace yux3 {

struct SkyRequest {
    Site site;
    std::optional<UtcTime> at;
    std::optional<CalendarDate> night;
    NightOptions nightOptions;  // the twilight and the air (used by --at as well)
    double minAltitudeDeg = kDefaultMinAltitudeDeg;
    bool withMoon = true;  // --no-moon: the dark sky only
};

// Where a target stood when it was planned, and the sky it was planned with.
struct TargetPosition {
    UtcTime time;
    double altitudeDeg = 0;  // as seen: with refraction when the air is given
    double azimuthDeg = 0;
    double airmass = 0;  // from the true altitude
    double moonSeparationDeg = 0;
    double moonAltitudeDeg = 0;
    std::array<std::optional<double>, 5> sky;  // by band index; nothing where not written
};

TargetPosition targetPosition(const TargetSky& sky, const FormSky& written);

// Where a target is planned, or why it is not.
struct Placement {
    std::optional<TargetSky> sky;                // the moment it is planned at
    std::optional<Observability> observability;  // with a night
    std::optional<std::string> notPlanned;       // a warning: why it is not planned
};

class RunSky {
public:
    // Works out the moment or the night once for every target.
    explicit RunSky(const SkyRequest& request);

    const SkyRequest& request() const { return m_request; }
    // The night, with --night.
    const Night* night() const { return m_night.get(); }
    // What the observer is told once per run: a night without darkness, a
    // moment (--at) in daylight or twilight, a year past the known leap
    // seconds.
    std::vector<std::string> warnings() const;

    Placement place(const std::string& name, const Equatorial& target) const;

private:
    SkyRequest m_request;
    std::unique_ptr<Night> m_night;
    std::optional<SkyMoment> m_moment;
    MoonPlace m_moon;
};

}  // namespace yux3
