// Painter: shapes against exact-area references (the polygon through the same Bezier points, and
// the true circle), gradients against a standard linear gradient, the radial glow against its
// formula, shape boxes, repeated-row bands, binding and rebinding, and non-finite input.
#include "tarn/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/page_alloc.h"
#include "base/syscall.h"
#include "host/gate.h"
#include "tarn/gpu.h"
#include "tarn/tests/gpu_fake.h"
#include "tarn/tests/rrect_contour.h"
#include "tarn/text/tests/exact_area.h"

namespace tarn {
namespace {

using testing::contour;
using testing::pt;
using testing::reference_coverage;
using testing::shape;

uint8_t byte_of(uint32_t px, int i) { return static_cast<uint8_t>(px >> (8 * i)); }

using testing::rrect_contour;
using testing::reversed;

struct painter_fixture : ::testing::Test {
  canvas c;
  painter p;
  void SetUp() override { host::install(); }
  void make(uint64_t w, uint64_t h, uint64_t max_w, uint64_t max_h) {
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, w, h));
    painter_init(p);
    ASSERT_TRUE(painter_bind(p, &c, max_w, max_h));
  }
  void make(uint64_t w, uint64_t h) { make(w, h, w + 2, h + 3); }
  void TearDown() override { canvas_free(c); }
  uint32_t at(uint64_t x, uint64_t y) const { return c.pixels[y * c.width + x]; }
  void clear_pixels() { std::memset(c.pixels, 0, c.byte_size); }

  // Largest difference between the painter's last raster and a reference shape.
  double raster_error(const shape& s) const {
    const cov_raster& r = p.raster;
    double worst = 0;
    for (uint64_t y = 0; y < cov_height(r); ++y)
      for (uint64_t x = 0; x < cov_width(r); ++x)
        worst = std::fmax(worst, std::fabs(cov_value(r, x, y) -
                                           reference_coverage(s, r.origin_x + x, r.origin_y + y)));
    return worst;
  }
  // Largest difference between the canvas alpha (opaque colour on clear) and a shape's coverage.
  int canvas_error(const shape& s) const {
    int worst = 0;
    for (uint64_t y = 0; y < c.height; ++y)
      for (uint64_t x = 0; x < c.width; ++x) {
        const double v = reference_coverage(s, double(x), double(y));
        const int want = v >= 0.999999 ? 255 : canvas_to_byte(v);
        worst = std::max(worst, std::abs(int(byte_of(at(x, y), 3)) - want));
      }
    return worst;
  }
};

struct rrect_case {
  const char* name;
  double x, y, w, h, radius, stroke;  // stroke 0: a fill
};

TEST_F(painter_fixture, RoundedShapesMatchTheirPolygonAndTheCircle) {
  const rrect_case cases[] = {
      {"rounded_rect", 3.3, 2.7, 40.2, 30.5, 8, 0},
      {"small_radius", 5.5, 4.25, 20, 12, 0.7, 0},
      {"pill", 4.6, 10.2, 50, 16, 100, 0},
      {"circle", 10.5, 6.5, 30, 30, 15, 0},
      {"outline", 2.5, 3.25, 44, 28, 10, 3},
      {"thin_outline", 6.1, 5.9, 30.3, 20.7, 6, 1},
      {"pill_outline", 4.2, 12.3, 52, 18, 100, 2.5},
      {"outline_square_corners", 8.5, 8.5, 20, 20, 0, 2},
      {"outline_wider_than_half_fills", 7.3, 6.6, 20, 14, 5, 11},
  };
  make(64, 48);
  for (const rrect_case& k : cases) {
    clear_pixels();
    shape bezier{rrect_contour(k.x, k.y, k.w, k.h, k.radius, false)};
    shape circle{rrect_contour(k.x, k.y, k.w, k.h, k.radius, true)};
    if (k.stroke > 0) {
      painter_stroke_rrect(p, 0xFFFFFFFF, k.x, k.y, k.w, k.h, k.radius, k.stroke);
      const double iw = k.w - 2 * k.stroke, ih = k.h - 2 * k.stroke;
      const double ir = std::fmax(k.radius - k.stroke, 0);
      if (iw > 0 && ih > 0) {
        bezier.push_back(reversed(rrect_contour(k.x + k.stroke, k.y + k.stroke, iw, ih, ir, false)));
        circle.push_back(reversed(rrect_contour(k.x + k.stroke, k.y + k.stroke, iw, ih, ir, true)));
      }
    } else {
      painter_fill_rrect(p, 0xFFFFFFFF, k.x, k.y, k.w, k.h, k.radius);
    }
    EXPECT_LT(raster_error(bezier), 1e-9) << k.name;
    EXPECT_LT(raster_error(circle), 12.0 / 255.0) << k.name;
    EXPECT_LE(canvas_error(bezier), 1) << k.name;
  }
}

