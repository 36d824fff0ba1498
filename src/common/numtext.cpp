#include "numtext.h"

#include "failure.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace yux3 {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The powers of ten a long double holds exactly: 10^27 = 5^27 * 2^27, and
// 5^27 < 2^64.
constexpr long double kExactPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                             1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// A finite, non-zero value as decimal digits: 0.d0 d1 d2 ... times
// 10^(exponent + 1), i.e. `exponent` is the power of ten of digits[0].
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL};

// expand18 for a value from 1 to below 10^17, the plans' airmasses, skies
// and times, in whole numbers instead of printf, which costs more than
// the rest of a text. The value is a 64-bit mantissa over 2^shift exactly,
// so its first 18 digits are mantissa * 10^(17 - exponent) / 2^shift,
// rounded to nearest with ties to even as printf rounds in the default
// mode; 128 bits hold every product. False outside that range.
bool expand18Whole(long double value, Decimal& d)
{
    const long double magnitude = std::fabs(value);
    if (!(magnitude >= 1.0L && magnitude < 1e17L))
        return false;
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);  // magnitude = fraction * 2^binaryExponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int shift = 64 - binaryExponent;  // 7 to 63
    // magnitude >= 2^(binaryExponent - 1): log10(2) < 0.30103 puts the
    // guess at or one below the power of ten of the first digit.
    int exponent = static_cast<int>((binaryExponent - 1) * 30103L / 100000L);
    Wide product = static_cast<Wide>(mantissa) * kPowersOfTen[17 - exponent];
    if (product >= (static_cast<Wide>(kPowersOfTen[18]) << shift)) {
        ++exponent;
        product = static_cast<Wide>(mantissa) * kPowersOfTen[17 - exponent];
    } else if (product < (static_cast<Wide>(kPowersOfTen[17]) << shift)) {
        // Not for values of this range; a guess too high would say so here.
        --exponent;
        product = static_cast<Wide>(mantissa) * kPowersOfTen[17 - exponent];
    }
    std::uint64_t digits = static_cast<std::uint64_t>(product >> shift);
    const Wide rest = product & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (digits & 1U) != 0))
        ++digits;
    if (digits == kPowersOfTen[18]) {
        digits = kPowersOfTen[17];
        ++exponent;
    }
    d.negative = value < 0;
    d.exponent = exponent;
    d.digits.assign(18, '0');
    for (std::size_t i = 18; i-- > 0; digits /= 10)
        d.digits[i] = static_cast<char>('0' + digits % 10);
    return true;
}

// The value's decimal expansion to 18 significant digits. printf rounds the
// exact binary value correctly; only its digits and exponent are taken, so
// whatever radix character the locale would print does not matter.
Decimal expand18(long double value)
{
    if (Decimal d; expand18Whole(value, d))
        return d;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", value);
    Decimal d;
    const char* p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (isDigit(*p))
            d.digits += *p;
    }
    if (*p != '\0')
        d.exponent = std::atoi(p + 1);
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the next
// digit (the expansion is already cut to 18 digits, so that digit decides).
// An empty digit string afterwards means the value rounded to zero.
void roundTo(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        // 9...9 carried over into a new leading digit.
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
}

void dropTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

bool allZero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

std::string nonFiniteText(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string floatError(std::string_view text)
{
    return "'" + quotedText(text) + "' is not a valid floating point value";
}

std::string intError(std::string_view text)
{
    return "'" + quotedText(text) + "' is not a valid integer value";
}

}  // namespace

std::string quotedText(std::string_view text)
{
    if (text.size() <= kMaxQuotedBytes)
        return std::string(text);
    // Step back over UTF-8 continuation bytes so that the cut never falls
    // inside a character: the box and the terminal still get valid text.
    // A character has at most three continuation bytes; more in a row are
    // stray bytes, and the cut stays where it is.
    const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    std::size_t cut = kMaxQuotedBytes;
    while (cut > kMaxQuotedBytes - 3 && continues(cut))
        --cut;
    if (continues(cut))
        cut = kMaxQuotedBytes;
    return std::string(text.substr(0, cut)) + "...";
}

std::string_view trimmedView(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

std::string trim(std::string_view text)
{
    return std::string(trimmedView(text));
}

bool tryTextToFloat(std::string_view text, long double& value)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (begin == end)
        return false;
    const std::string_view t = text.substr(begin, end - begin);

    std::size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') {
        negative = t[i] == '-';
        ++i;
    }

    // The mantissa goes to strtold as an integer with an adjusted exponent,
    // so no radix character (and hence no locale) is involved.
    std::string mantissa;
    long long fractionDigits = 0;
    bool point = false;
    while (i < t.size() && isDigit(t[i]))
        mantissa += t[i++];
    if (i < t.size() && t[i] == '.') {
        point = true;
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            mantissa += t[i++];
            ++fractionDigits;
        }
    }
    // A field whose mask left only the separator reads as 0; a sign alone
    // or a bare exponent is no number.
    if (mantissa.empty() && !point)
        return false;

    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            exponentNegative = t[i] == '-';
            ++i;
        }
        if (i == t.size() || !isDigit(t[i]))
            return false;
        while (i < t.size() && isDigit(t[i])) {
            // Far beyond any long double exponent: saturate, strtold decides.
            if (exponent < 1000000000LL)
                exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return false;

    if (mantissa.empty() || allZero(mantissa)) {
        value = 0.0L;
        return true;
    }

    // Up to 19 digits are a whole number the 64-bit mantissa holds exactly,
    // and so is every power of ten up to 10^27: one multiplication or
    // division rounds the quotient once, correctly, to what strtold gives.
    // The field texts a plan reads are all of that kind.
    const long long decimalExponent = exponent - fractionDigits;
    if (mantissa.size() <= 19 && decimalExponent >= -27 && decimalExponent <= 27) {
        std::uint64_t whole = 0;
        for (char digit : mantissa)
            whole = whole * 10 + static_cast<std::uint64_t>(digit - '0');
        const long double scale = kExactPowersOfTen[decimalExponent < 0 ? -decimalExponent : decimalExponent];
        const long double magnitude =
            decimalExponent < 0 ? static_cast<long double>(whole) / scale : static_cast<long double>(whole) * scale;
        value = negative ? -magnitude : magnitude;
        return true;
    }

    std::string cleaned;
    if (negative)
        cleaned += '-';
    cleaned += mantissa;
    cleaned += 'e';
    cleaned += std::to_string(exponent - fractionDigits);
    char* stop = nullptr;
    const long double result = std::strtold(cleaned.c_str(), &stop);
    if (stop != cleaned.c_str() + cleaned.size() || std::isinf(result))
        return false;
    value = result;
    return true;
}

