/*
 * Turns a target's sky at one moment into the fixed-width texts a form's airmass and sky fields
 * take, and writes them there. skySettings reads the dark sky and extinction of each computed
 * band, momentSky works out the magnitudes and sorts those that do not fit by cause, and
 * applySkyTexts puts the texts into the form. applyTargetSky runs these steps in that order on one
 * form, while skyTexts and key stop short of any form.
 */
#include "skytexts.h"

#include <cmath>
#include <utility>

#include "catalogue.h"
#include "failure.h"
#include "form.h"
#include "mask.h"
#include "numtext.h"

namespace yux3 {

std::string airmassFieldText(double airmass)
{
    return formatFixed(static_cast<long double>(airmass), 2);
}

std::optional<std::string> skyFieldText(Band band, double magnitude)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with
    // negative magnitudes.
    if (!(magnitude >= 0))
        return std::nullopt;
    std::string text = formatFixed(static_cast<long double>(magnitude), 2);
    // The field has two digits before the point: 9.8 is typed "09.80".
    if (text.size() == 4)
        text = std::string(1, '0') + text;
    // Checked after rounding: 99.994 becomes "99.99" and passes, 99.996 becomes "100.00", six
    // characters, and is refused.
    if (text.size() != 5)
        return std::nullopt;
    // The fields' patterns, by band index, read once: a night's plans fit
    // tens of thousands of sky texts.
    static const std::array<MaskPattern, 5> patterns = [] {
        std::array<std::string_view, 5> definitions{};
        // Placed by bandIndex, so the lookup below holds whatever the order of kAllBands.
        for (Band each : kAllBands)
            definitions[static_cast<std::size_t>(bandIndex(each))] = fieldInfo(bandInputs(each).skyMagnitude).pattern;
        return std::array<MaskPattern, 5>{MaskPattern(definitions[0]), MaskPattern(definitions[1]),
                                          MaskPattern(definitions[2]), MaskPattern(definitions[3]),
                                          MaskPattern(definitions[4])};
    }();
    return patterns[static_cast<std::size_t>(bandIndex(band))].fit(text);
}

SkySettings skySettings(const Form& form, bool withMoon)
{
    SkySettings settings;
    settings.withMoon = withMoon;
    for (Band band : kComputedBands) {
        const BandInputs& inputs = bandInputs(band);
        long double dark = 0;
        long double extinction = 0;
        // Both numbers or neither: a band with one unreadable text keeps both entries empty, and
        // momentSky skips it.
        if (!tryTextToFloat(form.text(inputs.skyMagnitude), dark) ||
            !tryTextToFloat(form.text(inputs.extinction), extinction))
            continue;
        const auto index = static_cast<std::size_t>(bandIndex(band));
        settings.darkZenithMagnitude[index] = static_cast<double>(dark);
        settings.extinction[index] = static_cast<double>(extinction);
    }
    return settings;
}

std::string SkyTexts::key() const
{
    // With airmass "1.23" and only index 2 written as "20.55", the key is "1.23|-|-|20.55|-|-".
    std::string text = airmass;
    for (const auto& band : sky) {
        // '|' is in no field text; '-' marks a field left alone.
        text += '|';
        text += band ? *band : "-";
    }
    // A band lost to the Moon shows '-' like one without settings, so the suffix keeps the two
    // keys apart.
    if (nearMoon)
        text += "|moon";
    return text;
}

MomentSky momentSky(const TargetSky& sky, const SkySettings& settings)
{
    MomentSky moment;
    if (sky.airmass)
        moment.texts.airmass = airmassFieldText(*sky.airmass);
    for (Band band : kComputedBands) {
        const auto index = static_cast<std::size_t>(bandIndex(band));
        if (!settings.darkZenithMagnitude[index] || !settings.extinction[index])
            continue;
        const double magnitude = skyMagnitudeAt(sky, band, *settings.darkZenithMagnitude[index],
                                                *settings.extinction[index], settings.withMoon);
        moment.texts.sky[index] = skyFieldText(band, magnitude);
        if (moment.texts.sky[index]) {
            // The unrounded magnitude is kept: 20.5512 stays so here while its text says "20.55".
            moment.written.magnitudes[index] = magnitude;
            continue;
        }
        const std::string value =
            std::isfinite(magnitude) ? formatFixed(static_cast<long double>(magnitude), 2) : "no number";
        const std::string what = "the " + std::string(bandLabel(band)) + " sky (" + value + " mag/arcsec2)";
        // The same band without the Moon tells the cause: if -0.30 is refused but the dark 21.00
        // fits, the Moon is to blame.
        const bool darkFits = skyFieldText(band, skyMagnitudeAt(sky, band, *settings.darkZenithMagnitude[index],
                                                                *settings.extinction[index], false))
                                  .has_value();
        if (settings.withMoon && darkFits) {
            // The first such band gives the message; the loop goes on, so later bands still get
            // their texts.
            if (!moment.written.nearMoon)
                moment.written.nearMoon = "too close to the Moon to plan: " +
                                          formatFixed(static_cast<long double>(sky.moonSeparationDeg), 2) +
                                          " degrees from it, " + what +
                                          " is brighter than the brightest sky the field holds (00.00)";
            moment.texts.nearMoon = true;
            continue;
        }
        moment.written.problems.push_back(what + " does not fit the sky field (00.00 to 99.99)");
    }
    return moment;
}

SkyTexts skyTexts(const TargetSky& sky, const SkySettings& settings)
{
    return momentSky(sky, settings).texts;
}

void applySkyTexts(Form& form, const SkyTexts& texts)
{
    if (!texts.airmass.empty())
        form.set(kAirmass, texts.airmass);
    for (Band band : kComputedBands)
        if (const auto& text = texts.sky[static_cast<std::size_t>(bandIndex(band))])
            form.set(bandInputs(band).skyMagnitude, *text);
}

FormSky applyTargetSky(Form& form, const TargetSky& sky, bool withMoon)
{
    // The settings must be read before applySkyTexts, which overwrites the sky fields they come
    // from; a second call on the same form would take the written sky as the dark zenith one.
    MomentSky moment = momentSky(sky, skySettings(form, withMoon));
    if (moment.written.nearMoon)
        throw Failure(*moment.written.nearMoon);
    applySkyTexts(form, moment.texts);
    return std::move(moment.written);
}

}  // namespace yux3
