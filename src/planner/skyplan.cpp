#include "skyplan.h"

#include "numtext.h"

namespace yux3 {

namespace {

// A limit in a message, as the user would have written it ("30", "-18",
// "32.5"); the tables' columns give every angle to 0.01 degree instead.
std::string limitText(double degrees)
{
    return formatFixed(static_cast<long double>(degrees), degrees == static_cast<int>(degrees) ? 0 : 1);
}

}  // namespace

TargetPosition targetPosition(const TargetSky& sky, const FormSky& written)
{
    TargetPosition position;
    position.time = sky.time;
    position.altitudeDeg = sky.place.apparentAltitudeDeg;
    position.azimuthDeg = sky.place.azimuthDeg;
    position.airmass = sky.airmass.value_or(0);
    position.moonSeparationDeg = sky.moonSeparationDeg;
    position.moonAltitudeDeg = sky.moon.horizontal.apparentAltitudeDeg;
    position.sky = written.magnitudes;
    return position;
}

RunSky::RunSky(const SkyRequest& request) : m_request(request)
{
    if (m_request.night) {
        m_night = std::make_unique<Night>(m_request.site, *m_request.night, m_request.nightOptions);
    } else if (m_request.at) {
        m_moment.emplace(m_request.site, *m_request.at, m_request.nightOptions.weather);
        m_moon = m_moment->moon();
    }
}

std::vector<std::string> RunSky::warnings() const
{
    if (m_night)
        return m_night->warnings();
    std::vector<std::string> texts;
    if (!m_moment)
        return texts;
    // The sky model has neither daylight nor twilight: a moment when the Sun
    // is above the end of the twilight would be planned with a dark sky.
    const double sun = m_moment->sun().altitudeDeg;
    const Twilight twilight = m_request.nightOptions.twilight;
    if (sun >= twilightAltitudeDeg(twilight))
        texts.push_back("the Sun stands at " + formatFixed(static_cast<long double>(sun), 1) + " degrees at " +
                        isoText(m_moment->time()) + ", above the " + limitText(twilightAltitudeDeg(twilight)) +
                        " where " + std::string(twilightName(twilight)) +
                        " twilight ends: the sky model has no daylight or twilight, so the sky is planned as dark");
    if (m_moment->dubiousYear())
        texts.push_back(dubiousYearWarning(isoText(m_moment->time())));
    return texts;
}

Placement RunSky::place(const std::string& name, const Equatorial& target) const
{
    Placement placement;
    if (m_moment) {
        TargetSky sky = targetSky(*m_moment, m_moon, target);
        if (sky.isDown())
            placement.notPlanned = name + " is below the horizon at " + isoText(m_moment->time());
        else
            placement.sky = sky;
        return placement;
    }
    if (!m_night)
        return placement;
    const std::string night = "the night of " + dateText(m_night->facts().date);
    if (!m_night->facts().hasDarkness()) {
        placement.observability = observe(*m_night, target, m_request.minAltitudeDeg);
        placement.notPlanned = name + " has no dark time to be planned in on " + night;
        return placement;
    }
    // A target that never comes up is not followed through the night: most
    // of a long list of the whole sky can be of these.
    const bool rises = canRise(*m_night, target, m_request.minAltitudeDeg);
    const Observability seen = rises ? observe(*m_night, target, m_request.minAltitudeDeg) : Observability{};
    if (rises)
        placement.observability = seen;
    if (!seen.best) {
        placement.notPlanned =
            name + " is not above " + limitText(m_request.minAltitudeDeg) + " degrees in the dark time of " + night;
        return placement;
    }
    const SkyMoment moment = m_night->momentBetween(*seen.best);
    TargetSky sky = targetSky(moment, target);
    if (sky.isDown())
        placement.notPlanned = name + " is below the horizon at " + isoText(*seen.best);
    else
        placement.sky = sky;
    return placement;
}

}  // namespace yux3
