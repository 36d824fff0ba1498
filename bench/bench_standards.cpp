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
#include <string>
#include <variant>
#include <vector>

#include "csvreader.h"
#include "inputbytes.h"
#include "night.h"
#include "nightschedule.h"
#include "targetlist.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using Clock = std::chrono::steady_clock;

struct NamedSite {
    const char* name;
    Site site;
};

const NamedSite kSites[] = {
    {"La Palma", {28.7606, -17.8816, 2396}},
    {"Paranal", {-24.6272, -70.4042, 2635}},
};

// New Moons of the four seasons of 2025.
const char* const kDates[] = {"2025-01-29", "2025-04-27", "2025-07-24", "2025-10-21"};

// Fields of the sample list's kind, spread over the sky: a brighter star of
// about 10.5 and a fainter one of about 13 in B, V, Rc and Ic, a priority of
// 0 to 2.
std::vector<ScheduleRow> randomRows(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    auto text = [](double magnitude) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04.1f", magnitude);
        return std::string(digits);
    };
    std::vector<ScheduleRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        ScheduleRow row;
        row.name = "field " + std::to_string(i + 1);
        row.place = Equatorial{unit(random) * 2 * 3.141592653589793, std::asin(2 * unit(random) - 1)};
        const double bright = 10.5 + (2 * unit(random) - 1);
        const double faint = 13 + (2 * unit(random) - 1);
        for (std::size_t band = 1; band < 5; ++band) {
            row.magnitudes[band] = text(bright - 0.4 * static_cast<double>(band - 1));
            row.magnitudes[5 + band] = text(faint - 0.4 * static_cast<double>(band - 1));
        }
        row.cells.priority = std::uniform_int_distribution<long>(0, 2)(random);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ScheduleRow> listRows(const char* path)
{
    InputBytes input(path);
    CsvReader reader(input);
    CsvRecord record;
    std::vector<ScheduleRow> rows;
    std::optional<TargetColumns> columns;
    while (reader.next(record)) {
        if (record.cells.empty() || record.cells.front().starts_with('#'))
            continue;
        if (!columns) {
            columns = std::get<TargetColumns>(targetColumns(record.cells));
            continue;
        }
        const auto target = std::get<TargetRow>(targetRow(*columns, record));
        const auto place = std::get<std::optional<Equatorial>>(targetCoordinates(*columns, record));
        rows.push_back(ScheduleRow{"", target.name, target.magnitudes, target.overrides, place.value(),
                                   std::get<ScheduleCells>(scheduleCells(*columns, record))});
    }
    return rows;
}

}  // namespace

int main()
{
    Form settings;
    test::loadWorkedExample(settings);
    const std::vector<ScheduleRow> standards = listRows(YUX3_SAMPLE_STANDARDS);
    const ScheduleOptions options;
    const std::size_t sizes[] = {50, 200, 500};

    std::printf("%-9s %-10s %4s %-14s %5s %-29s %6s %7s %7s\n", "site", "night", "list", "visits_min", "span",
                "extinction_error", "std%", "ratio%", "time_s");
    std::size_t nights = 0;
    std::size_t spanned = 0;
    std::size_t withinGoal = 0;
    double worstSpanned = 0;
    unsigned seed = 1;
    for (const NamedSite& site : kSites)
        for (const char* date : kDates) {
            const Night night(site.site, parseNightDate(date));
            for (const std::size_t size : sizes) {
                const std::vector<ScheduleRow> rows = randomRows(size, 20250000 + seed++);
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
