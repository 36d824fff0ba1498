#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace yux3 {

// A site, time or coordinate text that cannot be used. The sky knows the
// value, not where it came from: a setting's refusal says what was needed
// and quotes the text as given ("a date YYYY-MM-DD" for "'2025-13-40'"), and
// whoever read the text names its source with saidOf ("--night needs a
// date YYYY-MM-DD, not '2025-13-40'"). A coordinate's refusal is whole as
// it stands: it names the coordinate ("ra '25:00:00' is out of range ...").
class SkyInputError : public std::runtime_error {
public:
    explicit SkyInputError(const std::string& message) : std::runtime_error(message) {}
    // needs: what the value must be; given: the text as quoted for the user.
    SkyInputError(const std::string& needs, const std::string& given)
        : std::runtime_error("expected " + needs + ", not " + given), m_needs(needs), m_given(given)
    {
    }

    // The message with its source named, or what() itself for a refusal
    // that names its coordinate.
    std::string saidOf(std::string_view source) const
    {
        if (m_needs.empty())
            return what();
        return std::string(source) + " needs " + m_needs + ", not " + m_given;
    }

private:
    std::string m_needs;
    std::string m_given;
};

}  // namespace yux3
