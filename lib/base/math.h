// The system's own maths on 64-bit IEEE-754 doubles: rounding, a Newton square root, two families
// of trigonometry (degrees for rotation matrices, exact at the quarter turns; radians for easing
// and colour mixing), and the bit-level pieces that exp, log and pow are built from.
//
// Every function follows one fixed algorithm, so results are the same on every build; where they
// differ from a C library it is on purpose: the square root of a negative number or NaN is 0,
// sin of pi is exactly 0, floor(-0.0) and fmod(-6, 3) give +0.0, pow(0, NaN) is +infinity.
#pragma once

#include <cstdint>

namespace base {

double math_abs(double x);  // x < 0 ? 0 - x : x, so -0.0 and NaN come back as they went in
double math_floor(double x);
double math_ceil(double x);
double math_trunc(double x);
double math_round(double x);  // halves go away from zero
double math_fabs(double x);   // sign bit cleared
bool math_isnan(double x);
bool math_isinf(double x);

uint64_t math_bits_of(double x);
double math_from_bits(uint64_t bits);
double math_inf();
double math_nan();
double math_pi();
double math_two_pi();
double math_ln2();
uint64_t math_all_ones();

// 0.0 for NaN and for x <= 0; +infinity gives NaN.
double math_sqrt(double x);

// Degrees: the angle folded into [0, 360) (NaN gives 0), and sine and cosine that are exact at
// multiples of 90.
double math_wrap_degrees(double x);
double math_sin_deg(double x);
double math_cos_deg(double x);
// Taylor polynomials of sine (through r^15) and cosine (through r^14), for |r| <= pi / 4.
double math_sin_poly(double r);
double math_cos_poly(double r);

// Radians.
double math_sin(double x);
double math_cos(double x);
double math_sin_series(double r);  // ten Taylor terms, for |r| <= pi / 2

// fmod is exact (repeated doubling and halving of |b|); the remainder has the sign of a.
double math_fmod(double a, double b);
// Mantissa in [0.5, 1) with the sign of x; *exponent is 0 for 0, NaN and infinities.
double math_frexp(int64_t* exponent, double x);
// x * 2^n, in steps of 2^1000 so that no intermediate power overflows.
double math_ldexp(int64_t n, double x);
double math_exp(double x);
double math_log(double x);
double math_pow(double x, double y);
double math_ipow(int64_t n, double x);  // n multiplications; 1.0 for n = 0 whatever x is

// Minimum and maximum by one strict comparison, a < b ? a : b and a > b ? a : b: a NaN on either
// side gives b, and so does a tie (of 0.0 and -0.0, the second), where std::min and std::max
// answer a. Each is one instruction, where std::fmin and std::fmax, with their NaN rule, are
// library calls. Plain functions of internal linkage on purpose: GCC then inlines them into the
// rasterizer's walks exactly as it does a file's own helpers, which it does not do for templates
// such as std::min.
static constexpr double math_min_nan_b(double a, double b) { return a < b ? a : b; }
static constexpr double math_max_nan_b(double a, double b) { return a > b ? a : b; }
static constexpr int64_t math_min_nan_b(int64_t a, int64_t b) { return a < b ? a : b; }
static constexpr int64_t math_max_nan_b(int64_t a, int64_t b) { return a > b ? a : b; }
static constexpr uint64_t math_min_nan_b(uint64_t a, uint64_t b) { return a < b ? a : b; }
static constexpr uint64_t math_max_nan_b(uint64_t a, uint64_t b) { return a > b ? a : b; }
// v held to [lo, hi] for lo <= hi, where NaN gives lo (std::clamp passes it on): for values
// that must end up a number, such as a progress or a byte.
static constexpr double math_clamp_nan_lo(double v, double lo, double hi) {
  if (!(v > lo)) return lo;
  return v > hi ? hi : v;
}

}  // namespace base
