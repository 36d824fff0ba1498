#include "computecore.h"

#include <cstdio>

#include "checked.h"
#include "coefficients.h"
#include "failure.h"

namespace yux3::core {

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

// The photometric constants of the computed bands, in the order of
// kComputedBands.
struct BandConstants {
    long double zeroPointFlux;
    long double electronFactor;
};
constexpr std::array<BandConstants, 4> kBandConstants{{
    {1517670.0L, 2.82957919921367L},
    {882880.0L, 2.321841623L},
    {1110495.0L, 1.91991540719444L},
    {515570.0L, 1.57938368525722L},
}};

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

Shared deriveShared(const RunReadings& in)
{
    // Each quantity takes its inputs as it is worked out, so when one text is
    // bad and an earlier quantity faults (a focal length of 0), the fault is
    // what the user sees.
    Shared s{};
    s.starSigma = store(mul(in.fwhm.value(), kSigmaPerFwhm));
    s.apertureCm = in.apertureCm.value();
    const long double radius = mul(in.aperture.value(), 0.5L);
    s.telescopeArea = store(mul(mul(mul(radius, radius), kPi), kObstruction));

    const long double pixelX = mul(in.pixelX.value(), kArcsecPerRadian);
    const long double scaleX = div(pixelX, mul(in.focal.value(), 10.0L));
    const long double binning = in.binning.value();
    s.pixelScaleX = store(mul(binning, scaleX));
    const long double pixelY = mul(in.pixelY.value(), kArcsecPerRadian);
    s.pixelScaleY = store(mul(binning, div(pixelY, mul(in.focal.value(), 10.0L))));
    s.pixelArea = store(mul(s.pixelScaleX, s.pixelScaleY));

    const long double fwhm = in.fwhm.value();
    s.starPixels = store(mul(mul(fwhm, fwhm), kPi));
    const long double skyRadius = mul(5.0L, fwhm);
    s.skyPixels = store(mul(mul(skyRadius, skyRadius), kPi));
    const long double binnedPixels = mul(binning, binning);
    s.bias = store(mul(in.biasLevel.value(), binnedPixels));
    s.saturationAdu = store(mul(in.saturationLevel.value(), binnedPixels));
    return s;
}

// The value a number shown in a result field reads back as: the S/N is
// worked out over the integration the user sees.
long double asShown(long double value)
{
    // Its digits read back as the value itself, a zero without its sign.
    if (showsAsDigits(value))
        return value == 0.0L ? 0.0L : value;
    return textToFloat(formatGeneral(value));
}

struct Magnitudes {
    long double brighter;
    long double fainter;
};

// The band gate; the magnitudes when the band is to be computed.
std::optional<Magnitudes> passesGate(const BandReadings& b)
{
    if (!b.open)
        return std::nullopt;
    Magnitudes m{};
    m.brighter = b.brighter.value();
    m.fainter = b.fainter.value();
    if (m.brighter > m.fainter)
        return std::nullopt;
    return m;
}

// The logarithms of the bands' zero-point fluxes, worked out once: every
// flux of every run starts from one of them.
long double logZeroPointFlux(long double zeroPointFlux)
{
    static const std::array<long double, 4> logs = [] {
        std::array<long double, 4> worked{};
        for (std::size_t i = 0; i < worked.size(); ++i)
            worked[i] = log10(kBandConstants[i].zeroPointFlux);
        return worked;
    }();
    for (std::size_t i = 0; i < logs.size(); ++i)
        if (kBandConstants[i].zeroPointFlux == zeroPointFlux)
            return logs[i];
    return log10(zeroPointFlux);
}

// Flux collected per second from a source of the given magnitude above the
// atmosphere, before any rounding.
long double collectedFlux(long double zeroPointFlux, long double magnitude, long double extinction)
{
    return power(10.0L, sub(logZeroPointFlux(zeroPointFlux), mul(kMagnitudeScale, add(magnitude, extinction))));
}

// One band's inputs and constants, and what its steps hand on to each other.
struct BandRun {
    BandRun(const RunReadings& runInputs, std::size_t position)
        : in(runInputs), inputs(runInputs.bands[position]), band(kComputedBands[position]),
          constants(kBandConstants[position])
    {
    }

    const RunReadings& in;
    const BandReadings& inputs;
    Band band;
    BandConstants constants;

