// Photometric nights with standard fields: two sites (28° N, 24° S) in four
// seasons, each near new Moon, with the sample's dozen standard fields and
// 50, 200 and 500 random targets, one visit per target. Every night is
// planned as yux3-plan plans it (the worked example's settings, the Moon's
// light included, the standards to their own S/N). A row per night: the
// standard visits' lengths, the narrowest airmass span of their bands,
// each band's extinction error, the standards' share of the dark time, the
// value against the bound and the time; then how many nights reached the
// span, and how many of those kept every band's error within 0.01 mag per
// airmass.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "csvreader.h"
#include "inputbytes.h"
#include "night.h"
#include "nightschedule.h"
#include "targetlist.h"
#include "schedulerows.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using Clock = std::chrono::steady_clock;

using test::NamedSite;

// New Moons of the four seasons of 2025.
const char* const kDates[] = {"2025-01-29", "2025-04-27", "2025-07-24", "2025-10-21"};

}  // namespace

int main()
{
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> standards = test::listScheduleRows(YUX3_SAMPLE_STANDARDS);
    const ScheduleOptions options;
    const std::size_t sizes[] = {50, 200, 500};

    std::printf("%-9s %-10s %4s %-14s %5s %-29s %6s %7s %7s\n", "site", "night", "list", "visits_min", "span",
                "extinction_error", "std%", "ratio%", "time_s");
    std::size_t nights = 0;
    std::size_t spanned = 0;
    std::size_t withinGoal = 0;
    double worstSpanned = 0;
    unsigned seed = 1;
    // The two observatories.
    for (const NamedSite& site : std::span(test::kNightSites).first(2))
        for (const char* date : kDates) {
            const Night night(site.site, parseNightDate(date));
            for (const std::size_t size : sizes) {
                const std::vector<ScheduleRow> rows = test::randomScheduleRows(size, 20250000 + seed++);
                ++nights;
                const auto start = Clock::now();
                const NightSchedule schedule = scheduleRows(night, settings, rows, standards, options, true);
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                std::string lengths;
                double standardS = 0;
                for (const ScheduledBlock& block : schedule.blocks)
                    if (block.standard) {
                        const double lengthS = block.block.length.totalS();
                        standardS += lengthS;
                        lengths += (lengths.empty() ? "" : " ") + std::to_string(std::lround(lengthS / 60));
                    }
                std::string errors;
                double worst = 0;
                for (const BandExtinction& band : schedule.extinction) {
                    char text[24];
                    if (band.error)
                        std::snprintf(text, sizeof text, "%s %.4f", bandLabel(band.band).data(), *band.error);
                    else
                        std::snprintf(text, sizeof text, "%s -", bandLabel(band.band).data());
                    errors += (errors.empty() ? "" : " ") + std::string(text);
                    worst = std::max(worst, band.error.value_or(INFINITY));
                }
                const double span = narrowestSpan(schedule.extinction);
                if (span >= options.standards.span - 1e-9) {
                    ++spanned;
                    worstSpanned = std::max(worstSpanned, worst);
                    if (worst <= kExtinctionGoal)
                        ++withinGoal;
                }
                const ScheduleTotals& t = schedule.totals;
                const double share = t.darkS > 0 ? standardS / t.darkS : 0;
                const double ratio = t.bound > 0 ? t.value / t.bound : 1;
                std::printf("%-9s %-10s %4zu %-14s %5.2f %-29s %6.1f %7.2f %7.2f\n", site.name, date, size,
                            lengths.c_str(), span, errors.c_str(), 100 * share, 100 * ratio, seconds);
                std::fflush(stdout);
            }
        }
    std::printf("\n%zu nights, %zu reached the span %.2f; %zu of those kept every band within %.2f mag/airmass "
                "(worst %.4f)\n",
                nights, spanned, options.standards.span, withinGoal, kExtinctionGoal, worstSpanned);
    return 0;
}
