// Corner coverage: the known values of small radii, symmetry, and agreement with the exact area of
// the quarter disc in every pixel of corners up to a large radius.
#include "base/corner_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace base {
namespace {

struct coverage_case {
  uint64_t dx, dy, r, want;
};

TEST(CornerCoverage, KnownValues) {
  const coverage_case cases[] = {
      {0, 0, 1, 207},  // 13 of 16 samples
      {0, 0, 2, 255}, {1, 0, 2, 239}, {0, 1, 2, 239}, {1, 1, 2, 95},
      {3, 3, 4, 0},    {3, 1, 4, 175}, {2, 2, 4, 239}, {3, 2, 4, 47}, {0, 3, 4, 255},
      {0, 0, 0, 255},  {7, 3, 0, 255}, {5, 5, 3, 0},  {0, 0, 100, 255},
  };
  for (const coverage_case& c : cases) {
    EXPECT_EQ(corner_coverage(c.dx, c.dy, c.r), c.want) << "(" << c.dx << ", " << c.dy << ") r=" << c.r;
  }
}

TEST(CornerCoverage, SupersampleCountsSamples) {
  struct sample_case {
    uint64_t x, y, cx, cy, r, want;
    const char* what;
  };
  // The same pixel seen from each side of the centre must give the same count.
  const sample_case cases[] = {
      {10, 10, 0, 0, 1, 0, "far from the disc"},
      {0, 0, 0, 0, 5, 255, "well inside"},
      {3, 3, 9, 9, 0, 255, "radius 0"},
      {0, 0, 1, 1, 1, 207, "above-left of the centre, r=1"},
      {1, 1, 1, 1, 1, 207, "below-right of the centre, r=1"},
      {1, 0, 1, 1, 1, 207, "above-right of the centre, r=1"},
      {1, 1, 0, 0, 2, 95, "below-right, r=2"},
      {0, 0, 2, 2, 2, 95, "above-left, r=2"},
      {2, 0, 0, 0, 2, 0, "on the circle's far side, r=2"},
  };
  for (const sample_case& c : cases) {
    EXPECT_EQ(corner_supersample(c.x, c.y, c.cx, c.cy, c.r), c.want) << c.what;
  }
}

TEST(CornerCoverage, SymmetricAndFallingOutward) {
  for (uint64_t r = 0; r <= 40; ++r) {
    for (uint64_t dy = 0; dy < r + 2; ++dy) {
      for (uint64_t dx = 0; dx < r + 2; ++dx) {
        const uint64_t c = corner_coverage(dx, dy, r);
        ASSERT_EQ(c, corner_coverage(dy, dx, r)) << dx << "," << dy << " r=" << r;
        ASSERT_LE(corner_coverage(dx + 1, dy, r), c) << dx << "," << dy << " r=" << r;
        ASSERT_LE(c, 255u);
      }
    }
  }
}

// The area of the quarter disc of radius r inside [dx, dx + 1] x [dy, dy + 1].
double exact_area(double dx, double dy, double r) {
  if (dy >= r) return 0;
  auto integral = [r](double x) { return 0.5 * (x * std::sqrt(r * r - x * x) + r * r * std::asin(x / r)); };
  const double x_top = dy + 1 < r ? std::sqrt(r * r - (dy + 1) * (dy + 1)) : 0;  // where the arc leaves the row's top
  const double x_bottom = std::sqrt(r * r - dy * dy);                          // and its bottom
  const double full = std::clamp(x_top - dx, 0.0, 1.0);
  const double lo = std::clamp(x_top, dx, dx + 1);
  const double hi = std::clamp(x_bottom, dx, dx + 1);
  const double partial = hi > lo ? integral(hi) - integral(lo) - dy * (hi - lo) : 0;
  return full + partial;
}

TEST(CornerCoverage, WithinTwoSixteenthsOfTheExactArea) {
  double worst = 0;
  uint64_t worst_r = 0, worst_dx = 0, worst_dy = 0, pixels = 0;
  for (uint64_t r = 1; r <= 64; ++r) {
    for (uint64_t dy = 0; dy < r; ++dy) {
      for (uint64_t dx = 0; dx < r; ++dx) {
        const double area = exact_area(static_cast<double>(dx), static_cast<double>(dy), static_cast<double>(r));
        const double err = std::fabs(static_cast<double>(corner_coverage(dx, dy, r)) / 255 - area);
        ++pixels;
        if (err > worst) {
          worst = err;
          worst_r = r, worst_dx = dx, worst_dy = dy;
        }
      }
    }
  }
  std::printf("worst corner coverage error %.4f (%.2f sixteenths) at (%llu, %llu) r=%llu over %llu pixels\n",
              worst, worst * 16, static_cast<unsigned long long>(worst_dx),
              static_cast<unsigned long long>(worst_dy), static_cast<unsigned long long>(worst_r),
              static_cast<unsigned long long>(pixels));
  EXPECT_LE(worst, 2.0 / 16);
}

}  // namespace
}  // namespace base