long double textToFloat(std::string_view text)
{
    long double value = 0.0L;
    if (!tryTextToFloat(text, value))
        throw Failure(floatError(text));
    return value;
}

std::int32_t textToInt(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool hex = i < n && text[i] == '$';
    if (hex)
        ++i;

    constexpr long long limit = 2147483648LL;  // magnitude of INT32_MIN
    long long magnitude = 0;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const int digit = hex ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0)
            break;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit)
            throw Failure(intError(text));
        anyDigit = true;
    }
    if (!anyDigit || i != n)
        throw Failure(intError(text));
    if (!negative && magnitude == limit)
        throw Failure(intError(text));
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string formatGeneral(long double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0.0L)
        return "0";

    Decimal d = expand18(value);
    roundTo(d, 15);
    dropTrailingZeros(d.digits);

    std::string out = d.negative ? "-" : "";
    const int e = d.exponent;
    const int count = static_cast<int>(d.digits.size());
    if (e >= -4 && e <= 14) {
        if (e < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += d.digits;
        } else {
            for (int k = 0; k <= e; ++k)
                out += k < count ? d.digits[static_cast<std::size_t>(k)] : '0';
            if (count > e + 1) {
                out += '.';
                out += d.digits.substr(static_cast<std::size_t>(e + 1));
            }
        }
    } else {
        out += d.digits[0];
        if (count > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        out += 'E';
        if (e < 0)
            out += '-';
        out += std::to_string(e < 0 ? -e : e);
    }
    return out;
}

namespace {

// formatFixed for a double from 0 to below 10^12 at most four decimals (a
// night's airmasses and sky texts), worked out in whole numbers. The value
// times 10^decimals is exact in a long double (53 bits times at most 5^4);
// unless its fraction lies within 2^-10 of a half, where the 18-digit
// expansion may decide, the 18 digits round to the nearest whole number as
// the value itself does. False where the general way must answer.
bool fixedWhole(long double value, int decimals, std::string& out)
{
    if (!(value >= 0.0L) || decimals > 4 || static_cast<long double>(static_cast<double>(value)) != value)
        return false;
    const long double scaled = value * kExactPowersOfTen[decimals];
    if (!(scaled < 0x1p40L))
        return false;
    const long double nearest = std::rint(scaled);
    if (std::fabs(scaled - nearest) > 0.5L - 0x1p-10L)
        return false;
    auto whole = static_cast<std::uint64_t>(nearest);
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    for (int k = 0; k < decimals; ++k, whole /= 10)
        *--p = static_cast<char>('0' + whole % 10);
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    out.assign(p, end);
    return true;
}

}  // namespace

std::string formatFixed(long double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (decimals < 0)
        decimals = 0;
    if (std::string out; fixedWhole(value, decimals, out))
        return out;

    Decimal d;
    if (value != 0.0L) {
        d = expand18(value);
        roundTo(d, d.exponent + 1 + decimals);
    }
    // A value that rounds to zero shows no sign ("0.0", never "-0.0").
    if (d.digits.empty() || allZero(d.digits)) {
        d.negative = false;
        d.digits.clear();
        d.exponent = 0;
    }

    // Digit of weight 10^k.
    auto digitAt = [&d](int k) -> char {
        const int index = d.exponent - k;
        if (index < 0 || index >= static_cast<int>(d.digits.size()))
            return '0';
        return d.digits[static_cast<std::size_t>(index)];
    };

    std::string out = d.negative ? "-" : "";
    for (int k = d.exponent > 0 ? d.exponent : 0; k >= 0; --k)
        out += digitAt(k);
    if (decimals > 0) {
        out += '.';
        for (int k = -1; k >= -decimals; --k)
            out += digitAt(k);
    }
    return out;
}

// Both round with rint, in the default rounding mode (to nearest, halves to
// even), which nothing in the program changes: floor, trunc and a cast to
// an integer each switch the x87 control word, which costs more than the
// rest of the rounding and a plan rounds dozens of times.
std::int32_t roundToInt(long double value)
{
    if (!std::isfinite(value) || value < -2147483649.0L || value > 2147483648.0L)
        throw Failure(kInvalidOperation);
    // Halves go to the even neighbour.
    const long double result = std::rint(value);
    if (result < -2147483648.0L || result > 2147483647.0L)
        throw Failure(kInvalidOperation);
    // A whole number of this range is exact as a double, whose conversion
    // needs no switch.
    return static_cast<std::int32_t>(static_cast<double>(result));
}

long double wholePart(long double value)
{
    long double nearest = std::rint(value);
    // Rounded away from zero: the whole part is the next one in.
    if (std::fabs(nearest) > std::fabs(value))
        nearest -= std::copysign(1.0L, value);
    // The whole part keeps the value's sign, also when it is zero.
    return std::copysign(nearest, value);
}

}  // namespace yux3
