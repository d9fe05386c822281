// Canvas: the blend rule against its closed forms, blend modes against the W3C separable
// formulas, fractional rectangles against the product of row and column overlap, the clip stack
// with masks, and coverage compositing (row steps and spans) against the per-pixel rule.
#include "tarn/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/syscall.h"
#include "host/gate.h"

namespace tarn {
namespace {

uint8_t byte_of(uint32_t px, int i) { return static_cast<uint8_t>(px >> (8 * i)); }
uint32_t px_of(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}

struct canvas_fixture : ::testing::Test {
  canvas c;
  void SetUp() override { host::install(); }
  void make(uint64_t w, uint64_t h) {
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, w, h));
  }
  void TearDown() override { canvas_free(c); }
  uint32_t at(uint64_t x, uint64_t y) const { return c.pixels[y * c.width + x]; }
  void fill_all(uint32_t word) {
    for (uint64_t i = 0; i < c.width * c.height; ++i) c.pixels[i] = word;
  }
};

// (s x a + d x (255 - a)) / 255, halves up: the full-coverage integer over.
uint32_t closed_over(uint32_t s, uint32_t a, uint32_t d) { return ((s * a + d * (255 - a)) * 2 + 255) / 510; }

TEST(CanvasBlend, ExactOverIsExhaustivelyTheClosedForm) {
  // Channels carry different values so that a carry between lanes would show.
  uint64_t mismatches = 0;
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t s = 0; s < 256; ++s) {
      const uint32_t colour = (a << 24) | (s << 16) | ((255 - s) << 8) | (s ^ 0x5A);
      for (uint32_t d = 0; d < 256; ++d) {
        uint32_t px = px_of(d, 255 - d, d ^ 0xA5, d);
        canvas_blend_exact(&px, colour);
        const uint32_t want = px_of(closed_over(s, a, d), closed_over(255 - s, a, 255 - d),
                                    closed_over(s ^ 0x5A, a, d ^ 0xA5), closed_over(255, a, d));
        mismatches += px != want;
      }
    }
  EXPECT_EQ(mismatches, 0u);
}

// The interior of a translucent fill takes the same integer over, a block of pixels at a time.
TEST_F(canvas_fixture, TranslucentFillIsExhaustivelyTheClosedForm) {
  make(256, 1);
  uint64_t mismatches = 0;
  for (uint32_t a = 1; a < 255; ++a)
    for (uint32_t s = 0; s < 256; ++s) {
      for (uint32_t d = 0; d < 256; ++d) c.pixels[d] = px_of(d, 255 - d, d ^ 0xA5, d);
      canvas_fill_rect(c, (a << 24) | (s << 16) | ((255 - s) << 8) | (s ^ 0x5A), 0, 0, 256, 1);
      for (uint32_t d = 0; d < 256; ++d)
        mismatches += c.pixels[d] != px_of(closed_over(s, a, d), closed_over(255 - s, a, 255 - d),
                                           closed_over(s ^ 0x5A, a, d ^ 0xA5), closed_over(255, a, d));
    }
  EXPECT_EQ(mismatches, 0u);
}

TEST(CanvasBlend, FullCoverageRule) {
  canvas c;
  canvas_clear(c);
  struct {
    const char* name;
    uint32_t pixel, colour;
    double coverage;
    uint32_t expect;
  } cases[] = {
      {"opaque_replaces", px_of(1, 2, 3, 4), 0xFF102030, 1.0, px_of(0x10, 0x20, 0x30, 255)},
      {"alpha_0_keeps", px_of(1, 2, 3, 4), 0x00FFFFFF, 1.0, px_of(1, 2, 3, 4)},
      {"alpha_0_partial_keeps", px_of(1, 2, 3, 4), 0x00FFFFFF, 0.5, px_of(1, 2, 3, 4)},
      {"half_white_on_clear", 0, 0x80FFFFFF, 1.0, px_of(128, 128, 128, 128)},
      {"nearly_full_counts_full", px_of(9, 9, 9, 9), 0xFF102030, 0.9999995, px_of(0x10, 0x20, 0x30, 255)},
      {"above_one_counts_one", px_of(9, 9, 9, 9), 0xFF102030, 7.0, px_of(0x10, 0x20, 0x30, 255)},
      {"zero_coverage", px_of(9, 9, 9, 9), 0xFF102030, 0.0, px_of(9, 9, 9, 9)},
      {"negative_coverage", px_of(9, 9, 9, 9), 0xFF102030, -1.0, px_of(9, 9, 9, 9)},
      {"nan_coverage", px_of(9, 9, 9, 9), 0xFF102030, std::nan(""), px_of(9, 9, 9, 9)},
      // Opaque at partial coverage: to-byte(s v + d (1 - v)), alpha to-byte(v + dA (1 - v)).
      {"opaque_quarter_on_clear", 0, 0xFFFFFFFF, 0.25, px_of(64, 64, 64, 64)},
  };
  for (auto k : cases) {
    uint32_t px = k.pixel;
    canvas_blend_word(c, &px, k.colour, k.coverage);
    EXPECT_EQ(px, k.expect) << k.name;
  }
}

