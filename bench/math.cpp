// The maths library beside glibc's libm on the same inputs, one pair per function, to show what
// the fixed, reproducible algorithms cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "base/math.h"

namespace {

// Times one-argument functions over arrays of random doubles. Each registration at the end names a
// function and an input range; unary draws the inputs before the timed loop and then calls the
// function once per input. The small wrappers give overloaded or two-argument functions the one
// signature that unary accepts.
constexpr size_t INPUTS = 4096;

std::vector<double> inputs(double lo, double hi) {
  // The seed is fixed, so two cases with the same range get identical numbers, in every run.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> dist(lo, hi);
  std::vector<double> v(INPUTS);
  for (double& x : v) x = dist(rng);
  return v;
}

// Both sides are called through a pointer, so neither is inlined into the loop.
void unary(benchmark::State& state, double (*fn)(double), double lo, double hi) {
  const std::vector<double> xs = inputs(lo, hi);
  for (auto _ : state) {
    for (double x : xs) benchmark::DoNotOptimize(fn(x));
  }
  // Counts single calls, so the reported rate does not depend on INPUTS.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * INPUTS));
}

double libm_sqrt(double x) { return std::sqrt(x); }
double libm_sin(double x) { return std::sin(x); }
double libm_exp(double x) { return std::exp(x); }
double libm_log(double x) { return std::log(x); }
// The conversion from degrees to radians is part of the timed call.
double libm_sin_deg(double x) { return std::sin(x * 3.141592653589793 / 180); }
double ours_pow_frac(double x) { return base::math_pow(x, 2.37); }
double libm_pow_frac(double x) { return std::pow(x, 2.37); }
double ours_pow_whole(double x) { return base::math_pow(x, 12); }
double libm_pow_whole(double x) { return std::pow(x, 12); }

}  // namespace

BENCHMARK_CAPTURE(unary, sqrt_ours, base::math_sqrt, 0.0, 1e6);
BENCHMARK_CAPTURE(unary, sqrt_libm, libm_sqrt, 0.0, 1e6);
BENCHMARK_CAPTURE(unary, sin_ours, base::math_sin, -10.0, 10.0);
BENCHMARK_CAPTURE(unary, sin_libm, libm_sin, -10.0, 10.0);
BENCHMARK_CAPTURE(unary, sin_deg_ours, base::math_sin_deg, -720.0, 720.0);
BENCHMARK_CAPTURE(unary, sin_deg_libm, libm_sin_deg, -720.0, 720.0);
// e^x overflows a double just above 709, so results stay finite over this range.
BENCHMARK_CAPTURE(unary, exp_ours, base::math_exp, -700.0, 700.0);
BENCHMARK_CAPTURE(unary, exp_libm, libm_exp, -700.0, 700.0);
BENCHMARK_CAPTURE(unary, log_ours, base::math_log, 1e-3, 1e6);
BENCHMARK_CAPTURE(unary, log_libm, libm_log, 1e-3, 1e6);
// Bases stay positive, because a negative base with a fractional exponent gives NaN.
BENCHMARK_CAPTURE(unary, pow_fractional_ours, ours_pow_frac, 0.01, 100.0);
BENCHMARK_CAPTURE(unary, pow_fractional_libm, libm_pow_frac, 0.01, 100.0);
BENCHMARK_CAPTURE(unary, pow_whole_ours, ours_pow_whole, 0.01, 10.0);
BENCHMARK_CAPTURE(unary, pow_whole_libm, libm_pow_whole, 0.01, 10.0);

BENCHMARK_MAIN();