TEST_F(painter_fixture, FillRectAndZeroRadius) {
  make(8, 4);
  painter_fill_rrect(p, 0xFFFFFFFF, 0.5, 0, 2, 1, 0);  // radius 0: the plain fractional rect
  EXPECT_EQ(at(0, 0), 0x80808080u);
  EXPECT_EQ(at(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at(2, 0), 0x80808080u);
  clear_pixels();
  painter_fill_rrect(p, 0xFFFFFFFF, 0.5, 0, 2, 1, -4);  // negative radius counts as 0
  EXPECT_EQ(at(0, 0), 0x80808080u);
  painter_fill_rect(p, 0xFF000000, 0, 0, 0, 3);  // zero width: nothing
  EXPECT_EQ(at(0, 1), 0u);
}

// Colours with alpha byte 0 mean plain opaque colours in every shape of the painter, but not in
// painter_draw_coverage, which takes alpha as given.
TEST_F(painter_fixture, ClearAlphaMeansOpaque) {
  make(40, 20);
  const uint32_t red = 0x00FF0000;
  struct {
    const char* name;
    void (*draw)(painter&, uint32_t);
  } cases[] = {
      {"fill_rect", [](painter& q, uint32_t k) { painter_fill_rect(q, k, 2, 2, 10, 10); }},
      {"fill_rrect", [](painter& q, uint32_t k) { painter_fill_rrect(q, k, 2, 2, 10, 10, 3); }},
      {"stroke_rrect", [](painter& q, uint32_t k) { painter_stroke_rrect(q, k, 2, 2, 10, 10, 3, 5); }},
      {"gradient", [](painter& q, uint32_t k) { painter_gradient_rrect(q, k, k, 2, 2, 10, 10, 3, 1, 0); }},
      {"glow", [](painter& q, uint32_t k) { painter_radial_glow(q, k, 2, 2, 10, 10, 3, 7.5, 7.5, 20, 20); }},
  };
  for (auto k : cases) {
    clear_pixels();
    k.draw(p, red);
    EXPECT_EQ(at(7, 7), 0xFF0000FFu) << k.name;  // bytes 255, 0, 0, 255
  }
  clear_pixels();
  double x0 = 0, y0 = 0;
  ASSERT_TRUE(painter_shape_bounds_clipped(p, x0, y0, 2, 2, 10, 10, 1));
  painter_rrect_path(p.raster, 2, 2, 10, 10, 3);
  cov_finish(p.raster);
  painter_draw_coverage(p, p.raster, int64_t(x0), int64_t(y0), red);
  for (uint64_t i = 0; i < 40 * 20; ++i) ASSERT_EQ(c.pixels[i], 0u);
}

uint32_t standard_gradient(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    const double ca = (a >> s) & 255, cb = (b >> s) & 255;
    out |= uint32_t(std::lround(ca + (cb - ca) * t)) << s;
  }
  return out;
}

// The canvas pixel of an opaque straight colour 0xAARRGGBB.
uint32_t as_pixel(uint32_t colour) {
  return ((colour >> 16) & 255) | (colour & 0xFF00) | ((colour & 255) << 16) | 0xFF000000u;
}

struct gradient_case {
  const char* name;
  double dx, dy, radius;
  uint64_t max_w;  // a small bound makes the shape box fail: the per-pixel fallback draws
};