// The W3C separable blend functions B(cb, cs), written out independently.
double w3c_blend(uint32_t mode, double cb, double cs) {
  switch (mode) {
    case 1: return cb * cs;
    case 2: return cb + cs - cb * cs;
    case 3: return cb <= 0.5 ? cs * 2 * cb : cs + (2 * cb - 1) - cs * (2 * cb - 1);  // hard-light(cs, cb)
    case 4: return std::fmin(cb, cs);
    case 5: return std::fmax(cb, cs);
    case 6: return std::fabs(cb - cs);
    case 7: return cb + cs - 2 * cb * cs;
    default: return cs;
  }
}

TEST(CanvasBlend, ModesFollowTheW3CSeparableFormulas) {
  std::mt19937 rng(7);
  canvas c;
  canvas_clear(c);
  int worst = 0;
  for (uint32_t mode = 0; mode <= 9; ++mode) {
    c.blend_mode = mode;
    for (int iter = 0; iter < 20000; ++iter) {
      const uint32_t da = rng() % 256;
      uint32_t dp[3];
      for (auto& v : dp) v = da ? rng() % (da + 1) : 0;  // premultiplied: at most alpha
      const uint32_t colour = rng();
      const double cov = (rng() % 1001) / 1000.0;
      uint32_t px = px_of(dp[0], dp[1], dp[2], da);
      canvas_blend_word(c, &px, colour, cov);
      // W3C: Cs' = (1 - ab) Cs + ab B(Cb, Cs); co = as Cs' + (1 - as) cb_premultiplied.
      const double as = (colour >> 24) / 255.0 * cov, ab = da / 255.0;
      if (cov <= 0 || as <= 0) {
        EXPECT_EQ(px, px_of(dp[0], dp[1], dp[2], da));
        continue;
      }
      if (mode == 0 && cov >= 0.999999) continue;  // integer over, checked exhaustively above
      const double cs[3] = {((colour >> 16) & 255) / 255.0, ((colour >> 8) & 255) / 255.0,
                            (colour & 255) / 255.0};
      for (int ch = 0; ch < 3; ++ch) {
        double s = cs[ch];
        if (mode >= 1 && mode <= 7 && ab > 0) s = (1 - ab) * s + ab * w3c_blend(mode, dp[ch] / 255.0 / ab, s);
        const double want = (as * s + (1 - as) * dp[ch] / 255.0) * 255.0;
        worst = std::max(worst, int(std::fabs(byte_of(px, ch) - want) + 0.5));
      }
      const double want_a = (as + ab * (1 - as)) * 255.0;
      worst = std::max(worst, int(std::fabs(byte_of(px, 3) - want_a) + 0.5));
    }
  }
  EXPECT_LE(worst, 1);
}

