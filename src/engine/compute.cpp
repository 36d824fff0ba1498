#include "compute.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "catalogue.h"
#include "checked.h"
#include "coefficients.h"
#include "failure.h"
#include "numtext.h"

namespace yux3 {

namespace {

using namespace checked;

// Constants of the model. They stay extended literals: the plan's figures
// are worked out in 80-bit arithmetic, and a constant widened from a double
// would shift results that sit near a rounding boundary.
constexpr long double kSigmaPerFwhm = 0.42826552462526766595L;       // 1 / 2.335
constexpr long double kMinutesPerSecond = 0.016666666666666666667L;  // 1 / 60
constexpr long double kElectronsPerPhoton = 0.2739726027397260274L;  // 1 / 3.65
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;
constexpr long double kPi = 3.14L;  // the areas were always worked out with 3.14
constexpr long double kArcsecPerRadian = 206.28L;
constexpr long double kCollected = 0.5184L;  // share of a flux that reaches the detector
constexpr long double kObstruction = 0.8L;   // unobstructed share of the aperture
constexpr long double kMagnitudeScale = 0.4L;
constexpr long double kPercent = 0.01L;
constexpr long double kUsableSaturation = 0.9L;
constexpr long double kExtraExposureShare = 0.2L;
constexpr long double kGainNoise = 0.085L;

struct BandFields {
    Band band;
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
    // photometric constants of the band
    long double zeroPointFlux;
    long double electronFactor;
    const char* warning;
};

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
    std::array<int, 4> uResets;  // U results the run withdraws, in write order
    std::array<BandFields, 4> bands;
    std::array<int, 5> bandTotals;  // total-seconds field of U, B, V, Rc, Ic
    int totalSeconds;
    int totalMinutes;
};

int indexOf(std::string_view name)
{
    const int index = fieldIndex(name);
    if (index < 0) {
        throw std::logic_error("field catalogue has no field " + std::string(name));
    }
    return index;
}

BandFields resolveBand(Band band, long double zeroPointFlux, long double electronFactor, const char* warning)
{
    const BandInputs& inputs = bandInputs(band);
    const BandResults& results = bandResults(band);
    BandFields f{};
    f.band = band;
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
    f.zeroPointFlux = zeroPointFlux;
    f.electronFactor = electronFactor;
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
        resolveBand(Band::B, 1517670.0L, 2.82957919921367L, "B saturation time too short!"),
        resolveBand(Band::V, 882880.0L, 2.321841623L, "V saturation time too short!"),
        resolveBand(Band::Rc, 1110495.0L, 1.91991540719444L, "Rc saturation time too short!"),
        resolveBand(Band::Ic, 515570.0L, 1.57938368525722L, "Ic saturation time too short!"),
    };
    f.bandTotals = {indexOf(u.totalSeconds()), f.bands[0].totalSeconds, f.bands[1].totalSeconds,
                    f.bands[2].totalSeconds, f.bands[3].totalSeconds};
    f.totalSeconds = indexOf(kTotalSeconds);
    f.totalMinutes = indexOf(kTotalMinutes);
    return f;
}

const Fields& fields()
{
    static const Fields resolved = resolveFields();
    return resolved;
}

// The instrument quantities every band shares. The doubles are kept as
// doubles on purpose: the plan's figures depend on where each quantity is
// rounded to double precision.
struct Shared {
    double starSigma;         // standard deviation of a star image, pixels
    std::int32_t apertureCm;  // the aperture's whole centimetres choose the model
    double telescopeArea;
    double pixelScaleX;  // arcsec per (binned) pixel
    double pixelScaleY;
    double pixelArea;      // square arcsec
    double starPixels;     // pixels of the star's aperture
    double skyPixels;      // pixels of the sky annulus
    double bias;           // ADU of a binned pixel
    double saturationAdu;  // ADU of a binned pixel
};

