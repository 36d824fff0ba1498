/*
 * Plans one star field from the worked example's settings and compares texts, outcomes and numbers
 * with known ones, then checks that a MomentPlanner gives the same numbers as planStarField.
 * Settings come from a file into a form, while the magnitudes travel apart from it as an array in
 * starFieldOrder. Bad input comes back as an outcome with lines to show, so the tests compare
 * those and expect no exception. A planner is built once for a field and asked at several skies;
 * expectPlanStarFields makes a whole plan afresh for each and holds the two together.
 */
#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "form.h"
#include "settings.h"
#include "skytexts.h"
#include "starfieldplan.h"
#include "workedexample.h"

namespace yux3 {
namespace {

// Each call reads the file again, so a test may type into its form without touching another's. The
// session serves the load alone and is gone on return.
Form loadedSettings()
{
    Form form;
    Session session;
    loadSettingsFile(form, session, test::workedSettingsPath());
    return form;
}

Magnitudes workedMagnitudes(const Form& form)
{
    // Indexes 0 to 4 are the first star's U, B, V, R and I, and 5 to 9 the second star's, so a
    // band's two magnitudes lie five apart.
    Magnitudes magnitudes;
    for (std::size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = form.text(starFieldOrder()[i]);
    return magnitudes;
}

// Finds a band by its name and not its place in the table. The reference points into the table,
// which must outlive it.
const BandPlan& band(const PlanTable& table, Band which)
{
    for (const BandPlan& plan : table.bands)
        if (plan.band == which)
            return plan;
    // There is no plan to refer to, so a missing band ends the test here with an exception.
    throw std::out_of_range("no such band");
}

TEST(PlanStarField, GivesTheWindowTextsAndLeavesTheSettingsAlone)
{
    const Form settings = loadedSettings();
    // A copy taken before planning, compared field by field at the end: the plan must be worked
    // out without writing to the caller's form.
    const Form before = settings;
    // Both ways of solving are asked for at once: the time that reaches S/N 300, and the S/N
    // reached in 3600 seconds, with the fainter star as the one that counts.
    const PlanRequest request{SolveRequest{300.0L, Star::Fainter, 3600.0L}, false, {}};
    const StarFieldPlan first = planStarField(settings, workedMagnitudes(settings), {}, request);
    EXPECT_EQ(first.outcome, PlanOutcome::Planned);
    EXPECT_TRUE(first.lines.empty());
    EXPECT_EQ(first.table.totalSeconds, "7874");
    // The same total in minutes to one decimal: 7874 / 60 = 131.23.
    EXPECT_EQ(first.table.totalMinutes, "131.2");
    EXPECT_EQ(band(first.table, Band::B).texts[0], "4240");
    // --snr 300 and --time 3600: two columns each way round
    EXPECT_EQ(band(first.table, Band::B).solved, (std::vector<std::string>{"19", "5700", "12", "3600", "1293", "241"}));
    // U has a row in the table, or band() would throw, but its list of solved texts is empty and
    // not six blanks.
    EXPECT_TRUE(band(first.table, Band::U).solved.empty());

    // Nothing of the first plan stays behind: the same call, the same plan.
    const StarFieldPlan second = planStarField(settings, workedMagnitudes(settings), {}, request);
    EXPECT_EQ(second.table.totalSeconds, first.table.totalSeconds);
    for (std::string_view field : settingsOrder())
        EXPECT_EQ(settings.text(field), before.text(field)) << field;
}

TEST(PlanStarField, AirmassOverrideChangesThePlan)
{
    const Form settings = loadedSettings();
    const StarFieldPlan plain = planStarField(settings, workedMagnitudes(settings), {}, {});
    // The airmass is handed over as text, like a form field, so a value that is no number can get
    // this far and is reported by the plan.
    const StarFieldPlan high = planStarField(settings, workedMagnitudes(settings), Overrides{"2"}, {});
    EXPECT_EQ(high.outcome, PlanOutcome::Planned);
    EXPECT_NE(high.table.totalSeconds, plain.table.totalSeconds);
}

// One field and everything its plan should tell. An error line goes with a plan that was not made,
// while a message can stand beside one that was, as in Saturating.
struct OutcomeCase {
    const char* name;
    Magnitudes magnitudes;
    Overrides overrides;
    PlanOutcome outcome;
    std::vector<std::string> lines;  // "kind: text"
    bool empty;
};

class Outcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcomes, AreToldNotThrown)
{
    const Form settings = loadedSettings();
    const StarFieldPlan plan = planStarField(settings, GetParam().magnitudes, GetParam().overrides, {});
    EXPECT_EQ(plan.outcome, GetParam().outcome);
    // Joined into plain strings so that one comparison covers the kind, the text, the order and
    // the number of lines.
    std::vector<std::string> lines;
    for (const PlanLine& line : plan.lines)
        lines.push_back(line.kind + ": " + line.text);
    EXPECT_EQ(lines, GetParam().lines);
    // True only when no magnitude was given at all; a plan that failed on an unreadable one still
    // had magnitudes.
    EXPECT_EQ(plan.magnitudesEmpty, GetParam().empty);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Outcomes,
    ::testing::Values(
        OutcomeCase{"EveryMagnitudeEmpty", {}, {}, PlanOutcome::NoBandPlanned, {"error: no band planned"}, true},
        OutcomeCase{"Saturating",
                    {"", "01.0", "11.0", "10.5", "10.0", "", "15.0", "14.0", "13.5", "13.0"},
                    {},
                    PlanOutcome::Planned,
                    {"message: B saturation time too short!"},
                    false},
        OutcomeCase{"LettersInAMagnitude",
                    {"", "1x.0", "11.0", "10.5", "10.0", "", "15.0", "14.0", "13.5", "13.0"},
                    {},
                    PlanOutcome::Failed,
                    {"error: '1x.0' is not a valid floating point value."},
                    false},
        OutcomeCase{"AirmassNotANumber",
                    {"", "12.0", "11.0", "10.5", "10.0", "", "15.0", "14.0", "13.5", "13.0"},
                    Overrides{"x"},
                    PlanOutcome::Failed,
                    {"error: 'x' is not a valid floating point value."},
                    false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- one star field at many moments ----------------------------------------

// A moment's texts as the schedule makes them: the airmass and the computed
// bands' sky, each or none.
SkyTexts momentTexts(const std::string& airmass, const std::array<const char*, 4>& skies)
{
    SkyTexts texts;
    texts.airmass = airmass;
    // The skies are given in the order of kComputedBands but stored by bandIndex, which also
    // counts bands that are not computed. A null pointer leaves the band's entry empty.
    for (std::size_t i = 0; i < kComputedBands.size(); ++i)
        if (skies[i])
            texts.sky[static_cast<std::size_t>(bandIndex(kComputedBands[i]))] = skies[i];
    return texts;
}

// The moment planner gives the numbers of planStarField's plan at the same
// texts where that plan plans, and nothing where it does not.
void expectPlanStarFields(const Form& settings, const Magnitudes& magnitudes, const Overrides& overrides,
                          const MomentPlanner& planner, const SkyTexts& texts)
{
    // The reference is planned from scratch at each call, so nothing kept by the planner can reach
    // it.
    const StarFieldPlan plan = planStarField(settings, magnitudes, overrides, PlanRequest{}, texts);
    const std::optional<ComputeNumbers> numbers = planner.planned(texts);
    // Checked both ways: numbers from the planner where the plan failed are as wrong as none where
    // it succeeded. The assertion leaves this helper only, and the caller goes on to its next
    // moment.
    ASSERT_EQ(numbers.has_value(), plan.outcome == PlanOutcome::Planned) << texts.key();
    if (numbers) {
        EXPECT_EQ(*numbers, plan.numbers) << texts.key();
    }
}

struct MomentCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;  // typed into the loaded settings
    Magnitudes magnitudes;
    Overrides overrides;
    // Written out for each case, because agreement alone would also hold if the case failed for
    // some other reason.
    PlanOutcome outcome;  // of the plan at the case's moment
};

class MomentPlans : public ::testing::TestWithParam<MomentCase> {};

TEST_P(MomentPlans, AreThoseOfPlanStarField)
{
    const MomentCase& c = GetParam();
    Form settings = loadedSettings();
    // Typed in before the planner is built from the form, so that planner and plan start from the
    // same settings.
    for (const auto& [name, value] : c.settings)
        settings.set(name, value);
    // One planner answers for all three moments below. Anything it kept from the first sky would
    // show as a difference at the second or third.
    const MomentPlanner planner(settings, c.magnitudes, c.overrides);
    const SkyTexts texts = momentTexts("1.73", {"20.81", "20.02", "19.47", "18.60"});
    EXPECT_EQ(planStarField(settings, c.magnitudes, c.overrides, PlanRequest{}, texts).outcome, c.outcome);
    expectPlanStarFields(settings, c.magnitudes, c.overrides, planner, texts);
    // The same planner at another moment, and at the settings' own sky.
    expectPlanStarFields(settings, c.magnitudes, c.overrides, planner,
                         momentTexts("3.05", {"17.20", nullptr, "16.10", "15.05"}));
    expectPlanStarFields(settings, c.magnitudes, c.overrides, planner, SkyTexts{});
}

// Both stars have every band but U, so the cases using it differ only in their settings and
// airmass.
const Magnitudes kField{"", "12.0", "11.0", "10.5", "10.0", "", "15.0", "14.0", "13.5", "13.0"};

// Three of these cases plan and four do not, with three different outcomes among the four; for
// those the planner must give nothing at each moment.
INSTANTIATE_TEST_SUITE_P(
    Cases, MomentPlans,
    ::testing::Values(MomentCase{"Planned", {}, kField, {}, PlanOutcome::Planned},
                      // the row's airmass wins over the moment's
                      MomentCase{"OwnAirmass", {}, kField, Overrides{"2.5"}, PlanOutcome::Planned},
                      MomentCase{"Saturating",
                                 {},
                                 {"", "01.0", "11.0", "10.5", "10.0", "", "15.0", "14.0", "13.5", "13.0"},
                                 {},
                                 PlanOutcome::Planned},
                      MomentCase{"EveryMagnitudeEmpty", {}, {}, {}, PlanOutcome::NoBandPlanned},
                      MomentCase{"LettersInAMagnitude",
                                 {},
                                 {"", "1x.0", "11.0", "10.5", "10.0", "", "15.0", "14.0", "13.5", "13.0"},
                                 {},
                                 PlanOutcome::Failed},
                      MomentCase{"AirmassNotANumber", {}, kField, Overrides{"x"}, PlanOutcome::Failed},
                      // the focal ratio cannot be worked out: the field is never loaded
                      MomentCase{"ApertureNotANumber", {{"ComboBox1", "x"}}, kField, {}, PlanOutcome::NotLoaded}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Random fields at random moments, one planner per field, as the schedule
// uses them.
TEST(MomentPlans, AreThoseOfPlanStarFieldAtRandomMoments)
{
    const Form settings = loadedSettings();
    // The fixed seed repeats the same fields on every run with the same standard library. Another
    // library may draw other values, as the distributions are not fixed by the standard, so no
    // expected number is written down here.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> bright(6.0, 13.0);
    std::uniform_real_distribution<double> faint(11.0, 18.0);
    std::uniform_real_distribution<double> airmass(1.0, 6.0);
    std::uniform_real_distribution<double> sky(13.0, 23.0);
    std::bernoulli_distribution often(0.85);
    // Writes a number as the fields hold it, with leading zeros: 6.04 under "%04.1f" becomes
    // "06.0".
    const auto text = [](const char* format, double value) {
        char digits[16];
        std::snprintf(digits, sizeof digits, format, value);
        return std::string(digits);
    };
    for (int field = 0; field < 40; ++field) {
        Magnitudes magnitudes;
        // Starts at 1 to leave U empty. A band gets both stars' magnitudes or neither, so a field
        // may lack some bands but never has half of one.
        for (std::size_t band = 1; band < 5; ++band)
            if (often(random)) {
                magnitudes[band] = text("%04.1f", bright(random));
                magnitudes[5 + band] = text("%04.1f", faint(random));
            }
        // Every fifth field, 8 of the 40, has an airmass of its own. It must hold at all 25
        // moments although each moment brings another.
        const Overrides overrides = field % 5 == 0 ? Overrides{text("%.2f", airmass(random))} : Overrides{};
        const MomentPlanner planner(settings, magnitudes, overrides);
        // 40 fields at 25 moments make 1000 comparisons. About 15 in 100 of the skies are left
        // out, so moments with some bands missing are covered too.
        for (int moment = 0; moment < 25; ++moment) {
            SkyTexts texts;
            texts.airmass = text("%.2f", airmass(random));
            for (Band band : kComputedBands)
                if (often(random))
                    texts.sky[static_cast<std::size_t>(bandIndex(band))] = text("%05.2f", sky(random));
            expectPlanStarFields(settings, magnitudes, overrides, planner, texts);
        }
    }
}

TEST(NoPlanCause, NamesWhatTheFileShows)
{
    // This file has too few lines as well, but the line ends are named first, since they are why
    // it cannot be read as ten.
    EXPECT_EQ(noPlanCause(false, std::string("12.0\n11.0\n")),
              "the lines end in a bare LF, not CR LF: the file reads as one line, so every magnitude but the first is "
              "empty");
    // The last CR LF ends the second line and does not begin a third.
    EXPECT_EQ(noPlanCause(false, std::string("12.0\r\n11.0\r\n")), "the file has 2 lines, not the ten of a star field");
    EXPECT_EQ(noPlanCause(true, std::nullopt), "every band's magnitudes are empty");
    // With no file text and magnitudes that are not all empty there is nothing to name, so no
    // cause is given.
    EXPECT_EQ(noPlanCause(false, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace yux3
