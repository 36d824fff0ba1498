/*
 * Checks a Compute run taken apart into its steps: readInputs turns a form's texts into readings,
 * computeNumbers works out the bands and the totals from them, and writeResults puts the numbers
 * back on a form together with the messages to show. A text that is no number travels inside its
 * reading and throws a Failure only when its value is asked for. The tests of stopped runs
 * therefore compare the failure text with the started and finished flags and with the step a band
 * reached.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "compute.h"
#include "computecore.h"
#include "failure.h"
#include "form.h"
#include "numtext.h"
#include "scriptedquestions.h"
#include "workedexample.h"

namespace {

using namespace yux3;
using core::Reached;
using yux3::test::loadWorkedExample;
using yux3::test::ScriptedQuestions;

// The failure text of the arithmetic, or nullopt when it completed.
std::optional<std::string> computeFailure(const core::RunReadings& readings, core::RunNumbers& numbers)
{
    // The numbers belong to the caller, so what was worked out before the throw can still be read
    // afterwards. An exception other than Failure passes through and fails the test.
    try {
        core::computeNumbers(readings, numbers);
    } catch (const Failure& failure) {
        return failure.text();
    }
    return std::nullopt;
}

core::RunReadings workedReadings()
{
    // The form ends with this function, so the readings handed back must hold their numbers and
    // failure texts themselves.
    Form form;
    loadWorkedExample(form);
    return core::readInputs(form);
}

// --- readings ----------------------------------------------------------------

TEST(Reading, KeepsTheNumberOfAGoodText)
{
    EXPECT_EQ(core::Reading<long double>(2.5L).value(), 2.5L);
    EXPECT_EQ(core::Reading<std::int32_t>(20).value(), 20);
}

TEST(Reading, FailsWithTheConversionsOwnTextWhenAsked)
{
    // Building a failed reading does not throw, only value() does, so both can stand outside the
    // try blocks. "20.5" would do as a floating point number but not as an integer, and the
    // failure names the type that was wanted.
    const auto number = core::Reading<long double>::failed("1 .0");
    const auto integer = core::Reading<std::int32_t>::failed("20.5");
    try {
        (void)number.value();
        ADD_FAILURE() << "a text that is no number gave one";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), "'1 .0' is not a valid floating point value");
    }
    try {
        (void)integer.value();
        ADD_FAILURE() << "a text that is no integer gave one";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), "'20.5' is not a valid integer value");
    }
}

TEST(ReadInputs, NeverFailsOnABadTextAndClosesTheGateOnAnUntouchedMagnitude)
{
    Form form;
    loadWorkedExample(form);
    form.set("bright_b", "1 .0");
    form.set("magv", "");
    // Clearing a magnitude field leaves the blanks and the point of its pattern, not an empty
    // text. This is asserted first because the closed gate below rests on it.
    ASSERT_EQ(form.text("magv"), "  . ");
    core::RunReadings readings;
    ASSERT_NO_THROW(readings = core::readInputs(form));
    // The bad text in bright_b does not close B's gate; it shows only when the brighter magnitude
    // is asked for.
    EXPECT_TRUE(readings.bands[0].open);
    EXPECT_THROW((void)readings.bands[0].brighter.value(), Failure);
    EXPECT_FALSE(readings.bands[1].open);
}

// --- the arithmetic ----------------------------------------------------------

TEST(ComputeNumbers, WorkedExampleGivesTheNumbersItsTextsShow)
{
    core::RunNumbers numbers;
    ASSERT_EQ(computeFailure(workedReadings(), numbers), std::nullopt);
    EXPECT_TRUE(numbers.started);
    EXPECT_TRUE(numbers.finished);
    EXPECT_EQ(numbers.totals.seconds, 7874.0);
    const core::BandNumbers& b = numbers.bands[0];
    EXPECT_EQ(b.reached, Reached::FainterRatio);
    EXPECT_EQ(b.totalSeconds, 4240.0);
    EXPECT_EQ(b.saturationTime, 1067.0);
    EXPECT_EQ(b.count, 14.0L);
    EXPECT_TRUE(b.singleIsMaximum);
    EXPECT_EQ(b.snBrighter, 1396.0);
    EXPECT_EQ(b.snFainter, 260.0);
    // Rc saturates before the maximum: its singles are the usable 236 s.
    const core::BandNumbers& rc = numbers.bands[2];
    EXPECT_FALSE(rc.singleIsMaximum);
    EXPECT_EQ(rc.singleExposure, 236.0L);
    EXPECT_EQ(rc.count, 3.0L);
}

// A run reused for other readings starts afresh: nothing of the last one is
// shown again.
TEST(ComputeNumbers, StartsEveryRunAfresh)
{
    core::RunNumbers numbers;
    ASSERT_EQ(computeFailure(workedReadings(), numbers), std::nullopt);
    core::RunReadings readings = workedReadings();
    // The zero goes straight into the readings, past the form. It fails the run before it counts
    // as started, so B must fall back from FainterRatio, where the first run left it, to Nothing.
    readings.focal = core::Reading<long double>(0.0L);
    EXPECT_EQ(computeFailure(readings, numbers), std::optional<std::string>(kDivisionByZero));
    EXPECT_FALSE(numbers.started);
    EXPECT_FALSE(numbers.finished);
    EXPECT_EQ(numbers.bands[0].reached, Reached::Nothing);
}

struct StopCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> inputs;
    std::string failure;
    Reached bandB;  // how far B got
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComputeNumbersStop : public ::testing::TestWithParam<StopCase> {};

// Every text is converted before the arithmetic, yet a bad one stops it only
// at the step that needs the number, with the steps before it kept.
TEST_P(ComputeNumbersStop, KeepsTheStepsBeforeTheFault)
{
    const StopCase& c = GetParam();
    Form form;
    loadWorkedExample(form);
    for (const auto& [name, value] : c.inputs)
        form.set(name, value);
    core::RunNumbers numbers;
    // The expected text is wrapped in an optional so that a run that completes, which gives
    // nullopt, fails the comparison.
    EXPECT_EQ(computeFailure(core::readInputs(form), numbers), std::optional<std::string>(c.failure));
    EXPECT_TRUE(numbers.started);
    EXPECT_FALSE(numbers.finished);
    EXPECT_EQ(numbers.bands[0].reached, c.bandB);
    // V is worked out after B, so a fault in B must leave it untouched.
    EXPECT_EQ(numbers.bands[1].reached, Reached::Nothing);
}

// The cases walk down the steps of B. A bad magnitude stops it before its total, a bad maximum
// exposure just after. In the third case both the gain and the dark current are unusable, and the
// division by zero wins because the gain is used first. The last failure quotes "1 .0 " with a
// trailing blank, since the field fills the typed text up to its pattern.
INSTANTIATE_TEST_SUITE_P(
    Core, ComputeNumbersStop,
    ::testing::Values(
        StopCase{"Magnitude", {{"bright_b", "1 .0"}}, "'1 .0' is not a valid floating point value", Reached::Nothing},
        StopCase{"Maximum", {{"MaskEditb", "3 0"}}, "'3 0' is not a valid floating point value", Reached::Total},
        StopCase{"GainBeforeDarkCurrent", {{"gain", "00.00"}, {"fdark", "1 .0"}}, kDivisionByZero, Reached::Total},
        StopCase{"DarkCurrent", {{"fdark", "1 .0"}}, "'1 .0 ' is not a valid floating point value", Reached::Total}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ComputeNumbers, ABadTextOfASkippedBandIsNeverAskedFor)
{
    Form form;
    loadWorkedExample(form);
    form.set("MaskEditb", "");
    form.set("bright_b", "1 .0");
    core::RunNumbers numbers;
    ASSERT_EQ(computeFailure(core::readInputs(form), numbers), std::nullopt);
    EXPECT_EQ(numbers.bands[0].reached, Reached::Skipped);
    // The skipped band adds nothing: 3634 s remain once B's 4240 s are gone.
    EXPECT_EQ(numbers.totals.seconds, 7874.0 - 4240.0);
}

// A count too long for its digits is shown in the general form, to 15
// significant digits; the S/N is worked out over that shown count.
TEST(ComputeNumbers, RatiosUseTheCountAsShown)
{
    core::RunReadings readings = workedReadings();
    // B's 4240 s split into singles this short give a count of about 1.4e16, which has 17 digits
    // and so does not survive rounding to 15.
    constexpr long double single = 3e-13L;
    readings.bands[0].maxExposure = core::Reading<long double>(single);
    core::RunNumbers numbers;
    ASSERT_EQ(computeFailure(readings, numbers), std::nullopt);
    const core::BandNumbers& b = numbers.bands[0];
    ASSERT_EQ(b.reached, Reached::FainterRatio);
    const long double shownCount = textToFloat(formatGeneral(b.count));
    // Were the two counts equal, the ratios below would agree whichever of them the run had used.
    ASSERT_NE(shownCount, b.count);

    const auto model = core::noiseModelAt(readings, 0);
    ASSERT_TRUE(model.has_value());
    const SignalToNoiseRatios ratios = signalToNoiseAt(*model, shownCount, single);
    EXPECT_EQ(b.snBrighter, ratios.brighter);
    EXPECT_EQ(b.snFainter, ratios.fainter);
}

// --- writing -------------------------------------------------------------------

TEST(WriteResults, ShowsNothingOfARunThatFailedBeforeItsFirstStep)
{
    Form form;
    loadWorkedExample(form);
    form.set("totexp_u", "old");
    ScriptedQuestions questions;
    // Default numbers have not started, so the old text must stay and no message may appear.
    core::writeResults(form, questions, core::RunNumbers{});
    EXPECT_EQ(form.text("totexp_u"), "old");
    EXPECT_TRUE(questions.messages().empty());
}

TEST(WriteResults, ShowsTheWarningOfTheBandItStopped)
{
    Form form;
    loadWorkedExample(form);
    core::RunNumbers numbers;
    numbers.started = true;
    // Skipping the other bands leaves V as the one band that can raise a message.
    for (core::BandNumbers& band : numbers.bands)
        band.reached = Reached::Skipped;
    numbers.bands[1].reached = Reached::Warning;
    numbers.bands[1].totalSeconds = 1596;
    numbers.bands[1].totalMinutes = 26.6L;
    numbers.bands[1].saturationTime = 0;
    ScriptedQuestions questions;
    core::writeResults(form, questions, numbers);
    EXPECT_EQ(form.text("v_saturation"), "0");
    // V has a total of 1596 s, which is 26.6 minutes, yet the warning puts dashes in both fields
    // instead.
    EXPECT_EQ(form.text("totexp_v"), "----");
    EXPECT_EQ(form.text("totexp_m_v"), "----");
    EXPECT_EQ(questions.messages(), std::vector<std::string>{"V saturation time too short!"});
    // Not finished: the totals are left as they were.
    EXPECT_EQ(form.text("totexp_secglob"), fieldInfo("totexp_secglob").initialText);
}

}  // namespace
