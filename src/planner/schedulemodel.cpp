#include "schedulemodel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "airmass.h"
#include "bandorder.h"

namespace yux3 {

namespace {

constexpr std::int32_t kUnknown = -1;

}  // namespace

ScheduleModel::ScheduleModel(const SkyGrid& grid, const PlanFunction& plan)
    : m_grid(grid), m_plan(plan), m_targets(grid.targets().size())
{
    // A band visit per band a plan may have, in the order they are
    // observed; bands never planned for a target find no block.
    std::vector<BandExposures> every;
    for (Band band : kAllBands)
        every.push_back(BandExposures{band, 1, 1});
    const std::vector<BandExposures> sequence = observingOrder(every, grid.options().bandOrder);
    for (std::size_t t = 0; t < m_targets.size(); ++t) {
        if (grid.options().visits == ScheduleVisits::Target) {
            m_units.push_back(Unit{t, std::nullopt, 0, std::nullopt});
            continue;
        }
        for (std::size_t k = 0; k < sequence.size(); ++k)
            m_units.push_back(Unit{t, sequence[k].band, k, std::nullopt});
    }
}

// The target's option that starts at the step, if its block fits there:
// one of the model's, or one added to it, so that the bound holds for
// the greedy rule's blocks too.
std::optional<std::size_t> ScheduleModel::ensureOption(std::size_t u, std::size_t step)
{
    const std::size_t t = m_units[u].target;
    std::vector<VisitOption>& options = m_model.targets[u].options;
    const auto it = std::lower_bound(options.begin(), options.end(), step,
                                     [](const VisitOption& option, std::size_t s) { return option.step < s; });
    const auto index = static_cast<std::size_t>(it - options.begin());
    if (it != options.end() && it->step == step)
        return index;
    const auto fit = fitAt(u, step);
    if (!fit)
        return std::nullopt;
    if (options.empty())
        m_model.targets[u].value = valueOf(u, *fit);
    options.insert(it, VisitOption{step, fit->length.totalS(), excessOf(t, *fit, bestAirmass(t))});
    m_fits[u].insert(m_fits[u].begin() + static_cast<std::ptrdiff_t>(index), *fit);
    return index;
}

// The model of the night: every step a start, every block that fits
// from a step an option, each target worth (1 + priority) times the
// exposed seconds of its plan where it stands highest.
void ScheduleModel::build()
{
    const std::size_t steps = m_grid.size();
    m_model = NightModel{};
    m_fits.assign(m_units.size(), {});
    for (std::size_t s = 0; s < steps; ++s)
        m_model.startsS.push_back(m_grid.seconds(s));
    m_model.endS = steps == 0 ? 0 : m_grid.seconds(steps - 1);
    m_model.targets.resize(m_units.size());
    // A target's band visits keep the band order.
    for (const Unit& unit : m_units)
        m_model.chains.push_back(unit.band ? std::optional<ChainLink>(ChainLink{unit.target, unit.rank})
                                           : std::nullopt);
    // Starts every startStrideS within each stretch the target is
    // observable, and at each stretch's first step.
    const ScheduleOptions& options = m_grid.options();
    const auto stepsOf = [&](double seconds) {
        return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds / options.stepS)));
    };
    std::size_t stride = stepsOf(options.startStrideS);
    if (options.visits == ScheduleVisits::Band) {
        const std::size_t fine = stepsOf(options.bandStartStrideS);
        const std::size_t starts = m_units.size() * steps;
        std::size_t times = 1;
        while (fine * times < stride && starts / (fine * times) > options.bandStartsBudget)
            ++times;
        stride = std::min(stride, fine * times);
    }
    for (std::size_t u = 0; u < m_units.size(); ++u) {
        const std::size_t t = m_units[u].target;
        ModelTarget& target = m_model.targets[u];
        std::vector<Fit>& fits = m_fits[u];
        for (std::size_t s = nextObservable(t, 0); s + 1 < steps;) {
            const std::size_t until = m_grid.observableUntil(t, s);
            if (until <= s)
                break;  // the last step, not observable
            if (const auto fit = fitAt(u, s)) {
                fits.push_back(*fit);
                target.options.push_back(VisitOption{s, fit->length.totalS(), 0});
            }
            s = s + stride < until ? s + stride : nextObservable(t, until);
        }
        if (fits.empty())
            continue;
        const double best = bestAirmass(t);
        std::size_t lowest = 0;
        for (std::size_t o = 0; o < fits.size(); ++o) {
            target.options[o].excess = excessOf(t, fits[o], best);
            if (target.options[o].excess < target.options[lowest].excess)
                lowest = o;
        }
        target.value = valueOf(u, fits[lowest]);
    }
    shrink();
}