TEST_F(painter_fixture, AxisGradientsMatchAStandardLinearGradient) {
  const gradient_case cases[] = {
      {"right", 1, 0, 0, 66},      {"left", -1, 0, 0, 66},       {"down", 0, 1, 6, 66},
      {"up", 0, -1, 6, 66},        {"right_rounded", 1, 0, 9, 66}, {"right_fallback", 1, 0, 6, 8},
      {"up_fallback", 0, -1, 0, 8},
  };
  const double x = 4.5, y = 3.5, w = 50, h = 30;
  const uint32_t c1 = 0xFF2040E0, c2 = 0xFFF0A010;
  for (const gradient_case& k : cases) {
    make(64, 40, k.max_w, 43);
    painter_gradient_rrect(p, c1, c2, x, y, w, h, k.radius, k.dx, k.dy);
    int worst = 0, checked = 0;
    for (uint64_t py = 0; py < 40; ++py)
      for (uint64_t px = 0; px < 64; ++px) {
        // Only pixels wholly inside the shape (away from rounded corners) carry the plain colour.
        const double cx = px + 0.5, cy = py + 0.5;
        if (px < x || px + 1 > x + w || py < y || py + 1 > y + h) continue;
        const bool mid_x = px >= x + k.radius && px + 1 <= x + w - k.radius;
        const bool mid_y = py >= y + k.radius && py + 1 <= y + h - k.radius;
        if (!mid_x && !mid_y) continue;
        double t = 0;
        if (k.dx > 0) t = (cx - x) / w;
        if (k.dx < 0) t = (x + w - cx) / w;
        if (k.dy > 0) t = (cy - y) / h;
        if (k.dy < 0) t = (y + h - cy) / h;
        const uint32_t want = as_pixel(standard_gradient(c1, c2, t));
        for (int ch = 0; ch < 4; ++ch)
          worst = std::max(worst, std::abs(int(byte_of(at(px, py), ch)) - int(byte_of(want, ch))));
        ++checked;
      }
    EXPECT_GT(checked, 900) << k.name;
    EXPECT_LE(worst, 1) << k.name;
    canvas_free(c);
  }
  make(4, 10);
  painter_gradient_rrect(p, 0xFF000000, 0xFFFFFFFF, 0, 0, 4, 10, 0, 0, 1);
  EXPECT_EQ(at(1, 0), as_pixel(painter_lerp_colour(0xFF000000, 0xFFFFFFFF, 0.05)));
  EXPECT_EQ(at(1, 9), as_pixel(painter_lerp_colour(0xFF000000, 0xFFFFFFFF, 0.95)));
}

TEST_F(painter_fixture, RadialGlowFollowsItsFormula) {
  struct {
    const char* name;
    double radius;  // 0 takes the per-pixel form
  } cases[] = {{"rounded", 6}, {"direct", 0}};
  const double x = 4, y = 4, w = 40, h = 30, cx = 20.5, cy = 18.5, rx = 15, ry = 10;
  for (auto k : cases) {
    make(64, 48);
    painter_radial_glow(p, 0xFFFFFFFF, x, y, w, h, k.radius, cx, cy, rx, ry);
    int checked = 0;
    for (uint64_t py = 6 + k.radius; py + 8 + k.radius < 4 + 30; ++py)
      for (uint64_t px = 6 + k.radius; px + 8 + k.radius < 4 + 40; ++px) {
        const double ex = (px + 0.5 - cx) / rx, ey = (py + 0.5 - cy) / ry;
        const double e = ex * ex + ey * ey;
        const uint32_t want = e < 1 ? uint32_t(255 * (1 - e) * (1 - e) + 0.5) : 0;
        ASSERT_EQ(byte_of(at(px, py), 3), want) << k.name << " " << px << "," << py;
        ++checked;
      }
    EXPECT_GT(checked, 100) << k.name;
    EXPECT_EQ(byte_of(at(20, 18), 3), 255) << k.name;  // the centre: e = 0
    canvas_free(c);
  }
  // e = 0.5 gives trunc(255 x 0.25 + 0.5) = 64.
  make(8, 8);
  painter_radial_glow(p, 0xFFFFFFFF, 0, 0, 8, 8, 0, 0.5, 0.5, std::sqrt(2.0), 1e9);
  EXPECT_EQ(byte_of(at(1, 0), 3), 64);
}

