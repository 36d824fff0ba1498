#pragma once

#include <cstdint>

// Arithmetic in 80-bit long double with the faults a command reports:
// "Floating point division by zero", "Invalid floating point operation",
// "Floating point overflow" (all thrown as yux3::Failure). Underflow is no
// fault. Every function checks explicitly; nothing relies on FPU traps or
// compiler flags.
namespace yux3::checked {

long double add(long double a, long double b);
long double sub(long double a, long double b);
long double mul(long double a, long double b);
long double div(long double a, long double b);  // 0/0 is invalid, x/0 is division by zero
long double sqrt(long double x);                // x < 0 is invalid
long double ln(long double x);                  // x < 0 invalid, x == 0 division by zero
long double log10(long double x);
// x^n by repeated squaring; x^0 is 1; negative n gives 1 / x^|n|.
long double intPower(long double x, std::int32_t n);
// General power: 1 for a zero exponent, 0 for a zero base with a positive
// exponent, x^n for an integral exponent, otherwise exp(exponent * ln(base)).
long double power(long double base, long double exponent);

// A named quantity is kept as a double: storing checks that it fits.
double store(long double value);

}  // namespace yux3::checked
