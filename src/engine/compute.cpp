#include "compute.h"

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

// Constants of the model. They stay extended literals: the published
// figures were produced with 80-bit arithmetic, and widening a double
// constant would shift results that sit near a rounding boundary.
constexpr long double kSigmaPerFwhm = 0.42826552462526766595L;  // 1 / 2.335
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
    int ron;
    int fdark;
    int airmass;
    std::array<int, 4> uResets;  // U results the run withdraws, in write order
    std::array<BandFields, 4> bands;
    std::array<int, 5> bandTotals;  // total-seconds field of U, B, V, Rc, Ic
    int totalSeconds;
    int totalMinutes;
};

int indexOf(const std::string& name)
{
    const int index = fieldIndex(name);
    if (index < 0) {
        throw std::logic_error("field catalogue has no field " + name);
    }
    return index;
}

BandFields resolveBand(Band band, const char* maxExposureName, long double zeroPointFlux,
                       long double electronFactor, const char* warning)
{
    const std::string c(1, bandLetter(band));
    BandFields f{};
    f.band = band;
    f.maxExposure = indexOf(maxExposureName);
    f.fainter = indexOf("mag" + c);
    f.brighter = indexOf("bright_" + c);
    f.extinction = indexOf("k" + c);
    f.transmission = indexOf(c + "_trasmit");
    f.efficiency = indexOf("q_" + c);
    f.skyMagnitude = indexOf(c + "_skymag");
    const auto& results = bandResults(band);  // catalogue order
    f.totalSeconds = indexOf(std::string(results[0]));
    f.totalMinutes = indexOf(std::string(results[1]));
    f.count = indexOf(std::string(results[2]));
    f.snFainter = indexOf(std::string(results[3]));
    f.singleExposure = indexOf(std::string(results[4]));
    f.snBrighter = indexOf(std::string(results[5]));
    f.saturationTime = indexOf(std::string(results[6]));
    f.zeroPointFlux = zeroPointFlux;
    f.electronFactor = electronFactor;
    f.warning = warning;
    return f;
}

Fields resolveFields()
{
    Fields f{};
    f.fwhm = indexOf("fwhm");
    f.aperture = indexOf("ComboBox1");
    f.focal = indexOf("focalecm");
    f.pixelX = indexOf("pixsize_x");
    f.pixelY = indexOf("pixsize_y");
    f.binning = indexOf("ComboBox3");
    f.biasLevel = indexOf("bias_adu");
    f.saturationLevel = indexOf("saturation");
    f.gain = indexOf("gain");
    f.ron = indexOf("ron");
    f.fdark = indexOf("fdark");
    f.airmass = indexOf("ComboBox2");
    f.uResets = {indexOf("totexp_u"), indexOf("totexp_m_u"), indexOf("expnum_u"),
                 indexOf("sn_u_ratio")};
    f.bands = {
        resolveBand(Band::B, "MaskEditb", 1517670.0L, 2.82957919921367L,
                    "B saturation time too short!"),
        resolveBand(Band::V, "maskeditv", 882880.0L, 2.321841623L,
                    "V saturation time too short!"),
        resolveBand(Band::Rc, "maskeditr", 1110495.0L, 1.91991540719444L,
                    "Rc saturation time too short!"),
        resolveBand(Band::Ic, "maskediti", 515570.0L, 1.57938368525722L,
                    "Ic saturation time too short!"),
    };
    f.bandTotals = {indexOf("totexp_u"), f.bands[0].totalSeconds, f.bands[1].totalSeconds,
                    f.bands[2].totalSeconds, f.bands[3].totalSeconds};
    f.totalSeconds = indexOf(std::string(kTotalSeconds));
    f.totalMinutes = indexOf(std::string(kTotalMinutes));
    return f;
}

const Fields& fields()
{
    static const Fields resolved = resolveFields();
    return resolved;
}

// The instrument quantities every band shares.
struct Shared {
    double dev_standard;
    std::int32_t number;
    double tele_area;
    double pix_arcosec_x;
    double pix_arcosec_y;
    double pix_area;
    double ns_star;
    double nb_sky;
    double bias;
    double adusaturation;
};

long double number(const Form& form, int field)
{
    return textToFloat(form.text(field));
}

