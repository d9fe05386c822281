// The maths library against glibc's libm as an oracle: exact functions must agree with ==, the
// approximations within per-function tolerances (the worst error found is printed), and the
// special values where this library answers differently from libm on purpose.
#include "base/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace base {
namespace {

// Checks the maths library by feeding the same input to each function and to an oracle, mostly
// glibc's libm, and judging the two answers. Random inputs come from a generator that each test
// seeds afresh, and tables of plain function pointers let one loop serve several functions. Exact
// functions are compared through same_value, which ignores the sign of zero, while approximations
// send their errors to a worst record that is printed and then held to a bound. Hand-written
// tables cover the special values, with signs of zero checked through the bit pattern.
constexpr uint64_t SAMPLES = 200000;
// Every generator starts from this one value, so a failing sample turns up again at the same index
// on the next run.
constexpr uint64_t SEED = 0x5eed'4a7d'0001;

double inf() { return math_inf(); }
double nan() { return math_nan(); }
// Needed because == cannot tell -0.0 from +0.0; bit 63 of the pattern can.
bool sign_bit(double x) { return (math_bits_of(x) >> 63) != 0; }

// Any double at all, NaNs, infinities and subnormals included.
double any_double(std::mt19937_64& rng) { return math_from_bits(rng()); }

// A finite positive double whose exponent is drawn evenly, so every binade is visited.
double positive_double(std::mt19937_64& rng) {
  for (;;) {
    // Taking the absolute value folds negative patterns over instead of rejecting them. The loop
    // then draws again only for zero, infinity and NaN, about one pattern in 2048; positive
    // subnormals pass.
    const double x = math_fabs(math_from_bits(rng()));
    if (std::isfinite(x) && x > 0) return x;
  }
}

// The range is half open: lo can come back, hi is not meant to. Callers that cannot use a boundary
// value such as 0 skip it themselves.
double uniform(std::mt19937_64& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Both NaN counts as equal; otherwise ==, so -0.0 equals +0.0.
bool same_value(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Counts the representable steps between two doubles. For positive values neighbouring doubles
// have neighbouring bit patterns, even across a power of two, so 1.0 and the next double above it
// are 1 apart.
int64_t ulp_distance(double a, double b) {
  const auto ia = static_cast<int64_t>(math_bits_of(a));
  const auto ib = static_cast<int64_t>(math_bits_of(b));
  return ia > ib ? ia - ib : ib - ia;  // both positive here, so the bit patterns are ordered
}

// With an expected value of 0 there is nothing to divide by, so the absolute error stands in: got
// 1e-17 for want 0 gives 1e-17.
double relative_error(double got, double want) {
  return want == 0 ? std::fabs(got) : std::fabs((got - want) / want);
}

// Running maximum of the error over one test, with the argument that caused it. The compared count
// lets a test prove that its skipped samples did not leave the loop with almost nothing to check.
struct worst {
  const char* name;
  double error = 0;
  double at = 0;
  uint64_t compared = 0;
  void add(double err, double x) {
    ++compared;
    // The strict comparison keeps the first argument that reached the maximum. If no error exceeds
    // 0, at stays 0.
    if (err > error) {
      error = err;
      at = x;
    }
  }
  void print() const {
    // Seventeen significant digits identify a double uniquely, so the printed argument can be
    // pasted back to reproduce the worst case.
    std::printf("worst %-18s %.3g at %.17g (%llu samples)\n", name, error, at,
                static_cast<unsigned long long>(compared));
  }
};

// ---- Exact functions: ==, on arbitrary bit patterns --------------------------------------------

struct exact_case {
  // The oracles are written as captureless lambdas, which convert to these plain pointers and pick
  // the double overload of the libm name inside.
  const char* name;
  double (*ours)(double);
  double (*oracle)(double);
};

// Only values are compared here, not signs of zero: ceil(-0.5) may answer +0 where libm answers -0
// and still counts as agreement. UnaryValues pins those signs.
TEST(MathExact, RoundingAgreesWithLibmOnRandomDoubles) {
  const exact_case cases[] = {
      {"trunc", math_trunc, [](double x) { return std::trunc(x); }},
      {"floor", math_floor, [](double x) { return std::floor(x); }},
      {"ceil", math_ceil, [](double x) { return std::ceil(x); }},
      {"round", math_round, [](double x) { return std::round(x); }},
      {"fabs", math_fabs, [](double x) { return std::fabs(x); }},
  };
  for (const exact_case& c : cases) {
    // Seeding inside the loop gives each function the identical sequence of inputs.
    std::mt19937_64 rng(SEED);
    uint64_t agreed = 0;
    for (uint64_t i = 0; i < SAMPLES; ++i) {
      // Half the samples at small magnitudes, where the fraction bits decide the rounding.
      const double x = (i & 1) ? any_double(rng) : uniform(rng, -1e6, 1e6) / (1 + (i % 7));
      if (same_value(c.ours(x), c.oracle(x))) {
        ++agreed;
      } else if (i - agreed < 5) {  // report the first few only
        // agreed counts the earlier matches, so i - agreed is the number of earlier misses: at i =
        // 1000 with 997 matches it is 3, and this miss is still reported.
        ADD_FAILURE() << c.name << "(" << x << ") = " << c.ours(x) << ", libm " << c.oracle(x);
      }
    }
    // Fails on a single miss, including those beyond the fifth that were not reported one by one.
    EXPECT_EQ(agreed, SAMPLES) << c.name;
  }
}

TEST(MathExact, HalvesAndNearHalvesRound) {
  // Values that break common shortcuts. 0.49999999999999994 is the largest double below 0.5, and
  // adding 0.5 to it rounds up to 1, so floor(x + 0.5) would answer 1 instead of 0.
  // 4503599627370495.5 is 2^52 - 0.5, the last magnitude that still has a fraction bit;
  // 4503599627370497 is odd and already whole, yet adding 0.5 would push it to the next even
  // number. 1e300 does not fit a 64-bit integer.
  const double xs[] = {0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                       4503599627370495.5, -4503599627370495.5, 4503599627370497.0, 1e300, -0.0};
  for (double x : xs) {
    EXPECT_EQ(math_round(x), std::round(x)) << x;
    EXPECT_EQ(math_trunc(x), std::trunc(x)) << x;
    EXPECT_EQ(math_floor(x), std::floor(x)) << x;
    EXPECT_EQ(math_ceil(x), std::ceil(x)) << x;
  }
}

TEST(MathExact, FmodAgreesWithLibm) {
  std::mt19937_64 rng(SEED);
  uint64_t agreed = 0;
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    double a, b;
    // Three kinds of operands: arbitrary patterns, whose exponents can lie so far apart that the
    // quotient fits no integer type; ordinary magnitudes; and small whole numbers, where
    // remainders of exactly 0 are common. The last kind also yields b = 0, for which both sides
    // must give NaN.
    switch (i % 3) {
      case 0: a = any_double(rng), b = any_double(rng); break;
      case 1: a = uniform(rng, -1e4, 1e4), b = uniform(rng, -10, 10); break;
      default: a = std::round(uniform(rng, -200, 200)), b = std::round(uniform(rng, -12, 12)); break;
    }
    const double ours = math_fmod(a, b);
    const double want = std::fmod(a, b);
    if (same_value(ours, want)) {
      ++agreed;
    } else if (i - agreed < 5) {
      ADD_FAILURE() << "fmod(" << a << ", " << b << ") = " << ours << ", libm " << want;
    }
  }
  EXPECT_EQ(agreed, SAMPLES);
}

TEST(MathExact, FrexpAgreesWithLibm) {
  std::mt19937_64 rng(SEED);
  uint64_t compared = 0;
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    const double x = any_double(rng);
    if (!std::isfinite(x)) continue;  // libm leaves the exponent unspecified there
    // A starting value that is wrong for nearly all inputs, so an exponent that was never written
    // shows up in the comparison.
    int64_t e = 99;
    int want_e = 0;
    const double m = math_frexp(&e, x);
    const double want_m = std::frexp(x, &want_e);
    ASSERT_EQ(m, want_m) << x;
    ASSERT_EQ(e, want_e) << x;
    ++compared;
  }
  // Infinities and NaNs make up one pattern in 2048, about 98 of the 200000 samples, so more than
  // 99 percent must get through.
  EXPECT_GT(compared, SAMPLES * 99 / 100);
  // The smallest subnormal in both signs, the largest one and one in between. They have no
  // implicit leading bit, so the exponent field alone does not give the answer.
  const double subnormals[] = {4.9406564584124654e-324, -4.9406564584124654e-324, 2.2250738585072009e-308,
                               1e-310};
  for (double x : subnormals) {
    int64_t e = 0;
    int want_e = 0;
    EXPECT_EQ(math_frexp(&e, x), std::frexp(x, &want_e)) << x;
    EXPECT_EQ(e, want_e) << x;
  }
}

// Note the argument order: math_ldexp takes the exponent first, std::ldexp takes it last.
TEST(MathExact, LdexpAgreesWithLibmWhereTheResultIsNormal) {
  std::mt19937_64 rng(SEED);
  uint64_t compared = 0;
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    const double x = (i & 1) ? any_double(rng) : uniform(rng, -4, 4);
    // Gives -2200 to 2200, wider than the whole exponent range of a double, so overflow to
    // infinity is compared too. The cast must come before the subtraction, which would otherwise
    // wrap in unsigned arithmetic.
    const auto n = static_cast<int64_t>(rng() % 4401) - 2200;
    const double want = std::ldexp(x, static_cast<int>(n));
    // Results below 2^-1022 may be rounded twice on the way down (once per 2^-1000 step).
    if (want != 0 && std::fabs(want) < 2.2250738585072014e-308) continue;
    // A nonzero x that libm takes down to 0 has underflowed and is left out as well; a zero x
    // stays in, since its result is exact.
    if (x != 0 && want == 0) continue;
    ASSERT_TRUE(same_value(math_ldexp(n, x), want)) << "ldexp(" << n << ", " << x << ")";
    ++compared;
  }
  // The skips above must not eat up the test: over half of the samples have to be compared.
  EXPECT_GT(compared, SAMPLES / 2);
}

