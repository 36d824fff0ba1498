// A target's sky as a plan takes it: the texts of the airmass and sky fields,
// written into a form of settings.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "airmass.h"
#include "catalogue.h"
#include "failure.h"
#include "form.h"
#include "skyglow.h"
#include "skytexts.h"
#include "targetsky.h"

namespace yux3 {
namespace {

struct FieldTextCase {
    double magnitude;
    std::optional<std::string> text;
};

class SkyFieldText : public testing::TestWithParam<FieldTextCase> {};

TEST_P(SkyFieldText, AsTheFieldHoldsIt)
{
    EXPECT_EQ(skyFieldText(Band::V, GetParam().magnitude), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, SkyFieldText,
                         testing::Values(FieldTextCase{20.554, "20.55"}, FieldTextCase{20.556, "20.56"},
                                         FieldTextCase{19.855, "19.86"}, FieldTextCase{9.8, "09.80"},
                                         FieldTextCase{0.004, "00.00"}, FieldTextCase{99.99, "99.99"},
                                         FieldTextCase{99.995, std::nullopt}, FieldTextCase{-0.5, std::nullopt},
                                         FieldTextCase{NAN, std::nullopt}));

// A target 20 degrees from the zenith and the Moon of the worked example.
TargetSky workedTarget()
{
    TargetSky sky;
    sky.place.altitudeDeg = 70;
    sky.airmass = hardieAirmass(20);
    sky.moon.horizontal.altitudeDeg = 20;
    sky.moon.phaseAngleDeg = 45;
    sky.moon.distanceKm = kMeanMoonDistanceKm;
    sky.moonSeparationDeg = 50;
    return sky;
}

class FormOfSettings : public testing::Test {
protected:
    void SetUp() override
    {
        form.set("kv", "0.150");
        form.set("v_skymag", "21.00");
        form.set("kb", "0.265");
        form.set("b_skymag", "22.00");
        form.set("kr", "0.084");
        form.set("r_skymag", "ab.cd");
        form.set("ki", "0.053");
        form.set("i_skymag", "00.00");
    }
    Form form;
};

TEST_F(FormOfSettings, TheTargetsAirmassAndSkyAreWhatThePlanUses)
{
    const FormSky written = applyTargetSky(form, workedTarget(), true);
    EXPECT_EQ(form.text(kAirmass), "1.06");
    // 389.5 nL of moonlight on a 21.00 V sky seen at z = 20.
    EXPECT_EQ(form.text("v_skymag"), "19.52");
    ASSERT_TRUE(written.magnitudes[static_cast<std::size_t>(bandIndex(Band::V))]);
    EXPECT_NEAR(*written.magnitudes[static_cast<std::size_t>(bandIndex(Band::V))], 19.5158, 0.0005);
    // The Moon in its B colour on a 22.00 dark B sky: 20.247.
    EXPECT_EQ(form.text("b_skymag"), "20.25");
    // No number: left for Compute to report.
    EXPECT_EQ(form.text("r_skymag"), "ab.cd");
    EXPECT_FALSE(written.magnitudes[static_cast<std::size_t>(bandIndex(Band::Rc))]);
    // Brighter than the field can hold: left and said.
    EXPECT_EQ(form.text("i_skymag"), "00.00");
    ASSERT_EQ(written.problems.size(), 1u);
    EXPECT_EQ(written.problems.front(), "the Ic sky (-0.06 mag/arcsec2) does not fit the sky field (00.00 to 99.99)");
}

TEST_F(FormOfSettings, OnTheMoonNothingIsWrittenAndTheTargetFails)
{
    TargetSky onTheMoon = workedTarget();
    onTheMoon.moonSeparationDeg = 0.001;
    onTheMoon.moon.phaseAngleDeg = 0;
    const MomentSky moment = momentSky(onTheMoon, skySettings(form, true));
    EXPECT_TRUE(moment.texts.nearMoon);
    EXPECT_FALSE(moment.texts.sky[static_cast<std::size_t>(bandIndex(Band::B))]);
    EXPECT_FALSE(moment.texts.sky[static_cast<std::size_t>(bandIndex(Band::V))]);
    EXPECT_EQ(moment.written.nearMoon, "too close to the Moon to plan: 0.00 degrees from it, the B sky (-1.12 "
                                       "mag/arcsec2) is brighter than the brightest sky the field holds (00.00)");
    // Ic's own dark sky is beyond the field already: the settings, not the
    // Moon, are what that band's warning is about.
    ASSERT_EQ(moment.written.problems.size(), 1u);
    EXPECT_EQ(moment.written.problems.front().rfind("the Ic sky (", 0), 0u);

    const std::string airmass = form.text(kAirmass);
    try {
        applyTargetSky(form, onTheMoon, true);
        ADD_FAILURE() << "planned on the Moon";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), *moment.written.nearMoon);
    }
    EXPECT_EQ(form.text(kAirmass), airmass);
    EXPECT_EQ(form.text("v_skymag"), "21.00");
    // A few arcseconds away the V sky fits again: 1.73 at 18 arcseconds.
    onTheMoon.moonSeparationDeg = 0.005;
    EXPECT_FALSE(momentSky(onTheMoon, skySettings(form, true)).texts.nearMoon);
    EXPECT_EQ(form.text("v_skymag"), "21.00");
}

TEST_F(FormOfSettings, WithoutTheMoonOnlyTheAirmassBrightensTheSky)
{
    applyTargetSky(form, workedTarget(), false);
    EXPECT_EQ(form.text("v_skymag"), "20.94");
}

}  // namespace
}  // namespace yux3
