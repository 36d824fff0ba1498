// The number conversions and formats. The input is used twice: as a field
// text for both conversions, and (from ten bytes on) as a long double built
// from a 64-bit mantissa, a binary exponent and a sign, for the formats and
// the rounding. A text that converts also has its value formatted.
//
// Properties:
// - the number conversion accepts exactly the texts of its grammar (blanks
//   at both ends, optional sign, digits with an optional '.', optional
//   exponent; a bare '.' is 0) whose value is finite, and then gives the
//   correctly rounded value; tryTextToFloat agrees with textToFloat;
// - the integer conversion accepts exactly leading blanks, an optional sign
//   and decimal or '$'-hex digits in the 32-bit signed range;
// - a refused text fails with "'<text>' is not a valid floating point value"
//   ("... integer value"), where a text over 256 bytes may be quoted as its
//   first 256 bytes followed by "...";
// - the general form has at most 15 significant digits, plain notation for
//   decimal exponents -4..14 and scientific otherwise, and converts back
//   within a relative 1e-14;
// - the fixed forms "0.0" and "0.00" have exactly that many decimals, show
//   no sign on a zero and convert back within half their last place (the
//   one exception: a value so close to the largest long double that its
//   18-digit rounding lies beyond it);
// - rounding to an integer halves to even and refuses what does not fit in
//   32 bits with "Invalid floating point operation".

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "failure.h"
#include "numtext.h"
#include "support.h"

namespace {

using namespace yux3;
using namespace yux3::fuzz;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The number grammar, read off the documented rules. On success `body` is
// the text without its surrounding blanks and `zero` tells whether the
// mantissa has no non-zero digit.
bool floatGrammar(std::string_view text, std::string& body, bool& zero)
{
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return false;
    std::size_t end = text.find_last_not_of(' ') + 1;
    const std::string_view t = text.substr(begin, end - begin);
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-')
        ++i;
    std::size_t digits = 0;
    zero = true;
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits)
        zero &= t[i] == '0';
    bool point = false;
    if (i < t.size() && t[i] == '.') {
        point = true;
        for (++i; i < t.size() && isDigit(t[i]); ++i, ++digits)
            zero &= t[i] == '0';
    }
    if (digits == 0 && !point)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (i == t.size() || !isDigit(t[i]))
            return false;
        while (i < t.size() && isDigit(t[i]))
            ++i;
    }
    if (i != t.size())
        return false;
    body = std::string(t);
    return true;
}

// The integer grammar and value; false when refused.
bool integerReference(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const bool hex = i < text.size() && text[i] == '$';
    if (hex)
        ++i;
    if (i == text.size())
        return false;
    // Leading zeros never matter; more than 32 bits of digits never fit.
    unsigned long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (hex ? !isHexDigit(text[i]) : !isDigit(text[i]))
            return false;
        const char c = text[i];
        const unsigned digit =
            isDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > 0x80000000ULL)
            magnitude = 0x80000001ULL;  // stays out of range whatever follows
    }
    if (magnitude > (negative ? 0x80000000ULL : 0x7fffffffULL))
        return false;
    value =
        static_cast<std::int32_t>(negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude));
    return true;
}

void checkFloatConversion(std::string_view text)
{
    std::string body;
    bool zero = false;
    const bool grammatical = floatGrammar(text, body, zero);

    long double tried = 0;
    const bool accepted = tryTextToFloat(text, tried);

    long double converted = 0;
    std::string failure;
    bool failed = false;
    try {
        converted = textToFloat(text);
    } catch (const Failure& f) {
        failed = true;
        failure = f.text();
    }
    YUX3_REQUIRE(failed != accepted, "tryTextToFloat and textToFloat disagree on " + shown(text));
    if (failed)
        YUX3_REQUIRE(quotes(failure, text, kNotFloat),
                     "textToFloat(" + shown(text) + ") failed with " + shown(failure));
    else
        YUX3_REQUIRE(std::memcmp(&converted, &tried, 10) == 0 || converted == tried,
                     "tryTextToFloat and textToFloat give different values for " + shown(text));

    if (!grammatical) {
        YUX3_REQUIRE(!accepted, shown(text) + " is no number, yet it converts");
        return;
    }
    if (zero) {
        YUX3_REQUIRE(accepted && tried == 0.0L, shown(text) + " has no non-zero digit, yet does not convert to 0");
        return;
    }
    // glibc rounds correctly and the C locale's radix is '.': strtold on the
    // same text is the reference value.
    const long double reference = std::strtold(body.c_str(), nullptr);
    if (std::isinf(reference)) {
        YUX3_REQUIRE(!accepted, shown(text) + " is beyond the long double range, yet converts");
        return;
    }
    YUX3_REQUIRE(accepted, shown(text) + " is a number in range, yet does not convert");
    YUX3_REQUIRE(tried == reference, shown(text) + " does not convert to its correctly rounded value");
}

