// Text gamma: luminance classes, the correction curve at its known points, the table's lookup,
// and a raster corrected in place with empty and full pixels left alone (also against the
// lookup cell by cell, bit for bit, on seeded random coverage).
#include "tarn/text/text_gamma.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "host/gate.h"
#include "tarn/text/coverage_raster.h"

using namespace tarn;

namespace {

class TextGamma : public ::testing::Test {
 protected:
  void SetUp() override {
    host::install();  // the table comes from the page allocator
    textgamma_set(TEXTGAMMA_DEFAULT_GAMMA, TEXTGAMMA_DEFAULT_CONTRAST);
  }
  void TearDown() override { textgamma_set(TEXTGAMMA_DEFAULT_GAMMA, TEXTGAMMA_DEFAULT_CONTRAST); }
};

TEST_F(TextGamma, LuminanceClasses) {
  struct class_case {
    uint32_t colour;
    uint64_t cls;
  };
  const class_case cases[] = {{0xFF000000, 1}, {0x00FFFFFF, 16}, {0x80FFFFFF, 16},
                              {0xFF808080, 9}, {0x00FF0000, 5},  {0x0000FF00, 10}};
  for (const class_case& c : cases) EXPECT_EQ(textgamma_class(c.colour), c.cls) << std::hex << c.colour;
  textgamma_set(0, 0);
  for (const class_case& c : cases) EXPECT_EQ(textgamma_class(c.colour), 0u) << std::hex << c.colour;
}

TEST_F(TextGamma, CurveAtItsKnownPoints) {
  EXPECT_NEAR(textgamma_adjust(0.0, 0.5), 0.420, 0.0015);
  EXPECT_NEAR(textgamma_adjust(1.0, 0.5), 0.680, 0.0015);
  EXPECT_DOUBLE_EQ(textgamma_adjust(0.5, 0.37), 0.37) << "mid grey is not corrected";
  for (double l : {0.0, 0.2, 0.8, 1.0}) {
    EXPECT_NEAR(textgamma_adjust(l, 0.0), 0.0, 1e-12) << l;
    EXPECT_NEAR(textgamma_adjust(l, 1.0), 1.0, 1e-12) << l;
  }
  // The module's own series against the library's exp and log.
  const double g = TEXTGAMMA_DEFAULT_GAMMA, k = TEXTGAMMA_DEFAULT_CONTRAST;
  for (double l : {0.1, 0.3, 0.9}) {
    for (double c : {0.1, 0.5, 0.8}) {
      const double d = std::pow(1 - l, g), f = std::pow(l, g);
      const double b = c + k * c * (1 - c) * d;
      const double want = (std::pow(b * f + (1 - b) * d, 1 / g) - (1 - l)) / (2 * l - 1);
      EXPECT_NEAR(textgamma_adjust(l, c), std::fmin(1, std::fmax(0, want)), 1e-12) << l << " " << c;
    }
  }
}

// The curve's clamp passes NaN on (std::clamp's rule); the lookup is where NaN turns to 0.
TEST_F(TextGamma, CurveOfNanCoverageIsNan) {
  for (double l : {0.0, 0.2, 1.0}) EXPECT_TRUE(std::isnan(textgamma_adjust(l, std::nan("")))) << l;
}

TEST_F(TextGamma, LookupInterpolatesTheTable) {
  textgamma_build();
  const double* t = textgamma_table();
  ASSERT_NE(t, nullptr);
  const double* row = t + 0 * TEXTGAMMA_COLUMNS;  // class 1
  EXPECT_NEAR(textgamma_lookup(1, 1.0), row[255] + (row[256] - row[255]) * 0.9999, 1e-12);
  EXPECT_DOUBLE_EQ(textgamma_lookup(1, 0.5), row[128]);
  EXPECT_NEAR(textgamma_lookup(16, 0.25 + 0.5 / 256), (t[15 * 257 + 64] + t[15 * 257 + 65]) / 2, 1e-12);
}

TEST_F(TextGamma, ApplyCorrectsPartialCoverageOnly) {
  std::vector<double> cells(64);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * sizeof(double));
  // A triangle over two rows gives empty, partial and full pixels.
  auto shape = [&] {
    ASSERT_TRUE(cov_reset(r, 6, 2, 0, 0));
    cov_line(r, 0, 0, 6, 0);
    cov_line(r, 6, 0, 6, 2);
    cov_line(r, 6, 2, 1, 0);
    cov_finish(r);
  };
  shape();
  std::vector<double> before;
  for (uint64_t y = 0; y < 2; y++) for (uint64_t x = 0; x < 6; x++) before.push_back(cov_value(r, x, y));
  textgamma_apply(r, 1);
  uint64_t changed = 0;
  for (uint64_t y = 0; y < 2; y++) {
    for (uint64_t x = 0; x < 6; x++) {
      const double was = before[y * 6 + x], now = cov_value(r, x, y);
      if (was <= 0 || was >= 0.999999) {
        EXPECT_EQ(now, was) << x << "," << y;
      } else {
        EXPECT_NEAR(now, textgamma_lookup(1, was), 1e-12);
        changed += now != was;
      }
    }
  }
  EXPECT_GT(changed, 0u);
  // Gamma off: nothing changes; new settings rebuild the table at the next use.
  shape();
  textgamma_set(0, 0);
  textgamma_apply(r, textgamma_class(0x000000));
  for (uint64_t y = 0; y < 2; y++) for (uint64_t x = 0; x < 6; x++) EXPECT_EQ(cov_value(r, x, y), before[y * 6 + x]);
  textgamma_set(2.2, 0.0);
  shape();
  textgamma_apply(r, 1);
  EXPECT_NEAR(textgamma_table()[128], textgamma_adjust(0.0, 0.5), 1e-15);
  textgamma_set(TEXTGAMMA_DEFAULT_GAMMA, TEXTGAMMA_DEFAULT_CONTRAST);
  EXPECT_NE(textgamma_adjust(0.0, 0.5), textgamma_table()[128]) << "the table waits for its next use";
}

