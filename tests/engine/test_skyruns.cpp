#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "band.h"
#include "catalogue.h"
#include "compute.h"
#include "failure.h"
#include "form.h"
#include "scriptedquestions.h"
#include "skyruns.h"
#include "workedexample.h"

namespace {

using namespace yux3;

// The sky texts of one run, by band in the order of kComputedBands.
struct Sky {
    std::optional<std::string> airmass;
    std::array<std::optional<std::string>, 4> sky;
};

TypedSky typed(const Sky& sky)
{
    TypedSky t;
    if (sky.airmass)
        t.airmass = *sky.airmass;
    for (std::size_t i = 0; i < sky.sky.size(); ++i)
        if (sky.sky[i])
            t.sky[i] = *sky.sky[i];
    return t;
}

// What a run of the window gives with the texts typed in: its numbers, or
// its failure.
struct Outcome {
    ComputeNumbers numbers;
    std::optional<std::string> failure;
};

Outcome windowRun(Form form, const Sky& sky)
{
    if (sky.airmass)
        form.set(kAirmass, *sky.airmass);
    for (std::size_t i = 0; i < sky.sky.size(); ++i)
        if (sky.sky[i])
            form.set(bandInputs(kComputedBands[i]).skyMagnitude, *sky.sky[i]);
    test::ScriptedQuestions questions;
    Outcome outcome;
    try {
        runCompute(form, questions, outcome.numbers);
    } catch (const Failure& failure) {
        outcome.failure = failure.text();
    }
    return outcome;
}

Outcome skyRun(const SkyRuns& runs, const Sky& sky)
{
    Outcome outcome;
    try {
        outcome.numbers = runs.numbers(typed(sky));
    } catch (const Failure& failure) {
        outcome.failure = failure.text();
    }
    return outcome;
}

void expectSame(const Outcome& window, const Outcome& sky)
{
    EXPECT_EQ(sky.failure, window.failure);
    // A failing run's numbers are the window's to show.
    if (window.failure)
        return;
    EXPECT_EQ(sky.numbers, window.numbers);
    for (Band band : kComputedBands)
        EXPECT_EQ(sky.numbers.planned(band), window.numbers.planned(band)) << bandLabel(band);
}

struct SkyCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;  // typed into the worked example first
    Sky sky;
    bool completes;
};

void PrintTo(const SkyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkyRunsCases : public ::testing::TestWithParam<SkyCase> {};

// The numbers of a run under a sky are those of the window with the sky's
// texts typed in: a sky field fits its text to its pattern, the airmass
// list keeps it as given, and a text that is no number fails where the
// window's run fails.
TEST_P(SkyRunsCases, AreTheWindowsNumbers)
{
    const SkyCase& c = GetParam();
    Form form;
    test::loadWorkedExample(form);
    for (const auto& [name, value] : c.settings)
        form.set(name, value);
    const SkyRuns runs(form);
    const Outcome window = windowRun(form, c.sky);
    EXPECT_EQ(!window.failure, c.completes) << window.failure.value_or("");
    expectSame(window, skyRun(runs, c.sky));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, SkyRunsCases,
    ::testing::Values(SkyCase{"TheFormsOwnSky", {}, {}, true},
                      SkyCase{"AMomentsSky", {}, {"1.87", {"21.32", "20.55", "19.90", "18.71"}}, true},
                      // a text is fitted as typing fits it: "20" and "18.7" become
                      // numbers, "9.8" becomes "9 .8 ", which is none
                      SkyCase{"SkyFittedToItsField", {}, {"1.5", {"20.00", "20", std::nullopt, "18.7"}}, true},
                      SkyCase{"SkyFittedToNoNumber", {}, {"1.5", {"9.8", "20", std::nullopt, "18.7"}}, false},
                      // the moonlit sky so bright that Rc saturates before it can be split
                      SkyCase{"SaturatedBand", {}, {"2.31", {"17.10", "16.20", "00.50", "15.00"}}, true},
                      SkyCase{"AirmassNoNumber", {}, {"1,5x", {}}, false},
                      SkyCase{"AirmassOverflows", {}, {"1e4000", {}}, false},
                      // a band whose maximum exposure is empty is skipped whatever its sky
                      SkyCase{"SkippedBandsSky",
                              {{"maskeditv", ""}},
                              {"1.20", {std::nullopt, "19.00", std::nullopt, std::nullopt}},
                              true},
                      // the settings fail before any band: every sky fails the same way
                      SkyCase{
                          "SettingsFail", {{"focalecm", "0"}}, {"1.20", {"20.00", "20.00", "20.00", "20.00"}}, false}));

// Runs under many skies, one after the other on the same inputs: each is the
// window's run of its own texts, whatever ran before it.
TEST(SkyRuns, EachRunIsTheWindowsWhateverRanBefore)
{
    Form form;
    test::loadWorkedExample(form);
    // Fainter fields than the worked example's, so that the skies move the
    // split of some bands.
    form.set("magb", "16.40");
    form.set("magv", "15.90");
    const SkyRuns runs(form);
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> airmass(1.0, 4.0);
    std::uniform_real_distribution<double> sky(14.0, 23.0);
    std::bernoulli_distribution written(0.8);
    for (int i = 0; i < 300; ++i) {
        Sky moment;
        char text[16];
        if (written(random)) {
            std::snprintf(text, sizeof text, "%.2f", airmass(random));
            moment.airmass = text;
        }
        for (auto& band : moment.sky)
            if (written(random)) {
                std::snprintf(text, sizeof text, "%05.2f", sky(random));
                band = text;
            }
        SCOPED_TRACE(moment.airmass.value_or("-"));
        expectSame(windowRun(form, moment), skyRun(runs, moment));
    }
}

}  // namespace
