/*
 * Pins down the checked long double arithmetic from both sides: operations that must return a
 * value, and operations that must throw a Failure with a given text. Each side is a table of named
 * cases whose lambdas wrap one call, and one parameterized test body runs whichever case it is
 * handed. The cases share only the constants for the extremes of the number types, so they can run
 * in any order. Together the tables draw the line between results that underflow quietly to zero
 * and those that overflow, divide by zero or have no defined value.
 */
#include "checked.h"
#include "failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

namespace checked = yux3::checked;

constexpr long double kMax = std::numeric_limits<long double>::max();
// For a floating type min() is the smallest positive normal value, not the most negative one,
// which is -kMax. Its square is far too small to represent and so rounds to zero.
constexpr long double kMin = std::numeric_limits<long double>::min();
constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
// Has no positive counterpart in 32 bits: negating it would need 2147483648, one more than the
// type holds. An exponent of this value therefore can't simply be negated and inverted.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// ---------------------------------------------------------------- results

struct ValueCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    std::string name;
    // The call is deferred so that it runs inside the test body; evaluated in the table, a Failure
    // would be thrown while the tests are being registered.
    std::function<long double()> run;
    long double expected;
    // 0: exact, only for operations whose result is correctly rounded
    // everywhere (+ - * / sqrt, integer powers). The logarithms and the
    // fractional power come from the x87 transcendental instructions, whose
    // last bit differs between processor makers, so they get a tolerance.
    long double tolerance;
};

// GoogleTest finds this overload through the namespace of ValueCase and prints the name; otherwise
// it would dump the struct's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckedValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CheckedValue, Computes)
{
    const ValueCase& c = GetParam();
    const long double value = c.run();
    // Zero selects the exact comparison, which treats 0.0 and -0.0 as equal and can never pass for
    // a NaN. EXPECT_NEAR takes doubles, hence the casts: near 3 neighbouring doubles lie about
    // 4.4e-16 apart, so 1e-15 allows two steps.
    if (c.tolerance == 0.0L)
        EXPECT_EQ(value, c.expected);
    else
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.expected), static_cast<double>(c.tolerance));
}

// An exponent of zero gives 1 even for a NaN base. 3e9 is beyond the 32-bit integers, yet 0.5 to
// that power must still come out as 0. store narrows to double: 0.1L comes back as the double 0.1,
// and 1e-4000L as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedValue,
    ::testing::Values(
        ValueCase{"add", [] { return checked::add(1.5L, 2.25L); }, 3.75L, 0},
        ValueCase{"sub", [] { return checked::sub(1.0L, 4.0L); }, -3.0L, 0},
        ValueCase{"mul", [] { return checked::mul(-3.0L, 4.0L); }, -12.0L, 0},
        ValueCase{"div", [] { return checked::div(1.0L, 4.0L); }, 0.25L, 0},
        ValueCase{"underflowIsNoFault", [] { return checked::mul(kMin, kMin); }, 0.0L, 0},
        ValueCase{"divUnderflow", [] { return checked::div(kMin, kMax); }, 0.0L, 0},
        ValueCase{"sqrt", [] { return checked::sqrt(16.0L); }, 4.0L, 0},
        ValueCase{"sqrtZero", [] { return checked::sqrt(0.0L); }, 0.0L, 0},
        ValueCase{"ln", [] { return checked::ln(1.0L); }, 0.0L, 1e-15L},
        ValueCase{"lnE", [] { return checked::ln(std::exp(2.0L)); }, 2.0L, 1e-15L},
        ValueCase{"log10", [] { return checked::log10(1000.0L); }, 3.0L, 1e-15L},
        ValueCase{"intPower", [] { return checked::intPower(2.0L, 10); }, 1024.0L, 0},
        ValueCase{"intPowerOdd", [] { return checked::intPower(-3.0L, 3); }, -27.0L, 0},
        ValueCase{"intPowerNegative", [] { return checked::intPower(2.0L, -2); }, 0.25L, 0},
        ValueCase{"intPowerZeroOfZero", [] { return checked::intPower(0.0L, 0); }, 1.0L, 0},
        ValueCase{"intPowerZeroOfNaN", [] { return checked::intPower(kNaN, 0); }, 1.0L, 0},
        ValueCase{"intPowerOneIntMin", [] { return checked::intPower(1.0L, kIntMin); }, 1.0L, 0},
        ValueCase{"intPowerTen", [] { return checked::intPower(10.0L, 13); }, 1e13L, 0},
        ValueCase{"powerZeroExponent", [] { return checked::power(-5.0L, 0.0L); }, 1.0L, 0},
        ValueCase{"powerZeroZero", [] { return checked::power(0.0L, 0.0L); }, 1.0L, 0},
        ValueCase{"powerZeroBase", [] { return checked::power(0.0L, 2.5L); }, 0.0L, 0},
        ValueCase{"powerIntegral", [] { return checked::power(2.0L, 3.0L); }, 8.0L, 0},
        ValueCase{"powerNegativeBaseIntegral", [] { return checked::power(-2.0L, 3.0L); }, -8.0L, 0},
        ValueCase{"powerNegativeIntegral", [] { return checked::power(2.0L, -1.0L); }, 0.5L, 0},
        ValueCase{"powerFractional", [] { return checked::power(4.0L, 0.5L); }, 2.0L, 1e-15L},
        ValueCase{"powerSqrtTen", [] { return checked::power(10.0L, 0.5L); }, 3.16227766016837933L, 1e-15L},
        ValueCase{"powerHugeIntegralUnderflows", [] { return checked::power(0.5L, 3e9L); }, 0.0L, 0},
        ValueCase{"store", [] { return static_cast<long double>(checked::store(2.5L)); }, 2.5L, 0},
        ValueCase{"storeRounds", [] { return static_cast<long double>(checked::store(0.1L)); },
                  static_cast<long double>(0.1), 0},
        ValueCase{"storeUnderflow", [] { return static_cast<long double>(checked::store(1e-4000L)); }, 0.0L, 0}),
    [](const ::testing::TestParamInfo<ValueCase>& testInfo) { return testInfo.param.name; });

