/*
 * Turns the night's usable starts into a sorted list without duplicates and splits the wide gaps
 * between them evenly.
 */
#include "boundmoments.h"

#include <algorithm>
#include <cmath>

namespace yux3 {

std::vector<double> boundMoments(const NightModel& night, double slotS)
{
    const double longest = std::clamp(std::isfinite(slotS) ? slotS : 300.0, 1.0, 300.0);
    std::vector<double> starts;
    for (double start : night.startsS)
        if (std::isfinite(start) && start >= 0 && start < night.endS)
            starts.push_back(start);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // The end closes the last gap, which is split like the others; the test below keeps the end
    // itself out.
    starts.push_back(night.endS);
    std::vector<double> moments;
    double last = 0;
    moments.push_back(0);
    for (double next : starts) {
        // A gap of 700 s at 300 s gives 3 parts, so 2 moments are added inside it.
        const double gaps = std::ceil((next - last) / longest);
        for (double k = 1; k < gaps; ++k)
            moments.push_back(last + (next - last) * k / gaps);
        if (next < night.endS && next > last)
            moments.push_back(next);
        last = next;
    }
    return moments;
}

}  // namespace yux3