TEST_F(painter_fixture, ShapeBoxAgainstTheMaximumSize) {
  make(64, 16, 20, 16);
  double x0 = 0, y0 = 0;
  // margin 1 each side: x - 1 = 2, x + w + 1 = 22 -> span 20, width 21: one column too many is cut.
  EXPECT_TRUE(painter_shape_bounds_clipped(p, x0, y0, 3, 2, 18, 4, 1));
  EXPECT_EQ(cov_width(p.raster), 20u);
  EXPECT_EQ(x0, 2.0);
  EXPECT_EQ(y0, 1.0);
  EXPECT_FALSE(painter_shape_bounds_clipped(p, x0, y0, 3, 2, 19, 4, 1));  // two too many
  EXPECT_FALSE(painter_shape_bounds_clipped(p, x0, y0, 70, 2, 5, 4, 1));  // right of the canvas
  ASSERT_TRUE(canvas_clip_push(c, 30, 0, 40, 16));
  EXPECT_FALSE(painter_shape_bounds_clipped(p, x0, y0, 3, 2, 10, 4, 1));  // left of the clip
  EXPECT_TRUE(painter_shape_bounds(p, x0, y0, false, 3, 2, 10, 4, 1));
  canvas_clip_pop(c);
  ASSERT_TRUE(canvas_clip_push(c, 0, 5.5, 64, 9.5));
  ASSERT_TRUE(painter_shape_bounds_clipped(p, x0, y0, 3, 2, 10, 12, 1));
  EXPECT_EQ(y0, 5.0);  // rows narrowed to the clip
  EXPECT_EQ(cov_height(p.raster), 6u);
  canvas_clip_pop(c);
}

// The fill leaves the band's rows out of its straight sides. Its canvas and its raster must equal
// the whole path finished with the same band, for shapes whose band meets the raster's top and
// bottom (clips cutting through the corners and the band), pills, tiny radii, and every colour
// kind.
TEST_F(painter_fixture, FillMatchesTheWholePathWithItsBand) {
  make(96, 80);
  canvas ref;
  canvas_clear(ref);
  ASSERT_TRUE(canvas_init(ref, 96, 80));
  painter q;
  painter_init(q);
  ASSERT_TRUE(painter_bind(q, &ref, 98, 83));
  std::mt19937 rng(2718);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * double(rng() % 1000000) / 1000000.0;
  };
  const uint32_t colours[] = {0xFF3366CCu, 0x80A0B0C0u, 0x01FFFFFFu, 0x00102030u};
  for (int iter = 0; iter < 400; ++iter) {
    const double x = uniform(-20, 80), y = uniform(-30, 70);
    const double w = uniform(0.2, 100), h = uniform(0.2, 120);
    const double radius = iter % 9 == 0 ? 1000 : uniform(0.01, 30);
    const uint32_t colour = colours[iter % 4];
    const bool clip = iter % 3 != 0;
    const double cx0 = uniform(-5, 40), cy0 = uniform(-5, 40);
    const double cx1 = cx0 + uniform(1, 80), cy1 = cy0 + uniform(1, 60);
    for (uint64_t i = 0; i < 96 * 80; ++i) c.pixels[i] = ref.pixels[i] = uint32_t(rng());
    if (clip) {
      ASSERT_TRUE(canvas_clip_push(c, cx0, cy0, cx1, cy1));
      ASSERT_TRUE(canvas_clip_push(ref, cx0, cy0, cx1, cy1));
    }
    painter_fill_rrect(p, colour, x, y, w, h, radius);
    double x0 = 0, y0 = 0;
    if (painter_shape_bounds_clipped(q, x0, y0, x, y, w, h, 1.0)) {
      painter_rrect_path(q.raster, x, y, w, h, radius);
      uint64_t from = 0, to = 0;
      painter_rrect_rows(from, to, x, y, w, h, radius, y0);
      cov_finish_rows(q.raster, from, to);
      canvas_draw_coverage(ref, q.raster, int64_t(x0), int64_t(y0),
                           painter_opaque_if_clear(colour));
      ASSERT_EQ(cov_height(p.raster), cov_height(q.raster)) << iter;
      ASSERT_EQ(cov_width(p.raster), cov_width(q.raster)) << iter;
      EXPECT_EQ(cov_box_x0(p.raster), cov_box_x0(q.raster)) << iter;
      EXPECT_EQ(cov_box_y0(p.raster), cov_box_y0(q.raster)) << iter;
      EXPECT_EQ(cov_box_x1(p.raster), cov_box_x1(q.raster)) << iter;
      EXPECT_EQ(cov_box_y1(p.raster), cov_box_y1(q.raster)) << iter;
      for (uint64_t ry = 0; ry < cov_height(q.raster); ++ry)
        for (uint64_t rx = 0; rx < cov_width(q.raster); ++rx) {
          const double a = cov_value(p.raster, rx, ry), b = cov_value(q.raster, rx, ry);
          ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << iter << " cell " << rx << "," << ry;
        }
    }
    if (clip) {
      canvas_clip_pop(c);
      canvas_clip_pop(ref);
    }
    ASSERT_EQ(std::memcmp(c.pixels, ref.pixels, 96 * 80 * 4), 0) << iter;
  }
  canvas_free(ref);
}

