#pragma once

#include <QColor>
#include <QFont>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band.h"

// Where every control of the main window stands. The window is built from
// this one table, so that a position can be checked (and corrected) in one
// place. Positions are pixels at 96 dpi relative to the container's client
// area; a group box's caption lies inside its own area.
namespace yux3::ui {

enum class ControlKind {
    GroupBox,
    Button,
    PictureButton,  // the folder picture, no caption
    StaticText,     // sizes itself to its text
    MaskedEdit,     // a field of the catalogue
    DropDown,       // a field of the catalogue
    Result,         // a field of the catalogue; sizes itself to its text
    FocalRatio,     // the focal-ratio display; sizes itself to its text
};

enum class FontRole {
    Default,      // "MS Sans Serif" 11 px
    DefaultBold,  // headings
    Large,        // 16 px, the Compute button
    LargeBold,    // the title lines
    Result,       // 16 px, regular, band colour
    Total,        // 16 px, bold, window-text colour
    Letter16,     // band letters, bold serif
    Letter13,
    Letter11,
    CoefficientK,  // the black "K" of the extinction rows
};

inline constexpr const char* kWindowName = "Form1";

struct ControlEntry {
    std::string_view name;  // object name
    ControlKind kind;
    const char* parent;  // kWindowName or a group box above in the table
    int left;
    int top;
    int width;            // 0 for controls that size themselves
    int height;           // 0 for controls that size themselves
    const char* caption;  // nullptr for fields (their text lives in the Form)
    FontRole font;
    std::optional<Band> colour;  // band colour of letters and results
    int tab;                     // tab index within the parent, -1 for none
    // What hovering shows: a button's effect, a result's meaning and unit.
    // For a button without a caption it is also the name a screen reader
    // gives it. Empty for none.
    std::string tip;
};

// Containers come before their children.
const std::vector<ControlEntry>& controlTable();

inline constexpr int kClientWidth = 833;
inline constexpr int kClientHeight = 730;
inline constexpr int kFirstLeft = 297;
inline constexpr int kFirstTop = 103;

QColor bandQColor(Band band);
QFont roleFont(FontRole role);

}  // namespace yux3::ui
