#pragma once

#include <istream>
#include <optional>
#include <string>

// What a run reads besides the target lists: standard input and the
// settings (loadRunSettings, declared with the run).
namespace yux3 {

// Standard input: a star field's bytes read once, as far as its ten lines
// can reach, so that "-" given twice reads the same bytes and an endless
// input ends at the line cap; a target list streams from it.
class StandardInput {
public:
    explicit StandardInput(std::istream& in) : m_in(in) {}

    const std::string& starField();

    std::istream& stream() { return m_in; }

private:
    std::istream& m_in;
    std::optional<std::string> m_starField;
};

}  // namespace yux3