TEST(PainterRows, RepeatedRowBand) {
  struct {
    const char* name;
    double y, h, radius, origin;
    uint64_t from, to;
  } cases[] = {
      {"tall", 0, 100, 10, 0, 11, 89},
      {"fractional", 2.5, 50, 6.25, 1, 8, 45},
      {"origin_below_top", 3, 40, 2, 20, 0, 20},
      {"too_short", 0, 20, 9, 0, 0, 0},
      {"far_away", 2e9, 100, 10, 0, 0, 0},
      {"nan", std::nan(""), 100, 10, 0, 0, 0},
  };
  for (auto k : cases) {
    uint64_t from = 7, to = 7;
    painter_rrect_rows(from, to, 0, k.y, 50, k.h, k.radius, k.origin);
    EXPECT_EQ(from, k.from) << k.name;
    EXPECT_EQ(to, k.to) << k.name;
  }
}

TEST(PainterText, LenientUtf8) {
  struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t position;
    uint32_t cp;
    uint64_t count;
  } cases[] = {
      {"ascii", {'A'}, 0, 'A', 1},
      {"two_bytes", {0xC3, 0xA9}, 0, 0xE9, 2},
      {"three_bytes", {0xE2, 0x82, 0xAC}, 0, 0x20AC, 3},
      {"four_bytes", {0xF0, 0x9F, 0x98, 0x80}, 0, 0x1F600, 4},
      {"three_lead_two_left", {0xE2, 0x82}, 0, 0x82, 2},
      {"lone_continuation", {0x82}, 0, 0x82, 1},
      {"four_lead_three_left", {0xF0, 0x9F, 0x98}, 0, 0x7D8, 3},
      {"lead_at_end", {'a', 0xC3}, 1, 0xC3, 1},
      {"past_the_end", {'a'}, 1, 0, 0},
  };
  for (auto& k : cases) {
    uint64_t n = 99;
    EXPECT_EQ(painter_decode_utf8(k.bytes.data(), k.bytes.size(), k.position, n), k.cp) << k.name;
    EXPECT_EQ(n, k.count) << k.name;
  }
  EXPECT_EQ(painter_text_byte("ab", 2, 1), uint64_t('b'));
  EXPECT_EQ(painter_text_byte("ab", 2, 2), 0u);
}

TEST(PainterHelpers, SmallRules) {
  EXPECT_EQ(painter_opaque_if_clear(0x00123456), 0xFF123456u);
  EXPECT_EQ(painter_opaque_if_clear(0x01123456), 0x01123456u);
  EXPECT_EQ(painter_lerp_colour(0x00000000, 0xFFFFFFFF, 0.5), 0x80808080u);
  EXPECT_EQ(painter_lerp_colour(0x10203040, 0x10203040, 7.0), 0x10203040u);
  EXPECT_EQ(painter_lerp_colour(0x00000000, 0xFFFFFFFF, std::nan("")), 0u);
  EXPECT_DOUBLE_EQ(painter_sqrt(2.0), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(painter_sqrt(0.25), 0.5);
  EXPECT_EQ(painter_sqrt(-1.0), 0.0);
  EXPECT_EQ(painter_floor(-2.5), -3.0);
  EXPECT_EQ(painter_floor(2.0), 2.0);
  EXPECT_EQ(painter_clamp(5, 0, 3), 3.0);
  EXPECT_EQ(painter_kappa(), 0.5522847498307933);
}

// ---- binding ----

struct map_log {
  uint64_t refuse_above = UINT64_MAX;  // mmap lengths above this fail
  std::vector<uint64_t> unmapped;
};
map_log* active_log = nullptr;

int64_t logging_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                      uint64_t a5) {
  if (nr == 9 && a1 > active_log->refuse_above) return -12;
  if (nr == 11) active_log->unmapped.push_back(a0);
  return host::host_entry(nr, a0, a1, a2, a3, a4, a5);
}

