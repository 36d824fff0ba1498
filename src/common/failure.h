#pragma once

#include <stdexcept>
#include <string>

namespace yux3 {

// A failure that ends the running command. Its text is exactly what the
// program reports, before the full-stop rule of the error box is applied.
// The text is kept as a string of its own: what() stops at the first NUL,
// and a quoted field text may hold one.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& text) : std::runtime_error(text), m_text(text) {}
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// Reported when a command runs out of memory; the command ends like any
// other failed command instead of taking the program down.
inline constexpr const char* kOutOfMemory = "Out of memory";

inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kOverflow = "Floating point overflow";

// The text an error box shows: a full stop is appended when the last
// character sorts after '.' (so "File not found" gets one, "...)" does not).
std::string shownErrorText(const std::string& text);

}  // namespace yux3
