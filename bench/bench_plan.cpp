// A night's plan for many star fields through the planner, in one process:
// reading the settings once, then per star field loading ten magnitudes,
// running Compute and formatting the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plan.h"
#include "tempdir.h"
#include "workedexample.h"

namespace {

constexpr int kStarFields = 1000;

std::string magnitude(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04.1f", value);
    return text;
}

// The sample settings and kStarFields star field files in a temporary
// folder, removed when the program ends.
class Night {
public:
    Night()
    {
        // The worked example's instrument; only the magnitudes change.
        m_args = {yux3::test::workedSettingsPath()};
        for (int i = 0; i < kStarFields; ++i) {
            // Fields of different brightness, every one within the model's range.
            const double shift = (i % 40) * 0.1;
            std::vector<std::string> lines{"  . "};
            for (double bright : {12.0, 11.0, 10.5, 10.0})
                lines.push_back(magnitude(bright + shift));
            lines.push_back("  . ");
            for (double faint : {15.0, 14.0, 13.5, 13.0})
                lines.push_back(magnitude(faint + shift));
            const std::string name = m_dir / ("field" + std::to_string(i) + ".yux");
            std::ofstream(name, std::ios::binary) << join(lines);
            m_args.push_back(name);
        }
    }

    const std::vector<std::string>& args() const { return m_args; }

private:
    static std::string join(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& line : lines)
            s += line + "\r\n";
        return s;
    }

    yux3::test::TempDir m_dir{"yux3-bench"};
    std::vector<std::string> m_args;
};

void BM_PlanStarFields(benchmark::State& state)
{
    static const Night night;
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = yux3::runPlanner(night.args(), out, err);
        if (status != 0) {
            state.SkipWithError(("planner failed: " + err.str()).c_str());
            break;
        }
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * kStarFields);
    // Seconds per star field (shown with the time unit's scale by the reporter).
    state.counters["per_starfield"] =
        benchmark::Counter(kStarFields, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlanStarFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
