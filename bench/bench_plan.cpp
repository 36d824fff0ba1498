// A night's plan for many star fields through the planner, in one process:
// reading the settings once, then per star field loading ten magnitudes,
// running Compute and formatting the table. The output is printed as each
// star field is planned, so memory stays flat however long the night: the
// peak resident size is reported with the times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "program.h"
#include "tempdir.h"
#include "workedexample.h"

namespace {

// Output that is counted and dropped, as a pipe to another program would
// take it: what the planner itself holds is what is measured.
class CountingBuffer : public std::streambuf {
public:
    std::size_t size() const { return m_size; }

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        m_size += static_cast<std::size_t>(count);
        return count;
    }
    int_type overflow(int_type c) override
    {
        ++m_size;
        return traits_type::not_eof(c);
    }

private:
    std::size_t m_size = 0;
};

// The process's peak resident size so far, in MiB.
double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

std::string magnitude(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04.1f", value);
    return text;
}

// The sample settings and starFields star field files in a temporary
// folder, removed when the program ends.
class Night {
public:
    explicit Night(int starFields)
    {
        // The worked example's instrument; only the magnitudes change.
        m_args = {yux3::test::workedSettingsPath()};
        for (int i = 0; i < starFields; ++i) {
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
    const int starFields = static_cast<int>(state.range(0));
    const Night night(starFields);
    for (auto _ : state) {
        std::istringstream in;
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        const int status = yux3::runPlanner(night.args(), in, out, err);
        if (status != 0) {
            state.SkipWithError(("planner failed: " + err.str()).c_str());
            break;
        }
        benchmark::DoNotOptimize(buffer.size());
    }
    state.SetItemsProcessed(state.iterations() * starFields);
    // Seconds per star field (shown with the time unit's scale by the reporter).
    state.counters["per_starfield"] =
        benchmark::Counter(starFields, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peakMegabytes();
}
BENCHMARK(BM_PlanStarFields)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A target list of rows star fields, read as it is planned: the peak
// resident size must not grow with the rows (compare 10,000 with 1,000,000).
class TargetList {
public:
    explicit TargetList(int rows)
    {
        std::ofstream list(m_path, std::ios::binary);
        list << "name,bright_u,bright_b,bright_v,bright_r,bright_i,mag_u,mag_b,mag_v,mag_r,mag_i\n";
        for (int i = 0; i < rows; ++i) {
            const double shift = (i % 40) * 0.1;
            list << "field " << i << ",," << magnitude(12.0 + shift) << ',' << magnitude(11.0 + shift) << ','
                 << magnitude(10.5 + shift) << ',' << magnitude(10.0 + shift) << ",," << magnitude(15.0 + shift) << ','
                 << magnitude(14.0 + shift) << ',' << magnitude(13.5 + shift) << ',' << magnitude(13.0 + shift) << '\n';
        }
    }

    std::vector<std::string> args() const { return {yux3::test::workedSettingsPath(), "--targets", m_path}; }

private:
    yux3::test::TempDir m_dir{"yux3-bench-list"};
    std::string m_path = m_dir / "night.csv";
};

void BM_PlanTargetList(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const TargetList list(rows);
    for (auto _ : state) {
        std::istringstream in;
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        const int status = yux3::runPlanner(list.args(), in, out, err);
        if (status != 0) {
            state.SkipWithError(("planner failed: " + err.str()).c_str());
            break;
        }
        benchmark::DoNotOptimize(buffer.size());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_MiB"] = peakMegabytes();
}
BENCHMARK(BM_PlanTargetList)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