TEST_F(painter_fixture, RebindReleasesTheOldBuffers) {
  make(64, 64, 200, 200);
  map_log log;
  active_log = &log;
  const base::host_entry_fn old = base::sys_install_host_entry(logging_entry);
  double* old_cells = p.cov_cells;
  const uint64_t cached = base::page_cache_count(16);
  const bool bound = painter_bind(p, &c, 300, 300);
  base::sys_install_host_entry(old);
  ASSERT_TRUE(bound);
  EXPECT_NE(p.cov_cells, old_cells);
  EXPECT_EQ(p.cov_bytes, cov_buffer_bytes(300, 300));
  // The old cell buffer (too large for the page cache) went back to the host; the 64 KiB outline
  // scratch went to the cache.
  EXPECT_NE(std::find(log.unmapped.begin(), log.unmapped.end(), base::sys_word(old_cells)),
            log.unmapped.end());
  // The new scratch came from the cache when it held one; the old one must have gone back.
  EXPECT_EQ(base::page_cache_count(16), std::max<uint64_t>(cached, 1));
  painter_fill_rrect(p, 0xFFFFFFFF, 2, 2, 60, 60, 10);
  EXPECT_EQ(at(30, 30), 0xFFFFFFFFu);
}

TEST_F(painter_fixture, FailedRebindKeepsTheOldState) {
  make(64, 64, 66, 67);
  const painter before = p;
  map_log log;
  log.refuse_above = 1 << 20;  // the new cell buffer cannot be had
  active_log = &log;
  canvas other;
  canvas_clear(other);
  const base::host_entry_fn old = base::sys_install_host_entry(logging_entry);
  const bool bound = painter_bind(p, &other, 2000, 2000);
  base::sys_install_host_entry(old);
  EXPECT_FALSE(bound);
  EXPECT_EQ(p.target, before.target);
  EXPECT_EQ(p.cov_cells, before.cov_cells);
  EXPECT_EQ(p.cov_bytes, before.cov_bytes);
  EXPECT_EQ(p.raster.cells, before.cov_cells);
  EXPECT_EQ(p.raster.capacity, before.cov_bytes);
  EXPECT_EQ(p.outline_scratch, before.outline_scratch);
  EXPECT_EQ(p.max_width, before.max_width);
  EXPECT_EQ(p.max_height, before.max_height);
  EXPECT_TRUE(painter_ok(p));
  EXPECT_TRUE(log.unmapped.empty());
  painter_fill_rrect(p, 0xFFFFFFFF, 2, 2, 60, 60, 10);
  EXPECT_EQ(at(30, 30), 0xFFFFFFFFu);

  painter fresh;
  painter_init(fresh);
  log.refuse_above = 0;
  base::sys_install_host_entry(logging_entry);
  EXPECT_FALSE(painter_bind(fresh, &c, 2000, 2000));
  base::sys_install_host_entry(old);
  EXPECT_FALSE(painter_ok(fresh));
  painter_fill_rect(fresh, 0xFFFFFFFF, 0, 0, 10, 10);  // not bound: nothing
  EXPECT_FALSE(painter_bind(fresh, &c, UINT64_MAX, 2));  // buffer size overflows
}

TEST_F(painter_fixture, BindingTakesComplexTextState) {
  make(16, 16);
  EXPECT_NE(p.unicode, nullptr);
  EXPECT_NE(p.ctext_scratch, nullptr);
  EXPECT_NE(p.outline_scratch, nullptr);
  EXPECT_EQ(painter_style_font(p, 1), nullptr);
  EXPECT_EQ(painter_style_font(p, 9), nullptr);
  EXPECT_EQ(ctext_prepare(p, *reinterpret_cast<const text_style*>(&p), "abc", 3), 0u);
  canvas other;
  EXPECT_EQ(painter_swap_canvas(p, &other), &c);
  EXPECT_EQ(painter_swap_canvas(p, &c), &other);
}

