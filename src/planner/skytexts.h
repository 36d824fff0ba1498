#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "targetsky.h"

// The airmass and sky texts a target's plan is made with at a moment. A plan
// reads the form's texts only, so two moments with the same texts give the
// same plan: these texts are the key a plan is kept under.
namespace yux3 {

class Form;

// What the sky of every moment is worked out from: per band, the settings'
// dark zenith sky (magnitude) and extinction, nothing where a text is no
// number (that band's sky field is then left as the settings have it).
struct SkySettings {
    std::array<std::optional<double>, 5> darkZenithMagnitude;  // by band index
    std::array<std::optional<double>, 5> extinction;
    bool withMoon = true;
};

// Read from a settings form, as the plan of a moment reads them.
SkySettings skySettings(const Form& form, bool withMoon);

// The airmass as the airmass field takes it: "1.23".
std::string airmassFieldText(double airmass);

// The text a sky magnitude field holds ("20.55", "09.80"), or nothing for a
// magnitude the field cannot hold (below 0 or from 99.995 on).
std::optional<std::string> skyFieldText(Band band, double magnitude);

struct SkyTexts {
    std::string airmass;  // "1.23"
    // By band index, the sky field's text; nothing where it is not written:
    // no settings for the band, U, or a sky brighter than the field holds.
    std::array<std::optional<std::string>, 5> sky;
    // The Moon makes a band's sky brighter than its field holds while the
    // dark sky fits: the target is too close to the Moon to plan at all.
    bool nearMoon = false;

    // All the texts in one string, for keeping plans by.
    std::string key() const;
    bool operator==(const SkyTexts&) const = default;
};

// What a target's sky writes into the settings besides the texts.
struct FormSky {
    // By band index; nothing where not written. U is never written: Compute
    // does not read its fields.
    std::array<std::optional<double>, 5> magnitudes;
    std::vector<std::string> problems;  // why a band's sky was not written
    // Why the target cannot be planned with the Moon where it is (see
    // SkyTexts::nearMoon).
    std::optional<std::string> nearMoon;
};

// The sky of a target at a moment as a plan takes it: the airmass and each
// band's sky text, with the magnitudes they hold. A band whose extinction or
// dark sky is no number gets no text (the form keeps its own, for Compute
// to report as it always does); so does a sky brighter than the field can
// hold, which is said in problems, or in nearMoon when the Moon's light is
// what puts it beyond the field. The target must be up.
struct MomentSky {
    SkyTexts texts;
    FormSky written;
};
MomentSky momentSky(const TargetSky& sky, const SkySettings& settings);

// Its texts alone.
SkyTexts skyTexts(const TargetSky& sky, const SkySettings& settings);

// Writes texts into a form as a user typing them would (the change rules
// run).
void applySkyTexts(Form& form, const SkyTexts& texts);

// Writes the target's sky, read from the form's own settings, into the
// form: what the plan is computed with. A target too close to the Moon to
// plan is a Failure, and nothing is written: a plan with the dark sky there
// would be a plan for a sky it does not have.
FormSky applyTargetSky(Form& form, const TargetSky& sky, bool withMoon);

}  // namespace yux3