// ---- Approximations: worst error within a tolerance -----------------------------------------

TEST(MathApprox, SqrtWithinOneUlp) {
  std::mt19937_64 rng(SEED);
  worst w{"sqrt (ulp)"};
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    const double x = (i & 1) ? positive_double(rng) : uniform(rng, 0, 100);
    if (x == 0) continue;
    // x is above 0 here, so both roots are positive, as ulp_distance requires.
    w.add(static_cast<double>(ulp_distance(math_sqrt(x), std::sqrt(x))), x);
  }
  w.print();
  EXPECT_LE(w.error, 1.0) << "at " << w.at;
  EXPECT_GT(w.compared, SAMPLES * 99 / 100);
}

// Serves the radian and the degree functions alike; both pointers of a row must take the same
// unit.
struct radian_case {
  const char* name;
  double (*ours)(double);
  double (*oracle)(double);
};

// The bound is absolute because the results cross zero. For the double nearest pi, libm's sine is
// about 1.2e-16 while this library answers exactly 0: a relative error of 1, but an absolute one
// well inside 1e-15.
TEST(MathApprox, RadianSinCosWithin1e15Absolute) {
  const radian_case cases[] = {
      {"sin (abs)", math_sin, [](double x) { return std::sin(x); }},
      {"cos (abs)", math_cos, [](double x) { return std::cos(x); }},
  };
  for (const radian_case& c : cases) {
    std::mt19937_64 rng(SEED);
    worst w{c.name};
    for (uint64_t i = 0; i < SAMPLES; ++i) {
      const double x = uniform(rng, -10, 10);
      w.add(std::fabs(c.ours(x) - c.oracle(x)), x);
    }
    w.print();
    EXPECT_LE(w.error, 1e-15) << c.name << " at " << w.at;
  }
}