TEST(CanvasNumbers, RoundingRules) {
  EXPECT_EQ(canvas_ceil_in(10, 3.00000005), 3u);
  EXPECT_EQ(canvas_ceil_in(10, 3.0000002), 4u);
  EXPECT_EQ(canvas_ceil_in(10, 3.0), 3u);
  EXPECT_EQ(canvas_ceil_in(10, -2.0), 0u);
  EXPECT_EQ(canvas_ceil_in(10, 99.0), 10u);
  EXPECT_EQ(canvas_floor_in(10, 3.99), 3u);
  EXPECT_EQ(canvas_floor_in(10, std::nan("")), 0u);
  EXPECT_EQ(canvas_floor_in(10, HUGE_VAL), 10u);
  EXPECT_EQ(canvas_floor_in(UINT64_MAX, 1e300), uint64_t{INT64_MAX});
  EXPECT_EQ(canvas_to_byte(0.5), 128);
  EXPECT_EQ(canvas_to_byte(-3.0), 0);
  EXPECT_EQ(canvas_to_byte(9.0), 255);
  EXPECT_EQ(canvas_to_byte(std::nan("")), 0);
  EXPECT_EQ(canvas_overlap(0, 1, 0.25, 5), 0.75);
  EXPECT_EQ(canvas_overlap(0, 1, 2, 5), 0.0);
}

TEST_F(canvas_fixture, FractionalRectEdgeCase) {
  make(4, 2);
  canvas_fill_rect(c, 0xFFFFFFFF, 0.5, 0, 2.5, 1);
  EXPECT_EQ(at(0, 0), px_of(128, 128, 128, 128));
  EXPECT_EQ(at(1, 0), px_of(255, 255, 255, 255));
  EXPECT_EQ(at(2, 0), px_of(128, 128, 128, 128));
  EXPECT_EQ(at(3, 0), 0u);
  EXPECT_EQ(at(0, 1), 0u);
}

// Every pixel of a fractional rectangle gets the product of its row and column overlap with the
// rectangle cut to the clip; opaque white on clear shows that coverage in every byte.
TEST_F(canvas_fixture, FractionalRectsAreRowTimesColumnOverlap) {
  make(24, 20);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-3.0, 27.0);
  for (int iter = 0; iter < 300; ++iter) {
    fill_all(0);
    const bool clipped = iter % 3 == 0;
    double cx0 = 0, cy0 = 0, cx1 = 24, cy1 = 20;
    if (clipped) {
      cx0 = u(rng), cy0 = u(rng), cx1 = cx0 + std::fabs(u(rng)), cy1 = cy0 + std::fabs(u(rng));
      ASSERT_TRUE(canvas_clip_push(c, cx0, cy0, cx1, cy1));
      cx0 = std::fmax(cx0, 0), cy0 = std::fmax(cy0, 0), cx1 = std::fmin(cx1, 24), cy1 = std::fmin(cy1, 20);
    }
    const double x0 = u(rng), y0 = u(rng), x1 = x0 + std::fabs(u(rng)) / 2, y1 = y0 + std::fabs(u(rng)) / 2;
    canvas_fill_rect(c, 0xFFFFFFFF, x0, y0, x1, y1);
    const double rx0 = std::fmax(x0, cx0), rx1 = std::fmin(x1, cx1);
    const double ry0 = std::fmax(y0, cy0), ry1 = std::fmin(y1, cy1);
    for (uint64_t y = 0; y < 20; ++y)
      for (uint64_t x = 0; x < 24; ++x) {
        double v = canvas_overlap(x, x + 1.0, rx0, rx1) * canvas_overlap(y, y + 1.0, ry0, ry1);
        if (!(rx0 < rx1 && ry0 < ry1)) v = 0;
        const uint8_t b = v >= 0.999999 ? 255 : canvas_to_byte(v);
        ASSERT_EQ(at(x, y), px_of(b, b, b, b)) << iter << " at " << x << "," << y;
      }
    if (clipped) canvas_clip_pop(c);
  }
}

