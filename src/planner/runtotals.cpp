/*
 * Adds one planned star field to the run's sums.
 */
#include "runtotals.h"

#include "checked.h"
#include "numtext.h"

namespace yux3 {

void RunTotals::add(const std::string& totalSeconds, long double exposed)
{
    exposedSeconds = checked::add(exposedSeconds, exposed);
    long double value = 0;
    // A text that is not a number leaves seconds unchanged.
    if (tryTextToFloat(totalSeconds, value))
        seconds = checked::add(seconds, value);
    ++planned;
}

}  // namespace yux3