// The oracle works in long double so that its own rounding of x * pi / 180 does not count.
constexpr long double PI_LONG = 3.14159265358979323846264338327950288L;
// x is widened before the multiplication, so product, division and sine all run in long double and
// only the final cast rounds to double.
double sin_deg_oracle(double x) { return static_cast<double>(std::sin(static_cast<long double>(x) * PI_LONG / 180)); }
double cos_deg_oracle(double x) { return static_cast<double>(std::cos(static_cast<long double>(x) * PI_LONG / 180)); }

TEST(MathApprox, DegreeSinCosWithin1p5e15Absolute) {
  // Folding the angle, a x pi / 180 and pi / 2 - r each round once before the polynomial.
  const radian_case cases[] = {
      {"sin_deg (abs)", math_sin_deg, sin_deg_oracle},
      {"cos_deg (abs)", math_cos_deg, cos_deg_oracle},
  };
  for (const radian_case& c : cases) {
    std::mt19937_64 rng(SEED);
    worst w{c.name};
    for (uint64_t i = 0; i < SAMPLES; ++i) {
      // Two full turns in each direction, so the folding of angles outside one turn is part of
      // what is measured.
      const double x = uniform(rng, -720, 720);
      w.add(std::fabs(c.ours(x) - c.oracle(x)), x);
    }
    w.print();
    EXPECT_LE(w.error, 1.5e-15) << c.name << " at " << w.at;
  }
}

