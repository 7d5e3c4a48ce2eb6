// Deterministic elementary functions: sin, cos, atan and pow computed with
// plain IEEE double arithmetic only (+, -, *, / and sqrt, all exactly
// rounded), so every build -- native, 32-bit and 64-bit Windows -- gets the
// same bits for the same argument, whatever its C library's libm does.
// Errors are below one ulp. The tables the module builds from these functions
// are truncated to integers, where a one-bit difference would change a value.
#pragma once

double ExactSin(double x);
double ExactCos(double x);
double ExactAtan(double x);
// x to the power y, with the C library's special cases: pow(x, +-0) = 1,
// pow(1, y) = 1, pow(+0, y > 0) = +0, pow(x < 0, non-integer y) = NaN.
double ExactPow(double x, double y);
