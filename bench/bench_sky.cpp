// Altitudes and airmasses of a night's targets: 1,000 targets at 600
// moments (ten hours in one-minute steps). Each moment's astrometry is
// worked out once and shared by every target, as the planner does; the
// moments alone (their contexts, then with the Sun and Moon) are timed as
// well, to show which part costs what.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "airmass.h"
#include "coordinates.h"
#include "skymoment.h"
#include "utctime.h"

namespace {

using namespace yux3;

constexpr int kTargets = 1000;
constexpr int kMoments = 600;

const Site kSite{28.7606, -17.8816, 2396};

// Targets spread over the whole sky in a golden-angle spiral.
std::vector<Equatorial> targets()
{
    std::vector<Equatorial> list;
    list.reserve(kTargets);
    for (int i = 0; i < kTargets; ++i) {
        const double z = 1 - 2 * (i + 0.5) / kTargets;
        const double ra = std::fmod(i * 2.399963229728653, 2 * 3.141592653589793);
        list.push_back(Equatorial{ra, std::asin(z)});
    }
    return list;
}

std::vector<UtcTime> moments()
{
    std::vector<UtcTime> list;
    const UtcTime start = parseMoment("2024-01-10T19:00:00Z");
    for (int i = 0; i < kMoments; ++i)
        list.push_back(addSeconds(start, 60.0 * i));
    return list;
}

void BM_NightOfTargets(benchmark::State& state)
{
    const auto stars = targets();
    const auto times = moments();
    for (auto _ : state) {
        int up = 0;
        double sum = 0;
        for (const UtcTime& time : times) {
            const SkyMoment moment(kSite, time);
            for (const Equatorial& star : stars) {
                const Horizontal place = moment.place(star);
                if (const auto airmass = airmassAt(place.altitudeDeg)) {
                    ++up;
                    sum += *airmass;
                }
            }
        }
        benchmark::DoNotOptimize(up);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTargets * kMoments);
    state.counters["positions"] = kTargets * kMoments;
}
BENCHMARK(BM_NightOfTargets)->Unit(benchmark::kMillisecond);

void BM_ContextsOnly(benchmark::State& state)
{
    const auto times = moments();
    for (auto _ : state)
        for (const UtcTime& time : times) {
            const SkyMoment moment(kSite, time);
            benchmark::DoNotOptimize(moment);
        }
    state.SetItemsProcessed(state.iterations() * kMoments);
}
BENCHMARK(BM_ContextsOnly)->Unit(benchmark::kMillisecond);

void BM_SunAndMoonPerMoment(benchmark::State& state)
{
    const auto times = moments();
    for (auto _ : state)
        for (const UtcTime& time : times) {
            const SkyMoment moment(kSite, time);
            benchmark::DoNotOptimize(moment.sun());
            benchmark::DoNotOptimize(moment.moon());
        }
    state.SetItemsProcessed(state.iterations() * kMoments);
}
BENCHMARK(BM_SunAndMoonPerMoment)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