// The model's rows without the room they grew into: the night's choice
// that follows needs memory of its own.
void ScheduleModel::shrink()
{
    for (Target& target : m_targets) {
        target.bands.shrink_to_fit();
        target.planFirst.shrink_to_fit();
        target.planCount.shrink_to_fit();
        target.byKey.shrink_to_fit();
    }
    for (std::size_t u = 0; u < m_units.size(); ++u) {
        m_fits[u].shrink_to_fit();
        m_model.targets[u].options.shrink_to_fit();
    }
}

// (1 + priority) times the exposed seconds of the target's plan where
// it stands highest; with no band planned there (a sky too bright for
// its field), the plan of the block given stands in.
double ScheduleModel::valueOf(std::size_t u, const Fit& fallback)
{
    const std::size_t t = m_units[u].target;
    double exposedS = 0;
    if (const auto highest = highestOf(t))
        exposedS = lengthOf(u, planAt(t, *highest)).exposureS;
    if (!(exposedS > 0))
        exposedS = fallback.length.exposureS;
    return (1.0 + std::max(0, m_grid.targets()[t].priority)) * exposedS;
}

double ScheduleModel::excessOf(std::size_t t, const Fit& fit, double best)
{
    return std::max(0.0, airmassAt(t, fit.planStep) - best);
}

// The first step from this one where the target is observable, or the
// last step.
std::size_t ScheduleModel::nextObservable(std::size_t t, std::size_t step) const
{
    const std::size_t steps = m_grid.size();
    while (step + 1 < steps && m_grid.observableUntil(t, step) <= step)
        ++step;
    return step;
}

double ScheduleModel::airmassAt(std::size_t t, std::size_t step)
{
    planAt(t, step);
    return knownAirmass(t, step);
}

// The airmass of a step the target was planned at; NaN for another.
double ScheduleModel::knownAirmass(std::size_t t, std::size_t step) const
{
    const Target& target = m_targets[t];
    if (step < target.firstStep || step - target.firstStep >= target.planAt.size())
        return std::numeric_limits<double>::quiet_NaN();
    return target.planAt[step - target.firstStep] == kUnknown
               ? std::numeric_limits<double>::quiet_NaN()
               : m_grid.airmass(t, step).value_or(std::numeric_limits<double>::infinity());
}

// Where the target's plan and airmass at a step are kept, room made
// for them: at first from the first step it is observable at to the
// last a block of it reaches, which holds every step it is planned at.
std::size_t ScheduleModel::slotOf(std::size_t t, std::size_t step)
{
    Target& target = m_targets[t];
    std::size_t first = step;
    std::size_t last = step;
    if (target.planAt.empty()) {
        for (std::size_t s = 0; s < m_grid.size(); ++s)
            if (const std::size_t until = m_grid.observableUntil(t, s); until > s) {
                first = std::min(first, s);
                last = std::max(last, std::min(until, m_grid.size() - 1));
            }
    } else {
        first = std::min(first, target.firstStep);
        last = std::max(last, target.firstStep + target.planAt.size() - 1);
    }
    if (target.planAt.empty() || first < target.firstStep) {
        const std::size_t before = target.planAt.empty() ? 0 : target.firstStep - first;
        target.planAt.insert(target.planAt.begin(), before, kUnknown);
        target.firstStep = first;
    }
    target.planAt.resize(last - target.firstStep + 1, kUnknown);
    return step - target.firstStep;
}

// The target's lowest airmass while observable: at its highest step.
double ScheduleModel::bestAirmass(std::size_t t)
{
    const auto highest = highestOf(t);
    return highest ? airmassAt(t, *highest) : std::numeric_limits<double>::quiet_NaN();
}

