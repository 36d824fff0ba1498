#include "catalogue.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace yux3 {
namespace {

constexpr std::string_view kDigits2_2 = "99.99;1;_";
constexpr std::string_view kMagnitude = "99.9;1;_";
constexpr std::string_view kMaxExposure = "9999;1;_";

FieldInfo masked(std::string_view name, std::string_view pattern, std::string_view initial,
                 std::string_view handler, ChangeRule rule, std::optional<Band> band = std::nullopt,
                 std::optional<Band> resetBand = std::nullopt)
{
    return FieldInfo{name, FieldKind::Masked, pattern, initial, band, handler, rule, resetBand, {}};
}

FieldInfo dropDown(std::string_view name, std::string_view initial, std::string_view handler,
                   ChangeRule rule, std::vector<std::string_view> items)
{
    return FieldInfo{name, FieldKind::DropDown, {}, initial, std::nullopt, handler, rule, std::nullopt,
                     std::move(items)};
}

FieldInfo result(std::string_view name, std::optional<Band> band)
{
    return FieldInfo{name, FieldKind::Result, {}, kPlaceholder, band, {}, ChangeRule::None, std::nullopt, {}};
}

struct BandNames {
    Band band;
    std::string_view maxExposure, maxExposureHandler;
    std::string_view fainter, fainterHandler;
    std::string_view brighter, brighterHandler;
    std::string_view q, qHandler, qInitial;
    std::string_view trasmit, trasmitHandler, trasmitInitial;
    std::string_view k, kHandler, kInitial;
    std::string_view sky, skyHandler;
};

constexpr BandNames kBandNames[] = {
    {Band::U, "MaskEditu", "MaskEdituChange", "magu", "maguChange", "bright_u", "bright_uChange",
     "q_u", "q_uChange", "37.00", "u_trasmit", "u_trasmitChange", "40.00", "ku", "kuChange", "0.404",
     "u_skymag", "u_skymagChange"},
    {Band::B, "MaskEditb", "MaskEditbChange", "magb", "magbChange", "bright_b", "bright_bChange",
     "q_b", "q_bChange", "40.00", "b_trasmit", "b_trasmitChange", "50.00", "kb", "kbChange", "0.265",
     "b_skymag", "b_skymagChange"},
    {Band::V, "maskeditv", "maskeditvChange", "magv", "magvChange", "bright_v", "bright_vChange",
     "q_v", "q_vChange", "45.50", "v_trasmit", "v_trasmitChange", "55.00", "kv", "kvChange", "0.138",
     "v_skymag", "v_skymagChange"},
    {Band::Rc, "maskeditr", "maskeditrChange", "magr", "magrChange", "bright_r", "bright_rChange",
     "q_r", "q_rChange", "50.00", "r_trasmit", "r_trasmitChange", "70.00", "kr", "krChange", "0.084",
     "r_skymag", "r_skymagChange"},
    {Band::Ic, "maskediti", "maskeditiChange", "magi", "magiChange", "bright_i", "bright_iChange",
     "q_i", "q_iChange", "55.00", "i_trasmit", "i_trasmitChange", "80.00", "ki", "kiChange", "0.053",
     "i_skymag", "i_skymagChange"},
};

const std::array<std::array<std::string_view, 7>, 5> kBandResults = {{
    {"totexp_u", "totexp_m_u", "expnum_u", "sn_u_ratio", "u_singlexp", "sn_u_bright", "u_saturation"},
    {"totexp_b", "totexp_m_b", "expnum_b", "sn_b_ratio", "b_singlexp", "sn_b_bright", "b_saturation"},
    {"totexp_v", "totexp_m_v", "expnum_v", "sn_v_ratio", "v_singlexp", "sn_v_bright", "v_saturation"},
    {"totexp_r", "totexp_m_r", "expnum_r", "sn_r_ratio", "r_singlexp", "sn_r_bright", "r_saturation"},
    {"totexp_i", "totexp_m_i", "expnum_i", "sn_i_ratio", "i_singlexp", "sn_i_bright", "i_saturation"},
}};

std::vector<FieldInfo> buildCatalogue()
{
    std::vector<FieldInfo> c;
    // Telescope
    c.push_back(dropDown("ComboBox1", "20", "ComboBox1Change", ChangeRule::FullResetAndFocalRatio,
                         {"20", "25", "30", "35", "40", "50"}));
    c.push_back(masked("focalecm", "999;1;_", "200", "MaskEdituChange", ChangeRule::FullResetAndFocalRatio));
    // CCD
    c.push_back(masked("gain", kDigits2_2, "  .  ", "gainChange", ChangeRule::FullReset));
    c.push_back(masked("ron", kDigits2_2, "  .  ", "ronChange", ChangeRule::FullReset));
    c.push_back(masked("fdark", kDigits2_2, "  .  ", "fdarkChange", ChangeRule::FullReset));
    c.push_back(masked("bias_adu", "99999;1;_", "9999 ", "fdarkChange", ChangeRule::FullReset));
    c.push_back(masked("saturation", "99999;1;_", "65000", "fdarkChange", ChangeRule::FullReset));
    c.push_back(masked("pixsize_x", kDigits2_2, "20.  ", "gainChange", ChangeRule::FullReset));
    c.push_back(masked("pixsize_y", kDigits2_2, "20.  ", "gainChange", ChangeRule::FullReset));
    c.push_back(dropDown("ComboBox3", "1", "ComboBox1Change", ChangeRule::FullResetAndFocalRatio,
                         {"1", "2", "3", "4"}));
    // Sky
    c.push_back(dropDown("ComboBox2", "1", "ComboBox2Change", ChangeRule::FullReset,
                         {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}));
    c.push_back(masked("fwhm", kDigits2_2, "  .  ", "fwhmChange", ChangeRule::FullReset));
    // Per band. The U maximum exposure shares its handler with the focal length.
    for (const auto& b : kBandNames) {
        const bool isU = b.band == Band::U;
        c.push_back(masked(b.maxExposure, kMaxExposure, "    ", b.maxExposureHandler,
                           isU ? ChangeRule::FullResetAndFocalRatio : ChangeRule::BandReset, b.band,
                           isU ? std::nullopt : std::optional<Band>(b.band)));
        c.push_back(masked(b.brighter, kMagnitude, "  . ", b.brighterHandler, ChangeRule::BandReset, b.band, b.band));
        c.push_back(masked(b.fainter, kMagnitude, "  . ", b.fainterHandler, ChangeRule::BandReset, b.band, b.band));
        c.push_back(masked(b.q, kDigits2_2, b.qInitial, b.qHandler, ChangeRule::FullReset, b.band));
        c.push_back(masked(b.trasmit, kDigits2_2, b.trasmitInitial, b.trasmitHandler, ChangeRule::FullReset, b.band));
        c.push_back(masked(b.k, "9.999;1;_", b.kInitial, b.kHandler, ChangeRule::FullReset, b.band));
        c.push_back(masked(b.sky, kDigits2_2, "  .  ", b.skyHandler, ChangeRule::FullReset, b.band));
    }
    // Results
    for (Band band : kAllBands)
        for (std::string_view name : kBandResults[static_cast<std::size_t>(bandIndex(band))])
            c.push_back(result(name, band));
    c.push_back(result(kTotalSeconds, std::nullopt));
    c.push_back(result(kTotalMinutes, std::nullopt));
    c.push_back(FieldInfo{"focalratio", FieldKind::FocalRatio, {}, "-", std::nullopt, {}, ChangeRule::None,
                          std::nullopt, {}});
    return c;
}

}  // namespace

