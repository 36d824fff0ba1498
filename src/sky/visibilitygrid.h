#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "coordinates.h"
#include "night.h"
#include "targetsky.h"

// The dark time of a night cut into steps, and at each step where each
// target stands and whether it may be observed: one astrometry context per
// step, shared by all targets. What a target needs to be observable is
// given as plain limits, whoever chose them.
namespace yux3 {

struct VisibilityLimits {
    Equatorial place;
    double minAltitudeDeg = 30;
    // When given, the target must also stand at or below this airmass: it is
    // turned into the altitude where the airmass reaches it.
    std::optional<double> maxAirmass;
    // When given, the target must stay this far from the Moon while the Moon
    // is above the horizon (below it, it lights nothing).
    std::optional<double> moonSeparationDeg;
};

class VisibilityGrid {
public:
    // stepS: whole seconds from 1 to 60 (other values take 60); the steps
    // fall on whole multiples of it in UTC.
    VisibilityGrid(const Night& night, std::vector<VisibilityLimits> targets, int stepS);

    int stepS() const { return m_stepS; }

    // The steps: the start of the dark time, every whole step after it, and
    // its end. Empty in a night without darkness.
    std::size_t size() const { return m_times.size(); }
    const UtcTime& time(std::size_t step) const { return m_times[step]; }
    double seconds(std::size_t step) const { return m_seconds[step]; }  // from the first step
    const SkyMoment& moment(std::size_t step) const { return m_moments[step]; }
    const MoonPlace& moon(std::size_t step) const { return m_moon[step]; }

    // The target's true altitude at a step.
    double altitudeDeg(std::size_t target, std::size_t step) const;
    // Whether it was worked out in advance: at every tenth minute, and at
    // every step where the target may cross a limit. The other steps lie
    // in stretches wholly observable or wholly not; a target that never
    // comes up to its altitude limit is placed nowhere.
    bool placed(std::size_t target, std::size_t step) const
    {
        return (m_placedMask[target * m_blocks + step / kBlockSteps] >> (step % kBlockSteps) & 1U) != 0;
    }
    // The lowest altitude the target may have: its limit, the airmass limit
    // and the lowest altitude an airmass exists at, whichever is highest.
    double limitDeg(std::size_t target) const { return m_limits[target]; }
    // The first step from this one at which the target is not observable
    // (below its limit, or too close to the Moon), or size().
    std::size_t observableUntil(std::size_t target, std::size_t step) const;

    // The first step at or after a time, or size() after the dark time.
    std::size_t stepAtOrAfter(double seconds) const;
    // The step nearest a time, the earlier on a tie.
    std::size_t stepNearest(double seconds) const;

    TargetSky skyAt(std::size_t target, std::size_t step) const;
    // Its airmass alone, from the altitude kept where placed: the same as
    // skyAt's.
    std::optional<double> airmass(std::size_t target, std::size_t step) const;
    // At any time (an astrometry context of its own).
    TargetSky skyAt(std::size_t target, const UtcTime& time) const;

private:
    void placeSteps();
    void placeTargets();

    const Night& m_night;
    std::vector<VisibilityLimits> m_targets;
    int m_stepS = 60;
    std::vector<UtcTime> m_times;
    std::vector<double> m_seconds;
    std::vector<SkyMoment> m_moments;
    std::vector<MoonPlace> m_moon;
    std::vector<double> m_limits;
    // The placed altitudes alone, a target's in step order after the
    // previous target's: most steps of a long list are placed nowhere, and
    // a dense row of them would be most of a schedule's memory. Per target
    // and block of kBlockSteps steps, which steps are placed and where the
    // block's first placed altitude is kept.
    static constexpr std::size_t kBlockSteps = 16;
    std::size_t m_blocks = 0;  // a target
    std::vector<std::uint16_t> m_placedMask;
    std::vector<std::uint32_t> m_placedFrom;
    std::vector<double> m_placedAltitudes;
    // The stretches of steps each target is observable, [first, end) in step
    // order; a target's are those from m_stretchesFrom[target] on.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_stretches;
    std::vector<std::uint32_t> m_stretchesFrom;  // a target and one more
};

}  // namespace yux3
