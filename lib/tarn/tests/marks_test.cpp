// Small marks: each mark against the painter calls its geometry names (literal points and
// rectangles), drawn in a translucent colour so that a missing or doubled stamp shows; the thick
// line's bound on work for long and non-finite segments.
#include "tarn/marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "host/gate.h"
#include "tarn/gpu.h"
#include "tarn/tests/gpu_fake.h"

namespace tarn {
namespace {

// Draws every mark on one canvas and the painter calls it should equal on a second canvas of the
// same size, then compares the two word for word. Both canvases start each case zeroed and both
// painters are bound alike, so a difference can come only from the calls. A comparison alone would
// also pass if neither side drew, so cases that expect ink check for a non-blank canvas too. The
// remaining tests read single pixels or require that nothing was drawn.
constexpr uint32_t INK = 0x60336699;

struct marks_fixture : ::testing::Test {
  canvas c, ref;
  painter mine, theirs;
  void SetUp() override {
    host::install();
    // Both canvases are cleared before the first assertion. A failed assertion leaves SetUp early,
    // but TearDown still runs and frees both, so neither may hold indeterminate members by then.
    canvas_clear(c);
    canvas_clear(ref);
    ASSERT_TRUE(canvas_init(c, 40, 32));
    ASSERT_TRUE(canvas_init(ref, 40, 32));
    painter_init(mine);
    painter_init(theirs);
    ASSERT_TRUE(painter_bind(mine, &c, 42, 35));
    ASSERT_TRUE(painter_bind(theirs, &ref, 42, 35));
  }
  void TearDown() override {
    canvas_free(c);
    canvas_free(ref);
  }
  // Needed before each comparison: ink is blended onto what is already there, so leftovers of an
  // earlier case would change the result.
  void reset() {
    std::memset(c.pixels, 0, c.byte_size);
    std::memset(ref.pixels, 0, ref.byte_size);
  }
  bool same() const { return std::memcmp(c.pixels, ref.pixels, c.byte_size) == 0; }
  bool blank() const {
    for (uint64_t i = 0; i < c.width * c.height; ++i)
      if (c.pixels[i]) return false;
    return true;
  }
};

// n + 1 squares of side pen centred on the points i / n along the segment.
void stamps(painter& q, double x0, double y0, double x1, double y1, double pen, int n) {
  // n must be at least 1, as 0 / 0 would give a NaN position. Both ends are included: n = 8 over a
  // 4-pixel run gives nine squares half a pixel apart.
  for (int i = 0; i <= n; ++i) {
    const double t = double(i) / n;
    painter_fill_rect(q, INK, x0 + (x1 - x0) * t - pen / 2, y0 + (y1 - y0) * t - pen / 2, pen, pen);
  }
}

struct mark_case {
  const char* name;
  std::function<void(painter&)> mark;
  std::function<void(painter&)> reference;  // empty: draws nothing
};

TEST_F(marks_fixture, GeometryTables) {
  // d = 10 at (3, 4): points (5.2, 9.2), (7.2, 11.2), (10.8, 6.8).
  const mark_case cases[] = {
      {"check_mark", [](painter& p) { effect_check_mark(p, INK, 3, 4, 10, 1.5); },
       [](painter& q) {
         // The corners are fixed fractions of d from the origin: 5.2 = 3 + 0.22 x 10 and 9.2 = 4 +
         // 0.52 x 10.
         effect_thick_line(q, INK, 5.2, 9.2, 7.2, 11.2, 1.5);
         effect_thick_line(q, INK, 7.2, 11.2, 10.8, 6.8, 1.5);
       }},
      {"partial_0.18_half_first_stroke", [](painter& p) { effect_check_mark_partial(p, INK, 3, 4, 10, 1.5, 0.18); },
       [](painter& q) { effect_thick_line(q, INK, 5.2, 9.2, 6.2, 10.2, 1.5); }},
      {"partial_0.68_half_second_stroke", [](painter& p) { effect_check_mark_partial(p, INK, 3, 4, 10, 1.5, 0.68); },
       [](painter& q) {
         // The first stroke is complete at 0.36 and the second takes the remaining 0.64. At 0.68
         // half of the second is done, so it ends midway between (7.2, 11.2) and (10.8, 6.8), at
         // (9, 9).
         effect_thick_line(q, INK, 5.2, 9.2, 7.2, 11.2, 1.5);
         effect_thick_line(q, INK, 7.2, 11.2, 9.0, 9.0, 1.5);
       }},
      {"partial_1_is_full", [](painter& p) { effect_check_mark_partial(p, INK, 3, 4, 10, 1.5, 1); },
       [](painter& q) { effect_check_mark(q, INK, 3, 4, 10, 1.5); }},
      {"partial_above_1_is_full", [](painter& p) { effect_check_mark_partial(p, INK, 3, 4, 10, 1.5, 2); },
       [](painter& q) { effect_check_mark(q, INK, 3, 4, 10, 1.5); }},
      {"partial_0_nothing", [](painter& p) { effect_check_mark_partial(p, INK, 3, 4, 10, 1.5, 0); }, {}},
      {"partial_nan_nothing", [](painter& p) { effect_check_mark_partial(p, INK, 3, 4, 10, 1.5, NAN); }, {}},
      {"line_stamps_half_a_pixel_apart", [](painter& p) { effect_thick_line(p, INK, 2, 3, 6, 3.5, 2); },
       [](painter& q) { stamps(q, 2, 3, 6, 3.5, 2, 8); }},
      {"line_steep_fractional", [](painter& p) { effect_thick_line(p, INK, 20.3, 2.7, 18.1, 12.2, 1.5); },
       [](painter& q) { stamps(q, 20.3, 2.7, 18.1, 12.2, 1.5, 19); }},
      {"line_of_length_0_two_stamps", [](painter& p) { effect_thick_line(p, INK, 5.5, 5.5, 5.5, 5.5, 2); },
       [](painter& q) { stamps(q, 5.5, 5.5, 5.5, 5.5, 2, 1); }},
      {"pen_0.5_drawn_as_1", [](painter& p) { effect_thick_line(p, INK, 2, 2, 4, 2, 0.5); },
       [](painter& q) { stamps(q, 2, 2, 4, 2, 1, 4); }},
      {"dot", [](painter& p) { effect_dot(p, INK, 4.5, 6.5, 9); },
       [](painter& q) { painter_fill_rrect(q, INK, 4.5, 6.5, 9, 9, 4.5); }},
      {"triangle_down_8", [](painter& p) { effect_triangle(p, EFFECT_DOWN, INK, 4, 5, 8); },
       [](painter& q) {
         // Size 8 gives 8 / 2 = 4 rows of widths 8, 6, 4 and 2, each moved in by one pixel to stay
         // centred.
         for (int i = 0; i < 4; ++i) painter_fill_rect(q, INK, 4 + i, 5 + i, 8 - 2 * i, 1);
       }},
      {"triangle_up_8", [](painter& p) { effect_triangle(p, EFFECT_UP, INK, 4, 5, 8); },
       [](painter& q) {
         // The same rows stacked from the bottom: i = 0, the widest, lies at y = 8 and the tip at
         // y = 5.
         for (int i = 0; i < 4; ++i) painter_fill_rect(q, INK, 4 + i, 5 + 3 - i, 8 - 2 * i, 1);
       }},
      {"triangle_left_8", [](painter& p) { effect_triangle(p, EFFECT_LEFT, INK, 4, 5, 8); },
       [](painter& q) {
         for (int i = 0; i < 4; ++i) painter_fill_rect(q, INK, 4 + 3 - i, 5 + i, 1, 8 - 2 * i);
       }},
      {"triangle_right_8", [](painter& p) { effect_triangle(p, EFFECT_RIGHT, INK, 4, 5, 8); },
       [](painter& q) {
         for (int i = 0; i < 4; ++i) painter_fill_rect(q, INK, 4 + i, 5 + i, 1, 8 - 2 * i);
       }},
      {"triangle_other_direction_is_right", [](painter& p) { effect_triangle(p, 9, INK, 4, 5, 8); },
       [](painter& q) { effect_triangle(q, EFFECT_RIGHT, INK, 4, 5, 8); }},
      {"triangle_odd_7_fractional", [](painter& p) { effect_triangle(p, EFFECT_DOWN, INK, 4.5, 5.25, 7); },
       [](painter& q) {
         // Half of 7 truncates to 3, so the widths are 7, 5 and 3 and no row of width 1 follows.
         // The fractional origin is kept, not rounded. By the same rule size 1 has no rows.
         for (int i = 0; i < 3; ++i) painter_fill_rect(q, INK, 4.5 + i, 5.25 + i, 7 - 2 * i, 1);
       }},
      {"triangle_of_1_nothing", [](painter& p) { effect_triangle(p, EFFECT_DOWN, INK, 4, 5, 1); }, {}},
      {"chevron_is_triangle_down", [](painter& p) { effect_chevron_down(p, INK, 4, 5, 8); },
       [](painter& q) { effect_triangle(q, EFFECT_DOWN, INK, 4, 5, 8); }},
      {"dash", [](painter& p) { effect_dash(p, INK, 3, 4, 10, 2); },
       [](painter& q) { painter_fill_rect(q, INK, 5, 8, 6, 2); }},
      {"dash_thin_is_1", [](painter& p) { effect_dash(p, INK, 3, 4, 10, 0.3); },
       [](painter& q) { painter_fill_rect(q, INK, 5, 8.5, 6, 1); }},
  };
  for (const mark_case& k : cases) {
    reset();
    k.mark(mine);
    // Without a reference the second canvas stays zero, so same() then requires that the mark drew
    // nothing.
    if (k.reference) {
      k.reference(theirs);
      EXPECT_FALSE(blank()) << k.name;
    }
    EXPECT_TRUE(same()) << k.name;
  }
}

TEST_F(marks_fixture, ClearColourIsOpaque) {
  reset();
  effect_dash(mine, 0x00102030, 3, 4, 10, 2);
  // Column 7 of row 8 lies inside the dash, which covers columns 5 to 10 and rows 8 and 9. Red is
  // the low byte of a canvas word, so 0x102030 is stored as 0x302010 under alpha 255.
  EXPECT_EQ(c.pixels[8 * 40 + 7], 0xFF302010u);
}

TEST_F(marks_fixture, LongLinesStampOnlyWhereTheCanvasIs) {
  struct long_case {
    const char* name;
    double x0, y0, x1, y1, pen;
  };
  // A line of length 1e12 has 2e12 stamps; only the first few dozen lie on a 40-pixel canvas.
  const long_case cases[] = {
      {"far_right", 1.5, 10.5, 1e12, 10.5, 2},
      {"far_down_fractional", 7.25, 0.75, 7.25, 5e11, 3},
  };
  for (const long_case& k : cases) {
    reset();
    effect_thick_line(mine, INK, k.x0, k.y0, k.x1, k.y1, k.pen);
    // The stamp count is twice the longer side, truncated, and must match the line's own count for
    // the positions to agree.
    const double n = std::trunc(2 * std::fmax(std::fabs(k.x1 - k.x0), std::fabs(k.y1 - k.y0)));
    // Stamps lie half a pixel apart, so 101 of them reach 50 pixels from the start. That passes
    // the right edge at 40 and the bottom at 32 even with the pen's half width, so later stamps
    // could not add ink.
    for (int i = 0; i <= 2 * 50; ++i) {
      const double t = i / n;
      painter_fill_rect(theirs, INK, k.x0 + (k.x1 - k.x0) * t - k.pen / 2, k.y0 + (k.y1 - k.y0) * t - k.pen / 2,
                        k.pen, k.pen);
    }
    EXPECT_FALSE(blank()) << k.name;
    EXPECT_TRUE(same()) << k.name;
  }
  // Crossing the canvas from far outside on both sides: the part over the canvas is drawn.
  reset();
  // The line is the diagonal x = y, so pixel (20, 20) is on it and (30, 20) is ten columns away.
  // Opaque black makes the expected word independent of how many stamps overlap there.
  effect_thick_line(mine, 0xFF000000, -1e15, -1e15, 1e15, 1e15, 2);
  EXPECT_EQ(c.pixels[20 * 40 + 20], 0xFF000000u);
  EXPECT_EQ(c.pixels[20 * 40 + 30], 0u);
}

TEST_F(marks_fixture, NonFiniteLinesDrawNothing) {
  const double bad[] = {NAN, INFINITY, -INFINITY};
  for (double v : bad) {
    reset();
    effect_thick_line(mine, INK, v, 2, 10, 10, 2);
    effect_thick_line(mine, INK, 2, 2, 10, v, 2);
    effect_thick_line(mine, INK, 2, 2, 10, 10, NAN);
    // One check covers all three calls, since nothing is reset between them: a bad start x, a bad
    // end y and a NaN pen.
    EXPECT_TRUE(blank()) << v;
  }
}

TEST_F(marks_fixture, GpuContextTakesTheMarks) {
  reset();
  testing::gpu_fake gpu(c);
  effect_check_mark(mine, INK, 3, 4, 10, 1.5);
  effect_dot(mine, INK, 4.5, 6.5, 9);
  effect_triangle(mine, EFFECT_DOWN, INK, 4, 5, 8);
  effect_dash(mine, INK, 3, 4, 10, 2);
  // The context comes off the canvas before the fake goes out of scope and before TearDown frees
  // the canvas.
  canvas_set_gpu(c, nullptr);
  EXPECT_TRUE(blank());
}

}  // namespace
}  // namespace tarn