// A translucent fill goes through the integer over inside and rule 3 on its fractional edges.
TEST_F(canvas_fixture, TranslucentRectMatchesPerPixelRule) {
  make(40, 12);
  std::mt19937 rng(3);
  for (int iter = 0; iter < 50; ++iter) {
    std::vector<uint32_t> before(40 * 12);
    for (auto& p : before) {
      const uint32_t a = rng() % 256;
      p = px_of(rng() % (a + 1), rng() % (a + 1), rng() % (a + 1), a);
    }
    std::memcpy(c.pixels, before.data(), before.size() * 4);
    const uint32_t colour = (rng() % 254 + 1) << 24 | (rng() & 0xFFFFFF);
    const double x0 = (rng() % 380) / 10.0 - 1, y0 = (rng() % 80) / 10.0 - 1;
    const double x1 = x0 + (rng() % 380) / 10.0, y1 = y0 + (rng() % 80) / 10.0;
    canvas_fill_rect(c, colour, x0, y0, x1, y1);
    for (uint64_t y = 0; y < 12; ++y)
      for (uint64_t x = 0; x < 40; ++x) {
        uint32_t want = before[y * 40 + x];
        const double v = canvas_overlap(x, x + 1.0, x0, x1) * canvas_overlap(y, y + 1.0, y0, y1);
        if (x1 > x0 && y1 > y0) canvas_blend_word(c, &want, colour, v);
        ASSERT_EQ(at(x, y), want) << iter << " at " << x << "," << y;
      }
  }
}

TEST_F(canvas_fixture, ClipStackDepthAndIntersection) {
  make(10, 10);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(canvas_clip_push(c, i * 0.1, 0, 10, 10)) << i;
  EXPECT_FALSE(canvas_clip_push(c, 0, 0, 5, 5));
  EXPECT_EQ(c.clip_depth, 15u);
  EXPECT_DOUBLE_EQ(canvas_clip_x0(c), 1.4);
  for (int i = 0; i < 20; ++i) canvas_clip_pop(c);  // pops past level 0 do nothing
  EXPECT_EQ(c.clip_depth, 0u);
  EXPECT_EQ(canvas_clip_x1(c), 10.0);

  ASSERT_TRUE(canvas_clip_push(c, 2.5, 1, 8, 9));
  ASSERT_TRUE(canvas_clip_push(c, 0, 3.25, 6, 20));
  EXPECT_EQ(canvas_clip_x0(c), 2.5);
  EXPECT_EQ(canvas_clip_y0(c), 3.25);
  EXPECT_EQ(canvas_clip_x1(c), 6.0);
  EXPECT_EQ(canvas_clip_y1(c), 9.0);
  EXPECT_DOUBLE_EQ(canvas_clip_cover(c, 2, 3), 0.5 * 0.75);
  EXPECT_EQ(canvas_clip_cover(c, 7, 5), 0.0);
  canvas_clip_pop(c);
  canvas_clip_pop(c);

  // A disjoint push succeeds and hides everything until its pop.
  ASSERT_TRUE(canvas_clip_push(c, 20, 20, 30, 30));
  canvas_fill_rect(c, 0xFFFFFFFF, 0, 0, 10, 10);
  canvas_plot(c, 1, 1, 0xFFFFFFFF, 1);
  for (uint64_t i = 0; i < 100; ++i) ASSERT_EQ(c.pixels[i], 0u);
  canvas_clip_pop(c);
  canvas_plot(c, 1, 1, 0xFFFFFFFF, 1);
  EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
  canvas_plot(c, uint64_t(-1), 1, 0xFFFFFFFF, 1);  // x = -1: outside
  canvas_plot(c, 10, 1, 0xFFFFFFFF, 1);
}

TEST_F(canvas_fixture, ClipMaskScalesCoverageAndIsCopiedOnPush) {
  make(8, 4);
  auto* mask = static_cast<uint8_t*>(page_map_canvas(32));
  ASSERT_NE(mask, nullptr);
  for (int i = 0; i < 32; ++i) mask[i] = static_cast<uint8_t>(i * 8);
  c.clip_mask[0] = mask;
  ASSERT_TRUE(canvas_clip_push(c, 0, 0, 6, 4));
  ASSERT_NE(c.clip_mask[1], nullptr);
  EXPECT_NE(c.clip_mask[1], mask);
  EXPECT_EQ(std::memcmp(c.clip_mask[1], mask, 32), 0);
  canvas_fill_rect(c, 0xFFFFFFFF, 0, 0, 8, 4);  // opaque, but the mask makes every pixel partial
  for (uint64_t y = 0; y < 4; ++y)
    for (uint64_t x = 0; x < 8; ++x) {
      const double v = x < 6 ? mask[y * 8 + x] / 255.0 : 0.0;
      const uint8_t b = v >= 0.999999 ? 255 : canvas_to_byte(v);
      EXPECT_EQ(at(x, y), px_of(b, b, b, b)) << x << "," << y;
    }
  canvas_clip_pop(c);
  EXPECT_EQ(c.clip_mask[1], nullptr);
}