// The plan of the target at a step, made once per set of texts.
std::int32_t ScheduleModel::planAt(std::size_t t, std::size_t step)
{
    const std::size_t slot = slotOf(t, step);
    Target& target = m_targets[t];
    std::int32_t& index = target.planAt[slot];
    if (index != kUnknown)
        return index;
    const TargetSky sky = m_grid.skyAt(t, step);
    const SkyTexts texts = skyTexts(sky, m_grid.targets()[t].sky);
    const auto next = static_cast<std::int32_t>(target.planFirst.size());
    const auto packed = packedKey(texts);
    std::int32_t found = next;
    bool added = false;
    if (packed) {
        const auto it = std::lower_bound(target.byKey.begin(), target.byKey.end(), *packed,
                                         [](const auto& entry, const PlanKey& key) { return entry.first < key; });
        added = it == target.byKey.end() || it->first != *packed;
        if (added)
            target.byKey.insert(it, {*packed, next});
        else
            found = it->second;
    } else {
        const auto [it, isNew] = target.byText.try_emplace(texts.key(), next);
        found = it->second;
        added = isNew;
    }
    if (added) {
        // Too close to the Moon, the sky is beyond what a plan can be
        // made with: nothing is planned there, rather than a plan with
        // the dark sky.
        std::vector<BandExposures> plan;
        if (!texts.nearMoon) {
            plan = observingOrder(m_plan(t, texts), m_grid.options().bandOrder);
            target.anyBand = target.anyBand || !plan.empty();
        }
        keepBands(target, plan);
        target.anyPlanned = target.anyPlanned || !texts.nearMoon;
    }
    index = found;
    return index;
}

// A new plan's bands, shared with one of the few plans before it that has
// the same (most often the one just before): the plans of neighbouring
// steps differ in their last digits and agree in their exposures.
void ScheduleModel::keepBands(Target& target, const std::vector<BandExposures>& plan)
{
    constexpr std::size_t kLookBack = 16;
    const std::span<const BandExposures> all(target.bands);
    const std::size_t plans = target.planFirst.size();
    for (std::size_t p = plans; p-- > plans - std::min(plans, kLookBack);)
        if (target.planCount[p] == plan.size() &&
            std::ranges::equal(plan, all.subspan(target.planFirst[p], plan.size()))) {
            target.planFirst.push_back(target.planFirst[p]);
            target.planCount.push_back(target.planCount[p]);
            return;
        }
    target.planFirst.push_back(static_cast<std::uint32_t>(target.bands.size()));
    target.bands.insert(target.bands.end(), plan.begin(), plan.end());
    target.planCount.push_back(static_cast<std::uint8_t>(plan.size()));
}

std::span<const BandExposures> ScheduleModel::planBands(std::size_t t, std::int32_t plan) const
{
    const Target& target = m_targets[t];
    const auto p = static_cast<std::size_t>(plan);
    return std::span<const BandExposures>(target.bands).subspan(target.planFirst[p], target.planCount[p]);
}

// Whether any plan of the target has the band.
bool ScheduleModel::planned(std::size_t t, Band band) const
{
    return std::ranges::any_of(m_targets[t].bands, [&](const BandExposures& b) { return b.band == band; });
}

// The unit's bands in the plan: all of them, or its band alone.
std::vector<BandExposures> ScheduleModel::bandsOf(std::size_t u, std::int32_t plan) const
{
    const Unit& unit = m_units[u];
    const std::span<const BandExposures> planned = planBands(unit.target, plan);
    std::vector<BandExposures> bands(planned.begin(), planned.end());
    if (unit.band)
        std::erase_if(bands, [&](const BandExposures& b) { return b.band != *unit.band; });
    return bands;
}

BlockLength ScheduleModel::lengthOf(std::size_t u, std::int32_t plan) const
{
    return blockLength(bandsOf(u, plan), m_grid.options().overheads);
}

