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
    None,                   // results, focal ratio
    BandReset,              // the band results of resetBand and the totals
    FullReset,              // every band result and the totals
    FullResetAndFocalRatio, // full reset, then the focal-ratio rule
};

struct FieldInfo {
    std::string_view name;
    FieldKind kind;
    std::string_view pattern;      // "99.9;1;_" for masked fields, empty otherwise
    std::string_view initialText;  // exact, blanks included
    std::optional<Band> band;      // the band a per-band field belongs to
    std::string_view handler;      // change handler name, e.g. "magbChange"
    ChangeRule rule = ChangeRule::None;
    std::optional<Band> resetBand; // for BandReset
    std::vector<std::string_view> items;  // drop-down items
};

inline constexpr std::string_view kPlaceholder = "----";

const std::vector<FieldInfo>& fieldCatalogue();
// Index into fieldCatalogue(), or -1 when no field has that name.
int fieldIndex(std::string_view name);
const FieldInfo& fieldInfo(std::string_view name);  // throws std::out_of_range

// The seven results of a band in reset order: total s, total min, number,
// fainter S/N, single time, brighter S/N, saturation.
const std::array<std::string_view, 7>& bandResults(Band band);
inline constexpr std::string_view kTotalSeconds = "totexp_secglob";
inline constexpr std::string_view kTotalMinutes = "totexp_minglob";

// The 47 input fields in the line order of setting.txt.
const std::array<std::string_view, 47>& settingsOrder();
// The ten star-field magnitudes in file order: bright_u..bright_i, magu..magi.
const std::array<std::string_view, 10>& starFieldOrder();

}  // namespace yux3
