#include "exactnight.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// A schedule is a walk through the night's moments: at each moment either
// nothing starts (on to the next moment) or a visit does (on to the first
// moment at or after its end). Value and excess do not depend on which way
// a moment was reached, only on what may still come: a free target that was
// visited may not come again, and a chain whose link j was visited may only
// go on from link j + 1 (its links in their order, any of them left out).
// So the state of a walk is one digit per chain, the number of its first
// links out of reach, and the best of the rest of the night from a moment
// and a state is worked out backwards from the night's end over every
// moment and state, exactly: the night's optimum over its options.
namespace yux3 {
namespace {

// A visit that may start at a moment: its unit, option, chain and link,
// and the moment after it ends.
struct Step {
    std::size_t target = 0;
    std::size_t option = 0;
    std::size_t group = 0;
    std::size_t link = 0;  // its place among the group's links
    std::size_t next = 0;  // the moment after it, up to the number of moments
    double value = 0;
    double excess = 0;
};

// The chains of the night (a free target is one of one link) and the
// visits starting at each moment.
struct Walk {
    std::vector<std::size_t> radix;  // of each group's digit
    std::vector<std::size_t> base;   // its links plus one
    std::vector<std::vector<Step>> starts;
    std::uint64_t states = 1;
    std::size_t span = 1;  // the most moments one visit passes, at least one
};

std::optional<Walk> walkOf(const NightModel& night, const ExactOptions& options)
{
    const std::vector<double>& moments = night.startsS;
    const std::size_t count = moments.size();
    std::vector<char> usable(night.targets.size(), 0);
    std::vector<std::size_t> groupOf(night.targets.size(), 0);
    std::vector<std::size_t> linkOf(night.targets.size(), 0);
    Walk walk;
    const std::uint64_t limit = count == 0 ? 0 : options.maxCells / count;
    for (const std::vector<std::size_t>& targets : chainsOfNight(night)) {
        const std::size_t g = walk.base.size();
        for (std::size_t l = 0; l < targets.size(); ++l) {
            usable[targets[l]] = 1;
            groupOf[targets[l]] = g;
            linkOf[targets[l]] = l;
        }
        walk.radix.push_back(static_cast<std::size_t>(walk.states));
        walk.base.push_back(targets.size() + 1);
        walk.states *= targets.size() + 1;
        if (walk.states > limit)
            return std::nullopt;
    }

    walk.starts.resize(count);
    for (std::size_t t = 0; t < night.targets.size(); ++t) {
        if (!usable[t])
            continue;
        const ModelTarget& target = night.targets[t];
        for (std::size_t o = 0; o < target.options.size(); ++o) {
            const VisitOption& option = target.options[o];
            if (!isUsable(night, t, option))
                continue;
            const double end = moments[option.step] + option.lengthS;
            const auto next =
                static_cast<std::size_t>(std::lower_bound(moments.begin(), moments.end(), end) - moments.begin());
            walk.starts[option.step].push_back(Step{t, o, groupOf[t], linkOf[t], next, target.value, option.excess});
            walk.span = std::max(walk.span, next - option.step);
        }
    }
    // A choice is kept in two bytes, nothing standing for no visit; the
    // rows of the rest of the night ahead of a moment, in a ring, hold no
    // more than a sixth of the cells' budget (16 bytes each): at most some
    // 60 MB in all.
    for (const std::vector<Step>& steps : walk.starts)
        if (steps.size() >= UINT16_MAX)
            return std::nullopt;
    if (static_cast<std::uint64_t>(walk.span + 1) * walk.states > options.maxCells / 6)
        return std::nullopt;
    return walk;
}

}  // namespace

std::optional<std::vector<Visit>> exactNight(const NightModel& night, const ExactOptions& options)
{
    const std::optional<Walk> found = walkOf(night, options);
    if (!found)
        return std::nullopt;
    const Walk& walk = *found;
    const std::size_t count = night.startsS.size();
    const auto states = static_cast<std::size_t>(walk.states);
    const std::size_t rows = walk.span + 1;
    // The best of the rest of the night, by moment (in the ring) and state.
    std::vector<ScheduleScore> rest(rows * states);
    std::vector<std::uint16_t> choice(count * states, 0);
    const auto row = [&](std::size_t moment) { return rest.data() + (moment % rows) * states; };
    for (std::size_t moment = count; moment-- > 0;) {
        ScheduleScore* here = row(moment);
        std::copy_n(row(moment + 1), states, here);
        std::uint16_t* chosen = choice.data() + moment * states;
        const std::vector<Step>& steps = walk.starts[moment];
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Step& step = steps[k];
            const ScheduleScore* after = row(step.next);
            const std::size_t radix = walk.radix[step.group];
            const std::size_t block = radix * walk.base[step.group];
            // The states whose digit of the group is at most the link: the
            // visit takes it past the link.
            for (std::size_t high = 0; high < states; high += block)
                for (std::size_t digit = 0; digit <= step.link; ++digit) {
                    const std::size_t from = high + digit * radix;
                    const std::size_t to = high + (step.link + 1) * radix;
                    for (std::size_t low = 0; low < radix; ++low) {
                        const ScheduleScore candidate{step.value + after[to + low].value,
                                                      step.excess + after[to + low].excess};
                        if (isBetter(candidate, here[from + low])) {
                            here[from + low] = candidate;
                            chosen[from + low] = static_cast<std::uint16_t>(k + 1);
                        }
                    }
                }
        }
    }

    std::vector<Visit> visits;
    std::size_t state = 0;
    for (std::size_t moment = 0; moment < count;) {
        const std::uint16_t c = choice[moment * states + state];
        if (c == 0) {
            ++moment;
            continue;
        }
        const Step& step = walk.starts[moment][c - 1];
        const std::size_t radix = walk.radix[step.group];
        const std::size_t digit = state / radix % walk.base[step.group];
        state += (step.link + 1 - digit) * radix;
        visits.push_back(Visit{step.target, step.option});
        moment = step.next;
    }
    return visits;
}

}  // namespace yux3