    long double extinction = 0;
    long double airmass = 0;
    double totalSeconds = 0;
    long double maxExposure = 0;
    double extraExposure = 0;  // 1 when the split's remainder earns one more exposure
    double transmission = 0;   // share of the light the filter lets through
    double efficiency = 0;     // share of the photons the CCD counts
    double airmassExtinction = 0;
    double brighterFlux = 0;  // photons of the brighter star per second, whole
    double skyFlux = 0;       // photons of the sky per pixel and second
    double saturationTime = 0;
};

// The model's total exposure for the fainter star; then whether the split's
// remainder is worth one more exposure.
void modelTotal(BandRun& run, const Magnitudes& mags, const Shared& s, BandNumbers& out)
{
    run.extinction = run.inputs.extinction.value();
    run.airmass = run.in.airmass.value();
    const double magAirmass = store(add(mags.fainter, mul(sub(run.airmass, 1.0L), run.extinction)));
    const ExposureRow* row = exposureRowForAperture(run.band, s.apertureCm);
    if (row == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "No exposure model for an aperture of %d cm", static_cast<int>(s.apertureCm));
        throw Failure(text);
    }
    run.totalSeconds = store(roundToInt(exposurePolynomial(*row, magAirmass)));
    out.totalSeconds = run.totalSeconds;
    out.totalMinutes = mul(run.totalSeconds, kMinutesPerSecond);
    out.reached = Reached::Total;

    // Decided against the user's maximum, whatever limits the single
    // exposure later.
    run.maxExposure = run.inputs.maxExposure.value();
    const long double perMaximum = div(run.totalSeconds, run.maxExposure);
    run.extraExposure = store(sub(perMaximum, wholePart(perMaximum)) > kExtraExposureShare ? 1.0L : 0.0L);
}

// The time after which the brighter star's peak fills the well.
void saturationTime(BandRun& run, const Magnitudes& mags, const Shared& s, BandNumbers& out)
{
    const BandReadings& b = run.inputs;
    const BandConstants& c = run.constants;
    run.transmission = store(mul(b.transmission.value(), kPercent));
    run.efficiency = store(mul(b.efficiency.value(), kPercent));
    run.airmassExtinction = store(mul(run.extinction, run.airmass));
    const double brightFlux = store(collectedFlux(c.zeroPointFlux, mags.brighter, run.airmassExtinction));
    run.brighterFlux = store(roundToInt(mul(mul(mul(brightFlux, s.telescopeArea), kCollected), run.transmission)));
    const double brightElectrons =
        store(mul(mul(mul(run.brighterFlux, run.efficiency), c.electronFactor), kElectronsPerPhoton));
    const double peak = store(mul(div(1.0L, mul(sqrt(kTwoPi), s.starSigma)), brightElectrons));
    run.skyFlux = store(
        mul(mul(mul(mul(collectedFlux(c.zeroPointFlux, b.skyMagnitude.value(), run.airmassExtinction), s.telescopeArea),
                    kCollected),
                run.transmission),
            s.pixelArea));
    const double skyElectrons =
        store(mul(mul(mul(mul(run.skyFlux, run.efficiency), s.pixelArea), c.electronFactor), kElectronsPerPhoton));

    // The well is worked out before the dark current is taken: a gain of 0
    // fails here even when the dark current's text is bad as well.
    const long double gain = run.in.gain.value();
    const long double readOutNoise = run.in.readOutNoise.value();
    const long double wellElectrons = mul(sub(sub(s.saturationAdu, s.bias), div(readOutNoise, gain)), gain);
    const long double dark = run.in.darkCurrent.value();
    run.saturationTime = store(roundToInt(div(wellElectrons, add(add(dark, skyElectrons), peak))));
    out.saturationTime = run.saturationTime;
    out.reached = Reached::Saturation;
}

// Splits the total into single exposures no longer than the user's maximum
// and the usable part of the saturation time.
void splitExposure(const BandRun& run, long double usable, BandNumbers& out)
{
    if (run.maxExposure < run.saturationTime) {
        out.count = add(wholePart(div(run.totalSeconds, run.maxExposure)), run.extraExposure);
        out.singleIsMaximum = true;
        out.singleExposure = run.maxExposure;
    } else {
        out.count = add(wholePart(div(run.totalSeconds, usable)), run.extraExposure);
        out.singleIsMaximum = false;
        out.singleExposure = usable;
    }
    out.reached = Reached::Split;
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
double fainterWholeFlux(const BandRun& run, const Magnitudes& mags, const Shared& s)
{
    const double fainterFlux = store(collectedFlux(run.constants.zeroPointFlux, mags.fainter, run.airmassExtinction));
    return store(roundToInt(mul(mul(mul(fainterFlux, s.telescopeArea), kCollected), run.transmission)));
}

// What the band's S/N depends on besides the integration. By the time the
// ratios are worked out the saturation time has taken the gain, the read-out
// noise and the dark current, so no new input can fail here.
NoiseModel noiseOf(const BandRun& run, const Shared& s)
{
    NoiseModel m{};
    m.readOutNoise = run.in.readOutNoise.value();
    m.darkCurrent = run.in.darkCurrent.value();
    m.gain = run.in.gain.value();
    m.efficiency = run.efficiency;
    m.skyFlux = run.skyFlux;
    m.brighterFlux = run.brighterFlux;
    m.starPixels = s.starPixels;
    m.skyPixels = s.skyPixels;
    return m;
}

// Both stars' S/N over the integration the user sees, not the model's total.
void signalToNoiseRatios(const BandRun& run, const Magnitudes& mags, const Shared& s, BandNumbers& out)
{
    const long double shownCount = asShown(out.count);
    const long double shownSingle = out.singleIsMaximum ? run.maxExposure : asShown(out.singleExposure);
    const double integration = store(mul(shownCount, shownSingle));
    NoiseModel m = noiseOf(run, s);

    out.snBrighter = signalToNoise(m, shownCount, m.brighterFlux, integration).ratio;
    out.reached = Reached::BrighterRatio;

    m.fainterFlux = fainterWholeFlux(run, mags, s);
    out.snFainter = signalToNoise(m, shownCount, m.fainterFlux, integration).ratio;
    out.reached = Reached::FainterRatio;
}

// The band's steps up to its saturation time; returns the usable part of
// that time, which at 0 or below ends the band with the warning.
long double throughSaturation(BandRun& run, const Magnitudes& mags, const Shared& s, BandNumbers& out)
{
    modelTotal(run, mags, s, out);
    saturationTime(run, mags, s, out);
    return usableSingleExposure(run.saturationTime);
}

void computeBand(const RunReadings& in, std::size_t position, const Magnitudes& mags, const Shared& s, BandNumbers& out)
{
    BandRun run(in, position);
    const long double usable = throughSaturation(run, mags, s, out);
    if (usable <= 0.0L) {
        out.reached = Reached::Warning;
        return;
    }
    splitExposure(run, usable, out);
    signalToNoiseRatios(run, mags, s, out);
}

}  // namespace

