#pragma once

#include <utility>
#include <vector>

#include "form.h"

namespace yux3::test {

// The instrument and star field of the worked example (aperture 20 cm,
// maximum exposure 300 s in B, V, Rc and Ic), set as a user would type it.
inline void loadWorkedExample(Form& form)
{
    const std::vector<std::pair<const char*, const char*>> inputs = {
        {"ComboBox1", "20"},      {"focalecm", "200"},      {"pixsize_x", "20."},
        {"pixsize_y", "20."},     {"ComboBox3", "1"},       {"fwhm", "03.00"},
        {"gain", "02.00"},        {"ron", "10.00"},         {"fdark", "00.10"},
        {"bias_adu", "1000"},     {"saturation", "65000"},  {"ComboBox2", "1"},
        {"MaskEditb", "300"},     {"maskeditv", "300"},     {"maskeditr", "300"},
        {"maskediti", "300"},
        {"kb", "0.265"},          {"b_trasmit", "50.00"},   {"q_b", "40.00"},
        {"b_skymag", "21.00"},    {"bright_b", "12.0"},     {"magb", "15.0"},
        {"kv", "0.138"},          {"v_trasmit", "55.00"},   {"q_v", "45.50"},
        {"v_skymag", "20.50"},    {"bright_v", "11.0"},     {"magv", "14.0"},
        {"kr", "0.084"},          {"r_trasmit", "70.00"},   {"q_r", "50.00"},
        {"r_skymag", "20.00"},    {"bright_r", "10.5"},     {"magr", "13.5"},
        {"ki", "0.053"},          {"i_trasmit", "80.00"},   {"q_i", "55.00"},
        {"i_skymag", "19.00"},    {"bright_i", "10.0"},     {"magi", "13.0"},
    };
    for (const auto& [name, text] : inputs)
        form.set(name, text);
}

}  // namespace yux3::test
