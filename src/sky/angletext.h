#pragma once

#include <optional>
#include <string_view>

// Strict readers of the angle texts users type for sites and targets:
// decimal numbers ("-17.8816") and sexagesimal ones ("-17:52:54",
// "18:36:56.336"). Blanks around the text are ignored; nothing else is, so
// "1e3", "0x10", "nan" or "12,5" are not angles.
namespace yux3::angletext {

// [+-]digits[.digits] or [+-].digits.
std::optional<double> decimal(std::string_view text);

// [+-]D:MM[:SS[.s]]: the whole part 1 to 3 digits, minutes and seconds 1 or
// 2 digits below 60, decimals only on the last part. The value is in the
// unit of the first part (degrees or hours); the sign covers the whole
// angle, so "-00:30" is -0.5.
std::optional<double> sexagesimal(std::string_view text);

// True when the text is meant as sexagesimal (it has a colon).
bool looksSexagesimal(std::string_view text);

}  // namespace yux3::angletext
