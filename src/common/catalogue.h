#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "band.h"

// Every field of the main window by name: kind, pattern, initial text and
// the rule its change runs. The window, the engine and the files all name
// fields through this table.
namespace yux3 {

enum class FieldKind {
    Masked,      // masked edit field with a pattern
    DropDown,    // editable drop-down list
    Result,      // static result text
    FocalRatio,  // the focal-ratio display
};

enum class ChangeRule {
    None,                    // results, focal ratio
    BandReset,               // the band results of resetBand and the totals
    FullReset,               // every band result and the totals
    FullResetAndFocalRatio,  // full reset, then the focal-ratio rule
};

struct FieldInfo {
    std::string_view name;
    FieldKind kind;
    std::string_view pattern;      // "99.9;1;_" for masked fields, empty otherwise
    std::string_view initialText;  // exact, blanks included
    std::optional<Band> band;      // the band a per-band field belongs to
    ChangeRule rule = ChangeRule::None;
    std::optional<Band> resetBand;        // for BandReset
    std::vector<std::string_view> items;  // drop-down items
};

inline constexpr std::string_view kPlaceholder = "----";

const std::vector<FieldInfo>& fieldCatalogue();
// Index into fieldCatalogue(), or -1 when no field has that name.
int fieldIndex(std::string_view name);
const FieldInfo& fieldInfo(std::string_view name);  // throws std::out_of_range

// The fields that are not per band.
inline constexpr std::string_view kAperture = "ComboBox1";
inline constexpr std::string_view kAirmass = "ComboBox2";
inline constexpr std::string_view kBinning = "ComboBox3";
inline constexpr std::string_view kFocalLength = "focalecm";
inline constexpr std::string_view kFwhm = "fwhm";
inline constexpr std::string_view kGain = "gain";
inline constexpr std::string_view kReadOutNoise = "ron";
inline constexpr std::string_view kDarkCurrent = "fdark";
inline constexpr std::string_view kBiasLevel = "bias_adu";
inline constexpr std::string_view kSaturationLevel = "saturation";
inline constexpr std::string_view kPixelWidth = "pixsize_x";
inline constexpr std::string_view kPixelHeight = "pixsize_y";
inline constexpr std::string_view kTotalSeconds = "totexp_secglob";
inline constexpr std::string_view kTotalMinutes = "totexp_minglob";
inline constexpr std::string_view kFocalRatio = "focalratio";

// The input fields of a band.
struct BandInputs {
    std::string_view maxExposure;
    std::string_view brighter;      // magnitude of the brighter star
    std::string_view fainter;       // magnitude of the fainter star
    std::string_view efficiency;    // quantum efficiency, %
    std::string_view transmission;  // filter transmission, %
    std::string_view extinction;
    std::string_view skyMagnitude;
};
const BandInputs& bandInputs(Band band);

// The seven result fields of a band, iterated in the order a reset
// withdraws them: total s, total min, count, fainter S/N, single exposure,
// brighter S/N, saturation time.
struct BandResults {
    std::array<std::string_view, 7> names;

    constexpr std::string_view totalSeconds() const { return names[0]; }
    constexpr std::string_view totalMinutes() const { return names[1]; }
    constexpr std::string_view count() const { return names[2]; }  // number of single exposures
    constexpr std::string_view snFainter() const { return names[3]; }
    constexpr std::string_view singleExposure() const { return names[4]; }
    constexpr std::string_view snBrighter() const { return names[5]; }
    constexpr std::string_view saturationTime() const { return names[6]; }

    constexpr auto begin() const { return names.begin(); }
    constexpr auto end() const { return names.end(); }
};
const BandResults& bandResults(Band band);

// The 47 input fields in the line order of setting.txt.
const std::array<std::string_view, 47>& settingsOrder();
// The ten star-field magnitudes in file order: bright_u..bright_i, magu..magi.
const std::array<std::string_view, 10>& starFieldOrder();

}  // namespace yux3