long double fieldValue(const Form& form, int field)
{
    return textToFloat(form.text(field));
}

Shared deriveShared(const Form& form, const Fields& f)
{
    // Each quantity reads its fields as it is worked out, so when one text is
    // bad and an earlier quantity faults (a focal length of 0), the fault is
    // what the user sees.
    Shared s{};
    s.starSigma = store(mul(fieldValue(form, f.fwhm), kSigmaPerFwhm));
    s.apertureCm = textToInt(form.text(f.aperture));
    const long double radius = mul(fieldValue(form, f.aperture), 0.5L);
    s.telescopeArea = store(mul(mul(mul(radius, radius), kPi), kObstruction));

    const long double pixelX = mul(fieldValue(form, f.pixelX), kArcsecPerRadian);
    const long double scaleX = div(pixelX, mul(fieldValue(form, f.focal), 10.0L));
    const long double binning = fieldValue(form, f.binning);
    s.pixelScaleX = store(mul(binning, scaleX));
    const long double pixelY = mul(fieldValue(form, f.pixelY), kArcsecPerRadian);
    s.pixelScaleY = store(mul(binning, div(pixelY, mul(fieldValue(form, f.focal), 10.0L))));
    s.pixelArea = store(mul(s.pixelScaleX, s.pixelScaleY));

    const long double fwhm = fieldValue(form, f.fwhm);
    s.starPixels = store(mul(mul(fwhm, fwhm), kPi));
    const long double skyRadius = mul(5.0L, fwhm);
    s.skyPixels = store(mul(mul(skyRadius, skyRadius), kPi));
    const long double binnedPixels = mul(binning, binning);
    s.bias = store(mul(fieldValue(form, f.biasLevel), binnedPixels));
    s.saturationAdu = store(mul(fieldValue(form, f.saturationLevel), binnedPixels));
    return s;
}

// A run writes result fields only, and those run no rule, so an input text
// keeps its value for the whole run: each is converted once, where the run
// first needs it, which is also where a faulty text stops the run.
class RunInputs {
public:
    RunInputs(const Form& form, const Fields& fields) : m_form(form), m_fields(fields) {}

    long double airmass() { return once(m_airmass, m_fields.airmass); }
    long double gain() { return once(m_gain, m_fields.gain); }
    long double readOutNoise() { return once(m_readOutNoise, m_fields.readOutNoise); }
    long double darkCurrent() { return once(m_darkCurrent, m_fields.darkCurrent); }

private:
    long double once(std::optional<long double>& value, int field)
    {
        if (!value)
            value = fieldValue(m_form, field);
        return *value;
    }

    const Form& m_form;
    const Fields& m_fields;
    std::optional<long double> m_airmass;
    std::optional<long double> m_gain;
    std::optional<long double> m_readOutNoise;
    std::optional<long double> m_darkCurrent;
};

struct Magnitudes {
    long double brighter;
    long double fainter;
};

// The band gate; the magnitudes when the band is to be computed.
std::optional<Magnitudes> passesGate(const Form& form, const BandFields& b)
{
    if (trim(form.text(b.maxExposure)).empty()) {
        return std::nullopt;
    }
    // An untouched magnitude field holds only its decimal point, which the
    // number conversion would take for magnitude 0.
    if (trim(form.text(b.fainter)) == "." || trim(form.text(b.brighter)) == ".") {
        return std::nullopt;
    }
    Magnitudes m{};
    m.brighter = fieldValue(form, b.brighter);
    m.fainter = fieldValue(form, b.fainter);
    if (m.brighter > m.fainter) {
        return std::nullopt;
    }
    return m;
}

void writeSkipped(Form& form, const BandFields& b)
{
    for (int field : {b.totalSeconds, b.totalMinutes, b.count, b.snFainter, b.singleExposure, b.snBrighter}) {
        form.set(field, kPlaceholder);
    }
}

