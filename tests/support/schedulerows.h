// Target lists the schedule's tests and benchmarks share: random fields of
// the sample list's kind, and a list file read as the planner reads it; and
// the sites their nights are planned from.
#pragma once

#include <cstddef>
#include <vector>

#include "nightschedule.h"

namespace yux3::test {

struct NamedSite {
    const char* name;
    Site site;
};

// Two observatories, 28° N and 24° S, then a site at 52° N, as much of
// Europe is.
inline constexpr NamedSite kNightSites[] = {
    {"La Palma", {28.7606, -17.8816, 2396}},
    {"Paranal", {-24.6272, -70.4042, 2635}},
    {"52N", {52.0, 5.0, 10}},
};

// Fields of the sample list's kind spread over the sky: a brighter star of
// about 10.5 and a fainter one of about 13 in B, V, Rc and Ic, a priority of
// 0 to 2. The same seed gives the same list, so benchmark figures stay
// comparable from run to run.
std::vector<ScheduleRow> randomScheduleRows(std::size_t count, unsigned seed);

// The rows of a target list that is known to be well formed (the samples);
// a malformed row throws.
std::vector<ScheduleRow> listScheduleRows(const char* path);

}  // namespace yux3::test