// With a GPU context on the canvas the shapes go to the GPU painter and leave the CPU pixels
// alone; the glow draws on the CPU between the read-back and the upload, and the context is on
// the canvas again afterwards.
TEST_F(painter_fixture, GpuContextTakesTheShapes) {
  make(32, 32);
  testing::gpu_fake gpu(c);
  gpu_context* ctx = &gpu.ctx;
  painter_fill_rect(p, 0xFFFFFFFF, 2, 2, 20, 20);
  painter_fill_rrect(p, 0xFFFFFFFF, 2, 2, 20, 20, 4);
  painter_stroke_rrect(p, 0xFFFFFFFF, 2, 2, 20, 20, 4, 2);
  painter_gradient_rrect(p, 0xFFFFFFFF, 0xFF000000, 2, 2, 20, 20, 4, 1, 0);
  ASSERT_TRUE(cov_reset(p.raster, 4, 4, 0, 0));
  cov_mark_dirty(p.raster, 0, 0, 4, 4);
  painter_draw_coverage(p, p.raster, 0, 0, 0xFFFFFFFF);
  for (uint64_t i = 0; i < 32 * 32; ++i) ASSERT_EQ(c.pixels[i], 0u) << i;
  painter_radial_glow(p, 0xFFFFFFFF, 2, 2, 20, 20, 4, 12.5, 12.5, 8, 8);
  EXPECT_EQ(byte_of(at(12, 12), 3), 255);
  EXPECT_EQ(canvas_gpu(c), ctx);
  canvas_set_gpu(c, nullptr);
}

// Non-finite and huge values must neither crash nor reach an undefined conversion, and must leave
// every pixel a valid premultiplied colour.
TEST_F(painter_fixture, NonFiniteInput) {
  make(32, 32);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {nan, inf, -inf, 1e300, -1e300, 9.3e18};
  for (double v : values)
    for (int slot = 0; slot < 6; ++slot) {
      double a[6] = {2, 3, 20, 18, 5, 2};  // x, y, w, h, radius, stroke / direction / centre
      a[slot] = v;
      painter_fill_rect(p, 0xFF336699, a[0], a[1], a[2], a[3]);
      painter_fill_rrect(p, 0x80336699, a[0], a[1], a[2], a[3], a[4]);
      painter_stroke_rrect(p, 0xFF996633, a[0], a[1], a[2], a[3], a[4], a[5]);
      painter_gradient_rrect(p, 0xFF000000, 0xFFFFFFFF, a[0], a[1], a[2], a[3], a[4], a[5], 1);
      painter_radial_glow(p, 0xFFFFFFFF, a[0], a[1], a[2], a[3], a[4], a[5], 10, a[4], a[5]);
      canvas_fill_rect(c, 0x40FFFFFF, a[0], a[1], a[2], a[3]);
    }
  for (uint64_t i = 0; i < 32 * 32; ++i) {
    const uint32_t px = c.pixels[i];
    for (int ch = 0; ch < 3; ++ch) ASSERT_LE(byte_of(px, ch), byte_of(px, 3)) << i;
  }
  clear_pixels();
  painter_fill_rrect(p, 0xFFFFFFFF, nan, 3, 20, 18, 5);
  painter_stroke_rrect(p, 0xFFFFFFFF, 2, nan, 20, 18, 5, 2);
  painter_gradient_rrect(p, 0xFFFFFFFF, 0xFFFFFFFF, 2, 3, nan, 18, 5, 1, 0);
  for (uint64_t i = 0; i < 32 * 32; ++i) ASSERT_EQ(c.pixels[i], 0u) << i;
}