// Every count, time and ratio the run shows is a whole number, whose general
// form is just its digits; the digits are written directly because a run
// shows thirty of them.
std::string wholeText(long double value)
{
    if (value == wholePart(value) && value > -1e15L && value < 1e15L) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
        return std::string(digits, end);
    }
    return formatGeneral(value);
}

// Flux collected per second from a source of the given magnitude above the
// atmosphere, before any rounding.
long double collectedFlux(long double zeroPointFlux, long double magnitude, long double extinction)
{
    return power(10.0L, sub(log10(zeroPointFlux), mul(kMagnitudeScale, add(magnitude, extinction))));
}

// What the steps of one band hand on to each other.
struct BandRun {
    long double extinction = 0;
    long double airmass = 0;
    double totalSeconds = 0;
    std::string maxExposureText;
    long double maxExposure = 0;
    double extraExposure = 0;  // 1 when the split's remainder earns one more exposure
    double transmission = 0;   // share of the light the filter lets through
    double efficiency = 0;     // share of the photons the CCD counts
    double airmassExtinction = 0;
    double brighterFlux = 0;  // photons of the brighter star per second, whole
    double skyFlux = 0;       // photons of the sky per pixel and second
    double saturationTime = 0;
};

// The model's total exposure for the fainter star, shown as seconds and
// minutes; then whether the split's remainder is worth one more exposure.
void modelTotal(Form& form, RunInputs& in, const BandFields& b, const Magnitudes& mags, const Shared& s, BandRun& run)
{
    run.extinction = fieldValue(form, b.extinction);
    run.airmass = in.airmass();
    const double magAirmass = store(add(mags.fainter, mul(sub(run.airmass, 1.0L), run.extinction)));
    const ExposureRow* row = exposureRowForAperture(b.band, s.apertureCm);
    if (row == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "No exposure model for an aperture of %d cm", static_cast<int>(s.apertureCm));
        throw Failure(text);
    }
    run.totalSeconds = store(roundToInt(exposurePolynomial(*row, magAirmass)));
    form.set(b.totalSeconds, wholeText(run.totalSeconds));
    form.set(b.totalMinutes, formatFixed(mul(run.totalSeconds, kMinutesPerSecond), 2));

    // Decided against the user's maximum, whatever limits the single
    // exposure later.
    run.maxExposureText = trim(form.text(b.maxExposure));
    run.maxExposure = textToFloat(run.maxExposureText);
    const long double perMaximum = div(run.totalSeconds, run.maxExposure);
    run.extraExposure = store(sub(perMaximum, wholePart(perMaximum)) > kExtraExposureShare ? 1.0L : 0.0L);
}

// The time after which the brighter star's peak fills the well, shown in
// the band's saturation field.
void saturationTime(Form& form, RunInputs& in, const BandFields& b, const Magnitudes& mags, const Shared& s,
                    BandRun& run)
{
    run.transmission = store(mul(fieldValue(form, b.transmission), kPercent));
    run.efficiency = store(mul(fieldValue(form, b.efficiency), kPercent));
    run.airmassExtinction = store(mul(run.extinction, run.airmass));
    const double brightFlux = store(collectedFlux(b.zeroPointFlux, mags.brighter, run.airmassExtinction));
    run.brighterFlux = store(roundToInt(mul(mul(mul(brightFlux, s.telescopeArea), kCollected), run.transmission)));
    const double brightElectrons =
        store(mul(mul(mul(run.brighterFlux, run.efficiency), b.electronFactor), kElectronsPerPhoton));
    const double peak = store(mul(div(1.0L, mul(sqrt(kTwoPi), s.starSigma)), brightElectrons));
    run.skyFlux =
        store(mul(mul(mul(mul(collectedFlux(b.zeroPointFlux, fieldValue(form, b.skyMagnitude), run.airmassExtinction),
                              s.telescopeArea),
                          kCollected),
                      run.transmission),
                  s.pixelArea));
    const double skyElectrons =
        store(mul(mul(mul(mul(run.skyFlux, run.efficiency), s.pixelArea), b.electronFactor), kElectronsPerPhoton));

    // The well is worked out before the dark current is read: a gain of 0
    // fails here even when the dark current's text is bad as well.
    const long double gain = in.gain();
    const long double readOutNoise = in.readOutNoise();
    const long double wellElectrons = mul(sub(sub(s.saturationAdu, s.bias), div(readOutNoise, gain)), gain);
    const long double dark = in.darkCurrent();
    run.saturationTime = store(roundToInt(div(wellElectrons, add(add(dark, skyElectrons), peak))));
    form.set(b.saturationTime, wholeText(run.saturationTime));
}

