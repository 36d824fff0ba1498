/*
 * Builds the list of controls that make up the main window, with the place, caption, font, colour,
 * tab index and tip of each, and turns band colours and font roles into Qt objects. The first call
 * of controlTable() runs buildTable(), which passes one vector through the add functions; later
 * calls return the same finished table. Group boxes are appended before the controls that name
 * them as parent, so a reader can create the entries front to back. Rows that repeat per band are
 * generated in loops over an index from 0 (U) to 4 (Ic), which the constant arrays at the top
 * share.
 */
#include "controltable.h"

#include "catalogue.h"
#include "fonts.h"

#include <array>
#include <string>
#include <utility>
#include <string_view>

namespace yux3::ui {
namespace {

using K = ControlKind;
using F = FontRole;

// Shared by the masked edits and the drop-downs, so fields in one column keep the same height
// whichever kind they are.
constexpr int kEditHeight = 21;

// Used by both folder picture buttons, BitBtn1 and BitBtn2. They have no caption, so this text is
// also their name for a screen reader and must not be empty.
constexpr const char* kChooseFolderTip = "Chooses the working folder, where star fields and results are written";

// One index b picks the band here, its caption in kLabels and the object names in the arrays
// below, so the order U, B, V, Rc, Ic has to be the same in all of them. Swapping two elements in
// one array alone would give a row the wrong colour or field.
constexpr std::array<Band, 5> kBands = {Band::U, Band::B, Band::V, Band::Rc, Band::Ic};
constexpr std::array<const char*, 5> kLabels = {"U", "B", "V", "Rc", "Ic"};

// The fields of band b (0 = U ... 4 = Ic), named by the catalogue.
const BandInputs& inputsOf(std::size_t b)
{
    // The index is not checked: b has to be below 5, which the loops in this file keep to.
    return bandInputs(kBands[b]);
}

// Unnamed labels get the name of their role followed by the band letter.
constexpr std::array<const char*, 5> kLetterMax = {"letterMaxU", "letterMaxB", "letterMaxV", "letterMaxR",
                                                   "letterMaxI"};
constexpr std::array<const char*, 5> kSecMax = {"labelSecU", "labelSecB", "labelSecV", "labelSecR", "labelSecI"};
constexpr std::array<const char*, 5> kLetterStar = {"letterStarU", "letterStarB", "letterStarV", "letterStarR",
                                                    "letterStarI"};
constexpr std::array<const char*, 5> kLetterCcd = {"letterCcdU", "letterCcdB", "letterCcdV", "letterCcdR",
                                                   "letterCcdI"};
constexpr std::array<const char*, 5> kPercentQ = {"percentQU", "percentQB", "percentQV", "percentQR", "percentQI"};
constexpr std::array<const char*, 5> kPercentT = {"percentTU", "percentTB", "percentTV", "percentTR", "percentTI"};
constexpr std::array<const char*, 5> kLetterK = {"letterKU", "letterKB", "letterKV", "letterKR", "letterKI"};
constexpr std::array<const char*, 5> kLetterExt = {"letterExtU", "letterExtB", "letterExtV", "letterExtR",
                                                   "letterExtI"};
constexpr std::array<const char*, 5> kLetterSky = {"letterSkyU", "letterSkyB", "letterSkyV", "letterSkyR",
                                                   "letterSkyI"};

// Result grid: columns left to right, rows U..Ic.
struct ResultColumn {
    // Left edge in GroupBox3; the top comes from kResultRows, or from kTotalsRow for the total.
    int left;
    // A pointer to the accessor rather than a name, because the object name differs per band:
    // addExposureOutputs() calls it on the BandResults of the row's band.
    std::string_view (BandResults::*name)() const;
    std::string_view total;  // empty when the column has no total
    // What a result of the column is, before the band, and its unit after.
    const char* meaning;
    const char* unit;
};
// The unit brings its own comma, so it can be appended directly, or left empty for the
// signal-to-noise ratios. The fourth column in B, for example, gives the tip "Number of exposures
// in B, rounded".
const std::array<ResultColumn, 7> kResultColumns = {{
    {16, &BandResults::totalSeconds, kTotalSeconds, "Total exposure time", ", seconds"},
    {88, &BandResults::totalMinutes, kTotalMinutes, "Total exposure time", ", minutes"},
    {168, &BandResults::singleExposure, {}, "Time of one exposure", ", seconds"},
    {264, &BandResults::count, {}, "Number of exposures", ", rounded"},
    {360, &BandResults::snBrighter, {}, "Estimated signal-to-noise ratio of the brighter star", ""},
    {464, &BandResults::snFainter, {}, "Estimated signal-to-noise ratio of the fainter star", ""},
    {560, &BandResults::saturationTime, {}, "Exposure time that saturates the brighter star", ", seconds"},
}};
// Tops of the rows U to Ic, 24 pixels apart. kTotalsRow continues the same step: 160 + 24 = 184.
constexpr std::array<int, 5> kResultRows = {64, 88, 112, 136, 160};
constexpr int kTotalsRow = 184;

// Width and height are 0 because a static text sizes itself. The tab index comes last and defaults
// to -1, so a caller that wants one without a colour passes std::nullopt to reach it.
ControlEntry text(std::string_view name, const char* parent, int left, int top, const char* caption,
                  F font = F::Default, std::optional<Band> colour = std::nullopt, int tab = -1)
{
    return {name, K::StaticText, parent, left, top, 0, 0, caption, font, colour, tab, {}};
}

// The caption is nullptr because the field's text lives in the Form, not in the table.
ControlEntry edit(std::string_view name, const char* parent, int left, int top, int width, int tab)
{
    return {name, K::MaskedEdit, parent, left, top, width, kEditHeight, nullptr, F::Default, std::nullopt, tab, {}};
}

ControlEntry list(std::string_view name, const char* parent, int left, int top, int width, int tab)
{
    return {name, K::DropDown, parent, left, top, width, kEditHeight, nullptr, F::Default, std::nullopt, tab, {}};
}

ControlEntry box(std::string_view name, const char* parent, int left, int top, int width, int height,
                 const char* caption, int tab)
{
    return {name, K::GroupBox, parent, left, top, width, height, caption, F::Default, std::nullopt, tab, {}};
}

// The tip is a required argument, so a button with a caption cannot be added without deciding on
// one. The font follows it because just the Compute button departs from the default.
ControlEntry button(std::string_view name, const char* parent, int left, int top, int width, int height,
                    const char* caption, int tab, std::string tip, F font = F::Default)
{
    return {name, K::Button, parent, left, top, width, height, caption, font, std::nullopt, tab, std::move(tip)};
}

// The window's own controls, in tab order; the group boxes are filled by the
// functions below.
void addWindowLevel(std::vector<ControlEntry>& t)
{
    const char* W = kWindowName;
    t.push_back(button("Button5", W, 192, 344, 185, 49, "Diagram of JCB  Photometric System", 0,
                       "Shows the passbands of the U, B, V, Rc and Ic filters in a window of their own"));
    t.push_back(box("GroupBox2", W, 8, 8, 177, 393, "Telescope and mount", 1));
    t.push_back(box("GroupBox1", W, 8, 408, 177, 313, "Exposure data inputs", 2));
    t.push_back(box("GroupBox6", W, 192, 88, 385, 249, "CCD And Filters Features", 3));
    t.push_back(box("GroupBox7", W, 584, 8, 241, 393, "Sky parameters", 4));
    t.push_back(button("Button2", W, 392, 344, 185, 49, "Save instrumental values", 5,
                       "Writes the telescope, camera, filter and sky values to setting.txt in the start folder"));
    // Button3 and Button4 are children of the window, although their rectangles lie within that of
    // GroupBox3 (192 to 825 across, 408 to 721 down). Their positions therefore count from the
    // window, and as overlapping siblings they depend on the stacking order to be seen and
    // clicked.
    t.push_back(button("Button3", W, 208, 656, 521, 49, "Compute", 6,
                       "Plans the exposures in B, V, Rc and Ic from the values entered", F::Large));
    t.push_back(box("GroupBox3", W, 192, 408, 633, 313, "Exposure outputs", 7));
    t.push_back(button("Button4", W, 744, 624, 73, 81, "Exit", 8, "Closes yux3; nothing is saved"));
    t.push_back(text("StaticText29", W, 272, 16, "UBVRcIc Photometric CCD", F::LargeBold, std::nullopt, 9));
    t.push_back(text("StaticText31", W, 304, 40, "exposure calculation", F::LargeBold, std::nullopt, 10));
    t.push_back(text("StaticText55", W, 480, 48, "Ver. 2.50", F::Default, std::nullopt, 11));
}

void addTelescopeAndMount(std::vector<ControlEntry>& t)
{
    // Both boxes sit inside GroupBox2, so offsets add up along the parents: ComboBox1 at (64, 24)
    // in GroupBox13 stands at 8 + 16 + 64 = 88 across and 8 + 24 + 24 = 56 down in the window.
    t.push_back(box("GroupBox13", "GroupBox2", 16, 24, 145, 129, "Telescope", 0));
    t.push_back(box("GroupBox12", "GroupBox2", 16, 160, 145, 217, "Max exposure  time", 1));

    const char* tel = "GroupBox13";
    t.push_back(text("labelAperture", tel, 16, 28, "Aperture"));
    t.push_back(list("ComboBox1", tel, 64, 24, 41, 0));
    t.push_back(text("labelApertureCm", tel, 112, 32, "cm."));
    t.push_back(text("labelFocal", tel, 24, 60, "Focal"));
    t.push_back(edit("focalecm", tel, 64, 56, 41, 2));
    t.push_back(text("labelFocalCm", tel, 112, 64, "cm."));
    t.push_back(text("labelFocalRatio", tel, 16, 88, "Focal ratio:"));
    // Written out as an aggregate because no helper makes this kind. Its tab index 1 comes before
    // the 2 of focalecm, which was appended earlier: the order in the table is not the tab order.
    t.push_back({"focalratio", K::FocalRatio, tel, 80, 88, 0, 0, nullptr, F::Default, std::nullopt, 1,
                 "Focal ratio: the focal length divided by the aperture"});

    const char* maxExp = "GroupBox12";
    // Listed rather than computed, since the letters do not keep the fields' step of 40: the
    // fields stand at 24, 64, 104, 144 and 184, so the letters of Rc and Ic are 8 pixels higher
    // than theirs.
    constexpr std::array<int, 5> letterMaxTops = {24, 64, 104, 136, 176};
    for (std::size_t b = 0; b < 5; ++b) {
        int top = 24 + 40 * static_cast<int>(b);
        t.push_back(text(kLetterMax[b], maxExp, 24, letterMaxTops[b], kLabels[b], F::Letter16, kBands[b]));
        t.push_back(edit(inputsOf(b).maxExposure, maxExp, 56, top, 33, static_cast<int>(b)));
        t.push_back(text(kSecMax[b], maxExp, 96, top + 8, "Sec."));
    }
}

void addExposureDataInputs(std::vector<ControlEntry>& t)
{
    const char* star = "GroupBox1";
    t.push_back(text("labelStarFieldMagnitudes", star, 32, 24, "Star field magnitudes", F::DefaultBold));
    t.push_back(text("labelBrighter", star, 40, 40, "Brighter", F::DefaultBold));
    t.push_back(text("labelFainter", star, 104, 40, "Fainter", F::DefaultBold));
    for (std::size_t b = 0; b < 5; ++b) {
        int top = 64 + 24 * static_cast<int>(b);
        // Two tab indexes per band make the Tab key go across a row before going down: B gets 2
        // for the brighter star and 3 for the fainter. Ic ends at 9, and the Clear button follows
        // with 10.
        int row = 2 * static_cast<int>(b);
        t.push_back(text(kLetterStar[b], star, 16, top, kLabels[b], F::Letter16, kBands[b]));
        t.push_back(edit(inputsOf(b).brighter, star, 48, top, 33, row));
        t.push_back(edit(inputsOf(b).fainter, star, 104, top, 33, row + 1));
    }
    t.push_back(button("Button6", star, 48, 192, 89, 17, "Clear", 10, "Empties the ten star field magnitudes"));
    t.push_back(text("StaticText54", star, 40, 224, "Star field data handling", F::Default, std::nullopt, 22));
    t.push_back(
        {"BitBtn2", K::PictureButton, star, 16, 240, 33, 25, nullptr, F::Default, std::nullopt, 19, kChooseFolderTip});
    t.push_back(button("Button8", star, 56, 240, 97, 25, "Save values", 20,
                       "Writes the ten star field magnitudes to a .yux file in the working folder"));
    t.push_back(button("Button9", star, 56, 272, 97, 25, "Load values", 21,
                       "Reads the ten star field magnitudes from a .yux file"));
}

void addCcdAndFilters(std::vector<ControlEntry>& t)
{
    const char* ccd = "GroupBox6";
    // The left edge of the label is kept per row because the captions differ in length while the
    // fields share one column at 96: "Gain" starts at 64, "Saturation level" at 16.
    struct CcdRow {
        const char* field;
        const char* label;
        const char* labelName;
        int labelLeft;
        const char* unit;
        const char* unitName;
    };
    constexpr std::array<CcdRow, 7> ccdRows = {{
        {"gain", "Gain", "labelGain", 64, "e-/ADU", "unitGain"},
        {"ron", "RON", "labelRon", 64, "e-", "unitRon"},
        {"fdark", "Dark current", "labelDarkCurrent", 32, "e-/pix sec", "unitDarkCurrent"},
        {"bias_adu", "BIAS", "labelBias", 64, "ADU", "unitBias"},
        {"saturation", "Saturation level", "labelSaturation", 16, "ADU", "unitSaturation"},
        {"pixsize_x", "Pix size X", "labelPixSizeX", 48, "micron", "unitPixSizeX"},
        {"pixsize_y", "Pix size Y", "labelPixSizeY", 48, "micron", "unitPixSizeY"},
    }};
    // The row number is also the tab index, 0 to 6, and ComboBox3 follows with 7 at top 200. An
    // eighth row would get the same tab index and the same top (32 + 24 * 7 = 200), so the binning
    // controls would have to move first.
    for (std::size_t r = 0; r < ccdRows.size(); ++r) {
        int top = 32 + 24 * static_cast<int>(r);
        t.push_back(text(ccdRows[r].labelName, ccd, ccdRows[r].labelLeft, top + 8, ccdRows[r].label));
        t.push_back(edit(ccdRows[r].field, ccd, 96, top, 41, static_cast<int>(r)));
        t.push_back(text(ccdRows[r].unitName, ccd, 144, top + 8, ccdRows[r].unit));
    }
    t.push_back(text("labelBinning", ccd, 56, 208, "Binning"));
    t.push_back(list("ComboBox3", ccd, 96, 200, 49, 7));
    // The letters belong to GroupBox6 but label fields inside GroupBox10 and GroupBox11. Those
    // boxes start at 16 and their fields at 24, which makes 40 in this box; changing one of the
    // three numbers alone breaks the alignment.
    for (std::size_t b = 0; b < 5; ++b)
        t.push_back(text(kLetterCcd[b], ccd, 208, 40 + 40 * static_cast<int>(b), kLabels[b], F::Letter13, kBands[b]));
    t.push_back(box("GroupBox10", ccd, 232, 16, 65, 217, "Q Eff.", 8));
    t.push_back(box("GroupBox11", ccd, 304, 16, 65, 217, "Filter's tsm.", 9));
    for (std::size_t b = 0; b < 5; ++b) {
        int top = 24 + 40 * static_cast<int>(b);
        t.push_back(edit(inputsOf(b).efficiency, "GroupBox10", 16, top, 33, static_cast<int>(b)));
        // Starts exactly at the right edge of the field, 16 + 33 = 49.
        t.push_back(text(kPercentQ[b], "GroupBox10", 49, top + 4, "%"));
    }
    for (std::size_t b = 0; b < 5; ++b) {
        int top = 24 + 40 * static_cast<int>(b);
        t.push_back(edit(inputsOf(b).transmission, "GroupBox11", 16, top, 33, static_cast<int>(b)));
        t.push_back(text(kPercentT[b], "GroupBox11", 49, top + 4, "%"));
    }
}

void addSkyParameters(std::vector<ControlEntry>& t)
{
    const char* sky = "GroupBox7";
    // The four boxes have to be appended before the fields and letters below, which name them as
    // parents.
    t.push_back(box("GroupBox4", sky, 80, 24, 81, 49, "Airmass", 0));
    t.push_back(box("GroupBox9", sky, 80, 88, 81, 49, "FWHM (pixel)", 1));
    t.push_back(box("GroupBox5", sky, 16, 160, 89, 217, "Extinction coeff.", 2));
    t.push_back(box("GroupBox8", sky, 136, 160, 89, 217, "Sky magnitudes", 3));
    t.push_back(list("ComboBox2", "GroupBox4", 16, 16, 49, 0));
    t.push_back(edit("fwhm", "GroupBox9", 24, 16, 33, 0));
    constexpr std::array<int, 5> kLetterTops = {24, 64, 104, 136, 176};
    // The band letter stands lower than its "K", like a subscript. The drop is 16 pixels for U, 8
    // for B, V and Rc, and 10 for Ic, so both sets of tops are listed instead of derived from each
    // other.
    constexpr std::array<int, 5> extLetterTops = {40, 72, 112, 144, 186};
    for (std::size_t b = 0; b < 5; ++b) {
        // The ten labels take the tab indexes 0 to 9, "K" on the even and the band letter on the
        // odd ones; the fields in the next loop follow with 10 to 14.
        int row = 2 * static_cast<int>(b);
        t.push_back(text(kLetterK[b], "GroupBox5", 8, kLetterTops[b], "K", F::CoefficientK, std::nullopt, row));
        t.push_back(
            text(kLetterExt[b], "GroupBox5", 24, extLetterTops[b], kLabels[b], F::Letter11, kBands[b], row + 1));
    }
    for (std::size_t b = 0; b < 5; ++b)
        t.push_back(
            edit(inputsOf(b).extinction, "GroupBox5", 40, 24 + 40 * static_cast<int>(b), 33, 10 + static_cast<int>(b)));
    // These match the tops of the fields except for Ic, whose letter is at 186 beside a field at
    // 184. Letters take the tab indexes 0 to 4, fields 5 to 9.
    constexpr std::array<int, 5> skyLetterTops = {24, 64, 104, 144, 186};
    for (std::size_t b = 0; b < 5; ++b)
        t.push_back(text(kLetterSky[b], "GroupBox8", 8, skyLetterTops[b], kLabels[b], F::Letter13, kBands[b],
                         static_cast<int>(b)));
    for (std::size_t b = 0; b < 5; ++b)
        t.push_back(edit(inputsOf(b).skyMagnitude, "GroupBox8", 32, 24 + 40 * static_cast<int>(b), 33,
                         5 + static_cast<int>(b)));
}

void addExposureOutputs(std::vector<ControlEntry>& t)
{
    // Headings come in two lines, at 24 and 40, above the first result row at 64. "Total
    // exposure:" spans two columns, seconds and minutes.
    const char* out = "GroupBox3";
    t.push_back(text("headTotalExposure", out, 24, 24, "Total exposure:", F::DefaultBold));
    t.push_back(text("headSeconds", out, 13, 40, "Seconds", F::DefaultBold));
    t.push_back(text("headMinutes", out, 77, 40, "Minuts", F::DefaultBold));
    t.push_back(text("headSingleExposure", out, 128, 24, "Single exposure", F::DefaultBold));
    t.push_back(text("headSingleTime", out, 136, 40, "time: (Sec.)", F::DefaultBold));
    t.push_back(text("headExpNumbers", out, 232, 24, "Exp. Numbers:", F::DefaultBold));
    t.push_back(text("headRounded", out, 245, 40, "(Rounded)", F::DefaultBold));
    t.push_back(text("headSnBright", out, 328, 24, " Estimated S/N:", F::DefaultBold));
    t.push_back(text("headSnFaint", out, 432, 24, " Estimated S/N:", F::DefaultBold));
    t.push_back(text("headBrighterStar", out, 336, 40, "brighter  star", F::DefaultBold));
    t.push_back(text("headFainterStar", out, 448, 40, "fainter star", F::DefaultBold));
    t.push_back(text("headSaturation", out, 544, 24, "Saturation", F::DefaultBold));
    t.push_back(text("headSaturationTime", out, 544, 40, "time: (Sec.)", F::DefaultBold));
    for (const ResultColumn& column : kResultColumns) {
        for (std::size_t b = 0; b < 5; ++b) {
            // The entry keeps this view in a table that lasts as long as the program, so the
            // characters behind it must last as long too; they may not belong to the BandResults
            // object used for the call.
            const std::string_view name = (bandResults(kBands[b]).*column.name)();
            // Copies, so that moving a single cell leaves the column's own left edge alone, which
            // the total below still uses.
            int left = column.left;
            int top = kResultRows[b];
            // The Ic total stands one pixel up and left of its place in the grid.
            if (name == bandResults(Band::Ic).totalSeconds()) {
                left = 15;
                top = 159;
            }
            // For the first column this gives "Total exposure time in B, seconds", and for U
            // "Total exposure time in U, seconds (U is never computed)".
            std::string tip = std::string(column.meaning) + " in " + kLabels[b] + column.unit;
            if (kBands[b] == Band::U)
                tip += " (U is never computed)";
            t.push_back({name, K::Result, out, left, top, 0, 0, nullptr, F::Result, kBands[b], -1, std::move(tip)});
        }
        // An empty name marks a column without a total. The total adds up several bands, so it has
        // no band colour, and its tip reads "Total exposure time of all bands, seconds".
        if (!column.total.empty())
            t.push_back({column.total, K::Result, out, column.left, kTotalsRow, 0, 0, nullptr, F::Total, std::nullopt,
                         -1, std::string(column.meaning) + " of all bands" + column.unit});
    }
    t.push_back(
        {"BitBtn1", K::PictureButton, out, 16, 216, 33, 25, nullptr, F::Default, std::nullopt, 20, kChooseFolderTip});
    t.push_back(button("Button1", out, 56, 216, 481, 25, "Write to file", 21,
                       "Writes the exposure plan to a .txt file named after the object, in the working folder"));
}

std::vector<ControlEntry> buildTable()
{
    std::vector<ControlEntry> t;
    // Has to run first, because it appends the group boxes that the other functions use as
    // parents. Those append just to their own box and the boxes inside it, so their order among
    // themselves does not affect the rule that containers come first.
    addWindowLevel(t);
    addTelescopeAndMount(t);
    addExposureDataInputs(t);
    addCcdAndFilters(t);
    addSkyParameters(t);
    addExposureOutputs(t);
    return t;
}

}  // namespace

const std::vector<ControlEntry>& controlTable()
{
    // A local static is initialised once, on the first call, even if several threads arrive
    // together. The reference stays valid until the program ends, so callers may keep pointers to
    // entries.
    static const std::vector<ControlEntry> table = buildTable();
    return table;
}

QColor bandQColor(Band band)
{
    const Rgb rgb = yux3::bandColour(band);
    // QColor expects components from 0 to 255; one outside that range makes the colour invalid.
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QFont roleFont(FontRole role)
{
    // There is no default case, so a compiler that checks switches over enums can report a role
    // added to FontRole but not handled here.
    switch (role) {
    case FontRole::Default:
        return sansFont(11);
    case FontRole::DefaultBold:
        return sansFont(11, true);
    case FontRole::Large:
        return sansFont(16);
    case FontRole::LargeBold:
        return sansFont(16, true);
    case FontRole::Result:
        return sansFont(16);
    case FontRole::Total:
        return sansFont(16, true);
    case FontRole::Letter16:
    case FontRole::CoefficientK:
        return serifFont(16, true);
    case FontRole::Letter13:
        return serifFont(13, true);
    case FontRole::Letter11:
        return serifFont(11, true);
    }
    // Reached just by a value that is none of the enumerators; without it the function would then
    // end without returning a font.
    return sansFont(11);
}

}  // namespace yux3::ui
