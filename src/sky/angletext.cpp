/*
 * Turns typed angle texts into numbers without consulting the locale, giving nullopt for anything
 * malformed. decimal and sexagesimal both trim the text, take off one sign and leave the digits to
 * unsignedNumber, applying the sign at the very end. Neither limits the size of the whole angle;
 * that is left to the caller.
 */
#include "angletext.h"

#include <charconv>
#include <cmath>

#include "numtext.h"

namespace yux3::angletext {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Unsigned digits with an optional '.' and decimals, at least one digit.
std::optional<double> unsignedNumber(std::string_view text, bool allowDecimals)
{
    // Accepts "5." and ".5" but not "." or an empty text. Signs, exponents and words such as "inf"
    // stop here, before from_chars could accept them.
    std::size_t digits = 0;
    bool point = false;
    for (char c : text) {
        if (isDigit(c)) {
            ++digits;
        } else if (c == '.' && allowDecimals && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    double value = 0;
    // from_chars reads '.' whatever the locale, and nothing but the digits
    // checked above reaches it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A digit string too large for a double also ends here, as a range error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits off a leading sign; returns true for '-'.
bool takeSign(std::string_view& text)
{
    // Takes one sign at most, so the second one in "+-5" reaches unsignedNumber and is refused.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        const bool negative = text.front() == '-';
        text.remove_prefix(1);
        return negative;
    }
    return false;
}

}  // namespace

std::optional<double> decimal(std::string_view text)
{
    text = trimmedView(text);
    const bool negative = takeSign(text);
    const auto value = unsignedNumber(text, true);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<double> sexagesimal(std::string_view text)
{
    text = trimmedView(text);
    // The sign is kept apart because a first part of "-00" would lose it as a number.
    const bool negative = takeSign(text);
    double parts[3] = {0, 0, 0};
    std::size_t count = 0;
    while (true) {
        // Stops a fourth part before it could be written past the end of parts.
        if (count == 3)
            return std::nullopt;
        const std::size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        const bool last = colon == std::string_view::npos;
        // Counts the digits before any point. It is 0 for an empty part, so "12:" and ":30" are
        // refused.
        const std::size_t whole = part.find('.') == std::string_view::npos ? part.size() : part.find('.');
        const std::size_t maxWhole = count == 0 ? 3 : 2;
        if (whole == 0 || whole > maxWhole)
            return std::nullopt;
        const auto value = unsignedNumber(part, last);
        if (!value)
            return std::nullopt;
        if (count > 0 && *value >= 60)
            return std::nullopt;
        parts[count++] = *value;
        if (last)
            break;
        text.remove_prefix(colon + 1);
    }
    if (count < 2)
        return std::nullopt;
    // "18:36:56.336" gives 18 + 0.6 + 0.01565, about 18.61565.
    const double value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    return negative ? -value : value;
}

bool looksSexagesimal(std::string_view text)
{
    return text.find(':') != std::string_view::npos;
}

}  // namespace yux3::angletext
