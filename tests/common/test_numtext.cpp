#include "failure.h"
#include "numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>

namespace {

using yux3::Failure;

// Seconds to minutes, as the compute run does it.
constexpr long double kPerMinute = 0.016666666666666666667L;

// ---------------------------------------------------------------- trim

struct TrimCase {
    std::string text;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const TrimCase& c)
{
    return os << "trim('" << c.text << "')";
}

class NumTextTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(NumTextTrim, RemovesCodesUpTo32AtBothEnds)
{
    EXPECT_EQ(yux3::trim(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumTextTrim,
    ::testing::Values(TrimCase{"  20.  ", "20."}, TrimCase{"\t\r\n 5 \x01\x1f", "5"},
                      TrimCase{" a b ", "a b"},                                          // inner blanks stay
                      TrimCase{"", ""}, TrimCase{" \t ", ""}, TrimCase{"\x7f", "\x7f"},  // DEL is above 32
                      TrimCase{"\xe9x\xe9", "\xe9x\xe9"}));  // bytes above 127 are not control characters

// ---------------------------------------------------------------- text to float

struct FloatCase {
    std::string text;
    long double expected;
};

std::ostream& operator<<(std::ostream& os, const FloatCase& c)
{
    return os << "'" << c.text << "'";
}

class NumTextFloatValid : public ::testing::TestWithParam<FloatCase> {};

TEST_P(NumTextFloatValid, Converts)
{
    long double value = -1.0L;
    ASSERT_TRUE(yux3::tryTextToFloat(GetParam().text, value));
    EXPECT_EQ(value, GetParam().expected);
    EXPECT_EQ(yux3::textToFloat(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextFloatValid,
                         ::testing::Values(FloatCase{"20.  ", 20.0L}, FloatCase{"9999 ", 9999.0L},
                                           FloatCase{" 2.50", 2.5L}, FloatCase{"5.", 5.0L}, FloatCase{"1e3", 1000.0L},
                                           FloatCase{"  .  ", 0.0L}, FloatCase{".", 0.0L}, FloatCase{"-.", 0.0L},
                                           FloatCase{"-1.5", -1.5L}, FloatCase{"+7", 7.0L}, FloatCase{"-.5", -0.5L},
                                           FloatCase{".5E+1", 5.0L}, FloatCase{"000123", 123.0L},
                                           FloatCase{"1.5E-3", 1.5e-3L}, FloatCase{"12.5e-0", 12.5L},
                                           // Rounded once, in extended precision, not via double.
                                           FloatCase{"0.016666666666666666667", kPerMinute}, FloatCase{"0.1", 0.1L},
                                           FloatCase{"1e4932", 1e4932L},
                                           FloatCase{"1e-5000", 0.0L}));  // underflow is no error

class NumTextFloatInvalid : public ::testing::TestWithParam<std::string> {};

TEST_P(NumTextFloatInvalid, FailsWithTheWholeText)
{
    const std::string& text = GetParam();
    long double value = 0.0L;
    EXPECT_FALSE(yux3::tryTextToFloat(text, value));
    try {
        yux3::textToFloat(text);
        FAIL() << "no failure for '" << text << "'";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), "'" + text + "' is not a valid floating point value");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextFloatInvalid,
                         ::testing::Values("", "   ", "+", " - ", "2 .50", "0,5", "\t5", "5\t", "- 1", "1 e3", "1e",
                                           "1e+", "e5", "1.2.3", "--1", "abc", "12a", "1e5000", "-1e5000",
                                           // A NUL inside the text is quoted with every byte around it.
                                           std::string("2\0"
                                                       "0",
                                                       3)));

// ---------------------------------------------------------------- text to integer

struct IntCase {
    std::string text;
    std::int32_t expected;
};

std::ostream& operator<<(std::ostream& os, const IntCase& c)
{
    return os << "'" << c.text << "'";
}

class NumTextIntValid : public ::testing::TestWithParam<IntCase> {};

TEST_P(NumTextIntValid, Converts)
{
    EXPECT_EQ(yux3::textToInt(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextIntValid,
                         ::testing::Values(IntCase{" 25", 25}, IntCase{"20", 20}, IntCase{"-7", -7}, IntCase{"+007", 7},
                                           IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"$1F", 31}, IntCase{"$ff", 255}, IntCase{"-$10", -16},
                                           IntCase{"$7FFFFFFF", 2147483647}));

class NumTextIntInvalid : public ::testing::TestWithParam<std::string> {};

TEST_P(NumTextIntInvalid, FailsWithTheWholeText)
{
    const std::string& text = GetParam();
    try {
        yux3::textToInt(text);
        FAIL() << "no failure for '" << text << "'";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextIntInvalid,
                         ::testing::Values("25 ", "20.5", "", " ", "-", "$", "$g", "\t5", "1e3", "2 5", "2147483648",
                                           "-2147483649", "$80000000", "99999999999999999999",
                                           std::string("2\0"
                                                       "5",
                                                       3)));

// ---------------------------------------------------------------- quoting

struct QuoteCase {
    std::string name;
    std::string text;
    std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumTextQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(NumTextQuote, QuotesAtMostTheCap)
{
    const QuoteCase& c = GetParam();
    EXPECT_EQ(yux3::quotedText(c.text), c.quoted);
    try {
        yux3::textToFloat(c.text);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), "'" + c.quoted + "' is not a valid floating point value");
    }
}

const std::string kAtCap = std::string(255, 'x') + "y";
// 255 bytes, then a two-byte character across the cap: it goes whole.
const std::string kCharAcrossCap = std::string(255, 'x') + "\xc3\xa9" + "z";

INSTANTIATE_TEST_SUITE_P(Cases, NumTextQuote,
                         ::testing::Values(QuoteCase{"short", "abc", "abc"}, QuoteCase{"atCap", kAtCap, kAtCap},
                                           QuoteCase{"overCap", kAtCap + "z", kAtCap + "..."},
                                           QuoteCase{"megabyte", std::string(1 << 20, '7') + "x",
                                                     std::string(256, '7') + "..."},
                                           QuoteCase{"charAcrossCap", kCharAcrossCap, std::string(255, 'x') + "..."},
                                           // Stray continuation bytes are cut like any byte.
                                           QuoteCase{"strayContinuationBytes", "x" + std::string(300, '\x80'),
                                                     "x" + std::string(255, '\x80') + "..."}),
                         [](const ::testing::TestParamInfo<QuoteCase>& testInfo) { return testInfo.param.name; });

// ---------------------------------------------------------------- general format

struct GeneralCase {
    long double value;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const GeneralCase& c)
{
    return os << c.expected;
}

class NumTextGeneral : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(NumTextGeneral, Formats)
{
    EXPECT_EQ(yux3::formatGeneral(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumTextGeneral,
    ::testing::Values(GeneralCase{0.0L, "0"}, GeneralCase{-0.0L, "0"}, GeneralCase{4240.0L, "4240"},
                      GeneralCase{-298.0L, "-298"}, GeneralCase{2147483647.0L, "2147483647"}, GeneralCase{0.5L, "0.5"},
                      GeneralCase{1234.5L, "1234.5"}, GeneralCase{0.1, "0.1"},  // the double's tail is cut at 15 digits
                      GeneralCase{1.0L / 3.0L, "0.333333333333333"}, GeneralCase{-2.0L / 3.0L, "-0.666666666666667"},
                      GeneralCase{0.0001L, "0.0001"}, GeneralCase{0.00012345L, "0.00012345"},
                      GeneralCase{1e-5L, "1E-5"}, GeneralCase{-2.5e-7L, "-2.5E-7"}, GeneralCase{1.5e20L, "1.5E20"},
                      GeneralCase{123456789012345.0L, "123456789012345"}, GeneralCase{1e15L, "1E15"},
                      GeneralCase{1234567890123456.0L, "1.23456789012346E15"},
                      GeneralCase{999999999999999.5L, "1E15"},  // the carry moves it out of plain notation
                      GeneralCase{9.9999999999999995e-5L, "0.0001"}, GeneralCase{1e-300L, "1E-300"},
                      GeneralCase{std::numeric_limits<long double>::infinity(), "INF"}));

// ---------------------------------------------------------------- fixed formats

struct FixedCase {
    long double value;
    int decimals;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const FixedCase& c)
{
    return os << c.expected;
}

class NumTextFixed : public ::testing::TestWithParam<FixedCase> {};

TEST_P(NumTextFixed, Formats)
{
    EXPECT_EQ(yux3::formatFixed(GetParam().value, GetParam().decimals), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Minutes, NumTextFixed,
                         ::testing::Values(
                             // A band's minutes come from the extended product ...
                             FixedCase{4239.0L * kPerMinute, 2, "70.65"}, FixedCase{4240.0L * kPerMinute, 2, "70.67"},
                             FixedCase{1596.0L * kPerMinute, 2, "26.60"}, FixedCase{938.0L * kPerMinute, 2, "15.63"},
                             FixedCase{1100.0L * kPerMinute, 2, "18.33"}, FixedCase{-298.0L * kPerMinute, 2, "-4.97"},
                             // ... the total minutes from the double it was stored in.
                             FixedCase{static_cast<double>(4239.0L * kPerMinute), 1, "70.7"},
                             FixedCase{static_cast<double>(7874.0L * kPerMinute), 1, "131.2"},
                             FixedCase{static_cast<double>(15.0L * kPerMinute), 1, "0.3"},
                             FixedCase{static_cast<double>(9.0L * kPerMinute), 1, "0.1"}, FixedCase{0.0L, 1, "0.0"},
                             FixedCase{0.0L, 2, "0.00"}));

INSTANTIATE_TEST_SUITE_P(FocalRatio, NumTextFixed,
                         ::testing::Values(FixedCase{200.0L / 20.0L, 1, "10.0"}, FixedCase{200.0L / 25.0L, 1, "8.0"},
                                           FixedCase{200.0L / 30.0L, 1, "6.7"}, FixedCase{200.0L / 35.0L, 1, "5.7"},
                                           FixedCase{200.0L / 40.0L, 1, "5.0"}, FixedCase{200.0L / 50.0L, 1, "4.0"}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, NumTextFixed,
    ::testing::Values(FixedCase{0.25L, 1, "0.3"}, FixedCase{-0.25L, 1, "-0.3"},  // halves away from zero
                      FixedCase{0.05, 1, "0.1"}, FixedCase{9.95, 1, "9.9"},      // the double 9.95 lies below the half
                      FixedCase{-1.005, 2, "-1.00"}, FixedCase{0.005, 2, "0.01"},
                      // Cut to 18 digits first, so a value a hair below the half still goes up.
                      FixedCase{0.1499999999999999999L, 1, "0.2"}, FixedCase{99.96L, 1, "100.0"},
                      FixedCase{123456789.125L, 2, "123456789.13"}, FixedCase{-0.04L, 1, "0.0"},  // no "-0.0"
                      FixedCase{-0.0L, 2, "0.00"}, FixedCase{-0.05L, 1, "-0.1"}, FixedCase{1e-30L, 2, "0.00"},
                      FixedCase{1e20L, 1, "100000000000000000000.0"}));

// ---------------------------------------------------------------- reading numbers

// Texts of every length of digits, with and without a point and an
// exponent: each reads as strtold reads it, correctly rounded, also where
// the whole number or the power of ten no longer fits the mantissa.
TEST(NumTextRead, IsStrtoldsReadingOverRandomTexts)
{
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> digitCount(1, 24);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<int> shape(0, 3);
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        if (shape(random) == 0)
            text += '-';
        const int digits = digitCount(random);
        const int point = shape(random) == 0 ? -1 : std::uniform_int_distribution<int>(0, digits)(random);
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        if (shape(random) == 0)
            text += "e" + std::to_string(exponent(random));
        long double read = 0;
        ASSERT_TRUE(yux3::tryTextToFloat(text, read)) << text;
        EXPECT_EQ(read, std::strtold(text.c_str(), nullptr)) << text;
    }
}

// ---------------------------------------------------------------- 18 digits

// value with 20 decimals from printf's 18 significant digits of it, which
// the fixed form shows in full when asked for that many decimals.
std::string printfFixed20(long double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", value);
    std::string digits;
    const char* p = buffer;
    const bool negative = *p == '-';
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    std::string out = negative ? "-" : "";
    for (int k = exponent > 0 ? exponent : 0; k >= -20; --k) {
        const int index = exponent - k;
        out += index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
        if (k == 0)
            out += '.';
    }
    return out;
}

class NumTextDigits : public ::testing::TestWithParam<long double> {};

// The digits every fixed and general text starts from are printf's: at
// exact halves between two 18-digit numbers (to the even one), just below
// and at powers of ten, where rounding carries into a new digit, and at the
// ends of the range worked out in whole numbers.
TEST_P(NumTextDigits, ArePrintfs)
{
    EXPECT_EQ(yux3::formatFixed(GetParam(), 20), printfFixed20(GetParam()));
    EXPECT_EQ(yux3::formatFixed(-GetParam(), 20), printfFixed20(-GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextDigits,
                         ::testing::Values(1.0L, 1.5L, 2.0L, 10.0L, 1.0L + 0x1p-18L, 1.0L + 0x1p-19L, 3.0L + 0x1p-18L,
                                           100.0L + 0x1p-12L, 1e16L + 0.5L, 1e16L + 1.5L, 99999999999999999.5L,
                                           99999999999999999.0L, 1e17L, 1e17L - 0.25L, 999999.9999999999999L,
                                           0.999999999999999999L, 0.5L, std::nextafter(10.0L, 0.0L),
                                           std::nextafter(1e5L, 0.0L), std::nextafter(1.0L, 2.0L), 1.87, 20.55, 9.8,
                                           0.1, 1e300L, std::numeric_limits<long double>::max()));

// Over random values of every size, and doubles as the plans' texts take
// them: printf's digits, bit for bit.
TEST(NumTextDigits, ArePrintfsOverRandomValues)
{
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> exponent(-2, 18);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 100000; ++i) {
        long double value = std::pow(10.0L, static_cast<long double>(exponent(random)));
        // Every bit of the mantissa at random, or a double's.
        const int shift = std::ilogb(value) - 63;
        if (i % 2 == 0)
            value = std::ldexp(static_cast<long double>(bits(random) | (1ULL << 63)), shift);
        else
            value = static_cast<double>(value);
        ASSERT_EQ(yux3::formatFixed(value, 20), printfFixed20(value)) << static_cast<double>(value);
    }
}

// value with decimals as formatFixed defines it: printf's 18 significant
// digits, then rounded half away from zero on the next digit.
std::string fixedFromPrintf(long double value, int decimals)
{
    std::string text = printfFixed20(value);
    const std::size_t point = text.find('.');
    const std::size_t keep = point + static_cast<std::size_t>(decimals) + (decimals > 0 ? 1 : 0);
    const bool up = text[point + static_cast<std::size_t>(decimals) + 1] >= '5';
    text.resize(keep);
    for (std::size_t i = text.size(); up && i-- > 0;) {
        if (text[i] == '.')
            continue;
        if (text[i] == '9') {
            text[i] = '0';
            if (i == 0 || text[i - 1] == '-')
                text.insert(i, "1");
            continue;
        }
        ++text[i];
        break;
    }
    return text;
}

// The texts of a night's airmasses and skies, worked out in whole numbers
// where no half is near: over random doubles of every size the plans meet,
// and next to the halves, the same as from the 18 digits.
TEST(NumTextFixed, DoublesAsFromTheirDigits)
{
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> exponent(-3, 13);
    std::uniform_int_distribution<int> decimals(0, 5);
    for (int i = 0; i < 100000; ++i) {
        const int d = decimals(random);
        double value = std::pow(10.0, exponent(random));
        if (i % 3 == 0) {
            // Next to a half of the last decimal kept.
            const double half = (std::floor(value * std::pow(10.0, d)) + 0.5) / std::pow(10.0, d);
            value = std::nextafter(half, i % 2 == 0 ? 0.0 : 1e300);
        }
        ASSERT_EQ(yux3::formatFixed(value, d), fixedFromPrintf(value, d)) << value << " " << d;
    }
    for (const auto& [value, d] : {std::pair{0.125, 2}, std::pair{2.675, 2}, std::pair{1.005, 2}, std::pair{99.995, 2},
                                   std::pair{0.5, 0}, std::pair{1.45, 1}}) {
        EXPECT_EQ(yux3::formatFixed(value, d), fixedFromPrintf(value, d)) << value;
    }
}

// ---------------------------------------------------------------- whole numbers

struct RoundCase {
    long double value;
    std::int32_t expected;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c)
{
    return os << static_cast<double>(c.value);
}

class NumTextRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(NumTextRound, HalvesToEven)
{
    EXPECT_EQ(yux3::roundToInt(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextRound,
                         ::testing::Values(RoundCase{2.5L, 2}, RoundCase{3.5L, 4}, RoundCase{-2.5L, -2},
                                           RoundCase{-3.5L, -4}, RoundCase{0.5L, 0}, RoundCase{1.5L, 2},
                                           RoundCase{2.4999L, 2}, RoundCase{2.5001L, 3}, RoundCase{-0.6L, -1},
                                           RoundCase{0.0L, 0}, RoundCase{2147483647.4L, 2147483647},
                                           RoundCase{-2147483648.5L, -2147483647 - 1}));

class NumTextRoundOutOfRange : public ::testing::TestWithParam<long double> {};

TEST_P(NumTextRoundOutOfRange, IsAnInvalidOperation)
{
    try {
        yux3::roundToInt(GetParam());
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), yux3::kInvalidOperation);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NumTextRoundOutOfRange,
                         ::testing::Values(2147483647.5L, 2147483648.0L, -2147483648.6L, -2147483649.0L, 1e20L,
                                           std::numeric_limits<long double>::infinity(),
                                           std::numeric_limits<long double>::quiet_NaN()));

TEST(NumTextWholePart, TruncatesTowardZero)
{
    EXPECT_EQ(yux3::wholePart(2.7L), 2.0L);
    EXPECT_EQ(yux3::wholePart(-2.7L), -2.0L);
    EXPECT_EQ(yux3::wholePart(0.9L), 0.0L);
    EXPECT_EQ(yux3::wholePart(1e30L), 1e30L);
}

class NumTextWholePartExact : public ::testing::TestWithParam<long double> {};

// Where rounding to nearest goes the other way, at halves, at the ends of
// the 64-bit mantissa and for zeros of either sign: trunc's result and its
// sign, bit for bit.
TEST_P(NumTextWholePartExact, IsTrunc)
{
    const long double value = GetParam();
    const long double whole = yux3::wholePart(value);
    if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(whole));
        return;
    }
    EXPECT_EQ(whole, std::trunc(value));
    EXPECT_EQ(std::signbit(whole), std::signbit(std::trunc(value)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumTextWholePartExact,
    ::testing::Values(0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L, 3.5L, -3.5L, 0.7L, -0.7L, 0.0L, -0.0L, 1e-4000L, -1e-4000L,
                      4611686018427387904.5L, -4611686018427387904.5L, 9223372036854775807.0L, 18446744073709551615.0L,
                      std::numeric_limits<long double>::max(), std::numeric_limits<long double>::infinity(),
                      -std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN()));

// Over values of every size, both agree with the rules they state: the
// whole part is trunc's, the rounding goes to the nearest whole number and
// from a half to the even one.
TEST(NumTextWholeNumbers, AgreeWithTheirRulesOverRandomValues)
{
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> exponent(-3, 9.3);
    std::uniform_int_distribution<int> sign(0, 1);
    for (int i = 0; i < 100000; ++i) {
        long double value = std::pow(10.0L, static_cast<long double>(exponent(random)));
        if (i % 4 == 0)
            value = std::floor(value * 2) / 2;  // a half, or a whole number
        if (sign(random))
            value = -value;
        ASSERT_EQ(yux3::wholePart(value), std::trunc(value)) << static_cast<double>(value);
        const long double below = std::floor(value);
        const long double fraction = value - below;
        const long double nearest =
            fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0.0L) ? below + 1 : below;
        ASSERT_EQ(yux3::roundToInt(value), static_cast<std::int32_t>(nearest)) << static_cast<double>(value);
    }
}

// ---------------------------------------------------------------- locale

// The separator is '.' whatever the regional settings say.
TEST(NumTextLocale, CommaLocaleChangesNothing)
{
    struct Restore {
        std::string name = std::setlocale(LC_ALL, nullptr);
        ~Restore() { std::setlocale(LC_ALL, name.c_str()); }
    } restore;
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "it_IT.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";

    EXPECT_EQ(yux3::textToFloat(" 2.50"), 2.5L);
    EXPECT_FALSE([] {
        long double v = 0;
        return yux3::tryTextToFloat("0,5", v);
    }());
    EXPECT_EQ(yux3::formatFixed(4239.0L * kPerMinute, 2), "70.65");
    EXPECT_EQ(yux3::formatGeneral(1234.5L), "1234.5");
}

}  // namespace
