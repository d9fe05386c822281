// text_rows_outside_clip lets the node painter skip text above or below the clip without
// measuring it. On seeded random runs, styles, alignments, widths, line counts and clips whose
// top or bottom edge sits at, a hair from or a fraction of a pixel from the rows of the run box,
// whenever it says so the plain draws must leave everything as it was: no pixel, no glyph-mask
// lookup, and the rasterizer never set up (so no run got past the clip test of text_draw_run).
// The draws' results are not compared: the caller that skips does not use them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tarn/glyph_mask_cache.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_run_cache.h"

namespace tarn {
namespace {

constexpr uint32_t INK = 0xFF204080;
constexpr double SENTINEL_X = -12345.5, SENTINEL_Y = -6789.25;

struct RowsClip : text_test::TextFixture {
  void SetUp() override {
    TextFixture::SetUp();
    bind(400, 240);
    // Without the run cache every plain run that passes the clip test looks up its glyph masks.
    runcache_set_budget_for_tests(0);
  }
  void TearDown() override {
    runcache_set_budget_for_tests(RUNCACHE_BUDGET);
    maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
    TextFixture::TearDown();
  }
  bool canvas_blank() const {
    for (uint64_t i = 0; i < c.width * c.height; i++)
      if (c.pixels[i] != 0) return false;
    return true;
  }
  bool raster_untouched() const {
    return p.raster.origin_x == SENTINEL_X && p.raster.origin_y == SENTINEL_Y && p.raster.width == 1 &&
           p.raster.height == 1;
  }
  uint64_t mask_lookups() const {
    const maskcache_stats m = maskcache_statistics();
    return m.hits + m.misses;
  }
};

// Strong kerning, spaces, a two-byte character, a stray continuation byte, and Hebrew, which
// takes the complex path.
const char* const PIECES[] = {"AV", "To", "Wa", "y.", " ", "\xC3\xA9", "fj", "\x80", "Qg",
                              "|", "ij", "\xD7\xA9\xD7\x9C"};
// Where a clip edge goes relative to the run box's row: on it, a hair either side, fractions off.
const double EDGE_OFFSETS[] = {0, 1e-9, -1e-9, 0.25, -0.25, 0.5, -0.5, 0.75, -0.75, 1, -1, 3, -3};

TEST_F(RowsClip, SkipsOnlyRunsThatWouldDrawNothing) {
  std::mt19937_64 rng(120);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng); };
  uint64_t skipped = 0, drawn_at_edge = 0;
  for (int round = 0; round < 3000; round++) {
    maskcache_set_budget_for_tests(round % 2 == 0 ? MASKCACHE_BUDGET : 0);
    text_style s;
    text_style_init(s, pick(4) == 0 ? real(1, 8) : real(8, 60));
    if (pick(3) == 0) s.weight = 700;
    if (pick(3) == 0) s.italic = 1;
    if (pick(4) == 0) text_style_with_shadow(s, s, 0xFF000000, real(-8, 8), real(-8, 8));
    if (pick(4) == 0) text_style_with_outline(s, s, 0xFFFF0000, pick(5) == 0 ? real(-2, 0) : real(0, 4));
    if (pick(5) == 0) text_style_with_gradient(s, s, 0xFF00FF00);
    s.letter_spacing = pick(4) == 0 ? real(-3, 3) : 0;
    std::string text;
    for (uint64_t k = 1 + pick(6); k > 0; k--) text += PIECES[pick(std::size(PIECES))];
    const uint64_t len = text.size();
    const uint64_t lines = pick(3) == 0 ? 2 + pick(3) : 1;
    const double step = lines > 1 ? text_line_height(p, s) : 0;
    const double whole = text_width(p, s, text.data(), len);
    const double width = pick(6) == 0 ? real(-5, 0) : whole * real(0.05, 1.3);
    const uint32_t align = static_cast<uint32_t>(pick(3));
    const double x = real(-60, 380), y = std::floor(real(-80, 320)) + (pick(2) == 0 ? real(0, 1) : 0);

    double last = y;
    for (uint64_t k = 1; k < lines; k++) last += step;
    const text_box top = text_run_box(s, 0, y, 0), bottom = text_run_box(s, 0, last, 0);
    const double edge = EDGE_OFFSETS[pick(std::size(EDGE_OFFSETS))];
    double y0 = real(-20, 120), y1 = real(120, 260);
    switch (pick(3)) {
      case 0: y1 = top.y + edge, y0 = y1 - real(1, 200); break;
      case 1: y0 = bottom.y + bottom.h + edge, y1 = y0 + real(1, 200); break;
      default: break;
    }
    ASSERT_TRUE(canvas_clip_push(c, real(-10, 150), y0, real(150, 410), y1));
    SCOPED_TRACE(::testing::Message() << "round " << round << " text '" << text << "' size " << s.size
                                      << " y " << y << " lines " << lines << " clip y " << y0 << ".." << y1);

    const bool skip = text_rows_outside_clip(p, s, y, step, lines);
    ASSERT_TRUE(cov_reset(p.raster, 1, 1, SENTINEL_X, SENTINEL_Y));
    const uint64_t lookups = mask_lookups();
    if (lines == 1) text_draw_fitted(p, s, INK, text.data(), len, align, x, y, width);
    else text_draw_lines(p, s, INK, text.data(), len, align, x, y, width, step, lines);
    canvas_clip_pop(c);
    if (skip) {
      skipped++;
      ASSERT_TRUE(canvas_blank());
      ASSERT_TRUE(raster_untouched());
      ASSERT_EQ(mask_lookups(), lookups);
    } else if (!raster_untouched() && edge != 0 && std::fabs(edge) < 1) {
      drawn_at_edge++;
    }
    std::memset(c.pixels, 0, c.byte_size);
  }
  // Both sides of the edges were reached.
  EXPECT_GT(skipped, 500u);
  EXPECT_GT(drawn_at_edge, 100u);
}

// The rows stop at the clip exactly as the run box does: a box ending on the clip's top edge is
// outside (touching counts as outside), a hair lower is inside; likewise at the bottom edge.
TEST_F(RowsClip, EdgesMatchTheRunBox) {
  text_style s;
  text_style_with_shadow(s, text_style_init(s, 20), 0xFF000000, 1.5, -2.25);
  const text_box b = text_run_box(s, 0, 100, 0);
  struct edge_case {
    double y0, y1;
    bool outside;
  } const cases[] = {
      {0, b.y, true},
      {0, std::nextafter(b.y, 1e9), false},
      {b.y + b.h, 240, true},
      {std::nextafter(b.y + b.h, -1e9), 240, false},
  };
  for (const edge_case& e : cases) {
    ASSERT_TRUE(canvas_clip_push(c, 0, e.y0, 400, e.y1));
    EXPECT_EQ(text_rows_outside_clip(p, s, 100, 0, 1), e.outside) << e.y0 << ".." << e.y1;
    canvas_clip_pop(c);
  }
  // Three lines 30 apart reach from the first box's top to the third box's bottom.
  ASSERT_TRUE(canvas_clip_push(c, 0, b.y + b.h + 59, 400, 240));
  EXPECT_FALSE(text_rows_outside_clip(p, s, 100, 30, 3));
  EXPECT_TRUE(text_rows_outside_clip(p, s, 100, 30, 1));
  canvas_clip_pop(c);
  // Lines going up are not bounded this way.
  ASSERT_TRUE(canvas_clip_push(c, 0, 0, 400, b.y - 100));
  EXPECT_FALSE(text_rows_outside_clip(p, s, 100, -30, 3));
  canvas_clip_pop(c);
}

}  // namespace
}  // namespace tarn