Shared deriveShared(const Form& form, const Fields& f)
{
    // Each quantity reads its fields as it is worked out, so when one text is
    // bad and an earlier quantity faults (a focal length of 0), the fault is
    // what the user sees.
    Shared s{};
    s.dev_standard = store(mul(number(form, f.fwhm), kSigmaPerFwhm));
    s.number = textToInt(form.text(f.aperture));
    const long double radius = mul(number(form, f.aperture), 0.5L);
    s.tele_area = store(mul(mul(mul(radius, radius), kPi), kObstruction));

    const long double pixelX = mul(number(form, f.pixelX), kArcsecPerRadian);
    const long double scaleX = div(pixelX, mul(number(form, f.focal), 10.0L));
    const long double binning = number(form, f.binning);
    s.pix_arcosec_x = store(mul(binning, scaleX));
    const long double pixelY = mul(number(form, f.pixelY), kArcsecPerRadian);
    s.pix_arcosec_y = store(mul(binning, div(pixelY, mul(number(form, f.focal), 10.0L))));
    s.pix_area = store(mul(s.pix_arcosec_x, s.pix_arcosec_y));

    const long double fwhm = number(form, f.fwhm);
    s.ns_star = store(mul(mul(fwhm, fwhm), kPi));
    const long double skyRadius = mul(5.0L, fwhm);
    s.nb_sky = store(mul(mul(skyRadius, skyRadius), kPi));
    const long double binnedPixels = mul(binning, binning);
    s.bias = store(mul(number(form, f.biasLevel), binnedPixels));
    s.adusaturation = store(mul(number(form, f.saturationLevel), binnedPixels));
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
    long double ron() { return once(m_ron, m_fields.ron); }
    long double fdark() { return once(m_fdark, m_fields.fdark); }

private:
    long double once(std::optional<long double>& value, int field)
    {
        if (!value)
            value = number(m_form, field);
        return *value;
    }

    const Form& m_form;
    const Fields& m_fields;
    std::optional<long double> m_airmass;
    std::optional<long double> m_gain;
    std::optional<long double> m_ron;
    std::optional<long double> m_fdark;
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
    m.brighter = number(form, b.brighter);
    m.fainter = number(form, b.fainter);
    if (m.brighter > m.fainter) {
        return std::nullopt;
    }
    return m;
}

void writeSkipped(Form& form, const BandFields& b)
{
    for (int field : {b.totalSeconds, b.totalMinutes, b.count, b.snFainter, b.singleExposure,
                      b.snBrighter}) {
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
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<long long>(value)).ptr;
        return std::string(digits, end);
    }
    return formatGeneral(value);
}

// Flux collected per second from a source of the given magnitude above the
// atmosphere, before any rounding.
long double collectedFlux(long double zeroPointFlux, long double magnitude, long double extinction)
{
    return power(10.0L,
                 sub(log10(zeroPointFlux), mul(kMagnitudeScale, add(magnitude, extinction))));
}

struct SignalToNoise {
    double signal;
    double ratio;
};

// The CCD equation for a collected flux over the integration now shown in
// the band's result fields.
SignalToNoise signalToNoise(RunInputs& in, long double count, const Shared& s, double qe,
                            double skyflux, double flux, double totTime)
{
    const long double ron = in.ron();
    const long double dark = in.fdark();
    const long double gain = in.gain();

    SignalToNoise result{};
    result.signal = store(mul(mul(qe, flux), totTime));
    const long double perPixel =
        add(mul(mul(gain, gain), kGainNoise),
            add(add(mul(dark, totTime), mul(mul(qe, skyflux), totTime)), mul(count, mul(ron, ron))));
    const long double pixels = mul(add(div(s.ns_star, s.nb_sky), 1.0L), s.ns_star);
    const long double variance = add(mul(perPixel, pixels), result.signal);
    result.ratio = store(roundToInt(div(result.signal, sqrt(variance))));
    return result;
}