// The block of the target from a step, if it fits: planned at the step
// nearest its middle, its whole length in the dark time and observable
// at every step it covers and the first one after it.
std::optional<ScheduleModel::Fit> ScheduleModel::fitAt(std::size_t u, std::size_t step)
{
    const std::size_t t = m_units[u].target;
    const std::size_t until = m_grid.observableUntil(t, step);
    if (until <= step)
        return std::nullopt;
    // The first pass plans at the middle of a block as long as the
    // target's block at its highest in the dark time, the usual length
    // (a guess that depends on the target and the step alone, so that
    // a block never depends on what was tried before it); each further
    // pass at the middle of the length found before.
    std::vector<Fit> seen;
    std::size_t planStep = step;
    if (const double usual = usualLength(u); usual > 0)
        planStep = m_grid.stepNearest(m_grid.seconds(step) + usual / 2);
    // A guess past the observable time says nothing of a block that
    // may be shorter here.
    if (planStep >= until)
        planStep = step;
    const int passes = std::max(1, m_grid.options().maxPasses);
    for (int pass = 0; pass < passes; ++pass) {
        if (planStep >= until)
            return std::nullopt;
        Fit fit;
        fit.plan = planAt(t, planStep);
        fit.planStep = static_cast<std::uint32_t>(planStep);
        fit.length = lengthOf(u, fit.plan);
        if (!(fit.length.totalS() > 0))
            return std::nullopt;
        const std::size_t middle = m_grid.stepNearest(m_grid.seconds(step) + fit.length.totalS() / 2);
        seen.push_back(fit);
        if (middle == planStep)
            return fits(t, step, fit) ? std::optional<Fit>(fit) : std::nullopt;
        planStep = middle;
    }
    // Unsettled: the longest length seen, whose block holds whatever the
    // plan among those.
    Fit longest = *std::max_element(seen.begin(), seen.end(),
                                    [](const Fit& a, const Fit& b) { return a.length.totalS() < b.length.totalS(); });
    longest.settled = false;
    return fits(t, step, longest) ? std::optional<Fit>(longest) : std::nullopt;
}

// The length of the target's block planned at the step where it stands
// highest while observable; 0 when nothing is planned there.
double ScheduleModel::usualLength(std::size_t u)
{
    Unit& unit = m_units[u];
    if (!unit.usualLength) {
        const auto highest = highestOf(unit.target);
        unit.usualLength = highest ? lengthOf(u, planAt(unit.target, *highest)).totalS() : 0;
    }
    return *unit.usualLength;
}

// The step where the target stands highest while observable.
std::optional<std::size_t> ScheduleModel::highestOf(std::size_t t)
{
    Target& target = m_targets[t];
    if (!target.highestKnown) {
        for (std::size_t s = 0; s < m_grid.size(); ++s)
            if (m_grid.placed(t, s) && m_grid.observableUntil(t, s) > s &&
                (!target.highest || m_grid.altitudeDeg(t, s) > m_grid.altitudeDeg(t, *target.highest)))
                target.highest = s;
        target.highestKnown = true;
    }
    return target.highest;
}

bool ScheduleModel::fits(std::size_t t, std::size_t step, const Fit& fit) const
{
    const double end = m_grid.seconds(step) + fit.length.totalS();
    const std::size_t endStep = m_grid.stepAtOrAfter(end);
    return endStep < m_grid.size() && m_grid.observableUntil(t, step) > endStep &&
           (!m_keepReserved || !isReserved(step, fit));
}

// Whether the block from the step overlaps time given to something else.
bool ScheduleModel::isReserved(std::size_t step, const Fit& fit) const
{
    const UtcTime start = m_grid.time(step);
    const UtcTime end = addSeconds(start, fit.length.totalS());
    return std::ranges::any_of(m_grid.options().reserved,
                               [&](const ReservedTime& r) { return start < r.end && r.start < end; });
}

Block ScheduleModel::block(std::size_t u, std::size_t step, const Fit& fit) const
{
    const std::size_t t = m_units[u].target;
    const Target& target = m_targets[t];
    Block b;
    b.target = t;
    b.start = m_grid.time(step);
    b.end = addSeconds(b.start, fit.length.totalS());
    b.planTime = m_grid.time(fit.planStep);
    b.atStart = m_grid.skyAt(t, step);
    b.atPlan = m_grid.skyAt(t, fit.planStep);
    b.atEnd = m_grid.skyAt(t, b.end);
    // The texts are those of the step it was planned at, worked out
    // again rather than kept for every plan tried.
    b.texts = skyTexts(m_grid.skyAt(t, fit.planStep), m_grid.targets()[t].sky);
    b.bands = bandsOf(u, fit.plan);
    b.visitBand = m_units[u].band;
    b.length = fit.length;
    b.settled = fit.settled;
    if (const double best = target.highest ? knownAirmass(t, *target.highest) : 0; std::isfinite(best) && best > 0)
        b.bestAirmass = best;
    return b;
}