// A push whose mask copy cannot be had must fail and leave the stack as it was: a level that
// silently dropped its mask would draw what the mask hides.
int64_t refuse_mmap(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                    uint64_t a5) {
  if (nr == 9) return -12;
  return host::host_entry(nr, a0, a1, a2, a3, a4, a5);
}

TEST_F(canvas_fixture, MaskCopyFailureLeavesTheStackUnchanged) {
  make(8, 4);
  auto* mask = static_cast<uint8_t*>(page_map_canvas(32));
  ASSERT_NE(mask, nullptr);
  std::memset(mask, 0, 32);
  c.clip_mask[0] = mask;
  const base::host_entry_fn old = base::sys_install_host_entry(refuse_mmap);
  const bool pushed = canvas_clip_push(c, 1, 1, 3, 3);
  base::sys_install_host_entry(old);
  EXPECT_FALSE(pushed);
  EXPECT_EQ(c.clip_depth, 0u);
  EXPECT_EQ(c.clip_mask[1], nullptr);
  canvas_fill_rect(c, 0xFFFFFFFF, 0, 0, 8, 4);  // the mask (all 0) still hides everything
  for (uint64_t i = 0; i < 32; ++i) EXPECT_EQ(c.pixels[i], 0u);
}

TEST_F(canvas_fixture, InitRejectsSizesThatOverflow) {
  canvas_free(c);
  canvas_clear(c);
  EXPECT_FALSE(canvas_init(c, uint64_t{1} << 40, uint64_t{1} << 40));
  EXPECT_FALSE(canvas_ok(c));
  canvas_fill_rect(c, 0xFFFFFFFF, 0, 0, 5, 5);  // not ok: nothing, no crash
  EXPECT_FALSE(canvas_init(c, 0, 7));
  make(3, 3);
  EXPECT_EQ(c.byte_size, 36u);
}