long double usableSingleExposure(long double saturationSeconds)
{
    return wholePart(checked::mul(kUsableSaturation, saturationSeconds));
}

std::optional<ShownExposures> shownExposures(const BandNumbers& band)
{
    if (band.reached < Reached::Split)
        return std::nullopt;
    // The user's maximum is shown as typed, which is the number it was read as.
    return ShownExposures{asShown(band.count),
                          band.singleIsMaximum ? band.singleExposure : asShown(band.singleExposure)};
}

ComputeNumbers shownNumbers(const RunNumbers& numbers)
{
    ComputeNumbers shown;
    if (numbers.started)
        for (std::size_t i = 0; i < numbers.bands.size(); ++i) {
            shown.exposures[i] = shownExposures(numbers.bands[i]);
            if (numbers.bands[i].reached >= Reached::FainterRatio)
                shown.snFainter[i] = numbers.bands[i].snFainter;
        }
    shown.completed = numbers.finished;
    return shown;
}

TotalNumbers totalNumbers(long double seconds)
{
    TotalNumbers totals;
    totals.seconds = store(seconds);
    // The minutes go through a double first; that double decides the
    // rounding of the one-decimal text (15 s shows 0.3, 9 s shows 0.1).
    totals.minutes = store(mul(totals.seconds, kMinutesPerSecond));
    return totals;
}

void computeNumbers(const RunReadings& in, RunNumbers& numbers)
{
    numbers = RunNumbers{};
    const Shared shared = deriveShared(in);
    // U has inputs but no model: its results are always withdrawn.
    numbers.started = true;

    for (std::size_t position = 0; position < in.bands.size(); ++position) {
        BandNumbers& band = numbers.bands[position];
        if (const auto magnitudes = passesGate(in.bands[position])) {
            computeBand(in, position, *magnitudes, shared, band);
        } else {
            band.reached = Reached::Skipped;
        }
    }

    // The totals add up what the band totals show: U's and those of skipped
    // or warned bands are withdrawn and count as nothing.
    long double sum = 0.0L;
    for (const BandNumbers& band : numbers.bands)
        sum = add(sum, band.reached == Reached::FainterRatio ? asShown(band.totalSeconds) : 0.0L);
    numbers.totals = totalNumbers(sum);
    numbers.finished = true;
}

std::optional<NoiseModel> noiseModelAt(const RunReadings& in, std::size_t position)
{
    const Shared s = deriveShared(in);
    const auto mags = passesGate(in.bands[position]);
    if (!mags)
        return std::nullopt;
    BandRun run(in, position);
    BandNumbers unshown;
    if (throughSaturation(run, *mags, s, unshown) <= 0.0L)
        return std::nullopt;
    NoiseModel m = noiseOf(run, s);
    m.fainterFlux = fainterWholeFlux(run, *mags, s);
    return m;
}

}  // namespace yux3::core

namespace yux3 {

SignalToNoiseRatios signalToNoiseAt(const NoiseModel& model, long double count, long double singleSeconds)
{
    const double integration = checked::store(checked::mul(count, singleSeconds));
    return SignalToNoiseRatios{core::signalToNoise(model, count, model.brighterFlux, integration).ratio,
                               core::signalToNoise(model, count, model.fainterFlux, integration).ratio};
}

}  // namespace yux3
