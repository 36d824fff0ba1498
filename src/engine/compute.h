#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "band.h"

#include "form.h"
#include "questions.h"

namespace yux3 {

// The Compute run: reads the input texts of form, writes the result texts,
// shows the saturation warnings through questions.message(). A failure
// throws yux3::Failure and leaves every text written before it.
void runCompute(Form& form, Questions& questions);

// A computed band's exposures as the run's texts show them: its count and
// single exposure fields read back as numbers give exactly these.
struct ShownExposures {
    long double count = 0;
    long double singleSeconds = 0;

    bool operator==(const ShownExposures&) const = default;
};

// What a Compute run worked out, beside the texts it writes, for whoever
// goes on with the numbers rather than the texts.
struct ComputeNumbers {
    // Per computed band, in the order of kComputedBands: its exposures, when
    // the run split its total into them.
    std::array<std::optional<ShownExposures>, kComputedBands.size()> exposures;
    // The run went through every band; a failure stops it before.
    bool completed = false;

    // Per computed band: the fainter star's S/N, when the run got that far.
    std::array<std::optional<double>, kComputedBands.size()> snFainter;

    // None for U and for a band without exposures.
    std::optional<ShownExposures> exposuresOf(Band band) const;
    // None for U and for a band whose run stopped before the fainter star.
    std::optional<double> snFainterOf(Band band) const;
    // Whether a completed run planned the band: its total shows a number
    // (bandPlanned of the form it wrote).
    bool planned(Band band) const;

    bool operator==(const ComputeNumbers&) const = default;
};

// runCompute, giving the numbers too; numbers holds what the run worked out
// also when it throws.
void runCompute(Form& form, Questions& questions, ComputeNumbers& numbers);

// The texts of a total exposure of some seconds, as the window's totals
// show them: the seconds in the general form, the minutes with one
// decimal. Used for a run's totals and for a whole night's.
struct TotalTexts {
    std::string seconds;
    std::string minutes;
};
TotalTexts totalTexts(long double seconds);

// The rules a Compute run plans by, for whoever reads its results back.

// The longest single exposure a band's saturation time allows: 90 % of it,
// in whole seconds (0 or less: the band cannot be split).
long double usableSingleExposure(long double saturationSeconds);

// Whether band has a plan in form: its total shows a number, not "----".
bool bandPlanned(const Form& form, Band band);

// Whether a magnitude text stands for no magnitude: nothing, or an untouched
// field's lone decimal point (which the number conversion would read as 0).
bool magnitudeEmpty(std::string_view text);

// A whole number as the result fields show it: its digits, or the general
// form beyond 15 of them.
std::string wholeNumberText(long double value);

// What a band's signal-to-noise ratios depend on besides the integration,
// exactly as a Compute run of the form works them out.
struct NoiseModel {
    long double readOutNoise;
    long double darkCurrent;
    long double gain;
    double efficiency;    // share of the photons the CCD counts
    double skyFlux;       // photons of the sky per pixel and second
    double brighterFlux;  // photons of the brighter star per second, whole
    double fainterFlux;   // photons of the fainter star per second, whole
    double starPixels;
    double skyPixels;
};

// The model of band in form, or nothing when a Compute run would not reach
// the band's S/N (the band gate or the saturation warning stops it). Throws
// yux3::Failure where such a run would fail before it.
std::optional<NoiseModel> noiseModel(const Form& form, Band band);

// The S/N both stars would show, rounded as the window rounds them, for an
// integration of count single exposures of singleSeconds each.
struct SignalToNoiseRatios {
    double brighter;
    double fainter;
};
SignalToNoiseRatios signalToNoiseAt(const NoiseModel& model, long double count, long double singleSeconds);

}  // namespace yux3
