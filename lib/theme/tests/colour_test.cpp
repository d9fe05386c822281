// Colour maths against a floating-point WCAG 2 model, plus the truncation points that the tone
// choices depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "theme/colour.h"

namespace {

using namespace theme;

// Takes a channel of 0 to 255. The knee at 0.04045 falls between 10 (0.0392) and 11 (0.0431),
// which is why the knee test below uses those two values.
double wcag_linear(uint64_t c) {
  const double s = static_cast<double>(c) / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double wcag_luminance(uint64_t colour) {
  return 0.2126 * wcag_linear(colour >> 16 & 0xFF) + 0.7152 * wcag_linear(colour >> 8 & 0xFF) +
         0.0722 * wcag_linear(colour & 0xFF);
}

// Dividing the lighter by the darker makes the order of arguments irrelevant and keeps the ratio
// at 1 or more; white with black gives 1.05 / 0.05 = 21.
double wcag_ratio(uint64_t a, uint64_t b) {
  const double la = wcag_luminance(a), lb = wcag_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ColourContrast, AgreesWithFloatingPointModelOverRandomPairs) {
  // The fixed seed repeats the same pairs on each run, so a failure can be reproduced.
  std::mt19937_64 rng(20261221);
  constexpr int PAIRS = 200000;
  int checked = 0, exact = 0;
  for (int i = 0; i < PAIRS; i++) {
    const uint64_t a = rng() & 0xFFFFFF, b = rng() & 0xFFFFFF;
    // colour_contrast returns hundredths, so a ratio of 4.567 becomes 456 here.
    const uint64_t want = static_cast<uint64_t>(std::floor(100.0 * wcag_ratio(a, b)));
    const uint64_t got = colour_contrast(a, b);
    // The fixed-point result may land one above the floored model, but never below it.
    ASSERT_TRUE(got == want || got == want + 1)
        << std::hex << a << " on " << b << std::dec << ": got " << got << " model " << want;
    ASSERT_EQ(got, colour_contrast(b, a));
    checked++;
    exact += got == want;
  }
  EXPECT_EQ(checked, PAIRS);
  // Without this, an implementation that is always one too high would pass the loop.
  EXPECT_GT(exact, PAIRS / 2);
}

// The three weights add up to 1, so a grey's luminance equals the linear value of its single
// channel; this checks the weighting and the curve together. The tolerance of 64 is in units of 1
// / FX_ONE.
TEST(ColourLuminance, StaysWithinOneStepOfTheModelForEveryGrey) {
  for (uint64_t c = 0; c < 256; c++) {
    const uint64_t grey = c << 16 | c << 8 | c;
    const double model = wcag_luminance(grey) * static_cast<double>(FX_ONE);
    EXPECT_NEAR(static_cast<double>(colour_luminance(grey)), model, 64.0) << c;
  }
}

TEST(ColourContrast, FixedPoints) {
  struct Case {
    uint64_t a, b, want;
  };
  const Case cases[] = {
      {0xFFFFFF, 0x000000, 2100},  // the largest ratio
      {0x000000, 0xFFFFFF, 2100},
      {0x123456, 0x123456, 100},   // equal luminances
      {0xFF123456, 0x123456, 100}, // bits above 23 are not part of the colour
  };
  for (const Case& c : cases) EXPECT_EQ(colour_contrast(c.a, c.b), c.want) << std::hex << c.a;
}

TEST(ColourLinear, KneeBetweenStraightSegmentAndPowerCurve) {
  EXPECT_EQ(colour_srgb_to_linear(0), 0u);
  // 10 still on the straight segment: s / 12.92 exactly as truncated.
  EXPECT_EQ(colour_srgb_to_linear(10), ((10ull << 24) / 255) * 10000 / 129200);
  // 11 on the curve, which lies above the line there.
  EXPECT_GT(colour_srgb_to_linear(11), ((11ull << 24) / 255) * 10000 / 129200);
  EXPECT_NEAR(static_cast<double>(colour_srgb_to_linear(255)), static_cast<double>(FX_ONE), 64.0);
  // The curve must never fall, or a lighter channel could count as darker; equal neighbours are
  // allowed.
  for (uint64_t c = 1; c < 256; c++) EXPECT_GE(colour_srgb_to_linear(c), colour_srgb_to_linear(c - 1));
}

TEST(ColourRoot5, ExactAtOneAndCloseElsewhere) {
  EXPECT_EQ(colour_fx_root5(0), 0u);
  EXPECT_EQ(colour_fx_root5(FX_ONE), FX_ONE);
  // 0.03125 is 2 to the power of -5, so its root should come out near half of FX_ONE.
  for (double v : {0.001, 0.03125, 0.2, 0.5, 0.9}) {
    const uint64_t a = static_cast<uint64_t>(v * FX_ONE);
    const double want = std::pow(v, 0.2) * FX_ONE;
    EXPECT_NEAR(static_cast<double>(colour_fx_root5(a)), want, 16.0) << v;
  }
}

TEST(ColourMix, TruncatesPerChannel) {
  struct Case {
    uint64_t a, b, p, want;
  };
  // p is a percentage of b. For the last row, 0x25 is 37, and 37 * 88 / 100 = 32.56 truncates to
  // 32, or 0x20; rounding would give 0x21.
  const Case cases[] = {
      {0xFFFFFF, 0x000000, 50, 0x7F7F7F},   // 127.5 truncates
      {0xAB123456, 0x000000, 0, 0x123456},  // p = 0: a, high bits cleared
      {0x123456, 0xABCDEF, 100, 0xABCDEF},
      {0x2563EB, 0x000000, 12, 0x2057CE},   // the light accent hover tint
  };
  for (const Case& c : cases) EXPECT_EQ(colour_mix(c.a, c.b, c.p), c.want) << std::hex << c.a;
}

}  // namespace