TEST(MathApprox, ExpWithin2e13Relative) {
  std::mt19937_64 rng(SEED);
  worst w{"exp (rel)"};
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    // Within 700 either way the result stays finite and normal: overflow starts just below 710 and
    // subnormal results just below -708. The narrow range gives arguments near 0 their share of
    // samples.
    const double x = (i & 1) ? uniform(rng, -700, 700) : uniform(rng, -1, 1);
    w.add(relative_error(math_exp(x), std::exp(x)), x);
  }
  w.print();
  EXPECT_LE(w.error, 2e-13) << "at " << w.at;
}

TEST(MathApprox, LogWithin1p5e15Relative) {
  std::mt19937_64 rng(SEED);
  worst w{"log (rel)"};
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    double x;
    // The third range is the hard one. Near 1, log(x) is about x - 1, so at x = 1 + 1e-6 an
    // absolute error of only 1e-16 is already a relative error of 1e-10, far over the bound.
    switch (i % 3) {
      case 0: x = positive_double(rng); break;
      case 1: x = uniform(rng, 0.5, 2); break;
      default: x = 1 + uniform(rng, -1e-6, 1e-6); break;
    }
    // log(1) is 0, where a relative error means nothing; the exact result is checked in
    // UnaryValues.
    if (x == 1) continue;
    w.add(relative_error(math_log(x), std::log(x)), x);
  }
  w.print();
  EXPECT_LE(w.error, 1.5e-15) << "at " << w.at;
  EXPECT_GT(w.compared, SAMPLES * 99 / 100);
}

TEST(MathApprox, PowOfWholeExponentWithinYTimes2e16Relative) {
  std::mt19937_64 rng(SEED);
  worst w{"pow whole y (rel/|y|)"};
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    // Whole exponents from -1024 to 1024. Because y is whole, a negative base is allowed, and
    // every even i uses one, which also tests the sign for odd y.
    const double y = static_cast<double>(static_cast<int64_t>(rng() % 2049) - 1024);
    const double x = uniform(rng, 0.25, 4) * ((i & 1) ? 1 : -1);
    const double want = std::pow(x, y);
    // Drops samples whose result overflows, vanishes or turns subnormal, such as a base near 4
    // raised to 1024.
    if (!std::isnormal(want)) continue;
    const double err = relative_error(math_pow(x, y), want);
    // Every multiplication, and the reciprocal for a negative y, rounds once.
    EXPECT_LE(err, (std::fabs(y) + 1) * 2.3e-16) << "pow(" << x << ", " << y << ")";
    // Recorded per unit of exponent so that large and small y can be compared in one figure. The
    // floor of 1 avoids dividing by 0 when y is 0.
    w.add(err / std::max(1.0, std::fabs(y)), x);
  }
  w.print();
  EXPECT_GT(w.compared, SAMPLES / 4);
}

