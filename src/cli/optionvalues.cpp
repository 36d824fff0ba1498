/*
 * Turns the word typed after an option into a typed value, or throws UsageError saying what was
 * wanted. Real numbers pass through decimalValue, which has decimalNumber check the spelling
 * before strtold converts it; each reader then adds its own range. Whole numbers go through
 * from_chars instead, and named choices are compared with fixed words, some exactly as typed and
 * some with case folded by lowerCase. The readers keep nothing between calls, so their order is
 * the caller's choice.
 */
#include "optionvalues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace yux3 {

namespace {

// Only text is folded, so end must be given in lower case.
bool endsWithNoCase(const std::string& text, std::string_view end)
{
    // The length test must come first: with a shorter text, the start of the comparison would lie
    // before its first character.
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

// Digits with at most one decimal point, then an optional exponent: the
// way a number is written in a script. strtold alone would also take hex
// ("0x1p10"), "nan", "inf" and leading blanks.
bool decimalNumber(std::string_view text)
{
    // "1.5e-3" counts two digits, stops at the 'e', steps over the sign and one exponent digit,
    // and ends at 6, the word's length. A leading sign stops the first loop at once with no
    // digits, so "-5" and "+5" are both refused.
    std::size_t at = 0, digits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    // Refuses "." and ".e5", while "5." and ".5" pass.
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        const std::size_t exponent = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        // "1e" and "1e+" end here; strtold would read the 1 and leave the rest.
        if (at == exponent)
            return false;
    }
    return at == text.size();
}

// The value of a decimal number that is the whole word, or nothing when it
// is none or lies beyond what a long double holds.
std::optional<long double> decimalValue(const std::string& value)
{
    if (!decimalNumber(value))
        return std::nullopt;
    // strtold sets errno on a range error but never clears it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    const long double number = std::strtold(value.c_str(), nullptr);
    if (errno != 0 || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// For the bounds quoted in messages: %g drops trailing zeros, so 3600.0 reads "3600".
std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

// Case counts here: "CSV" is unknown.
Format formatValue(const std::string& value)
{
    if (value == "text")
        return Format::Text;
    if (value == "csv")
        return Format::Csv;
    if (value == "json")
        return Format::Json;
    if (value == "fields")
        return Format::Fields;
    if (value == "ecsv")
        return Format::Ecsv;
    throw UsageError{"unknown format '" + value + "'"};
}

Star starValue(const std::string& value)
{
    if (value != "bright" && value != "faint")
        throw UsageError{"unknown star '" + value + "'"};
    return value == "bright" ? Star::Brighter : Star::Fainter;
}

// Looks at the ending alone and returns the name as typed, case included.
std::string plotFileValue(std::string_view option, const std::string& value)
{
    if (!endsWithNoCase(value, ".svg") && !endsWithNoCase(value, ".png"))
        throw UsageError{std::string(option) + " needs a file name ending in .svg or .png, not '" + value + "'"};
    return value;
}

long double positiveNumber(std::string_view option, const std::string& value)
{
    const std::optional<long double> number = decimalValue(value);
    if (!number || *number <= 0)
        throw UsageError{std::string(option) + " needs a positive number, not '" + value + "'"};
    return *number;
}

double numberWithin(std::string_view option, const std::string& value, double low, double high, std::string_view unit)
{
    const std::optional<long double> number = decimalValue(value);
    // Both bounds are accepted. The comparison is made in long double, before rounding; as the
    // bounds are themselves doubles, the rounded result cannot land outside them.
    if (!number || !(*number >= low && *number <= high))
        throw UsageError{std::string(option) + " needs " + std::string(unit) + " from " + numberText(low) + " to " +
                         numberText(high) + ", not '" + value + "'"};
    return static_cast<double>(*number);
}

long wholeNumberWithin(std::string_view option, const std::string& value, long low, long high)
{
    long number = 0;
    // from_chars stops at the first character it cannot use, so "2.5" reads 2 and is refused
    // because end falls short of the word's end. A number too large for long comes back as an
    // error.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() || number < low || number > high)
        throw UsageError{std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + value + "'"};
    return number;
}

std::vector<Band> bandOrderValue(std::string_view option, const std::string& value)
{
    std::vector<Band> order;
    std::size_t from = 0;
    for (;;) {
        // Without a further comma find returns npos; min turns it into the word's length, which
        // marks the last label.
        const std::size_t comma = std::min(value.find(',', from), value.size());
        // "B," leaves an empty label after its comma, which matches no band and is refused.
        const std::string label = lowerCase(std::string_view(value).substr(from, comma - from));
        const auto band = std::ranges::find_if(kComputedBands, [&](Band b) {
            const std::string known = lowerCase(bandLabel(b));
            // "r" matches "rc" by its first letter, which works while no two computed bands begin
            // alike.
            return label == known || label == known.substr(0, 1);
        });
        if (band == kComputedBands.end())
            throw UsageError{std::string(option) + " needs bands from B, V, Rc and Ic separated by commas, not '" +
                             value + "'"};
        // Bands are compared, not spellings, so "R,Rc" counts as a repeat.
        if (std::ranges::find(order, *band) != order.end())
            throw UsageError{std::string(option) + " names " + std::string(bandLabel(*band)) + " twice"};
        order.push_back(*band);
        if (comma == value.size())
            return order;
        from = comma + 1;
    }
}

namespace {

// One of a few words, in any case; the refusal lists them in this order.
template <typename T>
T wordValue(std::string_view option, const std::string& value,
            std::initializer_list<std::pair<std::string_view, T>> words)
{
    // Only the typed word is folded, so the names in words must be lower case.
    const std::string word = lowerCase(value);
    std::string listed;
    for (const auto& [name, meaning] : words) {
        if (word == name)
            return meaning;
        // Grows as names fail to match, so it is complete by the time the throw is reached:
        // "optimal or greedy".
        listed += (listed.empty() ? "" : " or ") + std::string(name);
    }
    throw UsageError{std::string(option) + " needs " + listed + ", not '" + value + "'"};
}

}  // namespace

ScheduleRule ruleValue(std::string_view option, const std::string& value)
{
    // The type is spelled out because it cannot be deduced from nested braces.
    return wordValue<ScheduleRule>(option, value,
                                   {{"optimal", ScheduleRule::Optimal}, {"greedy", ScheduleRule::Greedy}});
}

ScheduleVisits visitsValue(std::string_view option, const std::string& value)
{
    return wordValue<ScheduleVisits>(option, value,
                                     {{"band", ScheduleVisits::Band}, {"target", ScheduleVisits::Target}});
}

}  // namespace yux3
