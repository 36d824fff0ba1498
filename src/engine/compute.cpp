/*
 * Carries a Compute run between the form's texts and the arithmetic in computecore. All inputs are
 * read into readings first, the numbers are worked out from these alone, and only then are the
 * results written back as texts. A text that cannot be read does not stop the reading; it is kept
 * as a failed reading and faults when the arithmetic takes its value. Field names are resolved to
 * indices once and shared by reading and writing, and bands are matched by their position in
 * kComputedBands throughout.
 */
#include "compute.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "computecore.h"
#include "failure.h"
#include "numtext.h"

namespace yux3 {

namespace {

// One band's field indices in the form. The warning points to a string literal, so nothing here
// owns memory.
struct BandFields {
    // inputs
    int maxExposure;
    int fainter;
    int brighter;
    int extinction;
    int transmission;
    int efficiency;
    int skyMagnitude;
    // results
    int totalSeconds;
    int totalMinutes;
    int count;
    int singleExposure;
    int snFainter;
    int snBrighter;
    int saturationTime;
    const char* warning;
};

// The indices of every field a run reads or writes. An entry of bands belongs to the reading and
// the result at the same position, so its order must not change alone.
struct Fields {
    int fwhm;
    int aperture;
    int focal;
    int pixelX;
    int pixelY;
    int binning;
    int biasLevel;
    int saturationLevel;
    int gain;
    int readOutNoise;
    int darkCurrent;
    int airmass;
    std::array<int, 4> uResets;       // U results the run withdraws, in write order
    std::array<BandFields, 4> bands;  // in the order of kComputedBands
    int totalSeconds;
    int totalMinutes;
};

// An unknown name throws logic_error rather than Failure: the names are the program's own
// constants, so no input can cause it.
int indexOf(std::string_view name)
{
    const int index = fieldIndex(name);
    if (index < 0) {
        throw std::logic_error("field catalogue has no field " + std::string(name));
    }
    return index;
}

// The value-initialised struct starts with every index at 0, so a member added to BandFields must
// be assigned here too, or it would quietly refer to field 0.
BandFields resolveBand(Band band, const char* warning)
{
    const BandInputs& inputs = bandInputs(band);
    const BandResults& results = bandResults(band);
    BandFields f{};
    f.maxExposure = indexOf(inputs.maxExposure);
    f.fainter = indexOf(inputs.fainter);
    f.brighter = indexOf(inputs.brighter);
    f.extinction = indexOf(inputs.extinction);
    f.transmission = indexOf(inputs.transmission);
    f.efficiency = indexOf(inputs.efficiency);
    f.skyMagnitude = indexOf(inputs.skyMagnitude);
    f.totalSeconds = indexOf(results.totalSeconds());
    f.totalMinutes = indexOf(results.totalMinutes());
    f.count = indexOf(results.count());
    f.snFainter = indexOf(results.snFainter());
    f.singleExposure = indexOf(results.singleExposure());
    f.snBrighter = indexOf(results.snBrighter());
    f.saturationTime = indexOf(results.saturationTime());
    f.warning = warning;
    return f;
}

Fields resolveFields()
{
    Fields f{};
    f.fwhm = indexOf(kFwhm);
    f.aperture = indexOf(kAperture);
    f.focal = indexOf(kFocalLength);
    f.pixelX = indexOf(kPixelWidth);
    f.pixelY = indexOf(kPixelHeight);
    f.binning = indexOf(kBinning);
    f.biasLevel = indexOf(kBiasLevel);
    f.saturationLevel = indexOf(kSaturationLevel);
    f.gain = indexOf(kGain);
    f.readOutNoise = indexOf(kReadOutNoise);
    f.darkCurrent = indexOf(kDarkCurrent);
    f.airmass = indexOf(kAirmass);
    const BandResults& u = bandResults(Band::U);
    f.uResets = {indexOf(u.totalSeconds()), indexOf(u.totalMinutes()), indexOf(u.count()), indexOf(u.snFainter())};
    f.bands = {
        resolveBand(Band::B, "B saturation time too short!"),
        resolveBand(Band::V, "V saturation time too short!"),
        resolveBand(Band::Rc, "Rc saturation time too short!"),
        resolveBand(Band::Ic, "Ic saturation time too short!"),
    };
    f.totalSeconds = indexOf(kTotalSeconds);
    f.totalMinutes = indexOf(kTotalMinutes);
    return f;
}

// Resolved on the first call and kept. If resolving throws, nothing is kept and the next call
// tries again.
const Fields& fields()
{
    static const Fields resolved = resolveFields();
    return resolved;
}

core::Reading<long double> readFloat(const Form& form, int field)
{
    return core::readNumber(form.text(field));
}

// The Failure is caught here so that a bad text surfaces only when the arithmetic takes the value,
// in its turn among the other inputs.
core::Reading<std::int32_t> readInt(const Form& form, int field)
{
    const std::string& text = form.text(field);
    try {
        return core::Reading<std::int32_t>(textToInt(text));
    } catch (const Failure&) {
        return core::Reading<std::int32_t>::failed(text);
    }
}

// The remaining inputs are read even when the band is not open. A bad text among them does no harm
// then, because the gate turns the band away before taking any value.
core::BandReadings readBand(const Form& form, const BandFields& b)
{
    core::BandReadings r;
    const std::string_view maximum = trimmedView(form.text(b.maxExposure));
    // An untouched magnitude field holds only its decimal point, which the
    // number conversion would take for magnitude 0.
    r.open = !maximum.empty() && !magnitudeEmpty(form.text(b.fainter)) && !magnitudeEmpty(form.text(b.brighter));
    r.brighter = readFloat(form, b.brighter);
    r.fainter = readFloat(form, b.fainter);
    r.extinction = readFloat(form, b.extinction);
    r.maxExposure = core::readNumber(maximum);
    r.transmission = readFloat(form, b.transmission);
    r.efficiency = readFloat(form, b.efficiency);
    r.skyMagnitude = readFloat(form, b.skyMagnitude);
    return r;
}

TotalTexts textsOf(const core::TotalNumbers& totals)
{
    return TotalTexts{wholeNumberText(totals.seconds), formatFixed(totals.minutes, 1)};
}

// Writes as far as the band got, comparing reached as a rank, so the order of its enumerators
// matters. Fields of steps that were not reached keep the text they had.
void writeBand(Form& form, Questions& questions, const BandFields& b, const core::BandNumbers& n)
{
    using core::Reached;
    // The saturation time is not in this list, so its field keeps its text when the band is
    // skipped.
    if (n.reached == Reached::Skipped) {
        for (int field : {b.totalSeconds, b.totalMinutes, b.count, b.snFainter, b.singleExposure, b.snBrighter})
            form.set(field, kPlaceholder);
        return;
    }
    if (n.reached >= Reached::Total) {
        form.set(b.totalSeconds, wholeNumberText(n.totalSeconds));
        form.set(b.totalMinutes, formatFixed(n.totalMinutes, 2));
    }
    if (n.reached >= Reached::Saturation)
        form.set(b.saturationTime, wholeNumberText(n.saturationTime));
    // The total written above is withdrawn again, which is what makes bandPlanned answer false.
    // The saturation time stays on show beside the message.
    if (n.reached == Reached::Warning) {
        form.set(b.totalSeconds, kPlaceholder);
        form.set(b.totalMinutes, kPlaceholder);
        questions.message(b.warning);
        return;
    }
    if (n.reached >= Reached::Split) {
        form.set(b.count, wholeNumberText(n.count));
        // The user's maximum is shown as typed, only without its blanks.
        if (n.singleIsMaximum)
            form.set(b.singleExposure, trimmedView(form.text(b.maxExposure)));
        else
            form.set(b.singleExposure, wholeNumberText(n.singleExposure));
    }
    if (n.reached >= Reached::BrighterRatio)
        form.set(b.snBrighter, wholeNumberText(n.snBrighter));
    if (n.reached >= Reached::FainterRatio)
        form.set(b.snFainter, wholeNumberText(n.snFainter));
}

}  // namespace

core::Reading<long double> core::readNumber(std::string_view text)
{
    long double value = 0.0L;
    if (tryTextToFloat(text, value))
        return Reading<long double>(value);
    return Reading<long double>::failed(text);
}

core::RunReadings core::readInputs(const Form& form)
{
    const Fields& f = fields();
    RunReadings r;
    r.fwhm = readFloat(form, f.fwhm);
    // The aperture is read twice: as an integer it chooses the model's row, as a float it gives
    // the telescope's area.
    r.apertureCm = readInt(form, f.aperture);
    r.aperture = readFloat(form, f.aperture);
    r.focal = readFloat(form, f.focal);
    r.pixelX = readFloat(form, f.pixelX);
    r.pixelY = readFloat(form, f.pixelY);
    r.binning = readFloat(form, f.binning);
    r.biasLevel = readFloat(form, f.biasLevel);
    r.saturationLevel = readFloat(form, f.saturationLevel);
    r.gain = readFloat(form, f.gain);
    r.readOutNoise = readFloat(form, f.readOutNoise);
    r.darkCurrent = readFloat(form, f.darkCurrent);
    r.airmass = readFloat(form, f.airmass);
    for (std::size_t i = 0; i < f.bands.size(); ++i)
        r.bands[i] = readBand(form, f.bands[i]);
    return r;
}

// Nothing is written when the run failed before its first band, in the quantities all bands share.
// The totals are written only by a finished run; after a failure their fields keep the earlier
// texts.
void core::writeResults(Form& form, Questions& questions, const RunNumbers& numbers)
{
    if (!numbers.started)
        return;
    const Fields& f = fields();
    for (int field : f.uResets)
        form.set(field, kPlaceholder);
    for (std::size_t i = 0; i < f.bands.size(); ++i)
        writeBand(form, questions, f.bands[i], numbers.bands[i]);
    if (numbers.finished) {
        const TotalTexts texts = textsOf(numbers.totals);
        form.set(f.totalSeconds, texts.seconds);
        form.set(f.totalMinutes, texts.minutes);
    }
}

// Every count, time and ratio the run shows is a whole number, whose general
// form is just its digits; the digits are written directly because a run
// shows thirty of them.
std::string wholeNumberText(long double value)
{
    // The cast is exact for such a value, and 24 characters hold any long long with its sign, so
    // the conversion cannot run out of room. 1350 gives "1350".
    if (core::showsAsDigits(value)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
        return std::string(digits, end);
    }
    return formatGeneral(value);
}

// 25 s allows 22 s (22.5 cut to whole seconds); 1 s allows 0, which ends the band with the
// warning.
long double usableSingleExposure(long double saturationSeconds)
{
    return core::usableSingleExposure(saturationSeconds);
}

// Compares with the placeholder only, the text a skipped or warned band is left with; any other
// text counts as a plan.
bool bandPlanned(const Form& form, Band band)
{
    return form.text(bandResults(band).totalSeconds()) != kPlaceholder;
}

// A blank field such as "  .  " trims to "." and is empty, while "00.0" is a real magnitude 0.
bool magnitudeEmpty(std::string_view text)
{
    const std::string_view trimmed = trimmedView(text);
    return trimmed.empty() || trimmed == ".";
}

// Uses the same rounding steps as a run's own totals, so both agree for equal seconds: 90 gives
// "90" and "1.5".
TotalTexts totalTexts(long double seconds)
{
    return textsOf(core::totalNumbers(seconds));
}

// Works from the input fields alone, so no run need have been made. U is answered before any input
// is read and therefore cannot fail.
std::optional<NoiseModel> noiseModel(const Form& form, Band band)
{
    const auto position = std::ranges::find(kComputedBands, band);
    if (position == kComputedBands.end())
        return std::nullopt;
    return core::noiseModelAt(core::readInputs(form), static_cast<std::size_t>(position - kComputedBands.begin()));
}

std::optional<ShownExposures> ComputeNumbers::exposuresOf(Band band) const
{
    const auto position = std::ranges::find(kComputedBands, band);
    if (position == kComputedBands.end())
        return std::nullopt;
    return exposures[static_cast<std::size_t>(position - kComputedBands.begin())];
}

std::optional<double> ComputeNumbers::snFainterOf(Band band) const
{
    const auto position = std::ranges::find(kComputedBands, band);
    if (position == kComputedBands.end())
        return std::nullopt;
    return snFainter[static_cast<std::size_t>(position - kComputedBands.begin())];
}

// Exposures alone would not do: a run that fails in a band's S/N step has already split that band.
bool ComputeNumbers::planned(Band band) const
{
    // A completed run shows a total for a band exactly when it split it.
    return completed && exposuresOf(band).has_value();
}

// The inputs are read outside the try block: if that throws, neither the form nor shown is
// changed.
void runCompute(Form& form, Questions& questions, ComputeNumbers& shown)
{
    const core::RunReadings readings = core::readInputs(form);
    core::RunNumbers numbers;
    // A failure leaves every result worked out before it on show, and in
    // the numbers.
    auto show = [&] {
        // The numbers are handed over before the texts are written, so the caller has them even if
        // a warning's message throws.
        shown = core::shownNumbers(numbers);
        core::writeResults(form, questions, numbers);
    };
    try {
        core::computeNumbers(readings, numbers);
    } catch (...) {
        // Warnings of bands finished before the failure are shown here, ahead of the error itself.
        // The bare throw then passes on the original exception with its type.
        show();
        throw;
    }
    show();
}

void runCompute(Form& form, Questions& questions)
{
    ComputeNumbers numbers;
    runCompute(form, questions, numbers);
}

}  // namespace yux3