TEST(MathApprox, PowOfFractionalExponentFollowsExpOfYLogX) {
  // exp(y log x) passes log's relative error on, scaled by |y log x|, to the result.
  std::mt19937_64 rng(SEED);
  worst w{"pow fractional (rel)"};
  for (uint64_t i = 0; i < SAMPLES; ++i) {
    // The base stays positive, because a fractional power of a negative one is NaN. Results lie
    // between about 1e-60 and 1e60, so nothing has to be skipped for overflow or underflow.
    const double x = uniform(rng, 1e-3, 1e3);
    const double y = uniform(rng, -20, 20);
    const double want = std::pow(x, y);
    const double err = relative_error(math_pow(x, y), want);
    // The fixed part is the tolerance that exp has on its own. At x = 1000, y = 20 the product y
    // log x is about 138, which adds 5.5e-14 and brings the bound to about 2.6e-13.
    EXPECT_LE(err, 2e-13 + std::fabs(y * std::log(x)) * 4e-16) << "pow(" << x << ", " << y << ")";
    w.add(err, x);
  }
  w.print();
}

// ---- Special values, including where the answer differs from libm on purpose ----------------

struct unary_special {
  const char* name;
  double (*fn)(double);
  double x;
  double want;
  bool want_negative_zero_sign;  // for zero results: the sign bit that must come back
};

TEST(MathSpecial, UnaryValues) {
  // This is 2^-1074, whose root 2^-537 is exact; that is the 2.22e-162 expected below.
  const double tiny = 4.9406564584124654e-324;
  // In the wrap rows the result must stay below 360. Doubles near 360 are about 5.7e-14 apart, so
  // the literal 359.99999999999999 already reads as 360, and -1e-20 + 360 rounds to 360 as well;
  // both must come back as 0.
  const unary_special cases[] = {
      {"sqrt(-4) is 0", math_sqrt, -4, 0, false},
      {"sqrt(NaN) is 0", math_sqrt, nan(), 0, false},
      {"sqrt(-0) is +0", math_sqrt, -0.0, 0, false},
      {"sqrt(16) exact", math_sqrt, 16, 4, false},
      {"sqrt(0.25) exact", math_sqrt, 0.25, 0.5, false},
      {"sqrt(1e300)", math_sqrt, 1e300, 1e150, false},
      {"sqrt(smallest subnormal)", math_sqrt, tiny, 2.2227587494850775e-162, false},
      {"floor(-0) is +0", math_floor, -0.0, 0, false},
      {"floor(-2.5)", math_floor, -2.5, -3, false},
      {"floor(1e16) unchanged", math_floor, 1e16, 1e16, false},
      {"floor(-inf) unchanged", math_floor, -inf(), -inf(), false},
      {"ceil(2.0)", math_ceil, 2.0, 2, false},
      {"ceil(-0.5) is +0", math_ceil, -0.5, 0, false},
      {"trunc(-0.5) is -0", math_trunc, -0.5, 0, true},
      {"round(2.5)", math_round, 2.5, 3, false},
      {"round(-2.5)", math_round, -2.5, -3, false},
      {"round(0.49999999999999994)", math_round, 0.49999999999999994, 0, false},
      {"abs(-0) stays -0", math_abs, -0.0, 0, true},
      {"fabs(-0) is +0", math_fabs, -0.0, 0, false},
      {"exp(710) overflows", math_exp, 710, inf(), false},
      {"exp(-746) is 0", math_exp, -746, 0, false},
      {"exp(0) is 1", math_exp, 0, 1, false},
      {"log(0) is -inf", math_log, 0, -inf(), false},
      {"log(+inf) is +inf", math_log, inf(), inf(), false},
      {"log(1) is 0", math_log, 1, 0, false},
      {"sin(pi) exactly 0", math_sin, 3.141592653589793, 0, false},
      {"sin(-pi) exactly 0", math_sin, -3.141592653589793, 0, false},
      {"sin_deg(90)", math_sin_deg, 90, 1, false},
      {"sin_deg(450)", math_sin_deg, 450, 1, false},
      {"sin_deg(-270)", math_sin_deg, -270, 1, false},
      {"sin_deg(180)", math_sin_deg, 180, 0, false},
      {"sin_deg(360)", math_sin_deg, 360, 0, false},
      {"sin_deg(270)", math_sin_deg, 270, -1, false},
      {"cos_deg(90)", math_cos_deg, 90, 0, false},
      {"cos_deg(180)", math_cos_deg, 180, -1, false},
      {"cos_deg(-90)", math_cos_deg, -90, 0, false},
      {"wrap(-30)", math_wrap_degrees, -30, 330, false},
      {"wrap(720)", math_wrap_degrees, 720, 0, false},
      {"wrap(-720)", math_wrap_degrees, -720, 0, false},
      {"wrap(359.99999999999999) rounds to 360", math_wrap_degrees, 359.99999999999999, 0, false},
      {"wrap(-1e-20) rounds to 360", math_wrap_degrees, -1e-20, 0, false},
      {"wrap(NaN) is 0", math_wrap_degrees, nan(), 0, false},
      {"wrap(1000)", math_wrap_degrees, 1000, 280, false},
  };
  for (const unary_special& c : cases) {
    const double got = c.fn(c.x);
    EXPECT_TRUE(same_value(got, c.want)) << c.name << ": got " << got;
    // same_value accepts either zero, so the sign is checked separately, and only for rows that
    // expect 0; elsewhere the flag is ignored.
    if (c.want == 0) {
      EXPECT_EQ(sign_bit(got), c.want_negative_zero_sign) << c.name;
    }
  }
}

