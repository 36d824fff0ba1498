#pragma once

#include <vector>

#include "optimise.h"

// A schedule's visits moved towards their targets' best airmass without
// losing any: what a visit is worth does not depend on where it lies, so
// once the visits are chosen, the time around them is shared out again for
// the lowest airmass excess.
namespace yux3 {

// The same visits, each at the option (of its own target) that makes the sum
// of their airmass excesses least, in the same order or another (few
// visits: every order; more: each moved to every other place; then
// neighbours trading places): no two overlap, the links of a chain stay in
// their order. A schedule is never made worse (isBetter);
// the same input always gives the same schedule. The visits come back in
// time order.
std::vector<Visit> lowestAirmass(const NightModel& night, std::vector<Visit> visits);

}  // namespace yux3
