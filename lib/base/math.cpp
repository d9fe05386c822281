// The maths library. Each routine is one short, fixed algorithm rather than a tuned minimax
// approximation: the callers (rotation matrices, easing curves, colour mixing) need results that
// are reproducible and exact where it shows (quarter turns, sin of pi, whole powers), not the
// last bit of accuracy. The accuracy each one reaches is recorded by the differential tests.
#include "base/math.h"

#include <bit>

namespace base {
namespace {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
constexpr double HALF_PI = PI / 2;
constexpr double LN2 = 0.6931471805599453;
constexpr double INV_SQRT2 = 0.7071067811865476;  // log folds the mantissa into [1/sqrt2, sqrt2)

constexpr uint64_t SIGN_BIT = 0x8000000000000000;
constexpr uint64_t EXP_MASK = 0x7FF0000000000000;
constexpr uint64_t INF_BITS = 0x7FF0000000000000;
constexpr uint64_t NAN_BITS = 0x7FF8000000000000;
constexpr uint64_t HALF_EXP_FIELD = 0x3FE;  // the exponent field of [0.5, 1)
constexpr int64_t EXP_BIAS = 1023;
constexpr int64_t FRACTION_BITS = 52;

// Past 2^53 every double is a whole number; 9e15 keeps the int64 round trip of floor well clear.
constexpr double FLOOR_EXACT_LIMIT = 9e15;
constexpr int SQRT_MAX_STEPS = 24;  // Newton from within a factor of 2 settles in about 6
constexpr double SMALLEST_NORMAL = 2.2250738585072014e-308;  // 2^-1022
constexpr double TWO_POW_54 = 18014398509481984.0;
constexpr int64_t SUBNORMAL_SHIFT = 54;
constexpr int64_t LDEXP_STEP = 1000;  // 2^1000 and 2^-1000 are both normal doubles
constexpr double EXP_OVERFLOW = 709.9;
constexpr double EXP_UNDERFLOW = -745.2;
constexpr int EXP_TERMS = 16;
constexpr int LOG_LAST_POWER = 25;
constexpr int SIN_SERIES_TERMS = 10;

constexpr double inv_factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;  // exact in a double up to 22!
  return 1.0 / f;
}

double pow2(int64_t n) { return std::bit_cast<double>(static_cast<uint64_t>(n + EXP_BIAS) << FRACTION_BITS); }

}  // namespace

double math_abs(double x) { return x < 0 ? 0 - x : x; }

double math_floor(double x) {
  if (math_isnan(x) || x > FLOOR_EXACT_LIMIT || x < -FLOOR_EXACT_LIMIT) return x;
  const double t = static_cast<double>(static_cast<int64_t>(x));
  return x < t ? t - 1 : t;
}

double math_ceil(double x) {
  const double f = math_floor(x);
  return x > f ? f + 1 : f;
}

double math_trunc(double x) {
  const uint64_t bits = math_bits_of(x);
  const int64_t e = static_cast<int64_t>((bits >> FRACTION_BITS) & 0x7FF);
  if (e < EXP_BIAS) return math_from_bits(bits & SIGN_BIT);
  if (e > EXP_BIAS + FRACTION_BITS - 1) return x;
  const int64_t below_point = FRACTION_BITS - (e - EXP_BIAS);
  return math_from_bits(bits & (math_all_ones() << below_point));
}

double math_round(double x) {
  const double t = math_trunc(x);
  if (x - t >= 0.5) return t + 1;
  if (x - t <= -0.5) return t - 1;
  return t;
}

double math_fabs(double x) { return math_from_bits(math_bits_of(x) & ~SIGN_BIT); }
bool math_isnan(double x) { return x != x; }
bool math_isinf(double x) { return (math_bits_of(x) & ~SIGN_BIT) == INF_BITS; }

uint64_t math_bits_of(double x) { return std::bit_cast<uint64_t>(x); }
double math_from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }
double math_inf() { return math_from_bits(INF_BITS); }
double math_nan() { return math_from_bits(NAN_BITS); }
double math_pi() { return PI; }
double math_two_pi() { return TWO_PI; }
double math_ln2() { return LN2; }
uint64_t math_all_ones() { return ~uint64_t{0}; }

double math_sqrt(double x) {
  if (math_isnan(x) || x <= 0) return 0.0;
  // Start at or above the root and within a factor of 2 of it, so Newton approaches from above.
  double a = 1.0;
  if (x > 1) {
    while (x > a * a) a *= 2;
  } else {
    while (a * a > x) a *= 0.5;
    a *= 2;
  }
  for (int step = 0; step < SQRT_MAX_STEPS; ++step) {
    const double b = 0.5 * (a + x / a);
    if (b == a) break;
    a = b;
  }
  return a;
}

double math_wrap_degrees(double x) {
  if (math_isnan(x)) return 0;
  if (x >= 360 || x <= -360) {
    x = x - math_floor(x / 360) * 360;
    if (x < 0) x = x + 360;
  } else if (x < 0) {
    x = x + 360;
  }
  // A tiny negative angle plus 360 rounds to 360 itself.
  return x >= 360 ? 0 : x;
}

double math_sin_poly(double r) {
  const double r2 = r * r;
  double p = -inv_factorial(15);
  p = p * r2 + inv_factorial(13);
  p = p * r2 - inv_factorial(11);
  p = p * r2 + inv_factorial(9);
  p = p * r2 - inv_factorial(7);
  p = p * r2 + inv_factorial(5);
  p = p * r2 - inv_factorial(3);
  p = p * r2 + 1.0;
  return p * r;
}

