#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "band.h"
#include "schedule.h"
#include "solve.h"

// The readers of the option values that are yux3-plan's own (the sky's
// values are read by the sky library). Each throws UsageError, naming the
// option it is given.
namespace yux3 {

enum class Format { Text, Csv, Json, Fields, Ecsv };

// A command line yux3-plan cannot take; text says why.
struct UsageError {
    std::string text;
};

Format formatValue(const std::string& value);

Star starValue(const std::string& value);

// A file name ending in .svg or .png, in any case.
std::string plotFileValue(std::string_view option, const std::string& value);

// A positive finite decimal number, the whole word.
long double positiveNumber(std::string_view option, const std::string& value);

// A decimal number from low to high, the whole word; unit names what it
// counts in the message ("seconds").
double numberWithin(std::string_view option, const std::string& value, double low, double high, std::string_view unit);

// A whole number from low to high, the whole word.
long wholeNumberWithin(std::string_view option, const std::string& value, long low, long high);

// "B,V,Rc,Ic": the computed bands, each at most once. R and I may stand
// for Rc and Ic, and case does not matter.
std::vector<Band> bandOrderValue(std::string_view option, const std::string& value);

// --rule: optimal or greedy, in any case.
ScheduleRule ruleValue(std::string_view option, const std::string& value);
// --visits: band or target, in any case.
ScheduleVisits visitsValue(std::string_view option, const std::string& value);

}  // namespace yux3
