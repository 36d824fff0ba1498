/*
 * Builds one list describing the fields, inputs and results alike, and answers lookups in it by
 * name or by band. The list is put together on first use from the per-band name tables and the
 * single fields, then never changed. A field's place in it is its index, which fieldIndex finds
 * through a map made from the same list. Two separate name lists fix the orders for settings and
 * star fields, independent of the catalogue's own.
 */
#include "catalogue.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace yux3 {
namespace {

// A masked field's initial text fills its pattern place by place, with blanks for digits not
// given: "20.  " for 99.99, "9999 " for 99999.
constexpr std::string_view kDigits2_2 = "99.99;1;_";
constexpr std::string_view kMagnitude = "99.9;1;_";
constexpr std::string_view kMaxExposure = "9999;1;_";

// band says whose field it is, resetBand which band a change resets. The second is given together
// with BandReset and left out with the other rules.
FieldInfo masked(std::string_view name, std::string_view pattern, std::string_view initial, ChangeRule rule,
                 std::optional<Band> band = std::nullopt, std::optional<Band> resetBand = std::nullopt)
{
    return FieldInfo{name, FieldKind::Masked, pattern, initial, band, rule, resetBand, {}};
}

// The items keep the order given, and each initial text used below is one of them.
FieldInfo dropDown(std::string_view name, std::string_view initial, ChangeRule rule,
                   std::vector<std::string_view> items)
{
    return FieldInfo{name, FieldKind::DropDown, {}, initial, std::nullopt, rule, std::nullopt, std::move(items)};
}

// Results begin as the placeholder and carry no change rule, since a run fills them in.
FieldInfo result(std::string_view name, std::optional<Band> band)
{
    return FieldInfo{name, FieldKind::Result, {}, kPlaceholder, band, ChangeRule::None, std::nullopt, {}};
}

// What the catalogue knows of a band's inputs beyond their names.
struct BandInputDetails {
    Band band;
    BandInputs names;
    std::string_view efficiencyInitial;
    std::string_view transmissionInitial;
    std::string_view extinctionInitial;
};

// The rows must stay in the order of the Band enum: bandInputs picks one by bandIndex and does not
// look at the band member. The names differ in case, such as MaskEditb and maskeditv, and lookups
// compare them exactly, so their spelling must be kept.
constexpr BandInputDetails kBandInputs[] = {
    {Band::U, {"MaskEditu", "bright_u", "magu", "q_u", "u_trasmit", "ku", "u_skymag"}, "37.00", "40.00", "0.404"},
    {Band::B, {"MaskEditb", "bright_b", "magb", "q_b", "b_trasmit", "kb", "b_skymag"}, "40.00", "50.00", "0.265"},
    {Band::V, {"maskeditv", "bright_v", "magv", "q_v", "v_trasmit", "kv", "v_skymag"}, "45.50", "55.00", "0.138"},
    {Band::Rc, {"maskeditr", "bright_r", "magr", "q_r", "r_trasmit", "kr", "r_skymag"}, "50.00", "70.00", "0.084"},
    {Band::Ic, {"maskediti", "bright_i", "magi", "q_i", "i_trasmit", "ki", "i_skymag"}, "55.00", "80.00", "0.053"},
};

// Also found by bandIndex, with no band member to show a misplaced row.
constexpr BandResults kBandResults[] = {
    {{"totexp_u", "totexp_m_u", "expnum_u", "sn_u_ratio", "u_singlexp", "sn_u_bright", "u_saturation"}},
    {{"totexp_b", "totexp_m_b", "expnum_b", "sn_b_ratio", "b_singlexp", "sn_b_bright", "b_saturation"}},
    {{"totexp_v", "totexp_m_v", "expnum_v", "sn_v_ratio", "v_singlexp", "sn_v_bright", "v_saturation"}},
    {{"totexp_r", "totexp_m_r", "expnum_r", "sn_r_ratio", "r_singlexp", "sn_r_bright", "r_saturation"}},
    {{"totexp_i", "totexp_m_i", "expnum_i", "sn_i_ratio", "i_singlexp", "sn_i_bright", "i_saturation"}},
};

std::vector<FieldInfo> buildCatalogue()
{
    // The order of the additions sets the indices that fieldIndex returns, so a field put in the
    // middle shifts all those after it.
    std::vector<FieldInfo> c;
    // Telescope
    c.push_back(dropDown(kAperture, "20", ChangeRule::FullResetAndFocalRatio, {"20", "25", "30", "35", "40", "50"}));
    c.push_back(masked(kFocalLength, "999;1;_", "200", ChangeRule::FullResetAndFocalRatio));
    // CCD
    c.push_back(masked(kGain, kDigits2_2, "  .  ", ChangeRule::FullReset));
    c.push_back(masked(kReadOutNoise, kDigits2_2, "  .  ", ChangeRule::FullReset));
    c.push_back(masked(kDarkCurrent, kDigits2_2, "  .  ", ChangeRule::FullReset));
    c.push_back(masked(kBiasLevel, "99999;1;_", "9999 ", ChangeRule::FullReset));
    c.push_back(masked(kSaturationLevel, "99999;1;_", "65000", ChangeRule::FullReset));
    c.push_back(masked(kPixelWidth, kDigits2_2, "20.  ", ChangeRule::FullReset));
    c.push_back(masked(kPixelHeight, kDigits2_2, "20.  ", ChangeRule::FullReset));
    c.push_back(dropDown(kBinning, "1", ChangeRule::FullResetAndFocalRatio, {"1", "2", "3", "4"}));
    // Sky
    c.push_back(
        dropDown(kAirmass, "1", ChangeRule::FullReset, {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}));
    c.push_back(masked(kFwhm, kDigits2_2, "  .  ", ChangeRule::FullReset));
    // Per band.
    for (const auto& b : kBandInputs) {
        // U's longest exposure resets everything, the focal ratio included, and so names no band
        // to reset; in the other bands it resets only its own. U's two magnitudes follow the same
        // rule as the others'.
        const bool isU = b.band == Band::U;
        const BandInputs& n = b.names;
        c.push_back(masked(n.maxExposure, kMaxExposure, "    ",
                           isU ? ChangeRule::FullResetAndFocalRatio : ChangeRule::BandReset, b.band,
                           isU ? std::nullopt : std::optional<Band>(b.band)));
        c.push_back(masked(n.brighter, kMagnitude, "  . ", ChangeRule::BandReset, b.band, b.band));
        c.push_back(masked(n.fainter, kMagnitude, "  . ", ChangeRule::BandReset, b.band, b.band));
        // These four inputs reset all bands when changed, although each belongs to one.
        c.push_back(masked(n.efficiency, kDigits2_2, b.efficiencyInitial, ChangeRule::FullReset, b.band));
        c.push_back(masked(n.transmission, kDigits2_2, b.transmissionInitial, ChangeRule::FullReset, b.band));
        c.push_back(masked(n.extinction, "9.999;1;_", b.extinctionInitial, ChangeRule::FullReset, b.band));
        c.push_back(masked(n.skyMagnitude, kDigits2_2, "  .  ", ChangeRule::FullReset, b.band));
    }
    // Results
    for (Band band : kAllBands)
        for (std::string_view name : bandResults(band))
            c.push_back(result(name, band));
    // The totals and the focal ratio belong to the run as a whole, so they have no band.
    c.push_back(result(kTotalSeconds, std::nullopt));
    c.push_back(result(kTotalMinutes, std::nullopt));
    c.push_back(
        FieldInfo{kFocalRatio, FieldKind::FocalRatio, {}, "-", std::nullopt, ChangeRule::None, std::nullopt, {}});
    return c;
}

}  // namespace