void checkIntegerConversion(std::string_view text)
{
    std::int32_t expected = 0;
    const bool valid = integerReference(text, expected);
    try {
        const std::int32_t value = textToInt(text);
        YUX3_REQUIRE(valid, shown(text) + " is no 32-bit integer, yet converts to " + std::to_string(value));
        YUX3_REQUIRE(value == expected,
                     shown(text) + " converts to " + std::to_string(value) + " instead of " + std::to_string(expected));
    } catch (const Failure& f) {
        YUX3_REQUIRE(!valid, shown(text) + " is an integer, yet fails with " + shown(f.text()));
        YUX3_REQUIRE(quotes(f.text(), text, kNotInteger),
                     "textToInt(" + shown(text) + ") failed with " + shown(f.text()));
    }
}

std::string describe(long double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    return buffer;
}

long double convertBack(const std::string& text, const std::string& what)
{
    long double value = 0;
    YUX3_REQUIRE(tryTextToFloat(text, value), what + " " + shown(text) + " does not convert back");
    return value;
}

void checkGeneral(long double value)
{
    const std::string text = formatGeneral(value);
    const auto what = [&] { return "formatGeneral(" + describe(value) + ")"; };
    if (std::isnan(value)) {
        YUX3_REQUIRE(text == "NAN", what() + " gives " + shown(text));
        return;
    }
    if (std::isinf(value)) {
        YUX3_REQUIRE(text == (value < 0 ? "-INF" : "INF"), what() + " gives " + shown(text));
        return;
    }
    if (value == 0) {
        YUX3_REQUIRE(text == "0", what() + " gives " + shown(text));
        return;
    }

    // Shape: -?digits[.digits][E-?digits], no trailing zero in a fraction.
    std::size_t i = 0;
    YUX3_REQUIRE((text[0] == '-') == (value < 0), what() + " has the wrong sign: " + shown(text));
    if (text[0] == '-')
        ++i;
    const std::size_t mantissaBegin = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::size_t integerDigits = i - mantissaBegin;
    YUX3_REQUIRE(integerDigits > 0, what() + " has no integer digit: " + shown(text));
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++fractionDigits;
        }
        YUX3_REQUIRE(fractionDigits > 0 && text[i - 1] != '0', what() + " has a bad fraction: " + shown(text));
    }
    const std::string mantissa = text.substr(mantissaBegin, i - mantissaBegin);
    const bool scientific = i < text.size();
    if (scientific) {
        YUX3_REQUIRE(text[i] == 'E', what() + " has no 'E' before its exponent: " + shown(text));
        ++i;
        if (i < text.size() && text[i] == '-')
            ++i;
        const std::size_t exponentBegin = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        YUX3_REQUIRE(i == text.size() && i > exponentBegin && text[exponentBegin] != '0',
                     what() + " has a bad exponent: " + shown(text));
        const int exponent = std::atoi(text.c_str() + exponentBegin - (text[exponentBegin - 1] == '-'));
        YUX3_REQUIRE(integerDigits == 1 && mantissa[0] != '0', what() + " is not normalised: " + shown(text));
        YUX3_REQUIRE(exponent < -4 || exponent > 14, what() + " should be plain: " + shown(text));
    } else {
        YUX3_REQUIRE(integerDigits <= 15, what() + " should be scientific: " + shown(text));
        if (mantissa[0] == '0') {
            YUX3_REQUIRE(integerDigits == 1, what() + " has a leading zero: " + shown(text));
            const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
            YUX3_REQUIRE(firstSignificant != std::string::npos && firstSignificant - 2 <= 3,
                         what() + " should be scientific: " + shown(text));
        }
    }
    std::string significant;
    for (char c : mantissa)
        if (isDigit(c))
            significant += c;
    significant.erase(0, significant.find_first_not_of('0'));
    YUX3_REQUIRE(significant.size() <= 15, what() + " has more than 15 significant digits: " + shown(text));

    const long double back = convertBack(text, what());
    // Below the normal range the long double itself has fewer digits than
    // the text: one step of the smallest subnormal is the honest tolerance.
    const long double tolerance = 1e-14L * std::fabs(value) + (std::fabs(value) < LDBL_MIN ? LDBL_TRUE_MIN : 0);
    YUX3_REQUIRE(std::fabs(back - value) <= tolerance,
                 what() + " = " + shown(text) + " converts back to " + describe(back));
}

