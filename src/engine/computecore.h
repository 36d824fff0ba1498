#pragma once

// The parts of a Compute run, for the engine and for whoever wants to time or
// test its arithmetic apart from the texts: runCompute is readInputs, then
// computeNumbers, then writeResults. Only the first reads a field text and
// only the last writes one.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "compute.h"
#include "form.h"
#include "numtext.h"
#include "questions.h"

namespace yux3::core {

// A number read from a field text. A text that is no number is kept, and the
// conversion fails only when the arithmetic first asks for the number: a run
// that converts every text up front still reports a bad text at the step that
// needs it, after the faults of the steps before it.
template <typename T>
class Reading {
public:
    Reading() = default;
    explicit Reading(T value) : m_value(value) {}

    static Reading failed(std::string_view text)
    {
        Reading reading;
        reading.m_badText = std::make_shared<const std::string>(text);
        return reading;
    }

    // Throws the conversion's own yux3::Failure for a text that is no number.
    T value() const
    {
        if (m_badText) [[unlikely]]
            return convert(*m_badText);
        return m_value;
    }

private:
    static T convert(std::string_view text)
    {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return textToInt(text);
        else
            return textToFloat(text);
    }

    T m_value{};
    // Shared, not an optional text: a planner keeps a run's readings for
    // each of thousands of targets, and copies them for every moment.
    std::shared_ptr<const std::string> m_badText;
};

// The inputs of one computed band.
struct BandReadings {
    // The gate's look at the texts: a maximum exposure is given and neither
    // magnitude is only its decimal point. The magnitudes decide the rest.
    bool open = false;
    Reading<long double> brighter;
    Reading<long double> fainter;
    Reading<long double> extinction;
    Reading<long double> maxExposure;  // of the text without its blanks
    Reading<long double> transmission;
    Reading<long double> efficiency;
    Reading<long double> skyMagnitude;
};

struct RunReadings {
    Reading<long double> fwhm;
    Reading<std::int32_t> apertureCm;  // the aperture as an integer chooses the model
    Reading<long double> aperture;
    Reading<long double> focal;
    Reading<long double> pixelX;
    Reading<long double> pixelY;
    Reading<long double> binning;
    Reading<long double> biasLevel;
    Reading<long double> saturationLevel;
    Reading<long double> gain;
    Reading<long double> readOutNoise;
    Reading<long double> darkCurrent;
    Reading<long double> airmass;
    std::array<BandReadings, 4> bands;  // in the order of kComputedBands
};

// How far a band got; each step shows its results. A warning ends the band
// after its saturation time, so it sorts before the split it stops.
enum class Reached { Nothing, Skipped, Total, Saturation, Warning, Split, BrighterRatio, FainterRatio };

struct BandNumbers {
    Reached reached = Reached::Nothing;
    double totalSeconds = 0;
    long double totalMinutes = 0;
    double saturationTime = 0;
    long double count = 0;
    bool singleIsMaximum = false;  // the single exposure is the user's maximum, shown as typed
    long double singleExposure = 0;
    double snBrighter = 0;
    double snFainter = 0;
};

struct TotalNumbers {
    double seconds = 0;
    double minutes = 0;  // the double the one-decimal text is rounded from
};

struct RunNumbers {
    bool started = false;  // the shared quantities are worked out and U's results withdrawn
    std::array<BandNumbers, 4> bands{};
    bool finished = false;
    TotalNumbers totals;
};

// Every input text of form the run may need, converted; never throws a
// conversion's failure (see Reading).
RunReadings readInputs(const Form& form);

// The run's arithmetic. numbers holds every step that completed, also when a
// fault throws yux3::Failure.
void computeNumbers(const RunReadings& in, RunNumbers& numbers);

// Shows what numbers holds, in the order a run works it out, the saturation
// warnings included.
void writeResults(Form& form, Questions& questions, const RunNumbers& numbers);

// The noise model of the band at position (of kComputedBands), as noiseModel.
std::optional<NoiseModel> noiseModelAt(const RunReadings& in, std::size_t position);

TotalNumbers totalNumbers(long double seconds);

// A band's exposures as its texts show them, once the run has split its
// total; none before.
std::optional<ShownExposures> shownExposures(const BandNumbers& band);

// What a run's numbers show, for whoever goes on with them.
ComputeNumbers shownNumbers(const RunNumbers& numbers);

// A field text read as a number, as readInputs reads it.
Reading<long double> readNumber(std::string_view text);

// 90 % of a saturation time, whole seconds.
long double usableSingleExposure(long double saturationSeconds);

// Whether value is shown by its digits alone; other values take the general
// form, which keeps 15 significant digits.
inline bool showsAsDigits(long double value)
{
    // A whole value is its own nearest whole number (rint needs no switch of
    // the x87 control word, unlike trunc).
    return value > -1e15L && value < 1e15L && value == std::rint(value);
}

}  // namespace yux3::core