double math_cos_poly(double r) {
  const double r2 = r * r;
  double p = -inv_factorial(14);
  p = p * r2 + inv_factorial(12);
  p = p * r2 - inv_factorial(10);
  p = p * r2 + inv_factorial(8);
  p = p * r2 - inv_factorial(6);
  p = p * r2 + inv_factorial(4);
  p = p * r2 - inv_factorial(2);
  p = p * r2 + 1.0;
  return p;
}

double math_sin_deg(double x) {
  double a = math_wrap_degrees(x);
  // The quarter turns are answered outright so that rotation matrices by 90 degrees are exact.
  if (a == 0) return 0;
  if (a == 90) return 1;
  if (a == 180) return 0;
  if (a == 270) return -1;
  double sign = 1;
  if (a >= 180) {
    a = a - 180;
    sign = -1;
  }
  if (a > 90) a = 180 - a;
  const double r = a * PI / 180;
  if (a <= 45) return sign * math_sin_poly(r);
  return sign * math_cos_poly(HALF_PI - r);
}

double math_cos_deg(double x) { return math_sin_deg(x + 90); }

double math_sin_series(double r) {
  const double r2 = r * r;
  double term = r;
  double sum = r;
  for (int k = 1; k < SIN_SERIES_TERMS; ++k) {
    term = term * (-r2 / static_cast<double>((2 * k) * (2 * k + 1)));
    sum += term;
  }
  return sum;
}

double math_sin(double x) {
  if (math_isnan(x) || math_isinf(x)) return math_nan();
  double a = math_fmod(x, TWO_PI);
  if (a > PI) a = a - TWO_PI;
  if (a < -PI) a = a + TWO_PI;
  // Fold into [-pi/2, pi/2], where ten terms of the series are enough; pi - pi is exactly 0.
  if (a > HALF_PI) a = PI - a;
  if (a < -HALF_PI) return math_sin_series(-PI - a);
  return math_sin_series(a);
}

double math_cos(double x) { return math_sin(x + HALF_PI); }

double math_fmod(double a, double b) {
  if (math_isnan(a) || math_isnan(b) || math_isinf(a) || b == 0) return math_nan();
  if (math_isinf(b)) return a;
  double ra = math_fabs(a);
  const double rb = math_fabs(b);
  if (ra < rb) return a;
  // Binary long division: every subtraction has rb * 2^k <= ra < rb * 2^(k+1), so it is exact.
  double d = rb;
  while (d <= ra / 2) d *= 2;
  for (;;) {
    if (ra >= d) ra = ra - d;
    if (d == rb) break;
    d *= 0.5;
  }
  return a < 0 ? 0 - ra : ra;
}

double math_frexp(int64_t* exponent, double x) {
  *exponent = 0;
  if (x == 0 || math_isnan(x) || math_isinf(x)) return x;
  int64_t correction = 0;
  if (math_fabs(x) < SMALLEST_NORMAL) {
    x *= TWO_POW_54;
    correction = -SUBNORMAL_SHIFT;
  }
  const uint64_t bits = math_bits_of(x);
  const int64_t field = static_cast<int64_t>((bits & EXP_MASK) >> FRACTION_BITS);
  *exponent = field + correction - (EXP_BIAS - 1);
  return math_from_bits((bits & ~EXP_MASK) | (HALF_EXP_FIELD << FRACTION_BITS));
}

double math_ldexp(int64_t n, double x) {
  if (x == 0 || math_isnan(x) || math_isinf(x)) return x;
  while (n > LDEXP_STEP) {
    n -= LDEXP_STEP;
    x *= pow2(LDEXP_STEP);
  }
  while (n < -LDEXP_STEP) {
    n += LDEXP_STEP;
    x *= pow2(-LDEXP_STEP);
  }
  return x * pow2(n);
}

double math_exp(double x) {
  if (math_isnan(x)) return x;
  if (x > EXP_OVERFLOW) return math_inf();
  if (x < EXP_UNDERFLOW) return 0.0;
  // e^x = 2^k e^r with |r| <= ln2 / 2, where sixteen terms of the series reach double precision.
  const double k = math_round(x / LN2);
  const double r = x - k * LN2;
  double term = 1.0;
  double s = 1.0;
  for (int n = 1; n <= EXP_TERMS; ++n) {
    term = term * r / n;
    s += term;
  }
  return math_ldexp(static_cast<int64_t>(k), s);
}

double math_log(double x) {
  if (math_isnan(x) || x < 0) return math_nan();
  if (x == 0) return -math_inf();
  if (math_isinf(x)) return x;
  int64_t k = 0;
  double m = math_frexp(&k, x);
  if (m < INV_SQRT2) {
    k -= 1;
    m = 2 * m;
  }
  // log m = 2 atanh c with |c| <= 0.172, whose odd series is done by c^25.
  const double c = (m - 1) / (m + 1);
  const double c2 = c * c;
  double power = c;
  double sum = c;
  for (int n = 3; n <= LOG_LAST_POWER; n += 2) {
    power *= c2;
    sum += power / n;
  }
  return 2 * sum + static_cast<double>(k) * LN2;
}

double math_pow(double x, double y) {
  if (y == math_trunc(y) && math_fabs(y) <= 1024) return math_ipow(static_cast<int64_t>(y), x);
  if (x < 0) return math_nan();
  if (x == 0) return y > 0 ? 0.0 : math_inf();
  return math_exp(y * math_log(x));
}

double math_ipow(int64_t n, double x) {
  const double factor = n < 0 ? 1.0 / x : x;
  uint64_t count = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  double result = 1.0;
  for (; count > 0; --count) result *= factor;
  return result;
}

}  // namespace base