void computeBand(Form& form, Questions& questions, RunInputs& in, const BandFields& b,
                 const Magnitudes& mags, const Shared& s)
{
    // Total exposure from the model.
    const long double extinction = number(form, b.extinction);
    const long double airmass = in.airmass();
    const long double fainter = mags.fainter;
    const double magAirmass = store(add(fainter, mul(sub(airmass, 1.0L), extinction)));
    const ExposureRow* row = exposureRowForAperture(b.band, s.number);
    if (row == nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "No exposure model for an aperture of %d cm",
                      static_cast<int>(s.number));
        throw Failure(text);
    }
    const double totSeconds = store(roundToInt(exposurePolynomial(*row, magAirmass)));
    form.set(b.totalSeconds, wholeText(totSeconds));
    form.set(b.totalMinutes, formatFixed(mul(totSeconds, kMinutesPerSecond), 2));

    // Whether the remainder of the split is worth one more exposure; decided
    // against the user's maximum, whatever limits the single exposure later.
    const std::string maxText = trim(form.text(b.maxExposure));
    const long double maxExposure = textToFloat(maxText);
    const long double perMaximum = div(totSeconds, maxExposure);
    const double exprnd =
        store(sub(perMaximum, wholePart(perMaximum)) > kExtraExposureShare ? 1.0L : 0.0L);

    // Light of the brighter star and of the sky.
    const double filter_trsm = store(mul(number(form, b.transmission), kPercent));
    const double qe = store(mul(number(form, b.efficiency), kPercent));
    const double deltamag_airmass = store(mul(extinction, airmass));
    const double brightflux =
        store(collectedFlux(b.zeroPointFlux, mags.brighter, deltamag_airmass));
    const double final_brightflux = store(roundToInt(
        mul(mul(mul(brightflux, s.tele_area), kCollected), filter_trsm)));
    const double electronflux = store(
        mul(mul(mul(final_brightflux, qe), b.electronFactor), kElectronsPerPhoton));
    const double peak =
        store(mul(div(1.0L, mul(sqrt(kTwoPi), s.dev_standard)), electronflux));
    const double skyflux = store(mul(
        mul(mul(mul(collectedFlux(b.zeroPointFlux, number(form, b.skyMagnitude), deltamag_airmass),
                    s.tele_area),
                kCollected),
            filter_trsm),
        s.pix_area));
    const double electronskyflux = store(
        mul(mul(mul(mul(skyflux, qe), s.pix_area), b.electronFactor), kElectronsPerPhoton));

    // The well is worked out before the dark current is read: a gain of 0
    // fails here even when the dark current's text is bad as well.
    const long double gain = in.gain();
    const long double ron = in.ron();
    const long double wellElectrons =
        mul(sub(sub(s.adusaturation, s.bias), div(ron, gain)), gain);
    const long double dark = in.fdark();
    const double saturationTime = store(
        roundToInt(div(wellElectrons, add(add(dark, electronskyflux), peak))));
    form.set(b.saturationTime, wholeText(saturationTime));

    const long double usable = wholePart(mul(kUsableSaturation, saturationTime));
    if (usable <= 0.0L) {
        form.set(b.totalSeconds, kPlaceholder);
        form.set(b.totalMinutes, kPlaceholder);
        questions.message(b.warning);
        return;
    }

    // Split into single exposures.
    if (maxExposure < saturationTime) {
        form.set(b.count, wholeText(add(wholePart(div(totSeconds, maxExposure)), exprnd)));
        form.set(b.singleExposure, maxText);
    } else {
        form.set(b.count, wholeText(add(wholePart(div(totSeconds, usable)), exprnd)));
        form.set(b.singleExposure, wholeText(usable));
    }
    // The integration is what the user sees, not the model's total.
    const long double shownCount = number(form, b.count);
    const double tot_time = store(mul(shownCount, number(form, b.singleExposure)));

    const SignalToNoise bright =
        signalToNoise(in, shownCount, s, qe, skyflux, final_brightflux, tot_time);
    form.set(b.snBrighter, wholeText(bright.ratio));

    const double starflux =
        store(collectedFlux(b.zeroPointFlux, fainter, deltamag_airmass));
    const double finalflux =
        store(roundToInt(mul(mul(mul(starflux, s.tele_area), kCollected), filter_trsm)));
    const SignalToNoise faint = signalToNoise(in, shownCount, s, qe, skyflux, finalflux, tot_time);
    form.set(b.snFainter, wholeText(faint.ratio));
}

void writeTotals(Form& form, const Fields& f)
{
    long double sum = 0.0L;
    for (int field : f.bandTotals) {
        const std::string& text = form.text(field);
        sum = add(sum, text == kPlaceholder ? 0.0L : textToFloat(text));
    }
    const double global_exp_sec = store(sum);
    // The minutes go through a double first; that double decides the
    // rounding of the one-decimal text (15 s shows 0.3, 9 s shows 0.1).
    const double global_exp_min = store(mul(global_exp_sec, kMinutesPerSecond));
    form.set(f.totalSeconds, wholeText(global_exp_sec));
    form.set(f.totalMinutes, formatFixed(global_exp_min, 1));
}

}  // namespace

void Button3Click(Form& form, Questions& questions)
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