const std::vector<FieldInfo>& fieldCatalogue()
{
    // Made once, on the first call, so references to its entries stay valid for the rest of the
    // run.
    static const std::vector<FieldInfo> catalogue = buildCatalogue();
    return catalogue;
}

int fieldIndex(std::string_view name)
{
    // The keys are views of the names in the catalogue, not copies. Were a name listed twice,
    // emplace would keep the first index.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& c = fieldCatalogue();
        for (std::size_t i = 0; i < c.size(); ++i)
            m.emplace(c[i].name, static_cast<int>(i));
        return m;
    }();
    auto it = index.find(name);
    // An unknown name gives -1, which callers must test before using it as an index.
    return it == index.end() ? -1 : it->second;
}

const FieldInfo& fieldInfo(std::string_view name)
{
    int i = fieldIndex(name);
    // Here an unknown name throws instead, for callers that expect the field to exist.
    if (i < 0)
        throw std::out_of_range("no field named " + std::string(name));
    return fieldCatalogue()[static_cast<std::size_t>(i)];
}

const BandInputs& bandInputs(Band band)
{
    return kBandInputs[static_cast<std::size_t>(bandIndex(band))].names;
}

const BandResults& bandResults(Band band)
{
    return kBandResults[static_cast<std::size_t>(bandIndex(band))];
}

const std::array<std::string_view, 47>& settingsOrder()
{
    // The 47 names are 12 single fields and 7 inputs for each of the 5 bands, the bands running
    // from U to Ic within each kind. Listing fewer than the array's size would still compile and
    // leave empty names at the end, so the size must change with the list.
    static constexpr std::array<std::string_view, 47> order = {
        "ComboBox1", "ComboBox2", "fwhm",       "gain",      "ron",       "fdark",     "MaskEditu", "MaskEditb",
        "maskeditv", "maskeditr", "maskediti",  "magu",      "magb",      "magv",      "magr",      "magi",
        "ku",        "kb",        "kv",         "kr",        "ki",        "u_skymag",  "b_skymag",  "v_skymag",
        "r_skymag",  "i_skymag",  "q_u",        "q_b",       "q_v",       "q_r",       "q_i",       "u_trasmit",
        "b_trasmit", "v_trasmit", "r_trasmit",  "i_trasmit", "bright_u",  "bright_b",  "bright_v",  "bright_r",
        "bright_i",  "bias_adu",  "saturation", "pixsize_x", "pixsize_y", "ComboBox3", "focalecm",
    };
    return order;
}

const std::array<std::string_view, 10>& starFieldOrder()
{
    // The brighter magnitudes come before the fainter ones here, the reverse of their order in the
    // settings.
    static constexpr std::array<std::string_view, 10> order = {
        "bright_u", "bright_b", "bright_v", "bright_r", "bright_i", "magu", "magb", "magv", "magr", "magi",
    };
    return order;
}

}  // namespace yux3
