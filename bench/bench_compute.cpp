#include <benchmark/benchmark.h>

#include <string>

#include "compute.h"
#include "form.h"
#include "scriptedquestions.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using yux3::test::loadWorkedExample;
using yux3::test::ScriptedQuestions;

// One press of "Compute": four bands computed and the totals written,
// through the same Form the window uses.
void BM_ComputeWorkedExample(benchmark::State& state)
{
    Form form;
    loadWorkedExample(form);
    // The worked example never warns; a box would only be answered.
    ScriptedQuestions questions;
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