TEST_F(canvas_fixture, GpuContextSkipsCpuDrawing) {
  make(4, 4);
  std::vector<double> cells(cov_buffer_bytes(4, 4) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  ASSERT_TRUE(cov_reset(r, 4, 4, 0, 0));
  cov_line(r, 0, 0, 0, 4);
  cov_line(r, 3, 4, 3, 0);
  cov_finish(r);
  canvas_set_gpu(c, reinterpret_cast<gpu_context*>(&cells));  // any non-null context
  const uint64_t before = canvas_skip_count();
  canvas_plot(c, 1, 1, 0xFFFFFFFF, 1);
  canvas_fill_rect(c, 0xFFFFFFFF, 0, 0, 4, 4);
  canvas_draw_coverage(c, r, 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(canvas_skip_count(), before + 3);
  for (uint64_t i = 0; i < 16; ++i) EXPECT_EQ(c.pixels[i], 0u);
  canvas_set_gpu(c, nullptr);
}

// Reference compositing: every cell through the per-pixel rule with the clip cover.
std::vector<uint32_t> composite_reference(const canvas& c, const std::vector<uint32_t>& before,
                                          const cov_raster& r, int64_t ox, int64_t oy,
                                          uint32_t colour) {
  std::vector<uint32_t> out = before;
  for (uint64_t y = cov_box_y0(r); y < cov_box_y1(r); ++y)
    for (uint64_t x = cov_box_x0(r); x < cov_box_x1(r); ++x) {
      const int64_t px = ox + int64_t(x), py = oy + int64_t(y);
      if (px < 0 || py < 0 || uint64_t(px) >= c.width || uint64_t(py) >= c.height) continue;
      const double v = cov_value(r, x, y);
      if (!(v > 0)) continue;
      canvas_blend_word(c, &out[py * c.width + px], colour, v * canvas_clip_cover(c, px, py));
    }
  return out;
}

struct compositing_case {
  const char* name;
  uint32_t colour;
  uint32_t blend_mode;
  bool clip, mask, band;
};

TEST_F(canvas_fixture, CoverageCompositingMatchesPerPixelRule) {
  const compositing_case cases[] = {
      {"opaque", 0xFF3366CC, 0, false, false, false},
      {"opaque_band", 0xFF3366CC, 0, false, false, true},
      {"translucent_band", 0x803366CC, 0, false, false, true},
      {"opaque_clipped_band", 0xFF3366CC, 0, true, false, true},
      {"translucent_clipped", 0x40FFEE00, 0, true, false, false},
      {"masked_band", 0xFF3366CC, 0, true, true, true},
      {"multiply_band", 0xC0FF8000, 1, false, false, true},
  };
  make(40, 30);
  std::mt19937 rng(5);
  std::vector<double> cells(cov_buffer_bytes(40, 40) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  uint8_t* mask = static_cast<uint8_t*>(page_map_canvas(40 * 30));
  for (int i = 0; i < 40 * 30; ++i) mask[i] = static_cast<uint8_t>(rng());
  for (const compositing_case& k : cases)
    for (int iter = 0; iter < 40; ++iter) {
      std::vector<uint32_t> before(40 * 30);
      for (auto& p : before) {
        const uint32_t a = rng() % 256;
        p = px_of(rng() % (a + 1), rng() % (a + 1), rng() % (a + 1), a);
      }
      std::memcpy(c.pixels, before.data(), before.size() * 4);
      c.blend_mode = k.blend_mode;
      c.clip_mask[0] = k.mask ? mask : nullptr;
      if (k.clip) {
        ASSERT_TRUE(canvas_clip_push(c, 3.5, 2.25, 33.75, 27.5));
      }
      const int64_t ox = int64_t(rng() % 20) - 8, oy = int64_t(rng() % 16) - 6;
      ASSERT_TRUE(cov_reset(r, 36, 36, double(ox), double(oy)));
      // Banded cases need equal middle rows (a vertical left edge); the others get a slant.
      const double top = oy + 2.3, bottom = oy + 33.6, l = ox + 1.2, rr = ox + 30.7;
      const double slant = k.band ? 0.0 : 3.0;
      cov_line(r, l + slant, top, rr, top);
      cov_line(r, rr, top, rr, bottom);
      cov_line(r, rr, bottom, l, bottom);
      cov_line(r, l, bottom, l + slant, top);
      if (k.band)
        cov_finish_rows(r, 4, 32);
      else
        cov_finish(r);
      const std::vector<uint32_t> want = composite_reference(c, before, r, ox, oy, k.colour);
      canvas_draw_coverage(c, r, ox, oy, k.colour);
      if (k.clip) canvas_clip_pop(c);
      for (uint64_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(c.pixels[i], want[i]) << k.name << " iter " << iter << " pixel " << i;
    }
  c.clip_mask[0] = nullptr;
  page_unmap_canvas(mask, 40 * 30);
}

// A band whose source row has more than 64 runs cannot use spans: its rows are blended cell by
// cell, with the same result.
TEST_F(canvas_fixture, SpanOverflowFallsBackToRows) {
  make(300, 12);
  std::vector<double> cells(cov_buffer_bytes(300, 12) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  for (uint32_t colour : {0xFF20A040u, 0x9020A040u}) {
    std::memset(c.pixels, 0, 300 * 12 * 4);
    ASSERT_TRUE(cov_reset(r, 300, 12, 0, 0));
    for (int k = 0; k < 70; ++k) {  // 70 bars of distinct fractional widths: > 64 runs per row
      const double x0 = 2 + k * 4.1, x1 = x0 + 0.05 + k * 0.013;
      cov_line(r, x0, 0, x0, 12);
      cov_line(r, x1, 12, x1, 0);
    }
    cov_finish_rows(r, 1, 11);
    canvas_spans spans;
    canvas_row_spans(spans, cov_row(r, 1), 300, (colour >> 24) == 255);
    EXPECT_EQ(spans.count, CANVAS_SPANS_INVALID);
    const std::vector<uint32_t> before(300 * 12, 0);
    const std::vector<uint32_t> want = composite_reference(c, before, r, 0, 0, colour);
    canvas_draw_coverage(c, r, 0, 0, colour);
    for (uint64_t i = 0; i < want.size(); ++i) ASSERT_EQ(c.pixels[i], want[i]) << i;
  }
}

// Rows built to meet the row step's run scans: long runs of full coverage broken by other full
// values, by a partial value, by NaN, by a negative value and by zeros, and runs of one partial
// value over an even backdrop and over a backdrop that changes inside the run; rows of several
// lengths, so that runs and row ends fall at every place within the scans' steps. Every pixel
// must equal the per-pixel rule.
TEST_F(canvas_fixture, CoverageRunsMatchPerPixelRule) {
  constexpr uint64_t W_MAX = 120, H = 8;
  make(W_MAX + 4, H);
  std::mt19937 rng(11);
  std::vector<double> image(W_MAX * H, 0.0);
  for (int iter = 0; iter < 160; ++iter) {
    const uint64_t W = W_MAX - uint64_t(iter % 17);
    for (uint64_t y = 0; y < H; ++y) {
      double* row = image.data() + y * W;
      for (uint64_t x = 0; x < W;) {
        const uint64_t len = 1 + rng() % 40;
        const double partial = double(1 + rng() % 999) / 1000.0;
        const double breaks[] = {0.9999995, 0.999998, partial, std::nan(""), -0.5, 0.0, -0.0, 1.5};
        // Runs of full coverage are exactly 1 or a running sum that ended a little short of it.
        const double full = rng() % 2 == 0 ? 1.0 : 1.0 - 1e-12;
        const double run = rng() % 3 == 0 ? partial : full;
        for (uint64_t k = 0; k < len && x < W; ++k, ++x) row[x] = run;
        if (x < W) row[x++] = breaks[rng() % 8];
      }
    }
    cov_raster r;
    cov_wrap(r, image.data(), W, H);
    std::vector<uint32_t> before(c.width * H);
    const uint32_t even = px_of(rng() % 256, rng() % 256, rng() % 256, 255);
    for (uint64_t i = 0; i < before.size(); ++i)
      before[i] = rng() % 16 == 0 ? px_of(rng() % 256, 0, rng() % 256, 255) : even;
    std::memcpy(c.pixels, before.data(), before.size() * 4);
    const uint32_t colour = iter % 4 == 3 ? 0x90A0B0C0u : 0xFF3366CCu;
    const std::vector<uint32_t> want = composite_reference(c, before, r, 2, 0, colour);
    canvas_draw_coverage(c, r, 2, 0, colour);
    for (uint64_t i = 0; i < want.size(); ++i)
      ASSERT_EQ(c.pixels[i], want[i]) << "iter " << iter << " pixel " << i;
  }
}

TEST(CanvasSpans, RunsOfEqualCoverage) {
  const double cells[] = {0, 0.5, 0.5, 1, 0.9999995, 1, 0, 0.25, 0.5};
  canvas_spans s;
  canvas_row_spans(s, cells, 9, true);
  ASSERT_EQ(s.count, 4u);
  EXPECT_EQ(s.start[0], 1u);
  EXPECT_EQ(s.end[0], 3u);
  EXPECT_EQ(s.start[1], 3u);  // full values of any exact size make one opaque span
  EXPECT_EQ(s.end[1], 6u);
  EXPECT_EQ(s.start[3], 8u);
  canvas_row_spans(s, cells, 9, false);
  EXPECT_EQ(s.count, 6u);  // translucent: only exactly equal values share a span
}

TEST(CanvasPageLayer, RoundingAndCopy) {
  EXPECT_EQ(page_round_up_canvas(1), 4096u);
  EXPECT_EQ(page_round_up_canvas(4096), 4096u);
  EXPECT_EQ(page_round_up_canvas(UINT64_MAX - 10), 0u);
  EXPECT_EQ(page_map_canvas(0), nullptr);
  EXPECT_EQ(page_map_canvas(UINT64_MAX - 10), nullptr);
  char src[21], dst[21] = {};
  for (int i = 0; i < 21; ++i) src[i] = char('a' + i);
  mem_copy_canvas(dst, src, 21);
  EXPECT_EQ(std::memcmp(src, dst, 21), 0);
}

}  // namespace
}  // namespace tarn
