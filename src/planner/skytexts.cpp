#include "skytexts.h"

#include "catalogue.h"
#include "form.h"
#include "numtext.h"

namespace yux3 {

SkySettings skySettings(const Form& form, bool withMoon)
{
    SkySettings settings;
    settings.withMoon = withMoon;
    for (Band band : kComputedBands) {
        const BandInputs& inputs = bandInputs(band);
        long double dark = 0;
        long double extinction = 0;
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
    std::string text = airmass;
    for (const auto& band : sky) {
        // '|' is in no field text; '-' marks a field left alone.
        text += '|';
        text += band ? *band : "-";
    }
    return text;
}

SkyTexts skyTexts(const TargetSky& sky, const SkySettings& settings)
{
    SkyTexts texts;
    if (sky.airmass)
        texts.airmass = airmassFieldText(*sky.airmass);
    for (Band band : kComputedBands) {
        const auto index = static_cast<std::size_t>(bandIndex(band));
        if (!settings.darkZenithMagnitude[index] || !settings.extinction[index])
            continue;
        texts.sky[index] = skyFieldText(band, skyMagnitudeAt(sky, band, *settings.darkZenithMagnitude[index],
                                                             *settings.extinction[index], settings.withMoon));
    }
    return texts;
}

void applySkyTexts(Form& form, const SkyTexts& texts)
{
    if (!texts.airmass.empty())
        form.set(kAirmass, texts.airmass);
    for (Band band : kComputedBands)
        if (const auto& text = texts.sky[static_cast<std::size_t>(bandIndex(band))])
            form.set(bandInputs(band).skyMagnitude, *text);
}

}  // namespace yux3
