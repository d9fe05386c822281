// The band raster against a reference model of its own: corner coverage recomputed per pixel
// from the 16 sample points of that pixel, blends in exact integers, and every shape's pixels
// compared across the whole band.
#include "tarn/text/band_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tarn/text/tests/band_fixture.h"
#include "theme/metrics.h"

using namespace tarn;
using band_test::BandTest;

namespace {

constexpr uint32_t GROUND = 0x102030;
constexpr uint32_t INK = 0xF0C080;

// Samples of the pixel at (px, py) inside the disc of radius r centred at (cx, cy), all in
// pixels; samples at eighths 1, 3, 5, 7 of the pixel.
uint64_t disc_samples(int64_t px, int64_t py, int64_t cx, int64_t cy, int64_t r) {
  uint64_t n = 0;
  for (int64_t sy = 1; sy < 8; sy += 2) {
    for (int64_t sx = 1; sx < 8; sx += 2) {
      const int64_t dx = 8 * px + sx - 8 * cx, dy = 8 * py + sy - 8 * cy;
      if (dx * dx + dy * dy <= 64 * r * r) n++;
    }
  }
  return n;
}

// Coverage 0..255 of pixel (px, py) of the rounded box (x, y, w, h, r): 255 outside the corner
// squares, else from the corner's circle.
uint64_t model_coverage(int64_t px, int64_t py, int64_t x, int64_t y, int64_t w, int64_t h, int64_t r) {
  if (px < x || py < y || px >= x + w || py >= y + h) return 0;
  if (r == 0) return 255;
  const int64_t cx = px < x + r ? x + r : (px >= x + w - r ? x + w - r : -1);
  const int64_t cy = py < y + r ? y + r : (py >= y + h - r ? y + h - r : -1);
  if (cx < 0 || cy < 0) return 255;
  // Mirror the pixel into the top-left corner so every corner reads the same samples.
  const int64_t mx = px < x + r ? px : (x + w - 1 - px) + x;
  const int64_t my = py < y + r ? py : (y + h - 1 - py) + y;
  return disc_samples(mx, my, x + r, y + r, r) * 255 >> 4;
}

uint32_t model_blend(uint32_t a, uint32_t b, uint64_t alpha) {
  if (alpha == 0) return a;
  if (alpha >= 255) return b;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint64_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>((cb * alpha + ca * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

struct rrect_case {
  const char* name;
  uint64_t x, y, w, h, radius, used_radius;
};

const rrect_case RRECTS[] = {
    {"radius 30 width 40 uses 20", 2, 2, 40, 44, 30, 20},
    {"radius 30 width 60 uses 24", 1, 3, 60, 56, 30, 24},
    {"radius 10 height 6 uses 3", 5, 5, 30, 6, 10, 3},
    {"radius 1", 7, 9, 5, 5, 1, 1},
    {"radius 4", 3, 3, 12, 9, 4, 4},
    {"radius 0 is a plain box", 4, 4, 10, 7, 0, 0},
};

TEST_F(BandTest, RadiusLimits) {
  for (const rrect_case& c : RRECTS) {
    EXPECT_EQ(band_limit_radius(c.w, c.h, c.radius), c.used_radius) << c.name;
  }
}

TEST_F(BandTest, FilledRoundedRectMatchesTheModel) {
  for (const rrect_case& c : RRECTS) {
    use_band(64, 64, 0, GROUND);
    band_fill_rrect(c.x, c.y, c.w, c.h, c.radius, INK);
    const int64_t r = static_cast<int64_t>(c.used_radius);
    uint64_t wrong = 0;
    for (int64_t py = 0; py < 64; py++) {
      for (int64_t px = 0; px < 64; px++) {
        const uint64_t a = model_coverage(px, py, c.x, c.y, c.w, c.h, r);
        if (at(px, py) != model_blend(GROUND, INK, a)) wrong++;
      }
    }
    EXPECT_EQ(wrong, 0u) << c.name;
  }
}

TEST_F(BandTest, StrokedRoundedRectIsOuterMinusInnerCoverage) {
  struct stroke_case {
    uint64_t x, y, w, h, radius, thickness;
  };
  const stroke_case cases[] = {{2, 2, 40, 30, 10, 3}, {4, 4, 20, 20, 6, 8}, {1, 1, 30, 20, 2, 1}};
  for (const stroke_case& c : cases) {
    use_band(64, 64, 0, GROUND);
    band_stroke_rrect(c.x, c.y, c.w, c.h, c.radius, c.thickness, INK);
    const int64_t r = static_cast<int64_t>(band_limit_radius(c.w, c.h, c.radius));
    const int64_t n = static_cast<int64_t>(c.thickness);
    const int64_t g = n < r ? r - n : 0;
    const int64_t x = c.x, y = c.y, w = c.w, h = c.h;
    uint64_t wrong = 0;
    for (int64_t py = 0; py < 64; py++) {
      for (int64_t px = 0; px < 64; px++) {
        uint32_t want = GROUND;
        if (px >= x && py >= y && px < x + w && py < y + h) {
          const bool corner = (px < x + r || px >= x + w - r) && (py < y + r || py >= y + h - r);
          if (corner) {
            const int64_t mx = px < x + r ? px - x : x + w - 1 - px;
            const int64_t my = py < y + r ? py - y : y + h - 1 - py;
            const int64_t o = static_cast<int64_t>(disc_samples(mx, my, r, r, r) * 255 >> 4);
            // The inner circle shares the outer one's centre.
            const int64_t in = g > 0 ? static_cast<int64_t>(disc_samples(mx, my, r, r, g) * 255 >> 4) : 0;
            if (o - in > 0) want = model_blend(GROUND, INK, static_cast<uint64_t>(o - in));
          } else if (px < x + n || px >= x + w - n || py < y + n || py >= y + h - n) {
            want = INK;
          }
        }
        if (at(px, py) != want) wrong++;
      }
    }
    EXPECT_EQ(wrong, 0u) << c.x << "," << c.y << " " << c.w << "x" << c.h << " r" << c.radius << " n"
                         << c.thickness;
  }
}

TEST_F(BandTest, ShadowRingsGrowOutwardAndFade) {
  use_band(64, 64, 0, 0xFFFFFF);
  // Strength 50 and three rings: ring 3 at alpha 31, ring 2 at 63, ring 1 at 95.
  band_shadow(20, 20, 16, 10, 0, 50, 3, 0x000000);
  const uint64_t mid = 28;
  const struct {
    uint64_t ring, alpha;
  } rings[] = {{3, 31}, {2, 63}, {1, 95}};
  for (const auto& ring : rings) {
    // Each ring's top edge lies at y + 1 - i (moved down one), its bottom at y + h + i.
    EXPECT_EQ(at(mid, 21 - ring.ring), model_blend(0xFFFFFF, 0, ring.alpha)) << ring.ring;
    EXPECT_EQ(at(mid, 20 + 10 + ring.ring), model_blend(0xFFFFFF, 0, ring.alpha)) << ring.ring;
    EXPECT_EQ(at(20 - ring.ring, 26), model_blend(0xFFFFFF, 0, ring.alpha)) << ring.ring;
  }
  EXPECT_EQ(at(mid, 25), 0xFFFFFFu);  // the box itself is left to its owner
}

TEST_F(BandTest, ShadowAtTheTopLeftEdgeIsCutNotWrapped) {
  use_band(64, 64, 0, 0xFFFFFF);
  band_shadow(1, 0, 10, 10, 0, 100, 3, 0);
  // Rings 3 and 2 would start left of and above the screen: they are cut to start at 0 (and
  // shrink by what they lost), so all three top edges fall on row 0, outermost first.
  EXPECT_EQ(at(5, 0), model_blend(model_blend(model_blend(0xFFFFFF, 0, 63), 0, 127), 0, 191));
  EXPECT_EQ(at(13, 5), model_blend(0xFFFFFF, 0, 63));  // ring 3's right edge: 0 + 14 - 1
  EXPECT_EQ(at(63, 5), 0xFFFFFFu);
  EXPECT_EQ(at(5, 63), 0xFFFFFFu);
}

TEST_F(BandTest, PixelAccessHonoursClipRowsAndStride) {
  use_band(32, 8, 100, GROUND);
  base::surface_state& s = base::surface_get();
  // The screen grew but the band was laid out at 32 pixels a row: x 32..39 would land in the
  // next row.
  s.screen_width = 40;
  struct put_case {
    const char* name;
    uint64_t x, y;
    bool stored;
  };
  const put_case cases[] = {
      {"inside", 3, 101, true},          {"x = -1", UINT64_MAX, 101, false},
      {"above the band", 3, 99, false},  {"below the band", 3, 108, false},
      {"at the stride", 32, 101, false}, {"inside the screen, past the stride", 35, 101, false},
      {"last pixel", 31, 107, true},
  };
  for (const put_case& c : cases) {
    use_band(32, 8, 100, GROUND);
    s.screen_width = 40;
    band_put_pixel(c.x, c.y, INK);
    uint64_t changed = 0;
    for (uint32_t p : pixels) changed += p != GROUND;
    EXPECT_EQ(changed, c.stored ? 1u : 0u) << c.name;
    EXPECT_EQ(band_get_pixel(c.x, c.y), c.stored ? INK : (c.x < 32 && c.y >= 100 && c.y < 108 ? GROUND : 0u))
        << c.name;
  }
  use_band(32, 8, 100, GROUND);
  base::surface_set_clip(4, 102, 10, 104);
  band_fill_rect(0, 100, 32, 8, INK);
  EXPECT_EQ(at(4, 102), INK);
  EXPECT_EQ(at(9, 103), INK);
  EXPECT_EQ(at(10, 103), GROUND);
  EXPECT_EQ(at(4, 104), GROUND);
  EXPECT_EQ(at(3, 102), GROUND);
}

TEST_F(BandTest, BlendRounding) {
  EXPECT_EQ(band_blend(0x000000, 0xFFFFFF, 128), 0x808080u);
  EXPECT_EQ(band_blend(0x01123456, 0xABCDEF, 255), 0xABCDEFu);
  EXPECT_EQ(band_blend(0x01123456, 0xABCDEF, 0), 0x01123456u);
  // Any real blend drops the opaque mark.
  EXPECT_EQ(band_blend(0x01000000, 0x000000, 1) >> 24, 0u);
}

TEST_F(BandTest, BorderedRectFallsBackToOnePixelBorders) {
  use_band(64, 64, 0, GROUND);
  band_fill_rrect_border(10, 10, 9, 20, 4, 5, INK, 0x0000FF);
  EXPECT_EQ(at(10, 20), INK);
  EXPECT_EQ(at(11, 20), 0x0000FFu);  // border 5 on a 9-wide box is drawn 1 wide
  EXPECT_EQ(at(17, 20), 0x0000FFu);
  EXPECT_EQ(at(18, 20), INK);
  use_band(64, 64, 0, GROUND);
  band_fill_rrect_border(10, 10, 8, 6, 0, 1, INK, 0x0000FF);
  EXPECT_EQ(at(10, 10), INK);
  EXPECT_EQ(at(11, 11), 0x0000FFu);
  EXPECT_EQ(at(17, 15), INK);
  EXPECT_EQ(at(18, 15), GROUND);
}

TEST_F(BandTest, DividerUsesTheThemeOpacity) {
  const int64_t kept = theme::metric_get(theme::METRIC_DIVIDER);
  struct divider_case {
    uint64_t percent;
    uint32_t want;
  };
  const divider_case cases[] = {{0, GROUND}, {50, model_blend(GROUND, INK, 127)}, {100, INK}};
  for (const divider_case& c : cases) {
    use_band(64, 64, 0, GROUND);
    theme::metric_set_capped(theme::METRIC_DIVIDER, c.percent);
    band_divider(5, 5, 10, INK);
    EXPECT_EQ(at(5, 5), c.want) << c.percent;
    EXPECT_EQ(at(14, 5), c.want) << c.percent;
    EXPECT_EQ(at(15, 5), GROUND) << c.percent;
  }
  theme::metric_set_capped(theme::METRIC_DIVIDER, static_cast<uint64_t>(kept));
}

TEST_F(BandTest, MarkingOnlyOnTranslucentWindows) {
  const uint64_t level = theme::theme_transparency();
  theme::metric_set_conf_window_alpha(100);
  theme::metric_apply_conf();
  theme::theme_set_transparency(theme::TRANSPARENCY_STRONG);
  use_band(64, 64, 0, GROUND);
  band_mark_opaque_rect(2, 2, 4, 4);
  EXPECT_EQ(at(2, 2), GROUND) << "window alpha 100 marks nothing";

  theme::metric_set_conf_window_alpha(60);
  theme::metric_apply_conf();
  if (theme::theme_window_alpha() < 100) {
    band_mark_opaque_rect(2, 2, 4, 4);
    EXPECT_EQ(at(2, 2), GROUND | BAND_OPAQUE_MARK);
    EXPECT_EQ(at(6, 2), GROUND);
    // The halo: one ink pixel marks its 5 x 5 neighbourhood, clipped at the band's edge.
    use_band(64, 64, 0, GROUND);
    at_put(1, 1, INK);
    band_mark_text_halo(0, 0, 8, 8);
    EXPECT_EQ(at(0, 0), GROUND | BAND_OPAQUE_MARK);
    EXPECT_EQ(at(3, 3), GROUND | BAND_OPAQUE_MARK);
    EXPECT_EQ(at(4, 3), GROUND);
    EXPECT_EQ(at(1, 1), INK | BAND_OPAQUE_MARK);
    band_set_marking_off(true);
    use_band(64, 64, 0, GROUND);
    band_mark_opaque_rect(2, 2, 4, 4);
    EXPECT_EQ(at(2, 2), GROUND);
    band_set_marking_off(false);
  } else {
    ADD_FAILURE() << "the theme did not take the window alpha";
  }
  theme::metric_conf_reset();
  theme::metric_apply_conf();
  theme::theme_set_transparency(level);
}

}  // namespace
