#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text <-> number rules shared by every command. The decimal separator is
// always '.', whatever the locale says; nothing here consults the locale.
namespace yux3 {

// A message quotes at most this many bytes of a text: a field text can be
// as long as a line of a settings file, and a box that quotes megabytes
// takes minutes to lay out and tells the user nothing more.
inline constexpr std::size_t kMaxQuotedBytes = 256;

// text as a message quotes it: whole up to kMaxQuotedBytes, otherwise its
// beginning (cut between characters) followed by "...".
std::string quotedText(std::string_view text);

// Removes every character of code 32 or less from both ends.
std::string trim(std::string_view text);
// The same, as a view into text, for a caller that only compares or copies
// the result once.
std::string_view trimmedView(std::string_view text);

// Number conversion of a field text. Blanks (code 32 only) at both ends are
// ignored; then optional sign, digits with an optional '.', optional
// exponent. A text that is only the separator is 0. Fails with
// "'<text>' is not a valid floating point value", <text> being the whole
// text (quotedText for a very long one).
long double textToFloat(std::string_view text);
bool tryTextToFloat(std::string_view text, long double& value);

// Integer conversion: leading blanks, optional sign, decimal digits or '$'
// and hex digits, nothing after; 32-bit signed range. Fails with
// "'<text>' is not a valid integer value".
std::int32_t textToInt(std::string_view text);

// General form with 15 significant digits (halves away from zero), plain
// notation for decimal exponents -4..14, otherwise scientific ("1E-5").
std::string formatGeneral(long double value);

// Fixed patterns "0.0" (decimals = 1) and "0.00" (decimals = 2): the value's
// decimal expansion to 18 significant digits, rounded half away from zero.
std::string formatFixed(long double value, int decimals);

// Nearest whole number, halves to even; outside the 32-bit signed range it
// fails with "Invalid floating point operation".
std::int32_t roundToInt(long double value);

// Truncation toward zero (the "whole part" of a value).
long double wholePart(long double value);

}  // namespace yux3
