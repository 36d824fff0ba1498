#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "columns.h"
#include "night.h"

// The night's facts (--night), in the order the formats list them.
namespace yux3 {

// A fact of the night: its column (the json key, under "moon" for the
// Moon's), the text output's label ("" where it leaves the fact out), the
// key of the schedule's ECSV header ("" where it leaves it out), and, where
// the text output says more than the value, what it shows.
struct NightFact {
    Column<NightFacts> column;
    std::string_view label;
    bool moon = false;
    std::string_view ecsvKey = {};
    std::function<std::string(const NightFacts&)> shown = {};
};

const std::vector<NightFact>& nightFacts();

// A fact as the text output shows it.
std::string shownFact(const NightFact& fact, const NightFacts& facts);

}  // namespace yux3
