#include <string>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "form.h"
#include "settings.h"
#include "starfieldplan.h"
#include "workedexample.h"

namespace yux3 {
namespace {

Form loadedSettings()
{
    Form form;
    Session session;
    loadSettingsFile(form, session, test::workedSettingsPath());
    return form;
}

Magnitudes workedMagnitudes(const Form& form)
{
    Magnitudes magnitudes;
    for (std::size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = form.text(starFieldOrder()[i]);
    return magnitudes;
}

const BandPlan& band(const PlanTable& table, Band which)
{
    for (const BandPlan& plan : table.bands)
        if (plan.band == which)
            return plan;
    throw std::out_of_range("no such band");
}

TEST(PlanStarField, GivesTheWindowTextsAndLeavesTheSettingsAlone)
{
    const Form settings = loadedSettings();
    const Form before = settings;
    const PlanRequest request{SolveRequest{300.0L, Star::Fainter, 3600.0L}, false, {}};
    const StarFieldPlan first = planStarField(settings, workedMagnitudes(settings), {}, request);
    EXPECT_EQ(first.outcome, PlanOutcome::Planned);
    EXPECT_TRUE(first.lines.empty());
    EXPECT_EQ(first.table.totalSeconds, "7874");
    EXPECT_EQ(first.table.totalMinutes, "131.2");
    EXPECT_EQ(band(first.table, Band::B).texts[0], "4240");
    // --snr 300 and --time 3600: two columns each way round
    EXPECT_EQ(band(first.table, Band::B).solved, (std::vector<std::string>{"19", "5700", "12", "3600", "1293", "241"}));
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
    const StarFieldPlan high = planStarField(settings, workedMagnitudes(settings), Overrides{"2"}, {});
    EXPECT_EQ(high.outcome, PlanOutcome::Planned);
    EXPECT_NE(high.table.totalSeconds, plain.table.totalSeconds);
}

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
    std::vector<std::string> lines;
    for (const PlanLine& line : plan.lines)
        lines.push_back(line.kind + ": " + line.text);
    EXPECT_EQ(lines, GetParam().lines);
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

TEST(NoPlanCause, NamesWhatTheFileShows)
{
    EXPECT_EQ(noPlanCause(false, std::string("12.0\n11.0\n")),
              "the lines end in a bare LF, not CR LF: the file reads as one line, so every magnitude but the first is "
              "empty");
    EXPECT_EQ(noPlanCause(false, std::string("12.0\r\n11.0\r\n")), "the file has 2 lines, not the ten of a star field");
    EXPECT_EQ(noPlanCause(true, std::nullopt), "every band's magnitudes are empty");
    EXPECT_EQ(noPlanCause(false, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace yux3