TEST(MathSpecial, NotANumberResults) {
  // The root of +inf belongs to this list although libm returns +inf for it, while the root of NaN
  // is 0 in UnaryValues. Both are answers callers of this library get.
  const double nans[] = {math_sqrt(inf()), math_log(-1), math_log(nan()), math_exp(nan()),
                         math_sin(inf()), math_sin(nan()), math_cos(-inf()), math_fmod(5, 0),
                         math_fmod(inf(), 2), math_fmod(nan(), 2), math_fmod(2, nan()),
                         math_pow(-8, 1.0 / 3), math_nan()};
  for (double x : nans) EXPECT_TRUE(math_isnan(x)) << x;
  // A NaN is unequal even to itself, so the pattern has to be compared as an integer.
  EXPECT_EQ(math_bits_of(math_nan()), 0x7FF8000000000000u);
  EXPECT_EQ(math_bits_of(math_inf()), 0x7FF0000000000000u);
  EXPECT_FALSE(math_isnan(inf()));
  EXPECT_TRUE(math_isinf(-inf()));
  EXPECT_FALSE(math_isinf(nan()));
}

struct binary_special {
  const char* name;
  double (*fn)(double, double);
  double a, b;
  double want;
  bool want_negative_zero_sign;
};

TEST(MathSpecial, BinaryValues) {
  // A remainder takes the sign of the dividend, except that a zero one is +0, where libm gives -0
  // for fmod(-6, 3). pow(0, NaN) is +inf, where libm gives NaN. The pow(4, 0.5) row expects what
  // exp(0.5 log 4) yields, not a square root.
  const binary_special cases[] = {
      {"fmod(7, -3)", math_fmod, 7, -3, 1, false},
      {"fmod(-7, 3)", math_fmod, -7, 3, -1, false},
      {"fmod(-6, 3) is +0", math_fmod, -6, 3, 0, false},
      {"fmod(5, inf)", math_fmod, 5, inf(), 5, false},
      {"fmod(1e300, 3)", math_fmod, 1e300, 3, std::fmod(1e300, 3), false},
      {"fmod(2.5, 0.5)", math_fmod, 2.5, 0.5, 0, false},
      {"pow(2, 10) exact", math_pow, 2, 10, 1024, false},
      {"pow(2, -2)", math_pow, 2, -2, 0.25, false},
      {"pow(0, -1) is +inf", math_pow, 0, -1, inf(), false},
      {"pow(0, 0) is 1", math_pow, 0, 0, 1, false},
      {"pow(NaN, 0) is 1", math_pow, nan(), 0, 1, false},
      {"pow(0, NaN) is +inf", math_pow, 0, nan(), inf(), false},
      {"pow(0, 0.5) is 0", math_pow, 0, 0.5, 0, false},
      {"pow(0, -0.5) is +inf", math_pow, 0, -0.5, inf(), false},
      {"pow(-2, 3) by multiplication", math_pow, -2, 3, -8, false},
      {"pow(4, 0.5)", math_pow, 4, 0.5, std::exp(0.5 * std::log(4.0)), false},
  };
  for (const binary_special& c : cases) {
    const double got = c.fn(c.a, c.b);
    EXPECT_TRUE(same_value(got, c.want)) << c.name << ": got " << got;
    if (c.want == 0) {
      EXPECT_EQ(sign_bit(got), c.want_negative_zero_sign) << c.name;
    }
  }
}

