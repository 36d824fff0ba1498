#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compute.h"
#include "form.h"
#include "questions.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using yux3::test::loadWorkedExample;

// The worked example never warns; the boxes just return.
class SilentQuestions : public Questions {
public:
    void message(const std::string&) override {}
    void error(const std::string&) override {}
    std::string inputBox(const std::string&, const std::string&,
                         const std::string& defaultText) override
    {
        return defaultText;
    }
    std::optional<std::string> chooseFolder(const std::string&) override { return std::nullopt; }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&,
                                              const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};


// One press of "Compute": four bands computed and the totals written,
// through the same Form the window uses.
void BM_ComputeWorkedExample(benchmark::State& state)
{
    Form form;
    loadWorkedExample(form);
    SilentQuestions questions;
    runCompute(form, questions);  // resolves the field indices once
    if (form.text("totexp_secglob") != "7874") {
        state.SkipWithError("the worked example no longer gives 7874 s");
        return;
    }
    for (auto _ : state) {
        runCompute(form, questions);
        benchmark::DoNotOptimize(form.text("totexp_minglob").data());
    }
}
BENCHMARK(BM_ComputeWorkedExample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