// The in-place pass reads the class's row directly and leaves out the lookup's clamp; it must
// give exactly what the lookup gives, cell by cell, with the values at the edges of the rule.
TEST_F(TextGamma, ApplyGivesTheLookupBitForBit) {
  const double edges[] = {0.0, -0.0, 1.0, 0.999999, 0.99999899999, 1e-300, 4.9e-324, 0.5,
                          1.0 / 256, 255.0 / 256, 0.9999, 1.5};
  std::mt19937_64 rng(116);
  const uint64_t w = 23, h = 7;
  std::vector<double> cells(w * h), want(w * h);
  uint64_t corrected = 0;
  textgamma_build();  // the lookup reads the table as it stands; apply would build it first
  for (int round = 0; round < 400; round++) {
    for (double& c : cells) {
      const uint64_t pick = rng() % 4;
      c = pick == 0 ? edges[rng() % std::size(edges)] : pick == 1 ? 0.0 : double(rng() >> 11) / double(1ull << 53);
    }
    const uint64_t cls = 1 + round % TEXTGAMMA_CLASSES;
    for (uint64_t i = 0; i < cells.size(); i++) {
      const double v = cells[i];
      want[i] = v > 0 && v < 0.999999 ? textgamma_lookup(cls, v) : v;
    }
    cov_raster r;
    cov_init(r);
    cov_wrap(r, cells.data(), w, h);
    textgamma_apply(r, cls);
    for (uint64_t i = 0; i < cells.size(); i++) {
      ASSERT_EQ(std::bit_cast<uint64_t>(cells[i]), std::bit_cast<uint64_t>(want[i]))
          << "class " << cls << " cell " << i;
      corrected += cells[i] != 0 && cells[i] != 1;
    }
  }
  EXPECT_GT(corrected, 1000u);
}

}  // namespace