void checkFixed(long double value, int decimals)
{
    const std::string text = formatFixed(value, decimals);
    const auto what = [&] { return "formatFixed(" + describe(value) + ", " + std::to_string(decimals) + ")"; };
    if (!std::isfinite(value)) {
        YUX3_REQUIRE(text == (std::isnan(value) ? "NAN"
                              : value < 0       ? "-INF"
                                                : "INF"),
                     what() + " gives " + shown(text));
        return;
    }
    const std::size_t point = text.find('.');
    YUX3_REQUIRE(point != std::string::npos && text.size() - point - 1 == static_cast<std::size_t>(decimals),
                 what() + " does not have " + std::to_string(decimals) + " decimals: " + shown(text));
    const std::size_t first = text[0] == '-' ? 1 : 0;
    YUX3_REQUIRE(point > first, what() + " has no integer digit: " + shown(text));
    for (std::size_t i = first; i < text.size(); ++i)
        YUX3_REQUIRE(i == point || isDigit(text[i]), what() + " has a stray character: " + shown(text));
    YUX3_REQUIRE(point == first + 1 || text[first] != '0', what() + " has a leading zero: " + shown(text));
    if (text[0] == '-')
        YUX3_REQUIRE(text.find_first_of("123456789") != std::string::npos,
                     what() + " shows a signed zero: " + shown(text));

    long double back = 0;
    if (!tryTextToFloat(text, back)) {
        // The 18-digit rounding of the very largest values lies beyond the
        // long double range; that text is shown but can never be read.
        YUX3_REQUIRE(std::fabs(value) > LDBL_MAX * (1 - 1e-18L), what() + " " + shown(text) + " does not convert back");
        return;
    }
    const long double halfPlace = decimals == 1 ? 0.05L : 0.005L;
    const long double tolerance = halfPlace * (1 + 1e-12L) + 1e-17L * std::fabs(value);
    YUX3_REQUIRE(std::fabs(back - value) <= tolerance,
                 what() + " = " + shown(text) + " converts back to " + describe(back));
}

void checkRounding(long double value)
{
    const long double nearest = std::rint(value);  // halves to even in the default mode
    const bool fits = std::isfinite(value) && nearest >= -2147483648.0L && nearest <= 2147483647.0L;
    try {
        const std::int32_t rounded = roundToInt(value);
        YUX3_REQUIRE(fits && rounded == nearest,
                     "roundToInt(" + describe(value) + ") gives " + std::to_string(rounded));
    } catch (const Failure& f) {
        YUX3_REQUIRE(!fits, "roundToInt(" + describe(value) + ") fails with " + shown(f.text()));
        YUX3_REQUIRE(f.text() == kInvalidOperation,
                     "roundToInt(" + describe(value) + ") fails with " + shown(f.text()));
    }
}

void checkValue(long double value)
{
    checkGeneral(value);
    checkFixed(value, 1);
    checkFixed(value, 2);
    checkRounding(value);
    YUX3_REQUIRE(wholePart(value) == std::trunc(value) || std::isnan(value),
                 "wholePart(" + describe(value) + ") is not the truncation");
}

// Every finite long double with a normal encoding, and the infinities, from
// ten bytes (a 64-bit mantissa and a binary exponent) and a sign byte.
long double valueFrom(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, data, sizeof mantissa);
    const unsigned raw = data[8] | (static_cast<unsigned>(data[9]) << 8);
    const int exponent = static_cast<int>(raw % (16384 + 16509 + 64)) - 16509;
    const long double magnitude = std::ldexp(static_cast<long double>(mantissa), exponent);
    return size > 10 && (data[10] & 1) ? -magnitude : magnitude;
}

void run(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkFloatConversion(text);
    checkIntegerConversion(text);
    long double parsed = 0;
    if (tryTextToFloat(text, parsed))
        checkValue(parsed);
    if (size >= 10)
        checkValue(valueFrom(data, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return guarded([&] { run(data, size); });
}