const std::vector<FieldInfo>& fieldCatalogue()
{
    static const std::vector<FieldInfo> catalogue = buildCatalogue();
    return catalogue;
}

int fieldIndex(std::string_view name)
{
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& c = fieldCatalogue();
        for (std::size_t i = 0; i < c.size(); ++i)
            m.emplace(c[i].name, static_cast<int>(i));
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

const FieldInfo& fieldInfo(std::string_view name)
{
    int i = fieldIndex(name);
    if (i < 0)
        throw std::out_of_range("no field named " + std::string(name));
    return fieldCatalogue()[static_cast<std::size_t>(i)];
}

const std::array<std::string_view, 7>& bandResults(Band band)
{
    return kBandResults[static_cast<std::size_t>(bandIndex(band))];
}

const std::array<std::string_view, 47>& settingsOrder()
{
    static constexpr std::array<std::string_view, 47> order = {
        "ComboBox1", "ComboBox2", "fwhm", "gain", "ron", "fdark",
        "MaskEditu", "MaskEditb", "maskeditv", "maskeditr", "maskediti",
        "magu", "magb", "magv", "magr", "magi",
        "ku", "kb", "kv", "kr", "ki",
        "u_skymag", "b_skymag", "v_skymag", "r_skymag", "i_skymag",
        "q_u", "q_b", "q_v", "q_r", "q_i",
        "u_trasmit", "b_trasmit", "v_trasmit", "r_trasmit", "i_trasmit",
        "bright_u", "bright_b", "bright_v", "bright_r", "bright_i",
        "bias_adu", "saturation", "pixsize_x", "pixsize_y", "ComboBox3", "focalecm",
    };
    return order;
}

const std::array<std::string_view, 10>& starFieldOrder()
{
    static constexpr std::array<std::string_view, 10> order = {
        "bright_u", "bright_b", "bright_v", "bright_r", "bright_i",
        "magu", "magb", "magv", "magr", "magi",
    };
    return order;
}

}  // namespace yux3