// Splits the total into single exposures no longer than the user's maximum
// and the usable part of the saturation time.
void splitExposure(Form& form, const BandFields& b, const BandRun& run, long double usable)
{
    if (run.maxExposure < run.saturationTime) {
        form.set(b.count, wholeText(add(wholePart(div(run.totalSeconds, run.maxExposure)), run.extraExposure)));
        form.set(b.singleExposure, run.maxExposureText);
    } else {
        form.set(b.count, wholeText(add(wholePart(div(run.totalSeconds, usable)), run.extraExposure)));
        form.set(b.singleExposure, wholeText(usable));
    }
}

struct SignalToNoise {
    double signal;
    double ratio;
};

// The CCD equation for a collected flux over an integration of count single
// exposures.
SignalToNoise signalToNoise(const NoiseModel& m, long double count, double flux, double integration)
{
    const long double readOutNoise = m.readOutNoise;
    const long double dark = m.darkCurrent;
    const long double gain = m.gain;
    const double efficiency = m.efficiency;
    const double skyFlux = m.skyFlux;

    SignalToNoise result{};
    result.signal = store(mul(mul(efficiency, flux), integration));
    const long double perPixel = add(mul(mul(gain, gain), kGainNoise),
                                     add(add(mul(dark, integration), mul(mul(efficiency, skyFlux), integration)),
                                         mul(count, mul(readOutNoise, readOutNoise))));
    const long double pixels = mul(add(div(m.starPixels, m.skyPixels), 1.0L), m.starPixels);
    const long double variance = add(mul(perPixel, pixels), result.signal);
    result.ratio = store(roundToInt(div(result.signal, sqrt(variance))));
    return result;
}

// Photons of the fainter star collected per second, whole.
double fainterWholeFlux(const BandFields& b, const Magnitudes& mags, const Shared& s, const BandRun& run)
{
    const double fainterFlux = store(collectedFlux(b.zeroPointFlux, mags.fainter, run.airmassExtinction));
    return store(roundToInt(mul(mul(mul(fainterFlux, s.telescopeArea), kCollected), run.transmission)));
}

// What the band's S/N depends on besides the integration. By the time the
// ratios are worked out the saturation time has read the gain, the read-out
// noise and the dark current, so taking them here reads nothing new.
NoiseModel noiseOf(RunInputs& in, const Shared& s, const BandRun& run)
{
    NoiseModel m{};
    m.readOutNoise = in.readOutNoise();
    m.darkCurrent = in.darkCurrent();
    m.gain = in.gain();
    m.efficiency = run.efficiency;
    m.skyFlux = run.skyFlux;
    m.brighterFlux = run.brighterFlux;
    m.starPixels = s.starPixels;
    m.skyPixels = s.skyPixels;
    return m;
}

