#pragma once

#include <stdexcept>
#include <string>

namespace yux3 {

// A failure that ends the running command. Its text is exactly what the
// program reports, before the full-stop rule of the error box is applied.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& text) : std::runtime_error(text) {}
    std::string text() const { return what(); }
};

inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kOverflow = "Floating point overflow";

// The text an error box shows: a full stop is appended when the last
// character sorts after '.' (so "File not found" gets one, "...)" does not).
std::string shownErrorText(const std::string& text);

}  // namespace yux3
