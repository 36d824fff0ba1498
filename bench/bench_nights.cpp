// The optimiser on a set of nights: three sites (28° N, 24° S, 52° N), each
// at new Moon, first quarter, full Moon and last quarter, with the sample
// list, a real list (Messier's star clusters, crowding the Milky Way as
// observers' lists do) and 50, 200 and 1,000 random fields, each scheduled
// with one visit per target and with one visit per band. Every night is
// planned as yux3-plan plans it (the worked example's settings, the Moon's
// light included) and scheduled by both rules. A row per night and visit
// mode: the value against the bound, the greedy rule's value against the same
// bound, the mean airmass excess, the idle time and the time; then per visit
// mode the least and the median of value/bound and of the airmass excess and
// the nights above an excess of 0.15, and the nights where the optimiser fell
// below the greedy rule.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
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

// New Moon, first quarter, full Moon, last quarter.
const char* const kDates[] = {"2025-01-29", "2025-02-05", "2025-02-12", "2025-02-20"};

struct Run {
    ScheduleTotals totals;
    double seconds = 0;
};

Run scheduled(const Night& night, const Form& settings, const std::vector<ScheduleRow>& rows, ScheduleVisits visits,
              ScheduleRule rule)
{
    ScheduleOptions options;
    options.visits = visits;
    options.rule = rule;
    const auto start = Clock::now();
    const NightSchedule schedule = scheduleRows(night, settings, rows, {}, options, true);
    return Run{schedule.totals, std::chrono::duration<double>(Clock::now() - start).count()};
}

std::string hoursMinutes(double seconds)
{
    const long minutes = std::lround(seconds / 60);
    char text[48];
    std::snprintf(text, sizeof text, "%ldh%02ldm", minutes / 60, minutes % 60);
    return text;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // The lists to run, by name ("sample", "real", "50", "200", "1000"); none:
    // all.
    const std::vector<std::string> only(argv + 1, argv + argc);
    const auto wanted = [&](const std::string& list) {
        return only.empty() || std::find(only.begin(), only.end(), list) != only.end();
    };
    Form settings;
    test::loadWorkedExample(settings);
    // A list read from a file has no size; a random one is drawn anew for
    // each night.
    struct List {
        const char* name;
        std::size_t size;
        std::vector<ScheduleRow> rows;
    };
    const List lists[] = {{"sample", 0, test::listScheduleRows(YUX3_SAMPLE_LIST)},
                          {"real", 0, test::listScheduleRows(YUX3_REAL_LIST)},
                          {"50", 50, {}},
                          {"200", 200, {}},
                          {"1000", 1000, {}}};

    std::printf("%-9s %-10s %5s %-6s %8s %8s %7s %7s %7s %7s %7s\n", "site", "night", "list", "visits", "value",
                "bound", "ratio%", "greedy%", "excess", "idle", "time_s");
    std::vector<double> ratios[2];
    std::vector<double> excesses[2];
    std::vector<std::string> belowGreedy;
    std::size_t nights = 0;
    unsigned seed = 1;
    for (const NamedSite& site : test::kNightSites)
        for (const char* date : kDates) {
            const Night night(site.site, parseNightDate(date));
            for (const List& list : lists) {
                // Each list keeps its seed whichever lists run.
                const unsigned listSeed = list.size == 0 ? 0 : 20250000 + seed++;
                if (!wanted(list.name))
                    continue;
                const std::vector<ScheduleRow> rows =
                    list.size == 0 ? list.rows : test::randomScheduleRows(list.size, listSeed);
                ++nights;
                for (const ScheduleVisits visits : {ScheduleVisits::Target, ScheduleVisits::Band}) {
                    const Run optimal = scheduled(night, settings, rows, visits, ScheduleRule::Optimal);
                    const Run greedy = scheduled(night, settings, rows, visits, ScheduleRule::Greedy);
                    const ScheduleTotals& t = optimal.totals;
                    const double ratio = t.bound > 0 ? t.value / t.bound : 1;
                    const double greedyRatio = t.bound > 0 ? greedy.totals.value / t.bound : 1;
                    const bool band = visits == ScheduleVisits::Band;
                    ratios[band ? 1 : 0].push_back(ratio);
                    excesses[band ? 1 : 0].push_back(t.excessMean.value_or(0));
                    if (greedy.totals.value > t.value * (1 + 1e-9))
                        belowGreedy.push_back(std::string(site.name) + " " + date + " " + list.name +
                                              (band ? " band" : " target"));
                    std::printf("%-9s %-10s %5s %-6s %8.0f %8.0f %7.2f %7.2f %7.3f %7s %7.2f\n", site.name, date,
                                list.name, band ? "band" : "target", t.value, t.bound, 100 * ratio, 100 * greedyRatio,
                                t.excessMean.value_or(0), hoursMinutes(t.idleS).c_str(), optimal.seconds);
                    std::fflush(stdout);
                }
            }
        }
    std::printf("\n%zu nights\n", nights);
    for (const bool band : {false, true}) {
        const std::vector<double>& r = ratios[band ? 1 : 0];
        if (r.empty())
            continue;
        std::printf("visits %-6s value/bound: min %.2f %%, median %.2f %%\n", band ? "band" : "target",
                    100 * *std::min_element(r.begin(), r.end()), 100 * median(r));
        const std::vector<double>& e = excesses[band ? 1 : 0];
        std::printf("visits %-6s airmass excess: median %.3f, max %.3f, nights above 0.15: %td\n",
                    band ? "band" : "target", median(e), *std::max_element(e.begin(), e.end()),
                    std::count_if(e.begin(), e.end(), [](double x) { return x > 0.15; }));
    }
    std::printf("below the greedy rule: %zu\n", belowGreedy.size());
    for (const std::string& which : belowGreedy)
        std::printf("  %s\n", which.c_str());
    return 0;
}