// Both stars' S/N over the integration the user sees, not the model's total.
void signalToNoiseRatios(Form& form, RunInputs& in, const BandFields& b, const Magnitudes& mags, const Shared& s,
                         const BandRun& run)
{
    const long double shownCount = fieldValue(form, b.count);
    const double integration = store(mul(shownCount, fieldValue(form, b.singleExposure)));
    NoiseModel m = noiseOf(in, s, run);

    const SignalToNoise bright = signalToNoise(m, shownCount, m.brighterFlux, integration);
    form.set(b.snBrighter, wholeText(bright.ratio));

    m.fainterFlux = fainterWholeFlux(b, mags, s, run);
    const SignalToNoise faint = signalToNoise(m, shownCount, m.fainterFlux, integration);
    form.set(b.snFainter, wholeText(faint.ratio));
}

void computeBand(Form& form, Questions& questions, RunInputs& in, const BandFields& b, const Magnitudes& mags,
                 const Shared& s)
{
    BandRun run;
    modelTotal(form, in, b, mags, s, run);
    saturationTime(form, in, b, mags, s, run);

    const long double usable = wholePart(mul(kUsableSaturation, run.saturationTime));
    if (usable <= 0.0L) {
        form.set(b.totalSeconds, kPlaceholder);
        form.set(b.totalMinutes, kPlaceholder);
        questions.message(b.warning);
        return;
    }
    splitExposure(form, b, run, usable);
    signalToNoiseRatios(form, in, b, mags, s, run);
}

void writeTotals(Form& form, const Fields& f)
{
    long double sum = 0.0L;
    for (int field : f.bandTotals) {
        const std::string& text = form.text(field);
        sum = add(sum, text == kPlaceholder ? 0.0L : textToFloat(text));
    }
    const TotalTexts texts = totalTexts(sum);
    form.set(f.totalSeconds, texts.seconds);
    form.set(f.totalMinutes, texts.minutes);
}

}  // namespace

TotalTexts totalTexts(long double seconds)
{
    const double storedSeconds = store(seconds);
    // The minutes go through a double first; that double decides the
    // rounding of the one-decimal text (15 s shows 0.3, 9 s shows 0.1).
    const double minutes = store(mul(storedSeconds, kMinutesPerSecond));
    return TotalTexts{wholeText(storedSeconds), formatFixed(minutes, 1)};
}

std::optional<NoiseModel> noiseModel(const Form& form, Band band)
{
    const Fields& f = fields();
    const auto b = std::ranges::find_if(f.bands, [&](const BandFields& fields) { return fields.band == band; });
    if (b == f.bands.end())
        return std::nullopt;
    // The run's steps write their results; a copy takes them.
    Form scratch = form;
    const Shared s = deriveShared(scratch, f);
    RunInputs in(scratch, f);
    const auto mags = passesGate(scratch, *b);
    if (!mags)
        return std::nullopt;
    BandRun run;
    modelTotal(scratch, in, *b, *mags, s, run);
    saturationTime(scratch, in, *b, *mags, s, run);
    if (wholePart(mul(kUsableSaturation, run.saturationTime)) <= 0.0L)
        return std::nullopt;
    NoiseModel m = noiseOf(in, s, run);
    m.fainterFlux = fainterWholeFlux(*b, *mags, s, run);
    return m;
}

SignalToNoiseRatios signalToNoiseAt(const NoiseModel& model, long double count, long double singleSeconds)
{
    const double integration = store(mul(count, singleSeconds));
    return SignalToNoiseRatios{signalToNoise(model, count, model.brighterFlux, integration).ratio,
                               signalToNoise(model, count, model.fainterFlux, integration).ratio};
}

void runCompute(Form& form, Questions& questions)
{
    const Fields& f = fields();
    const Shared shared = deriveShared(form, f);

    // U has inputs but no model: its results are always withdrawn.
    for (int field : f.uResets) {
        form.set(field, kPlaceholder);
    }

    RunInputs inputs(form, f);
    for (const BandFields& band : f.bands) {
        if (const auto magnitudes = passesGate(form, band)) {
            computeBand(form, questions, inputs, band, *magnitudes, shared);
        } else {
            writeSkipped(form, band);
        }
    }

    writeTotals(form, f);
}

}  // namespace yux3
