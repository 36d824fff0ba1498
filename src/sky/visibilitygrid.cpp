#include "visibilitygrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "airmass.h"
#include "observability.h"

namespace yux3 {

VisibilityGrid::VisibilityGrid(const Night& night, std::vector<VisibilityLimits> targets, int stepS)
    : m_night(night), m_targets(std::move(targets)), m_stepS(stepS >= 1 && stepS <= 60 ? stepS : 60)
{
    placeSteps();
    placeTargets();
}

void VisibilityGrid::placeSteps()
{
    const NightFacts& facts = m_night.facts();
    if (facts.hasDarkness()) {
        const UtcTime darkStart = *facts.darkStart;
        const double darkS = secondsBetween(darkStart, *facts.darkEnd);
        // Whole steps of UTC, so that every moment a plan is made at is a
        // whole second that can be typed back.
        const UtcTime dayStart{darkStart.day, 0};
        const double step = m_stepS;
        const double offset = secondsBetween(dayStart, darkStart);
        m_times.push_back(darkStart);
        m_seconds.push_back(0);
        for (auto k = static_cast<long>(std::floor(offset / step)) + 1;; ++k) {
            const double from = static_cast<double>(k) * step - offset;
            if (from >= darkS)
                break;
            if (from <= 0)
                continue;
            m_times.push_back(addSeconds(dayStart, static_cast<double>(k) * step));
            m_seconds.push_back(from);
        }
        if (darkS > 0) {
            m_times.push_back(*facts.darkEnd);
            m_seconds.push_back(darkS);
        }
    }

    // A context of its own for each step: the night's interpolated moments
    // would cost less, but differ from these in the last bits, and a block's
    // sky must be exactly that of its moment. Even at a minute a step they
    // are a small part of a schedule's time.
    m_moments.reserve(size());
    m_moon.reserve(size());
    for (const UtcTime& time : m_times) {
        m_moments.emplace_back(m_night.site(), time, m_night.options().weather);
        m_moon.push_back(m_moments.back().moon());
    }
}

void VisibilityGrid::placeTargets()
{
    m_limits.reserve(m_targets.size());
    for (const VisibilityLimits& target : m_targets)
        m_limits.push_back(
            std::max({target.minAltitudeDeg, target.maxAirmass ? altitudeOfAirmass(*target.maxAirmass) : 0.0,
                      kDefaultLowestAltitudeDeg}));

    // Every target is placed every ten minutes; the steps between are placed
    // only where the limits may be crossed. Elsewhere no target's altitude
    // moves faster than the sky turns, nor its distance from the Moon faster
    // than the Moon moves among the stars (with the parallax that changes
    // as the Earth turns), so both ends of such a stretch, far enough from
    // the limits, answer for all of it.
    const std::size_t steps = size();
    const std::size_t stride = std::max<std::size_t>(1, static_cast<std::size_t>(600 / m_stepS));
    std::vector<std::size_t> coarse;
    for (std::size_t s = 0; s < steps; s += stride)
        coarse.push_back(s);
    if (steps > 0 && coarse.back() != steps - 1)
        coarse.push_back(steps - 1);

    // A target whose meridian passage stays below its altitude limit is
    // never observable and is placed nowhere: most of a long list at a
    // far northern or southern site.
    std::vector<char> canBeUp(m_targets.size(), 0);
    for (std::size_t t = 0; t < m_targets.size(); ++t)
        canBeUp[t] =
            canRise(m_night, m_targets[t].place, std::max(m_targets[t].minAltitudeDeg, kDefaultLowestAltitudeDeg)) ? 1
                                                                                                                   : 0;

    // A target's row is worked out whole, then kept compact.
    std::vector<double> coarseAltitudes(m_targets.size() * coarse.size(), std::numeric_limits<double>::quiet_NaN());
    std::vector<double> separation(m_targets.size() * coarse.size(), 0);
    std::vector<double> altitudes(steps);
    std::vector<char> observable(steps);
    const auto moonUp = [&](std::size_t s) { return m_moon[s].horizontal.altitudeDeg >= kRiseAltitudeDeg; };
    const auto place = [&](std::size_t t, std::size_t s, double& altitude, char& ok) {
        const VisibilityLimits& target = m_targets[t];
        const Horizontal h = m_moments[s].place(target.place);
        altitude = h.altitudeDeg;
        bool up = h.altitudeDeg >= m_limits[t];
        double distance = 180;
        if (target.moonSeparationDeg && moonUp(s)) {
            distance = m_moon[s].separationDeg(h);
            up = up && distance >= *target.moonSeparationDeg;
        }
        ok = up ? 1 : 0;
        return distance;
    };
    std::vector<char> coarseObservable(m_targets.size() * coarse.size(), 0);
    for (std::size_t c = 0; c < coarse.size(); ++c)
        for (std::size_t t = 0; t < m_targets.size(); ++t)
            if (canBeUp[t])
                separation[t * coarse.size() + c] = place(t, coarse[c], coarseAltitudes[t * coarse.size() + c],
                                                          coarseObservable[t * coarse.size() + c]);

    m_blocks = (steps + kBlockSteps - 1) / kBlockSteps;
    m_placedMask.assign(m_targets.size() * m_blocks, 0);
    m_placedFrom.assign(m_targets.size() * m_blocks, 0);
    m_stretchesFrom.reserve(m_targets.size() + 1);
    constexpr double kAltitudeRateDegS = 0.26 / 60;    // the sky turns 0.2507 degrees a minute
    constexpr double kSeparationRateDegS = 0.03 / 60;  // the Moon: under 1 degree an hour
    for (std::size_t t = 0; t < m_targets.size(); ++t) {
        m_stretchesFrom.push_back(static_cast<std::uint32_t>(m_stretches.size()));
        if (!canBeUp[t])
            continue;
        std::fill(altitudes.begin(), altitudes.end(), std::numeric_limits<double>::quiet_NaN());
        std::fill(observable.begin(), observable.end(), 0);
        for (std::size_t c = 0; c < coarse.size(); ++c) {
            altitudes[coarse[c]] = coarseAltitudes[t * coarse.size() + c];
            observable[coarse[c]] = coarseObservable[t * coarse.size() + c];
        }
        const std::optional<double>& moonSeparation = m_targets[t].moonSeparationDeg;
        for (std::size_t c = 0; c + 1 < coarse.size(); ++c) {
            const std::size_t a = coarse[c];
            const std::size_t b = coarse[c + 1];
            if (b - a < 2)
                continue;
            const double halfSpan = (m_seconds[b] - m_seconds[a]) / 2;
            const double lowest = std::min(altitudes[a], altitudes[b]);
            const double highest = std::max(altitudes[a], altitudes[b]);
            const double altitudeMargin = kAltitudeRateDegS * halfSpan;
            bool moonClear = true;
            if (moonSeparation && (moonUp(a) || moonUp(b)))
                moonClear = moonUp(a) == moonUp(b) &&
                            std::min(separation[t * coarse.size() + c], separation[t * coarse.size() + c + 1]) >=
                                *moonSeparation + kSeparationRateDegS * halfSpan;
            if (highest < m_limits[t] - altitudeMargin)
                continue;  // below all through: not observable
            if (lowest >= m_limits[t] + altitudeMargin && moonClear) {
                std::fill(observable.begin() + static_cast<std::ptrdiff_t>(a + 1),
                          observable.begin() + static_cast<std::ptrdiff_t>(b), 1);
                continue;
            }
            for (std::size_t s = a + 1; s < b; ++s)
                place(t, s, altitudes[s], observable[s]);
        }

        for (std::size_t s = 0; s < steps; ++s) {
            const std::size_t block = t * m_blocks + s / kBlockSteps;
            if (s % kBlockSteps == 0)
                m_placedFrom[block] = static_cast<std::uint32_t>(m_placedAltitudes.size());
            if (!std::isnan(altitudes[s])) {
                m_placedMask[block] = static_cast<std::uint16_t>(m_placedMask[block] | 1U << (s % kBlockSteps));
                m_placedAltitudes.push_back(altitudes[s]);
            }
        }
        for (std::size_t s = 0; s < steps;) {
            if (!observable[s]) {
                ++s;
                continue;
            }
            const std::size_t first = s;
            while (s < steps && observable[s])
                ++s;
            m_stretches.emplace_back(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(s));
        }
    }
    m_stretchesFrom.push_back(static_cast<std::uint32_t>(m_stretches.size()));
    m_placedAltitudes.shrink_to_fit();
}

std::size_t VisibilityGrid::observableUntil(std::size_t target, std::size_t step) const
{
    const auto first = m_stretches.begin() + m_stretchesFrom[target];
    const auto last = m_stretches.begin() + m_stretchesFrom[target + 1];
    // The first stretch ending after the step holds it, if any does.
    const auto it =
        std::upper_bound(first, last, step, [](std::size_t s, const auto& stretch) { return s < stretch.second; });
    return it != last && it->first <= step ? it->second : step;
}

double VisibilityGrid::altitudeDeg(std::size_t target, std::size_t step) const
{
    if (!placed(target, step))
        return m_moments[step].place(m_targets[target].place).altitudeDeg;
    const std::size_t block = target * m_blocks + step / kBlockSteps;
    const auto before = static_cast<unsigned>(m_placedMask[block]) & ((1U << (step % kBlockSteps)) - 1U);
    return m_placedAltitudes[m_placedFrom[block] + static_cast<std::size_t>(std::popcount(before))];
}

std::size_t VisibilityGrid::stepAtOrAfter(double seconds) const
{
    return static_cast<std::size_t>(std::lower_bound(m_seconds.begin(), m_seconds.end(), seconds) - m_seconds.begin());
}

std::size_t VisibilityGrid::stepNearest(double seconds) const
{
    const std::size_t after = stepAtOrAfter(seconds);
    if (after == 0)
        return 0;
    if (after == size())
        return size() - 1;
    return seconds - m_seconds[after - 1] <= m_seconds[after] - seconds ? after - 1 : after;
}

TargetSky VisibilityGrid::skyAt(std::size_t target, std::size_t step) const
{
    return targetSky(m_moments[step], m_moon[step], m_targets[target].place);
}

std::optional<double> VisibilityGrid::airmass(std::size_t target, std::size_t step) const
{
    return airmassAt(altitudeDeg(target, step));
}

TargetSky VisibilityGrid::skyAt(std::size_t target, const UtcTime& time) const
{
    return targetSky(m_night.momentAt(time), m_targets[target].place);
}

}  // namespace yux3
