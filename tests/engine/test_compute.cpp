/*
 * Runs the exposure computation on a form filled with the worked example and compares the texts it
 * leaves in the result fields. A test changes a few inputs, often fills the result fields with a
 * mark, runs, and reads the fields back; a mark that is still there proves that the run did not
 * write that field. The inputs have to be set before the marks, because a later change of input
 * withdraws them. Failures come back from run() as text, and messages are collected by the
 * scripted questions. The last suites check the order of the writes and the numbers handed out
 * beside the texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "band.h"
#include "catalogue.h"
#include "compute.h"
#include "failure.h"
#include "form.h"
#include "numtext.h"
#include "questions.h"
#include "scriptedquestions.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using yux3::test::loadWorkedExample;

using yux3::test::ScriptedQuestions;

// Compute only ever shows plain messages; anything else would block the user
// and is a fault here.
void failUnlessMessage(const ScriptedQuestions::Asked& asked)
{
    // ADD_FAILURE records the fault without stopping, so the run goes on and the later checks
    // still report. A question of kind "message" matches none of the branches and passes.
    if (asked.kind == "error")
        ADD_FAILURE() << "Compute reports failures to its caller, it showed: " << asked.text;
    else if (asked.kind == "input")
        ADD_FAILURE() << "Compute asked for a text";
    else if (asked.kind == "folder")
        ADD_FAILURE() << "Compute asked for a folder";
    else if (asked.kind == "open")
        ADD_FAILURE() << "Compute asked for a file";
}

// gtest builds a new fixture for each test, so the form starts from the worked example and the
// list of messages starts empty.
class ComputeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadWorkedExample(form);
        questions.onQuestion = failUnlessMessage;
    }

    // The failure text, or nullopt when the run completed.
    std::optional<std::string> run()
    {
        // Only Failure is turned into text. An exception of another type leaves this method, and
        // gtest reports it as a failed test.
        try {
            runCompute(form, questions);
        } catch (const Failure& failure) {
            return failure.text();
        }
        return std::nullopt;
    }

    // An empty maximum exposure closes the gate of a band, so the other bands are skipped and add
    // nothing to the overall totals. The band that is kept still has its inputs from the worked
    // example.
    void computeOnly(Band band)
    {
        for (Band other : kComputedBands)
            if (other != band)
                form.set(bandInputs(other).maxExposure, "");
    }

    // Marks every result so that a test sees which ones a run leaves alone.
    // Inputs changed afterwards would withdraw the marks again.
    void markResults(const std::string& mark = "old")
    {
        // kAllBands takes in U, which the run does not compute, so the marks also show which
        // fields of U it touches.
        for (Band band : kAllBands)
            for (std::string_view name : bandResults(band))
                form.set(name, mark);
        // The two overall totals belong to no band and are marked separately.
        form.set(kTotalSeconds, mark);
        form.set(kTotalMinutes, mark);
    }

    std::string text(std::string_view name) const { return form.text(name); }

    Form form;
    ScriptedQuestions questions;
};

// --- the four bands of the worked example ----------------------------------

struct BandOutcome {
    Band band;
    const char* total;
    // The total divided by 60, with two decimals: 4240 / 60 = 70.67.
    const char* minutes;
    // Whole seconds until the brighter star fills a pixel; a short time limits the single
    // exposure.
    const char* saturation;
    const char* count;
    // The maximum as typed, or the whole part of 0.9 times the saturation time where that is
    // smaller. For Rc 0.9 x 263 = 236.7 gives 236, below the maximum of 300.
    const char* single;
    const char* snBrighter;
    const char* snFainter;
};

// ComputeTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class WorkedExampleBand : public ComputeTest, public ::testing::WithParamInterface<BandOutcome> {};

TEST_P(WorkedExampleBand, ShowsThePlanOfTheBand)
{
    const BandOutcome& o = GetParam();
    // With the marks in place, a field that the run forgets reads "old" and cannot match by
    // accident.
    markResults();
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(text(bandResults(o.band).totalSeconds()), o.total);
    EXPECT_EQ(text(bandResults(o.band).totalMinutes()), o.minutes);
    EXPECT_EQ(text(bandResults(o.band).saturationTime()), o.saturation);
    EXPECT_EQ(text(bandResults(o.band).count()), o.count);
    EXPECT_EQ(text(bandResults(o.band).singleExposure()), o.single);
    EXPECT_EQ(text(bandResults(o.band).snBrighter()), o.snBrighter);
    EXPECT_EQ(text(bandResults(o.band).snFainter()), o.snFainter);
}

// The count is the total over the single exposure. For B 4240 / 300 = 14.13, and the remainder of
// 0.13 is too small to add an exposure. For Rc the count is the whole part of 938 / 236 = 3.97,
// with nothing added for the remainder. For Ic 0.9 x 334 is just above 300, so the maximum still
// holds, and 1100 / 300 = 3.67 gives 4.
INSTANTIATE_TEST_SUITE_P(Compute, WorkedExampleBand,
                         ::testing::Values(BandOutcome{Band::B, "4240", "70.67", "1067", "14", "300", "1396", "260"},
                                           // 5.32 exposures: the remainder above 0.2 adds one
                                           BandOutcome{Band::V, "1596", "26.60", "636", "6", "300", "1326", "275"},
                                           // saturation below the maximum: 236 s singles, count from them
                                           BandOutcome{Band::Rc, "938", "15.63", "263", "3", "236", "1429", "307"},
                                           BandOutcome{Band::Ic, "1100", "18.33", "334", "4", "300", "1805", "369"}),
                         [](const auto& testInfo) { return std::string(bandLabel(testInfo.param.band)); });

// The overall seconds are the sum of the band totals, 4240 + 1596 + 938 + 1100 = 7874, and 7874 /
// 60 gives 131.2 with one decimal. Four fields of U are withdrawn to "----" while its other three
// keep the mark.
TEST_F(ComputeTest, WorkedExampleTotalsAllBandsAndNeverComputesU)
{
    markResults();
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(text("totexp_secglob"), "7874");
    EXPECT_EQ(text("totexp_minglob"), "131.2");
    for (const char* name : {"totexp_u", "totexp_m_u", "expnum_u", "sn_u_ratio"})
        EXPECT_EQ(text(name), "----") << name;
    for (const char* name : {"u_singlexp", "sn_u_bright", "u_saturation"})
        EXPECT_EQ(text(name), "old") << name;
    EXPECT_TRUE(questions.messages().empty());
}

// The typed text goes to the result field with its leading zero, while the arithmetic uses the
// value 300, so the count and both ratios equal those of the worked example.
TEST_F(ComputeTest, SingleExposureKeepsTheMaximumAsTyped)
{
    form.set("MaskEditb", "0300");
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(text("b_singlexp"), "0300");
    EXPECT_EQ(text("expnum_b"), "14");
    EXPECT_EQ(text("sn_b_bright"), "1396");
    EXPECT_EQ(text("sn_b_ratio"), "260");
}

TEST_F(ComputeTest, BinningScalesThePixelAndTheWell)
{
    // Binning 2 doubles the scale per pixel (the sky per pixel grows
    // sixteenfold, its area entering twice) and quadruples bias and well:
    // (256000 - 4000 - 5) x 2 / (0.1 + 27.687 + 118.143) = 3508.46.
    computeOnly(Band::B);
    form.set("ComboBox3", "2");
    ASSERT_EQ(run(), std::nullopt);
    // The same total as without binning: the pixel size has no part in the exposure model, just in
    // the saturation time.
    EXPECT_EQ(text("totexp_b"), "4240");
    EXPECT_EQ(text("b_saturation"), "3508");
}

// --- the exposure model ----------------------------------------------------

struct ModelCase {
    Band band;
    const char* aperture;
    // Extinction is counted from airmass 1, so the model sees the magnitude plus the coefficient
    // times (airmass - 1); at airmass 1 it sees the magnitude as typed.
    const char* airmass;
    const char* magnitude;
    const char* total;
};

// Feeds single points of the model through the whole run, so that a wrong row, a wrong band or a
// wrong extinction term shows in the total.
class ExposureModel : public ComputeTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ExposureModel, GivesTheTotalOfTheRow)
{
    const ModelCase& c = GetParam();
    computeOnly(c.band);
    form.set("ComboBox1", c.aperture);
    form.set("ComboBox2", c.airmass);
    form.set(bandInputs(c.band).fainter, c.magnitude);
    form.set(bandInputs(c.band).brighter, c.magnitude);  // equal magnitudes are computed
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(text(bandResults(c.band).totalSeconds()), c.total);
    // With one band computed, the overall total has to equal the total of that band.
    EXPECT_EQ(text("totexp_secglob"), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Compute, ExposureModel,
    ::testing::Values(ModelCase{Band::B, "20", "1", "15.0", "4240"}, ModelCase{Band::B, "35", "1", "16.0", "2065"},
                      ModelCase{Band::V, "20", "1", "13.5", "1367"}, ModelCase{Band::V, "50", "1", "12.0", "167"},
                      ModelCase{Band::Rc, "25", "1", "11.0", "459"}, ModelCase{Band::Rc, "30", "1", "14.0", "500"},
                      ModelCase{Band::Ic, "40", "1", "10.0", "150"},
                      // airmass 2 with kb 0.265: the model sees 14.265
                      ModelCase{Band::B, "20", "2", "14.0", "3302"}));

// Each aperture is planned with its own row or not at all: a telescope of
// 80 cm must not get the total of the 20 cm one.
struct ApertureCase {
    const char* aperture;
    const char* total;  // B total at magnitude 15.0; nullptr: no model
};

// Prints the aperture alone, because total may be null and a null char pointer must not be
// streamed.
std::ostream& operator<<(std::ostream& os, const ApertureCase& c)
{
    return os << "aperture " << c.aperture;
}

class ApertureModel : public ComputeTest, public ::testing::WithParamInterface<ApertureCase> {};

TEST_P(ApertureModel, OnlyTheSixModelAperturesArePlanned)
{
    const ApertureCase& c = GetParam();
    computeOnly(Band::B);
    form.set("ComboBox1", c.aperture);
    // At airmass 1 the extinction drops out, so the totals depend on the aperture row alone.
    form.set("ComboBox2", "1");
    markResults();
    const std::optional<std::string> failure = run();
    if (c.total == nullptr) {
        EXPECT_EQ(failure, "No exposure model for an aperture of " + std::string(c.aperture) + " cm");
        // The row is looked up before the total is written, so a missing model leaves the marks of
        // the band in place.
        EXPECT_EQ(text("totexp_b"), "old");
        EXPECT_EQ(text("totexp_secglob"), "old");
    } else {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(text("totexp_b"), c.total);
    }
}

// At the same magnitude the total falls as the aperture grows, from 4240 s at 20 cm to 678 s at 50
// cm.
INSTANTIATE_TEST_SUITE_P(Compute, ApertureModel,
                         ::testing::Values(ApertureCase{"20", "4240"}, ApertureCase{"25", "2712"},
                                           ApertureCase{"30", "1886"}, ApertureCase{"35", "1376"},
                                           ApertureCase{"40", "1054"}, ApertureCase{"50", "678"},
                                           // 80 and 100 once borrowed the rows of 20 and 40
                                           ApertureCase{"80", nullptr}, ApertureCase{"100", nullptr},
                                           ApertureCase{"45", nullptr}, ApertureCase{"60", nullptr},
                                           ApertureCase{"120", nullptr}));

TEST_F(ComputeTest, MagnitudeZeroGivesTheConstantTermAsANegativeTotal)
{
    // A star this bright only stays clear of the warning with a very poor
    // detector; the negative total then makes the noise variance negative.
    computeOnly(Band::B);
    form.set("magb", "00.0");
    form.set("bright_b", "00.0");
    form.set("q_b", "00.01");
    markResults();
    // The band total and its minutes, -22572 / 60 = -376.20, are written before the failure and
    // stay on the form. The overall totals are written after the bands, so they keep the mark.
    EXPECT_EQ(run(), std::optional<std::string>(kInvalidOperation));
    EXPECT_EQ(text("totexp_b"), "-22572");
    EXPECT_EQ(text("totexp_m_b"), "-376.20");
    EXPECT_EQ(text("totexp_secglob"), "old");
}

// --- saturation warning ----------------------------------------------------

struct SaturationCase {
    const char* saturationLevel;
    const char* saturationTime;
    // True when the band is to end with a message instead of a plan.
    bool warns;
};

// Moves the saturation level until the saturation time gets too short for band B. The saturation
// time is shown in either case, also when it is zero or negative.
class SaturationWarning : public ComputeTest, public ::testing::WithParamInterface<SaturationCase> {};

TEST_P(SaturationWarning, EndsTheBandWhenTooShort)
{
    const SaturationCase& c = GetParam();
    computeOnly(Band::B);
    form.set("saturation", c.saturationLevel);
    markResults();
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(text("b_saturation"), c.saturationTime);
    // The total has already been written when the saturation time is found too short, so it is
    // withdrawn to "----". The count, the single exposure and the ratios are not reached and keep
    // their marks. The warning is no failure: the run completes, and the overall totals come out
    // as zero.
    if (c.warns) {
        EXPECT_EQ(questions.messages(), std::vector<std::string>{"B saturation time too short!"});
        EXPECT_EQ(text("totexp_b"), "----");
        EXPECT_EQ(text("totexp_m_b"), "----");
        for (const char* name : {"expnum_b", "b_singlexp", "sn_b_ratio", "sn_b_bright"})
            EXPECT_EQ(text(name), "old") << name;
        EXPECT_EQ(text("totexp_secglob"), "0");
        EXPECT_EQ(text("totexp_minglob"), "0.0");
    } else {
        EXPECT_TRUE(questions.messages().empty());
        EXPECT_EQ(text("totexp_b"), "4240");
        EXPECT_EQ(text("b_singlexp"), "1");  // the whole part of 0.9 x 2
        EXPECT_EQ(text("expnum_b"), "4240");
        EXPECT_EQ(text("totexp_secglob"), "4240");
    }
}

// In this setup 60 units of level above 1005 make one second: 1125 gives 2, 1065 gives 1 and 1005
// gives 0. Level 0 gives -1005 / 60 = -16.75, shown as -17. The cases place the limit of the
// warning between 1 and 2 seconds.
INSTANTIATE_TEST_SUITE_P(Compute, SaturationWarning,
                         ::testing::Values(SaturationCase{"1125", "2", false}, SaturationCase{"1065", "1", true},
                                           SaturationCase{"1005", "0", true},
                                           // bias above the saturation level
                                           SaturationCase{"0", "-17", true}));

// The total of B is left out of the sum: 1596 + 938 + 1100 = 3634 s, or 60.6 min.
TEST_F(ComputeTest, BandStoppedByTheWarningCountsNothingAndTheOthersGoOn)
{
    form.set("bright_b", "00.0");
    ASSERT_EQ(run(), std::nullopt);
    EXPECT_EQ(questions.messages(), std::vector<std::string>{"B saturation time too short!"});
    EXPECT_EQ(text("totexp_b"), "----");
    EXPECT_EQ(text("totexp_v"), "1596");
    EXPECT_EQ(text("totexp_i"), "1100");
    EXPECT_EQ(text("totexp_secglob"), "3634");
    EXPECT_EQ(text("totexp_minglob"), "60.6");
}

// --- the split for short and negative totals --------------------------------

// Band B alone, with a detector poor enough (0.01 % efficiency) that the
// bright stars these small totals need do not saturate. A null pointer
// means the figure is not checked.
struct SplitCase {
    const char* aperture;
    const char* airmass;
    // Extinction coefficient of band B, used to shift the magnitude by small steps: at airmass 2 a
    // magnitude of 03.4 with 0.978 makes the model see 4.378.
    const char* extinction;
    const char* magnitude;
    const char* total;
    // Two decimals here, one in totalMinutes: a total of -298 s shows as -4.97 and as -5.0.
    const char* minutes;
    const char* count;
    const char* snBrighter;
    const char* snFainter;
    const char* totalSeconds;
    const char* totalMinutes;
    // The message of the failure, or null when the run is to complete.
    const char* failure;
};

// Covers totals near or below zero, where the number of exposures may be zero or negative. Zero
// exposures give ratios of 0 and no failure; a negative count fails when the ratio is worked out.
class ShortTotals : public ComputeTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ShortTotals, SplitAndTotals)
{
    const SplitCase& c = GetParam();
    computeOnly(Band::B);
    form.set("ComboBox1", c.aperture);
    form.set("ComboBox2", c.airmass);
    form.set("kb", c.extinction);
    form.set("magb", c.magnitude);
    // Both stars get the same magnitude, which the gate of the band still lets through.
    form.set("bright_b", c.magnitude);
    form.set("q_b", "00.01");
    markResults();
    const auto failure = run();
    if (c.failure != nullptr) {
        // The expected text is wrapped in an optional, so a run that completes unexpectedly
        // compares as unequal and prints properly.
        EXPECT_EQ(failure, std::optional<std::string>(c.failure));
    } else {
        EXPECT_EQ(failure, std::nullopt);
    }
    EXPECT_EQ(text("totexp_b"), c.total);
    EXPECT_EQ(text("totexp_m_b"), c.minutes);
    if (c.count != nullptr) {
        EXPECT_EQ(text("expnum_b"), c.count);
        // The maximum stays the single exposure in these cases, whatever the sign of the total.
        EXPECT_EQ(text("b_singlexp"), "300");
    }
    if (c.snBrighter != nullptr) {
        EXPECT_EQ(text("sn_b_bright"), c.snBrighter);
    }
    if (c.snFainter != nullptr) {
        EXPECT_EQ(text("sn_b_ratio"), c.snFainter);
    }
    EXPECT_EQ(text("totexp_secglob"), c.totalSeconds);
    EXPECT_EQ(text("totexp_minglob"), c.totalMinutes);
    EXPECT_TRUE(questions.messages().empty());
}

// The quotient is cut towards zero before the remainder counts: -298 / 300 = -0.99 gives 0, and
// -600 / 300 gives -2. The totals of a completed run are written even when they are negative,
// while the failing case leaves both marks.
INSTANTIATE_TEST_SUITE_P(
    Compute, ShortTotals,
    ::testing::Values(
        // 50 / 300 = 0.17: no exposure at all, nothing integrated
        SplitCase{"20", "2", "0.978", "03.4", "50", "0.83", "0", "0", "0", "50", "0.8", nullptr},
        // 70 / 300 = 0.23: the remainder alone earns one exposure
        SplitCase{"20", "2", "0.905", "03.5", "70", "1.17", "1", nullptr, nullptr, "70", "1.2", nullptr},
        SplitCase{"20", "1", "0.265", "04.0", "-298", "-4.97", "0", "0", "0", "-298", "-5.0", nullptr},
        // two negative exposures: the noise variance goes below zero
        SplitCase{"25", "2", "0.970", "02.6", "-600", "-10.00", "-2", "old", "old", "old", "old", kInvalidOperation},
        SplitCase{"30", "2", "0.993", "15.9", "4239", "70.65", "14", nullptr, nullptr, "4239", "70.7", nullptr},
        // 0.25 min is exact in a double and rounds up; 0.15 min lies below
        SplitCase{"25", "2", "0.975", "03.4", "15", "0.25", "0", "0", "0", "15", "0.3", nullptr},
        SplitCase{"20", "2", "0.926", "03.4", "9", "0.15", "0", "0", "0", "9", "0.1", nullptr}));

// --- band gate ----------------------------------------------------------------

struct GateCase {
    const char* maxExposure;
    const char* fainter;
    const char* brighter;
    // Null here means that the band is skipped, and snBrighter is then not looked at.
    const char* total;  // the B total when the band is computed, nullptr when skipped
    const char* snBrighter;
};

// Band B is computed only if its maximum and both magnitudes are filled in and the brighter star
// is not the fainter one. A larger magnitude means a fainter star, so 15.1 against 15.0 closes the
// gate.
class BandGate : public ComputeTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(BandGate, SkipsOrComputesBandB)
{
    const GateCase& c = GetParam();
    form.set("MaskEditb", c.maxExposure);
    form.set("magb", c.fainter);
    form.set("bright_b", c.brighter);
    markResults();
    ASSERT_EQ(run(), std::nullopt);
    if (c.total) {
        EXPECT_EQ(text("totexp_b"), c.total);
        EXPECT_EQ(text("sn_b_bright"), c.snBrighter);
    } else {
        // A skipped band withdraws six of its results, but its saturation time keeps the old text.
        for (const char* name : {"totexp_b", "totexp_m_b", "expnum_b", "sn_b_ratio", "b_singlexp", "sn_b_bright"})
            EXPECT_EQ(text(name), "----") << name;
        EXPECT_EQ(text("b_saturation"), "old");
    }
    EXPECT_EQ(text("totexp_v"), "1596");  // the other bands go their own way
    EXPECT_TRUE(questions.messages().empty());
}

// The cases empty the three inputs in turn and then try the order of the magnitudes. With equal
// stars the brighter ratio is 260, the one the worked example shows for the fainter star. An open
// last place, as in "15.", counts as 15.0.
INSTANTIATE_TEST_SUITE_P(Compute, BandGate,
                         ::testing::Values(GateCase{"", "15.0", "12.0", nullptr, nullptr},
                                           GateCase{"300", "", "12.0", nullptr, nullptr},
                                           GateCase{"300", "15.0", "", nullptr, nullptr},
                                           GateCase{"300", "15.0", "15.1", nullptr, nullptr},
                                           GateCase{"300", "15.0", "15.0", "4240", "260"},  // both stars alike
                                           GateCase{"300", "15.", "12.", "4240", "1396"}));

// Nothing is left to add up, yet the overall totals are still written, as 0 and 0.0 and not as
// dashes.
TEST_F(ComputeTest, EveryBandSkippedGivesZeroTotals)
{
    for (Band band : kComputedBands)
        form.set(bandInputs(band).maxExposure, "");
    markResults();
    ASSERT_EQ(run(), std::nullopt);
    for (Band band : kComputedBands) {
        const BandResults& results = bandResults(band);
        for (std::string_view name : results) {
            // The saturation time is the one result of a band that skipping leaves alone, so it is
            // checked apart from the others.
            if (name != results.saturationTime()) {
                EXPECT_EQ(text(name), "----") << name;
            }
        }
        EXPECT_EQ(text(results.saturationTime()), "old");
    }
    EXPECT_EQ(text("totexp_secglob"), "0");
    EXPECT_EQ(text("totexp_minglob"), "0.0");
}

// The seeing is used only while a band is computed. The same empty field leads to a division by
// zero in the SeeingZero case below, where the bands are active.
TEST_F(ComputeTest, UntouchedSeeingIsHarmlessWhenNoBandIsComputed)
{
    form.set("fwhm", "");
    for (Band band : kComputedBands)
        form.set(bandInputs(band).maxExposure, "");
    // Makes sure the field really shows its empty mask; with a default value in it the test would
    // prove nothing.
    ASSERT_EQ(text("fwhm"), "  .  ");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(text("totexp_secglob"), "0");
    EXPECT_TRUE(questions.messages().empty());
}

// --- failures -------------------------------------------------------------------

struct FailureCase {
    // Also becomes part of the test name, so it must be unique in the suite and made of letters
    // and digits.
    const char* name;
    // Field names and texts, set in this order on top of the worked example.
    std::vector<std::pair<const char*, const char*>> inputs;
    std::string failure;
    std::vector<std::pair<const char*, const char*>> shown;  // field texts after the run
};

// gtest finds this through argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// A failure does not roll anything back: what was written before the failing step stays, and what
// comes after it keeps its mark. The fields listed in shown therefore tell at which step the run
// stopped.
class ComputeFailure : public ComputeTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ComputeFailure, StopsAtTheFailingStepAndKeepsWhatWasWritten)
{
    const FailureCase& c = GetParam();
    for (const auto& [name, value] : c.inputs)
        form.set(name, value);
    markResults();
    EXPECT_EQ(run(), std::optional<std::string>(c.failure));
    for (const auto& [name, expected] : c.shown)
        EXPECT_EQ(text(name), expected) << name;
    // A failure in one band leaves the run at once, so neither the remaining bands nor the overall
    // totals are reached.
    EXPECT_EQ(text("totexp_secglob"), "old");
    EXPECT_EQ(text("totexp_minglob"), "old");
    EXPECT_TRUE(questions.messages().empty());
}

// Even U still has its mark, so the failure comes before the first band is handled.
const std::vector<std::pair<const char*, const char*>> kNothingWritten = {{"totexp_u", "old"}, {"totexp_b", "old"}};
// U has been withdrawn and the total of B written, but the run stops before the saturation time of
// B is shown and before V begins.
const std::vector<std::pair<const char*, const char*>> kTotalOfBWritten = {
    {"totexp_u", "----"},    {"totexp_b", "4240"}, {"totexp_m_b", "70.67"},
    {"b_saturation", "old"}, {"expnum_b", "old"},  {"totexp_v", "old"}};
const std::vector<std::pair<const char*, const char*>> kSaturationOfBWritten = {
    {"totexp_b", "4240"}, {"b_saturation", "1067"}, {"expnum_b", "old"}, {"totexp_v", "old"}};

// A number over zero and zero over zero fail differently: a zero gain with some read-out noise is
// a division by zero, but with zero noise as well it is an invalid operation. The aperture is
// parsed ahead of the bands, whereas its model is looked up inside a band. That is why 20.5 leaves
// U untouched, and 60 fails after U has been withdrawn.
INSTANTIATE_TEST_SUITE_P(
    Compute, ComputeFailure,
    ::testing::Values(
        FailureCase{
            "ApertureNotAnInteger", {{"ComboBox1", "20.5"}}, "'20.5' is not a valid integer value", kNothingWritten},
        FailureCase{
            "ApertureWithTrailingBlank", {{"ComboBox1", "20 "}}, "'20 ' is not a valid integer value", kNothingWritten},
        FailureCase{"FocalLengthZero", {{"focalecm", "0"}}, kDivisionByZero, kNothingWritten},
        // each quantity reads its fields when it is worked out, so the scale
        // along x fails before the pixel height is even read
        FailureCase{"FocalLengthZeroBeforeALaterBadText",
                    {{"focalecm", "0"}, {"pixsize_y", "2 .0"}},
                    kDivisionByZero,
                    kNothingWritten},
        FailureCase{"MaximumWithBlankInside",
                    {{"MaskEditb", "3 0"}},
                    "'3 0' is not a valid floating point value",
                    kTotalOfBWritten},
        FailureCase{"MagnitudeWithBlankInside",
                    {{"bright_b", "1 .0"}},
                    "'1 .0' is not a valid floating point value",
                    {{"totexp_u", "----"}, {"totexp_b", "old"}}},
        FailureCase{"SeeingZero", {{"fwhm", ""}}, kDivisionByZero, kTotalOfBWritten},
        FailureCase{"GainZero", {{"gain", "00.00"}}, kDivisionByZero, kTotalOfBWritten},
        // the read-out noise per gain is worked out before the dark current is read
        FailureCase{
            "GainZeroBeforeABadDarkCurrent", {{"gain", "00.00"}, {"fdark", "1 .0"}}, kDivisionByZero, kTotalOfBWritten},
        FailureCase{
            "GainAndReadOutNoiseZero", {{"gain", "00.00"}, {"ron", "00.00"}}, kInvalidOperation, kTotalOfBWritten},
        // no dark current, no sky, no star: nothing ever fills the well
        FailureCase{
            "NothingReachesThePixel", {{"fdark", "00.00"}, {"q_b", "00.00"}}, kDivisionByZero, kTotalOfBWritten},
        FailureCase{
            "MaximumZero", {{"MaskEditb", "0"}}, kDivisionByZero, {{"totexp_b", "4240"}, {"b_saturation", "old"}}},
        FailureCase{"NoModelForSixty",
                    {{"ComboBox1", "60"}},
                    "No exposure model for an aperture of 60 cm",
                    {{"totexp_u", "----"}, {"totexp_b", "old"}, {"totexp_m_b", "old"}}},
        FailureCase{"NoModelForNegative",
                    {{"ComboBox1", "-20"}},
                    "No exposure model for an aperture of -20 cm",
                    {{"totexp_u", "----"}, {"totexp_b", "old"}}},
        // the first band that passes its gate fails; a skipped band before
        // it has already withdrawn its results
        FailureCase{"NoModelFailsInFirstComputedBand",
                    {{"ComboBox1", "45"}, {"MaskEditb", ""}},
                    "No exposure model for an aperture of 45 cm",
                    {{"totexp_b", "----"}, {"b_singlexp", "----"}, {"totexp_v", "old"}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The failures above leave b_saturation untouched only because they stop
// before it; this one stops after it, in the split.
TEST_F(ComputeTest, NegativeVarianceStopsAfterTheSplitIsShown)
{
    // The inputs of the -600 s case in ShortTotals: at 25 cm the model sees 2.6 + 0.970 = 3.57,
    // and -600 / 300 gives the count of -2.
    computeOnly(Band::B);
    form.set("ComboBox1", "25");
    form.set("ComboBox2", "2");
    form.set("kb", "0.970");
    form.set("magb", "02.6");
    form.set("bright_b", "02.6");
    form.set("q_b", "00.01");
    markResults();
    EXPECT_EQ(run(), std::optional<std::string>(kInvalidOperation));
    // The value does not matter here, only that the saturation time was written before the
    // failure.
    EXPECT_NE(text("b_saturation"), "old");
    EXPECT_EQ(text("expnum_b"), "-2");
    EXPECT_EQ(text("b_singlexp"), "300");
    EXPECT_EQ(text("sn_b_bright"), "old");
}

// --- the order of everything a run shows ------------------------------------

TEST_F(ComputeTest, WritesAndMessagesInRunOrder)
{
    form.set("maskeditv", "");     // V skipped
    form.set("bright_r", "00.0");  // Rc stopped by the warning
    std::vector<std::string> log;
    // A second recorder takes the place of the fixture's own, so that messages land in the same
    // log as the field writes and their relative order can be checked.
    ScriptedQuestions recording;
    recording.onQuestion = [&](const ScriptedQuestions::Asked& asked) {
        failUnlessMessage(asked);
        log.push_back(asked.kind + " " + asked.text);
    };
    const auto& catalogue = fieldCatalogue();
    // Added after the inputs are set, so the log holds the writes of the run and not those of the
    // preparation. The observer gets a position in the field catalogue, which is turned back into
    // the field name.
    form.addObserver([&](int index, const std::string& value) {
        log.push_back(std::string(catalogue[static_cast<std::size_t>(index)].name) + "=" + value);
    });

    runCompute(form, recording);

    // Fixes the sequence in three situations. A skipped band withdraws its fields. Rc shows its
    // total and a saturation time of 0, takes the total back, and only then gives the message. A
    // computed band writes total, saturation time, split and ratios. The overall totals come last
    // and count B and Ic alone: 4240 + 1100 = 5340 s, or 89.0 min.
    const std::vector<std::string> expected = {
        "totexp_u=----",
        "totexp_m_u=----",
        "expnum_u=----",
        "sn_u_ratio=----",
        "totexp_b=4240",
        "totexp_m_b=70.67",
        "b_saturation=1067",
        "expnum_b=14",
        "b_singlexp=300",
        "sn_b_bright=1396",
        "sn_b_ratio=260",
        "totexp_v=----",
        "totexp_m_v=----",
        "expnum_v=----",
        "sn_v_ratio=----",
        "v_singlexp=----",
        "sn_v_bright=----",
        "totexp_r=938",
        "totexp_m_r=15.63",
        "r_saturation=0",
        "totexp_r=----",
        "totexp_m_r=----",
        "message Rc saturation time too short!",
        "totexp_i=1100",
        "totexp_m_i=18.33",
        "i_saturation=334",
        "expnum_i=4",
        "i_singlexp=300",
        "sn_i_bright=1805",
        "sn_i_ratio=369",
        "totexp_secglob=5340",
        "totexp_minglob=89.0",
    };
    EXPECT_EQ(log, expected);
}

}  // namespace

// --- the numbers beside the texts -------------------------------------------

struct ShownNumbersCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> inputs;
    // Whether the run is to end in a Failure; the text of the failure is not compared in this
    // suite.
    bool fails;
    std::vector<Band> split;  // the bands whose total the run splits into exposures
};

// Stands in the same namespace as its type, which is what lets gtest find it.
void PrintTo(const ShownNumbersCase& c, std::ostream* os)
{
    *os << c.name;
}

// Compares the numbers that the run hands out with the texts it shows, so that rounding done for
// display cannot separate the two.
class ShownNumbers : public ComputeTest, public ::testing::WithParamInterface<ShownNumbersCase> {};

// Whoever goes on with the numbers gets what the texts show: a count and a
// single exposure exactly as they read back, for the bands split and only
// those, also when the run fails after them.
TEST_P(ShownNumbers, AreTheTextsReadBack)
{
    const ShownNumbersCase& c = GetParam();
    for (const auto& [name, value] : c.inputs)
        form.set(name, value);
    markResults();
    // Created outside the try block, so that what was recorded before a failure can still be read
    // afterwards.
    ComputeNumbers numbers;
    bool failed = false;
    try {
        runCompute(form, questions, numbers);
    } catch (const Failure&) {
        failed = true;
    }
    EXPECT_EQ(failed, c.fails);
    EXPECT_EQ(numbers.exposuresOf(Band::U), std::nullopt);
    for (Band band : kComputedBands) {
        const std::optional<ShownExposures> shown = numbers.exposuresOf(band);
        // Checks both directions: a band that was split must have numbers, and a skipped, warned
        // or unreached band must have none.
        ASSERT_EQ(shown.has_value(), std::ranges::find(c.split, band) != c.split.end()) << bandLabel(band);
        if (!shown)
            continue;
        long double count = 0, single = 0;
        ASSERT_TRUE(tryTextToFloat(text(bandResults(band).count()), count)) << bandLabel(band);
        ASSERT_TRUE(tryTextToFloat(text(bandResults(band).singleExposure()), single)) << bandLabel(band);
        // Compared exactly, with no tolerance: the number must be the one the shown text converts
        // to, not the unrounded value behind it.
        EXPECT_EQ(shown->count, count) << bandLabel(band);
        EXPECT_EQ(shown->singleSeconds, single) << bandLabel(band);
    }
}

// With 9999 as its maximum, V is limited by 0.9 times its saturation time of 636 s, about 572 s. A
// maximum of 1e-12 makes the count 4240 / 1e-12 = 4.24e15, which has 16 digits. In the last case B
// is finished before the text "3 0" of V fails to convert, so its numbers remain.
INSTANTIATE_TEST_SUITE_P(
    Compute, ShownNumbers,
    ::testing::Values(
        ShownNumbersCase{"WorkedExample", {}, false, {Band::B, Band::V, Band::Rc, Band::Ic}},
        // the maximum is shown as typed, blanks aside
        ShownNumbersCase{"MaximumAsTyped", {{"MaskEditb", " 0300.50"}}, false, {Band::B, Band::V, Band::Rc, Band::Ic}},
        // the saturation time splits the total
        ShownNumbersCase{"SplitBySaturation", {{"maskeditv", "9999"}}, false, {Band::B, Band::V, Band::Rc, Band::Ic}},
        // beyond 15 digits a count shows in the general form
        ShownNumbersCase{"CountInTheGeneralForm",
                         {{"MaskEditb", "1e-12"}, {"maskeditv", ""}, {"maskeditr", ""}, {"maskediti", ""}},
                         false,
                         {Band::B}},
        ShownNumbersCase{"SkippedAndWarned", {{"maskeditv", ""}, {"bright_r", "00.0"}}, false, {Band::B, Band::Ic}},
        ShownNumbersCase{"FailsBeforeAnyBand", {{"focalecm", "0"}}, true, {}},
        ShownNumbersCase{"FailsInTheSecondBand", {{"maskeditv", "3 0"}}, true, {Band::B}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