// Layers drawn around the solid part of an opaque rounded fill, then the fill, against the same
// layers drawn whole: random boxes (whole-pixel ones too), radii, layer colours and clips
// (fractional ones too), and fills that are translucent or in another blend mode (no solid part
// then). Both ways of leaving the solid part out: the hole found first (painter_rrect_solid) and
// the fill held while the layers are drawn, whose raster shares the cell buffer with theirs (too
// little room for both in the larger rounds). Every pixel must match, round after round on the
// same painters, so that cells a held fill left behind would show.
TEST_F(painter_fixture, LayersAroundASolidFillMatchWholeLayers) {
  std::mt19937 rng(4242);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * double(rng() % 1000001) / 1000000.0;
  };
  canvas ref, held;
  canvas_clear(ref);
  canvas_clear(held);
  ASSERT_TRUE(canvas_init(ref, 96, 80));
  ASSERT_TRUE(canvas_init(held, 96, 80));
  painter rp, hp;
  painter_init(rp);
  painter_init(hp);
  ASSERT_TRUE(painter_bind(rp, &ref, 98, 83));
  ASSERT_TRUE(painter_bind(hp, &held, 98, 83));
  make(96, 80);
  uint64_t solid = 0, kept = 0, no_room = 0;
  for (int round = 0; round < 600; ++round) {
    double x = uniform(-20, 70), y = uniform(-20, 60), w = uniform(1, 60), h = uniform(1, 60);
    double radius = uniform(0.2, 15);
    if (round % 3 == 0) {
      // Whole-pixel edges: the corner rows then hold full cells between the corners too.
      x = std::floor(x), y = std::floor(y), w = std::ceil(w), h = std::ceil(h);
      radius = std::ceil(radius);
    }
    const uint32_t alpha = rng() % 4 == 0 ? uint32_t(rng() % 256) : 255;
    const uint32_t fill = (alpha << 24) | (rng() & 0xFFFFFF);
    const uint32_t mode = rng() % 8 == 0 ? uint32_t{BLEND_MULTIPLY} : uint32_t{BLEND_NORMAL};
    const uint32_t ground = 0xFF000000u | rng();
    for (canvas* k : {&c, &ref, &held}) {
      for (uint64_t i = 0; i < k->width * k->height; ++i) k->pixels[i] = ground;
      k->blend_mode = mode;
    }
    const bool clipped = rng() % 3 == 0;
    const double cx0 = uniform(0, 40), cy0 = uniform(0, 30), cx1 = uniform(45, 96), cy1 = uniform(35, 80);
    if (clipped) {
      for (canvas* k : {&c, &ref, &held}) ASSERT_TRUE(canvas_clip_push(*k, cx0, cy0, cx1, cy1));
    }
    const painter_hole hole = painter_rrect_solid(p, fill, x, y, w, h, radius);
    if (hole.x0 < hole.x1 && hole.y0 < hole.y1) ++solid;
    // Wide layers in some rounds: then the layers and the fill may not fit in the buffer together.
    const double step = round % 4 == 0 ? 3.5 : 0.9, grow = step * 6, most_lift = 3;
    // Now and then the box given for the layers is too small for them, or a layer has a NaN
    // radius: the held fill is then let go and drawn afresh.
    const bool small_under = round % 5 == 1;
    painter_held_fill f;
    if (small_under) {
      painter_hold_rrect(hp, f, fill, x, y, w, h, radius, x, y, w, h);
    } else {
      painter_hold_rrect(hp, f, fill, x, y, w, h, radius, x - grow, y - grow, w + 2 * grow,
                         h + 2 * grow + most_lift);
    }
    if (f.held) ++kept;
    if (!f.held && f.hole.x0 < f.hole.x1 && !small_under) ++no_room;
    for (int k = 6; k >= 1; --k) {
      const double g = step * k, lift = uniform(0, most_lift);
      const uint32_t layer = (uint32_t(1 + rng() % 60) << 24) | (rng() & 0xFFFFFF);
      const double lr = round % 7 == 2 && k == 3 ? std::numeric_limits<double>::quiet_NaN() : radius + g;
      painter_fill_rrect_around(p, layer, x - g, y - g + lift, w + 2 * g, h + 2 * g, lr, hole);
      painter_fill_rrect_under(hp, f, layer, x - g, y - g + lift, w + 2 * g, h + 2 * g, lr);
      painter_fill_rrect(rp, layer, x - g, y - g + lift, w + 2 * g, h + 2 * g, lr);
    }
    painter_fill_rrect(p, fill, x, y, w, h, radius);
    painter_draw_held(hp, f);
    painter_fill_rrect(rp, fill, x, y, w, h, radius);
    if (clipped) {
      for (canvas* k : {&c, &ref, &held}) canvas_clip_pop(*k);
    }
    ASSERT_EQ(0, std::memcmp(c.pixels, ref.pixels, c.width * c.height * 4))
        << "round " << round << " box " << x << "," << y << " " << w << "x" << h << " r " << radius;
    ASSERT_EQ(0, std::memcmp(held.pixels, ref.pixels, c.width * c.height * 4))
        << "held, round " << round << " box " << x << "," << y << " " << w << "x" << h << " r "
        << radius;
  }
  EXPECT_GT(solid, 150u);
  EXPECT_GT(kept, 100u);
  EXPECT_GT(no_room, 2u);
  canvas_free(ref);
  canvas_free(held);
}

}  // namespace
}  // namespace tarn
