#pragma once

#include <cmath>
#include <cstdint>

// Arithmetic in 80-bit long double with the faults a command reports:
// "Floating point division by zero", "Invalid floating point operation",
// "Floating point overflow" (all thrown as yux3::Failure). Underflow is no
// fault. Every function checks explicitly; nothing relies on FPU traps or
// compiler flags.
namespace yux3::checked {

namespace detail {

[[noreturn]] void failInvalid();
[[noreturn]] void failOverflow();
[[noreturn]] void failDivisionByZero();

// The faults are judged on the operands and the result, never on FPU flags:
// an infinite result from finite operands overflowed, a NaN result came from
// an invalid operation (inf - inf, 0 * inf, a NaN operand).
inline long double checkedResult(long double result, bool operandsFinite)
{
    if (std::isnan(result)) [[unlikely]]
        failInvalid();
    if (std::isinf(result) && operandsFinite) [[unlikely]]
        failOverflow();
    return result;
}

inline bool finite(long double a, long double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace detail

// The four operations are inline: a plan works out hundreds of them, and a
// call that passes 80-bit operands through memory costs more than the
// operation.
inline long double add(long double a, long double b)
{
    return detail::checkedResult(a + b, detail::finite(a, b));
}

inline long double sub(long double a, long double b)
{
    return detail::checkedResult(a - b, detail::finite(a, b));
}

inline long double mul(long double a, long double b)
{
    return detail::checkedResult(a * b, detail::finite(a, b));
}

// 0/0 is invalid, x/0 is division by zero.
inline long double div(long double a, long double b)
{
    if (b == 0.0L) [[unlikely]] {
        if (a == 0.0L || std::isnan(a))
            detail::failInvalid();
        detail::failDivisionByZero();
    }
    return detail::checkedResult(a / b, detail::finite(a, b));
}

long double sqrt(long double x);  // x < 0 is invalid
long double ln(long double x);    // x < 0 invalid, x == 0 division by zero
long double log10(long double x);
// x^n by repeated squaring; x^0 is 1; negative n gives 1 / x^|n|.
long double intPower(long double x, std::int32_t n);
// General power: 1 for a zero exponent, 0 for a zero base with a positive
// exponent, x^n for an integral exponent, otherwise exp(exponent * ln(base)).
long double power(long double base, long double exponent);

// A named quantity is kept as a double: storing checks that it fits.
inline double store(long double value)
{
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) && std::isfinite(value)) [[unlikely]]
        detail::failOverflow();
    return stored;
}

}  // namespace yux3::checked