TEST(MathSpecial, DegreePolynomialValues) {
  EXPECT_NEAR(math_sin_deg(30), 0.5, 1e-15);
  EXPECT_NEAR(math_cos_deg(60), 0.5, 1e-15);
  EXPECT_NEAR(math_sin_deg(45), math_cos_deg(45), 1e-15);
  // This and the next line use ==, not a tolerance: negating an angle may change only the sign,
  // and 180 - 150 is exact in a double, so 150 must fold to the very argument 30 has.
  EXPECT_EQ(math_sin_deg(-30), -math_sin_deg(30));
  EXPECT_EQ(math_sin_deg(150), math_sin_deg(30));
}

TEST(MathSpecial, FrexpAndLdexpEdges) {
  int64_t e = 7;
  EXPECT_EQ(math_frexp(&e, 8), 0.5);
  EXPECT_EQ(e, 4);
  // The smallest subnormal is 2^-1074, which is 0.5 times 2^-1073.
  EXPECT_EQ(math_frexp(&e, 4.9406564584124654e-324), 0.5);
  EXPECT_EQ(e, -1073);
  EXPECT_EQ(math_frexp(&e, -3), -0.75);
  EXPECT_EQ(e, 2);
  // Set to a nonzero value again so that the 0 below proves the exponent is written for an
  // infinity too.
  e = 7;
  EXPECT_TRUE(math_isinf(math_frexp(&e, -inf())));
  EXPECT_EQ(e, 0);
  EXPECT_EQ(math_ldexp(2000, 0.0), 0.0);
  EXPECT_EQ(math_ldexp(-1074, 1.0), 4.9406564584124654e-324);
  // 2^2000 is not a double, so the factor cannot be applied in one multiplication, yet the result
  // 2^1000 must be exact. The next line is the same in the other direction.
  EXPECT_EQ(math_ldexp(2000, 0x1p-1000), 0x1p1000);
  EXPECT_EQ(math_ldexp(-2000, 0x1p1000), 0x1p-1000);
  EXPECT_TRUE(math_isinf(math_ldexp(1025, 1.0)));
  // math_ipow takes the exponent first: these are NaN to the power 0, which is 1, and 2 to the
  // power -3.
  EXPECT_EQ(math_ipow(0, nan()), 1.0);
  EXPECT_EQ(math_ipow(-3, 2), 0.125);
}

// The order helpers and the standard's that replaced a file's own copies: which side answers when
// a NaN or a tie of signed zeros comes in. Results are compared bit for bit.
struct order_case {
  const char* name;
  double (*fn)(double, double);
  double a, b;
  double want;
};