// ---------------------------------------------------------------- faults

struct FaultCase {
    std::string name;
    std::function<void()> run;
    const char* text;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CheckedFault, Fails)
{
    const FaultCase& c = GetParam();
    // FAIL() records the failure and returns without reaching the catch. An exception of another
    // type isn't caught here, and GoogleTest reports it as a failed test.
    try {
        c.run();
        FAIL() << "no failure";
    } catch (const yux3::Failure& failure) {
        EXPECT_EQ(failure.text(), c.text);
    }
}

// A nonzero number over zero is a division by zero, but 0/0 and NaN/0 are invalid operations. The
// logarithm of either zero counts as a division by zero, that of a negative number as invalid. A
// negative base needs an integral exponent: -8 to the power 1/3 is refused although -2 is a real
// cube root. 2 to the power kIntMin must report overflow, tiny as its true value is. 1e309L fits a
// long double with a wider exponent range, but exceeds the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedFault,
    ::testing::Values(
        FaultCase{"divByZero", [] { checked::div(1.0L, 0.0L); }, yux3::kDivisionByZero},
        FaultCase{"divNegativeByZero", [] { checked::div(-3.0L, -0.0L); }, yux3::kDivisionByZero},
        FaultCase{"divZeroByZero", [] { checked::div(0.0L, 0.0L); }, yux3::kInvalidOperation},
        FaultCase{"divNaNByZero", [] { checked::div(kNaN, 0.0L); }, yux3::kInvalidOperation},
        FaultCase{"divInfByInf", [] { checked::div(kInf, kInf); }, yux3::kInvalidOperation},
        FaultCase{"divOverflow", [] { checked::div(kMax, 0.5L); }, yux3::kOverflow},
        FaultCase{"addOverflow", [] { checked::add(kMax, kMax); }, yux3::kOverflow},
        FaultCase{"subOverflow", [] { checked::sub(-kMax, kMax); }, yux3::kOverflow},
        FaultCase{"subInfInf", [] { checked::sub(kInf, kInf); }, yux3::kInvalidOperation},
        FaultCase{"mulOverflow", [] { checked::mul(kMax, 2.0L); }, yux3::kOverflow},
        FaultCase{"mulZeroInf", [] { checked::mul(0.0L, kInf); }, yux3::kInvalidOperation},
        FaultCase{"sqrtNegative", [] { checked::sqrt(-1.0L); }, yux3::kInvalidOperation},
        FaultCase{"lnNegative", [] { checked::ln(-1.0L); }, yux3::kInvalidOperation},
        FaultCase{"lnZero", [] { checked::ln(0.0L); }, yux3::kDivisionByZero},
        FaultCase{"log10Negative", [] { checked::log10(-1e-30L); }, yux3::kInvalidOperation},
        FaultCase{"log10Zero", [] { checked::log10(-0.0L); }, yux3::kDivisionByZero},
        FaultCase{"intPowerZeroNegative", [] { checked::intPower(0.0L, -1); }, yux3::kDivisionByZero},
        FaultCase{"intPowerOverflow", [] { checked::intPower(10.0L, 5000); }, yux3::kOverflow},
        FaultCase{"intPowerIntMin", [] { checked::intPower(2.0L, kIntMin); }, yux3::kOverflow},
        FaultCase{"powerNegativeBase", [] { checked::power(-8.0L, 1.0L / 3.0L); }, yux3::kInvalidOperation},
        FaultCase{"powerZeroNegativeFraction", [] { checked::power(0.0L, -0.5L); }, yux3::kDivisionByZero},
        FaultCase{"powerZeroNegativeIntegral", [] { checked::power(0.0L, -2.0L); }, yux3::kDivisionByZero},
        FaultCase{"powerOverflow", [] { checked::power(10.0L, 5000.5L); }, yux3::kOverflow},
        FaultCase{"powerHugeIntegralExponent", [] { checked::power(2.0L, 3e9L); }, yux3::kOverflow},
        FaultCase{"powerNaN", [] { checked::power(kNaN, 0.5L); }, yux3::kInvalidOperation},
        FaultCase{"storeOverflow", [] { checked::store(1e309L); }, yux3::kOverflow},
        FaultCase{"storeNegativeOverflow", [] { checked::store(-kMax); }, yux3::kOverflow}),
    [](const ::testing::TestParamInfo<FaultCase>& testInfo) { return testInfo.param.name; });

}  // namespace
