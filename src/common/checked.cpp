#include "checked.h"

#include "failure.h"

#include <cmath>
#include <limits>

namespace yux3::checked {

namespace detail {

void failInvalid()
{
    throw Failure(kInvalidOperation);
}

void failOverflow()
{
    throw Failure(kOverflow);
}

void failDivisionByZero()
{
    throw Failure(kDivisionByZero);
}

}  // namespace detail

namespace {

using detail::checkedResult;

[[noreturn]] void fail(const char* text)
{
    throw Failure(text);
}

}  // namespace

long double sqrt(long double x)
{
    if (x < 0.0L)
        fail(kInvalidOperation);
    return checkedResult(std::sqrt(x), std::isfinite(x));
}

namespace {

// A logarithm of a negative number is invalid, of zero a division by zero.
void checkLogArgument(long double x)
{
    if (x < 0.0L)
        fail(kInvalidOperation);
    if (x == 0.0L)
        fail(kDivisionByZero);
}

}  // namespace

long double ln(long double x)
{
    checkLogArgument(x);
    return checkedResult(std::log(x), std::isfinite(x));
}

long double log10(long double x)
{
    checkLogArgument(x);
    return checkedResult(std::log10(x), std::isfinite(x));
}

long double intPower(long double x, std::int32_t n)
{
    if (n == 0)
        return 1.0L;
    // Widen before negating: -INT32_MIN does not fit an int32.
    unsigned long long remaining =
        n < 0 ? static_cast<unsigned long long>(-static_cast<long long>(n)) : static_cast<unsigned long long>(n);
    long double result = 1.0L;
    long double square = x;
    for (;;) {
        if (remaining & 1u)
            result = mul(result, square);
        remaining >>= 1;
        if (remaining == 0)
            break;
        square = mul(square, square);
    }
    if (n < 0)
        result = div(1.0L, result);
    return result;
}

long double power(long double base, long double exponent)
{
    if (exponent == 0.0L)
        return 1.0L;
    if (base == 0.0L && exponent > 0.0L)
        return 0.0L;
    constexpr long double maxInt = std::numeric_limits<std::int32_t>::max();
    // A whole exponent is its own nearest whole number (rint, unlike trunc,
    // needs no switch of the x87 control word).
    if (std::isfinite(exponent) && std::rint(exponent) == exponent && std::fabs(exponent) <= maxInt)
        return intPower(base, static_cast<std::int32_t>(exponent));
    // ln fails for a negative base (invalid) and a zero base (division by
    // zero). Powers of ten are what the models raise; their logarithm is
    // worked out once.
    static const long double lnTen = ln(10.0L);
    const long double product = mul(exponent, base == 10.0L ? lnTen : ln(base));
    return checkedResult(std::exp(product), std::isfinite(product));
}

}  // namespace yux3::checked
