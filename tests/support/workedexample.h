#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "form.h"

namespace yux3::test {

// The instrument and star field of the worked example (aperture 20 cm,
// maximum exposure 300 s in B, V, Rc and Ic), set as a user would type it.
inline void loadWorkedExample(Form& form)
{
    const std::vector<std::pair<const char*, const char*>> inputs = {
        {"ComboBox1", "20"},  {"focalecm", "200"},    {"pixsize_x", "20."},    {"pixsize_y", "20."},
        {"ComboBox3", "1"},   {"fwhm", "03.00"},      {"gain", "02.00"},       {"ron", "10.00"},
        {"fdark", "00.10"},   {"bias_adu", "1000"},   {"saturation", "65000"}, {"ComboBox2", "1"},
        {"MaskEditb", "300"}, {"maskeditv", "300"},   {"maskeditr", "300"},    {"maskediti", "300"},
        {"kb", "0.265"},      {"b_trasmit", "50.00"}, {"q_b", "40.00"},        {"b_skymag", "21.00"},
        {"bright_b", "12.0"}, {"magb", "15.0"},       {"kv", "0.138"},         {"v_trasmit", "55.00"},
        {"q_v", "45.50"},     {"v_skymag", "20.50"},  {"bright_v", "11.0"},    {"magv", "14.0"},
        {"kr", "0.084"},      {"r_trasmit", "70.00"}, {"q_r", "50.00"},        {"r_skymag", "20.00"},
        {"bright_r", "10.5"}, {"magr", "13.5"},       {"ki", "0.053"},         {"i_trasmit", "80.00"},
        {"q_i", "55.00"},     {"i_skymag", "19.00"},  {"bright_i", "10.0"},    {"magi", "13.0"},
    };
    for (const auto& [name, text] : inputs)
        form.set(name, text);
}

// The same example as files: the samples committed with the program, which
// a user also gets, so that the tests and the walk-through in the README can
// never tell different stories. (yux3_testsupport; the header part above
// needs no library.)

// setting.txt: the instrument above with the star field's magnitudes.
std::string workedSettingsPath();
// The star field's ten magnitudes, as "Save values" writes them.
std::string workedStarFieldPath();

// The bytes of those files; throw std::runtime_error when a file cannot be
// read, since no test of the example means anything without it.
std::string workedSettings();
std::string workedStarField();

// A variant of such a file: text (lines ended by CR LF) with its line `line`
// (counted from 1) replaced by replacement. Throws std::out_of_range when
// text has fewer lines.
std::string replaceLine(const std::string& text, std::size_t line, const std::string& replacement);

}  // namespace yux3::test
