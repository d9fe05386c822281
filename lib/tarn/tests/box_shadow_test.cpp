// Box shadow: the pixel walk against the falloff written out here, the area it touches, the
// integer over, the clip box and what the shadow leaves alone.
#include "tarn/box_shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/gate.h"
#include "tarn/gpu.h"
#include "tarn/tests/gpu_fake.h"
#include "tarn/tests/painted_canvas.h"

namespace tarn {
namespace {

using shadow_fixture = testing::painted_canvas;

struct shadow_case {
  const char* name;
  uint32_t colour;
  double x, y, w, h, radius, lift, blur;
};

// The shadow's alpha factor at a pixel centre, or -1 where the pixel is left alone: the octagonal
// distance max + 0.414 min outside, the nearest edge inside; full alpha up to half a blur inside
// the lifted box, then one minus smoothstep out to one blur outside it.
double expected_factor(const shadow_case& k, double px, double py) {
  const double r = std::fmin(std::fmax(k.radius, 0), std::fmin(k.w, k.h) / 2);
  auto dist = [&](double cy) {
    const double qx = std::fabs(px - (k.x + k.w / 2)) - (k.w / 2 - r);
    const double qy = std::fabs(py - cy) - (k.h / 2 - r);
    const double ox = std::fmax(qx, 0), oy = std::fmax(qy, 0);
    return std::fmax(ox, oy) + 0.414 * std::fmin(ox, oy) + std::fmin(std::fmax(qx, qy), 0) - r;
  };
  const bool deep = k.y + 1 < py && py < k.y + k.h - 1;
  const double col = px - 0.5;
  if (deep && col >= std::ceil(k.x + r + 1) && col < std::floor(k.x + k.w - r - 1)) return -1;
  if (dist(k.y + k.h / 2) < -1) return -1;
  const double t = (dist(k.y + k.h / 2 + k.lift) + k.blur / 2) / (1.5 * k.blur);
  if (t >= 1) return -1;
  const double u = std::fmax(t, 0);
  return 1 - u * u * (3 - 2 * u);
}

// (s x a + d x (255 - a)) / 255 rounded to nearest, byte by byte; a = 255 stores s opaque.
uint32_t expected_over(uint32_t d, uint32_t colour, double factor) {
  const int a = int(std::trunc((colour >> 24) * factor + 0.5));
  if (a <= 0) return d;
  const uint32_t s[4] = {(colour >> 16) & 255, (colour >> 8) & 255, colour & 255, 255};
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t db = (d >> (8 * i)) & 255;
    const uint32_t v = a >= 255 ? s[i] : (s[i] * a + db * (255 - a) + 127) / 255;
    out |= v << (8 * i);
  }
  return out;
}

TEST_F(shadow_fixture, MatchesTheFalloffPixelByPixel) {
  const shadow_case cases[] = {
      {"part_box", 0xFF000000, 10, 10, 100, 40, 8, 4, 8},
      {"translucent_fractional", 0x60203040, 12.3, 7.6, 70.5, 33.2, 6.5, 3.5, 10},
      {"square_corners", 0x80000000, 20, 20, 40, 30, 0, 6, 12},
      {"radius_capped", 0xC0102030, 30, 15, 30, 12, 100, 2, 5},
      {"thin_box", 0xFF000000, 40, 30, 40, 1.5, 1, 3, 4},
      {"partly_outside", 0xB0000000, -20, 40, 60, 40, 10, 8, 16},
  };
  for (const shadow_case& k : cases) {
    make(140, 100, 0xFFEEDDCC);
    effect_box_shadow(p, k.colour, k.x, k.y, k.w, k.h, k.radius, k.lift, k.blur);
    uint64_t drawn = 0;
    for (uint64_t y = 0; y < 100; ++y)
      for (uint64_t x = 0; x < 140; ++x) {
        const double f = expected_factor(k, x + 0.5, y + 0.5);
        const bool in_area = x + 0.0 >= std::floor(k.x - k.blur) && x + 0.0 < std::ceil(k.x + k.w + k.blur) &&
                             y + 0.0 >= std::floor(k.y + k.h / 2) && y + 0.0 < std::ceil(k.y + k.lift + k.h + k.blur);
        const uint32_t want = f < 0 || !in_area ? 0xFFEEDDCCu : expected_over(0xFFEEDDCC, k.colour, f);
        ASSERT_EQ(at(x, y), want) << k.name << " at " << x << "," << y;
        drawn += want != 0xFFEEDDCCu;
      }
    EXPECT_GT(drawn, 50u) << k.name;
  }
}

TEST_F(shadow_fixture, TouchesOnlyItsArea) {
  make(140, 100, 0xFFFFFFFF);
  effect_box_shadow(p, 0xFF000000, 10, 10, 100, 40, 8, 4, 8);
  uint64_t x0 = 999, x1 = 0, y0 = 999, y1 = 0;
  for (uint64_t y = 0; y < 100; ++y)
    for (uint64_t x = 0; x < 140; ++x)
      if (at(x, y) != 0xFFFFFFFFu) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  EXPECT_EQ(x0, 2u);
  EXPECT_EQ(x1, 117u);
  EXPECT_EQ(y0, 30u);
  EXPECT_EQ(y1, 61u);
  // The box itself, deeper than one pixel, stays as it was; full alpha half a blur inside the
  // lifted box (its bottom is at 54).
  for (uint64_t y = 30; y < 49; ++y)
    for (uint64_t x = 19; x < 101; ++x) ASSERT_EQ(at(x, y), 0xFFFFFFFFu) << x << "," << y;
  EXPECT_EQ(at(60, 49), 0xFF000000u);
}

TEST_F(shadow_fixture, ClipRoundsInwardAndMaskAndBlendModeDoNotApply) {
  make(140, 100, 0xFFFFFFFF);
  ASSERT_TRUE(canvas_clip_push(c, 10.5, 0, 200, 200));
  std::vector<uint8_t> mask(140 * 100, 0);  // would hide everything if it applied
  c.clip_mask[c.clip_depth] = mask.data();
  c.blend_mode = BLEND_MULTIPLY;
  effect_box_shadow(p, 0xFF000000, 10, 10, 100, 40, 8, 4, 8);
  c.clip_mask[c.clip_depth] = nullptr;
  c.blend_mode = BLEND_NORMAL;
  canvas_clip_pop(c);
  for (uint64_t y = 0; y < 100; ++y) ASSERT_EQ(at(10, y), 0xFFFFFFFFu) << y;
  EXPECT_NE(at(11, 55), 0xFFFFFFFFu);
  EXPECT_EQ(at(60, 49), 0xFF000000u);
}

TEST_F(shadow_fixture, DrawsNothingForDegenerateInput) {
  const shadow_case cases[] = {
      {"clear_colour", 0x00000000, 10, 10, 100, 40, 8, 4, 8},
      {"zero_blur", 0xFF000000, 10, 10, 100, 40, 8, 4, 0},
      {"zero_width", 0xFF000000, 10, 10, 0, 40, 8, 4, 8},
      {"nan_height", 0xFF000000, 10, 10, 100, NAN, 8, 4, 8},
      {"outside", 0xFF000000, 400, 10, 100, 40, 8, 4, 8},
  };
  for (const shadow_case& k : cases) {
    make(140, 100, 0xFFFFFFFF);
    effect_box_shadow(p, k.colour, k.x, k.y, k.w, k.h, k.radius, k.lift, k.blur);
    for (uint64_t i = 0; i < 140 * 100; ++i) ASSERT_EQ(c.pixels[i], 0xFFFFFFFFu) << k.name;
  }
}

TEST(effect_over, IntegerBlend) {
  struct over_case {
    const char* name;
    uint32_t pixel, colour;
    double factor;
    uint32_t want;
  };
  const over_case cases[] = {
      {"half_black_on_white", 0xFFFFFFFF, 0x80000000, 1, 0xFF7F7F7F},
      {"opaque_over_clear", 0x00000000, 0xFF112233, 1, 0xFF332211},
      {"rounds_to_255_stores_opaque", 0x10101010, 0xFF112233, 0.999, 0xFF332211},
      {"rounds_to_0_nothing", 0x80402010, 0xFF112233, 0.0019, 0x80402010},
      {"factor_zero", 0x80402010, 0xFF112233, 0, 0x80402010},
      {"translucent_on_clear", 0x00000000, 0xFFFF0000, 0.5, 0x80000080},
  };
  for (const over_case& k : cases) {
    uint32_t px = k.pixel;
    effect_over(&px, k.colour, k.factor);
    EXPECT_EQ(px, k.want) << k.name;
    EXPECT_EQ(px, expected_over(k.pixel, k.colour, k.factor)) << k.name;
  }
}

TEST(effect_box_distance, OctagonOutsideEdgeInside) {
  struct distance_case {
    const char* name;
    double px, py, want;
  };
  // Centre (50, 50), inner half sizes 20 x 10, radius 5: the outline lies 25 and 15 out.
  const distance_case cases[] = {
      {"centre", 50, 50, -15},         {"inside_near_top", 50, 38, -3},
      {"on_right_edge", 75, 50, 0},    {"right_of_box", 80, 50, 5},
      {"diagonal_corner", 80, 70, 10 + 0.414 * 10 - 5},
  };
  for (const distance_case& k : cases)
    EXPECT_NEAR(effect_box_distance(k.px, k.py, 50, 50, 20, 10, 5), k.want, 1e-12) << k.name;
}

TEST_F(shadow_fixture, GpuContextTakesTheWholeShadow) {
  make(140, 100, 0xFFFFFFFF);
  testing::gpu_fake gpu(c);
  effect_box_shadow(p, 0xFF000000, 10, 10, 100, 40, 8, 4, 8);
  canvas_set_gpu(c, nullptr);
  for (uint64_t i = 0; i < 140 * 100; ++i) ASSERT_EQ(c.pixels[i], 0xFFFFFFFFu) << i;
}

}  // namespace
}  // namespace tarn