Unscheduled ScheduleModel::reason(std::size_t t)
{
    const std::size_t steps = m_grid.size();
    const double limit = m_grid.limitDeg(t);
    bool observable = false;
    std::size_t highest = 0;
    // The steps not placed lie where the target is wholly observable or
    // wholly below its limit, so the placed ones find its highest.
    for (std::size_t s = 0; s < steps; ++s) {
        observable = observable || m_grid.observableUntil(t, s) > s;
        if (m_grid.placed(t, s) && m_grid.altitudeDeg(t, s) > m_grid.altitudeDeg(t, highest))
            highest = s;
    }
    if (steps == 0)
        return Unscheduled::NoDarkTime;
    if (m_grid.altitudeDeg(t, highest) < limit) {
        // Up for less than a step, if at all: no block is that short.
        if (peaksAbove(t, highest, limit))
            return Unscheduled::TooLong;
        // Name the limit that stops it: above its altitude limit, only
        // the airmass limit keeps it out.
        const ScheduleTarget& target = m_grid.targets()[t];
        const double altitudeLimit =
            std::max(target.minAltitudeDeg.value_or(m_grid.options().minAltitudeDeg), kDefaultLowestAltitudeDeg);
        return altitudeLimit < limit &&
                       (m_grid.altitudeDeg(t, highest) >= altitudeLimit || peaksAbove(t, highest, altitudeLimit))
                   ? Unscheduled::AboveAirmass
                   : Unscheduled::NeverUp;
    }
    if (!observable)
        return Unscheduled::NearMoon;
    // Alone in the night, would its block fit anywhere? Time reserved
    // for something else is time taken, as by other blocks.
    m_keepReserved = false;
    for (std::size_t u = 0; u < m_units.size(); ++u)
        if (m_units[u].target == t)
            for (std::size_t s = 0; s + 1 < steps; ++s)
                if (fitAt(u, s)) {
                    m_keepReserved = true;
                    return Unscheduled::NoTimeLeft;
                }
    m_keepReserved = true;
    if (m_targets[t].anyBand)
        return Unscheduled::TooLong;
    return m_targets[t].anyPlanned || m_targets[t].planFirst.empty() ? Unscheduled::NoBandPlanned
                                                                     : Unscheduled::NearMoon;
}

// Whether the target, highest at step among the steps, rises above limit
// between the steps next to it. Its altitude has a single peak there, so
// a search for the peak settles it; only a target that comes within a
// hundredth of a degree of its limit needs it.
bool ScheduleModel::peaksAbove(std::size_t t, std::size_t step, double limit) const
{
    if (m_grid.altitudeDeg(t, step) < limit - 0.01)
        return false;
    const auto altitude = [&](double seconds) {
        return m_grid.skyAt(t, addSeconds(m_grid.time(0), seconds)).place.altitudeDeg;
    };
    double low = m_grid.seconds(step == 0 ? 0 : step - 1);
    double high = m_grid.seconds(std::min(step + 1, m_grid.size() - 1));
    // Golden-section search down to a tenth of a second.
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double a = high - ratio * (high - low);
    double b = low + ratio * (high - low);
    double altitudeA = altitude(a);
    double altitudeB = altitude(b);
    while (high - low > 0.1) {
        if (std::max(altitudeA, altitudeB) >= limit)
            return true;
        if (altitudeA < altitudeB) {
            low = a;
            a = b;
            altitudeA = altitudeB;
            b = low + ratio * (high - low);
            altitudeB = altitude(b);
        } else {
            high = b;
            b = a;
            altitudeB = altitudeA;
            a = high - ratio * (high - low);
            altitudeA = altitude(a);
        }
    }
    return std::max(altitudeA, altitudeB) >= limit;
}

}  // namespace yux3