// The _nan_b helpers answer b whenever the comparison does not favour a, so a NaN in a or a tie
// gives b. std::min and std::max answer their first argument in those cases. Swapping one for the
// other, or swapping arguments, therefore changes results.
TEST(MathOrder, NanAndTiesAnswerTheRuleOfEachHelper) {
  const auto std_min = [](double a, double b) { return std::min(a, b); };
  const auto std_max = [](double a, double b) { return std::max(a, b); };
  // The second parameter is ignored; it is there so that the clamps fit the two-argument pointer
  // of order_case.
  const auto std_clamp01 = [](double v, double) { return std::clamp(v, 0.0, 1.0); };
  const auto clamp01_nan_lo = [](double v, double) { return math_clamp_nan_lo(v, 0, 1); };
  const order_case cases[] = {
      {"min_nan_b(1, 2) is 1", math_min_nan_b, 1, 2, 1},
      {"min_nan_b(NaN, 2) is 2", math_min_nan_b, nan(), 2, 2},
      {"min_nan_b(2, NaN) is NaN", math_min_nan_b, 2, nan(), nan()},
      {"min_nan_b(0, -0) is -0", math_min_nan_b, 0.0, -0.0, -0.0},
      {"min_nan_b(-0, 0) is +0", math_min_nan_b, -0.0, 0.0, 0.0},
      {"max_nan_b(1, 2) is 2", math_max_nan_b, 1, 2, 2},
      {"max_nan_b(NaN, 2) is 2", math_max_nan_b, nan(), 2, 2},
      {"max_nan_b(2, NaN) is NaN", math_max_nan_b, 2, nan(), nan()},
      {"max_nan_b(0, -0) is -0", math_max_nan_b, 0.0, -0.0, -0.0},
      {"std::min(NaN, 2) is NaN", std_min, nan(), 2, nan()},
      {"std::min(2, NaN) is 2", std_min, 2, nan(), 2},
      {"std::min(0, -0) is +0", std_min, 0.0, -0.0, 0.0},
      {"std::max(NaN, 2) is NaN", std_max, nan(), 2, nan()},
      {"std::max(2, NaN) is 2", std_max, 2, nan(), 2},
      {"std::clamp passes NaN on", std_clamp01, nan(), 0, nan()},
      {"std::clamp keeps -0", std_clamp01, -0.0, 0, -0.0},
      {"std::clamp of 2 is 1", std_clamp01, 2, 0, 1},
      {"clamp_nan_lo of NaN is 0", clamp01_nan_lo, nan(), 0, 0},
      {"clamp_nan_lo of -0 is +0", clamp01_nan_lo, -0.0, 0, 0.0},
      {"clamp_nan_lo of -inf is 0", clamp01_nan_lo, -inf(), 0, 0},
      {"clamp_nan_lo of +inf is 1", clamp01_nan_lo, inf(), 0, 1},
      {"clamp_nan_lo of 0.25 is 0.25", clamp01_nan_lo, 0.25, 0, 0.25},
  };
  for (const order_case& c : cases) {
    const double got = c.fn(c.a, c.b);
    // Any NaN will do where one is expected, whatever its payload; all other results must match in
    // every bit, which separates -0 from +0.
    if (math_isnan(c.want)) {
      EXPECT_TRUE(math_isnan(got)) << c.name << ": got " << got;
    } else {
      EXPECT_EQ(math_bits_of(got), math_bits_of(c.want)) << c.name << ": got " << got;
    }
  }
}

// 2^60 + 1 and 2^60 + 2 both round to 2^60 as doubles, so the large pair below would lose its low
// bits if an overload went through double.
TEST(MathOrder, IntegerOverloadsCompareInTheirOwnType) {
  EXPECT_EQ(math_min_nan_b(int64_t{-1}, int64_t{2}), -1);
  EXPECT_EQ(math_max_nan_b(int64_t{-1}, int64_t{2}), 2);
  // Unsigned: -1 converts to the largest value, as the callers' unsigned copies did.
  EXPECT_EQ(math_min_nan_b(uint64_t{2}, static_cast<uint64_t>(-1)), 2u);
  EXPECT_EQ(math_max_nan_b(uint64_t{2}, static_cast<uint64_t>(-1)), ~uint64_t{0});
  // Values beyond a double's 53 bits stay exact.
  EXPECT_EQ(math_min_nan_b(uint64_t{(1ull << 60) + 1}, uint64_t{(1ull << 60) + 2}), (1ull << 60) + 1);
  // Evaluated by the compiler, so this breaks the build, not the run, if the helper stops being
  // constexpr.
  static_assert(math_min_nan_b(int64_t{3}, int64_t{4}) == 3, "usable in constant expressions");
}

}  // namespace
}  // namespace base
