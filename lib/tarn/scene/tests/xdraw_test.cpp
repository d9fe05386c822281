// Drawing under a transform: quarter-turned pictures against the canvas's own compositing,
// rounded rectangles against the exact area of their flattened outline, boxes cut to the clip,
// degenerate, huge and non-finite transforms, text placement, the lenient decoder and hit tests.
#include "tarn/scene/xdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/xform.h"
#include "tarn/canvas.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/xform_stack.h"
#include "tarn/tests/painted_canvas.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/tests/exact_area.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

using testing::contour;
using testing::pt;
using testing::reference_coverage;
using testing::shape;

constexpr uint32_t BACKGROUND = 0xFF336699;  // an opaque word, so blending shows everywhere

// A canvas fixture (plain or with fonts) with a transform stack and whole-canvas pixel checks.
template <typename Base>
struct with_stack : Base {
  xform_stack stack;
  // This override hides the base version, so it has to call it to get a canvas; the stack then
  // starts each test without a transform.
  void SetUp() override {
    Base::SetUp();
    xdraw_stack_init(&stack);
  }
  // The canvas is reached through this-> because it belongs to a base that depends on the template
  // parameter. Rows follow each other without gaps, so width * height words cover it all.
  void fill(uint32_t word) {
    for (uint64_t i = 0; i < this->c.width * this->c.height; ++i) this->c.pixels[i] = word;
  }
  std::vector<uint32_t> pixels() const {
    return {this->c.pixels, this->c.pixels + this->c.width * this->c.height};
  }
  bool untouched(uint32_t word) const {
    for (uint64_t i = 0; i < this->c.width * this->c.height; ++i)
      if (this->c.pixels[i] != word) return false;
    return true;
  }
};

struct xdraw_canvas : with_stack<testing::painted_canvas> {};

// ---- pictures ----

// A 4 x 3 picture with opaque, translucent and clear texels (R, G, B, A bytes).
constexpr uint64_t IW = 4, IH = 3;
// The clear texel in the first row still has a colour, which would show if its alpha were ignored.
// Alphas of 1 and 254 sit right beside the extremes, where a rounding difference would show.
const uint8_t PICTURE[IH][IW][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 1}, {200, 100, 50, 0}},
    {{17, 34, 51, 77}, {255, 255, 255, 255}, {90, 80, 70, 200}, {1, 2, 3, 254}},
    {{0, 0, 0, 255}, {128, 64, 32, 16}, {250, 5, 130, 127}, {40, 200, 90, 255}},
};

image_view picture() {
  image_view v;
  return image_view_init(v, &PICTURE[0][0][0], IW, IH, 0);
}

// The transform the drawing bridge builds for q quarter turns into (x, y, w, h).
void quarter_turn(xform_stack* s, int q, double x, double y, double w, double h) {
  // Turns 1 and 3 swap the sides, so the turned picture is 3 wide and 4 high; turn 2 keeps 4 by 3.
  const double rw = q == 2 ? IW : IH, rh = q == 2 ? IH : IW;
  xdraw_translate(s, x, y);
  base::xform m;
  base::xform_scale(&m, w / rw, h / rh);
  xdraw_concat(s, &m);
  // A point passes through these calls from last to first: it is turned, shifted back to positive
  // coordinates, scaled to w by h and moved to (x, y). For q = 1 the turned picture spans x from
  // -3 to 0, and tx[1] = 3 brings it to 0 to 3.
  const double tx[4] = {0, IH, IW, 0}, ty[4] = {0, 0, IH, IW};
  xdraw_translate(s, tx[q], ty[q]);
  xdraw_rotate(s, 90.0 * q);
}

TEST_F(xdraw_canvas, quarter_turns_at_one_to_one_composite_each_texel_by_the_canvas_rule) {
  struct turn_case {
    int q;
    uint64_t tint;
  } cases[] = {{1, 0}, {2, 0}, {3, 0}, {1, 0x00FF0000}, {3, 0x00FF0000}};
  const double X = 5, Y = 4;
  make(16, 12, BACKGROUND);
  for (const turn_case& k : cases) {
    fill(BACKGROUND);
    const uint64_t rw = k.q == 2 ? IW : IH, rh = k.q == 2 ? IH : IW;
    // Without this reset each turn would be added to the one before.
    xdraw_stack_init(&stack);
    quarter_turn(&stack, k.q, X, Y, double(rw), double(rh));
    xdraw_image_tinted(p, &stack, picture(), k.tint, 0, 0, IW, IH, 1.0);
    const std::vector<uint32_t> drawn = pixels();

    fill(BACKGROUND);
    for (uint64_t j = 0; j < rh; ++j)
      for (uint64_t i = 0; i < rw; ++i) {
        // Quarter turn 1 is clockwise on the screen: texel (u, v) lands at (ih - 1 - v, u).
        const uint64_t u = k.q == 1 ? j : k.q == 2 ? IW - 1 - i : IW - 1 - j;
        // This is the inverse lookup, from target pixel to texel. For turn 1 the pixel (0, 0)
        // takes texel (0, 2), the bottom left one; for turn 3 it takes (3, 0), the top right one.
        const uint64_t v = k.q == 1 ? IH - 1 - i : k.q == 2 ? IH - 1 - j : i;
        const uint8_t* t = PICTURE[v][u];
        if (t[3] == 0) continue;
        // A tint of 0 means none. Any other tint replaces the texel's colour, while the texel's
        // alpha still decides how strongly it covers.
        const uint32_t rgb = k.tint ? uint32_t(k.tint & 0xFFFFFF)
                                    : (uint32_t(t[0]) << 16) | (uint32_t(t[1]) << 8) | t[2];
        canvas_plot(c, uint64_t(X) + i, uint64_t(Y) + j, rgb | 0xFF000000u, t[3] / 255.0);
      }
    EXPECT_EQ(drawn, pixels()) << "quarter turn " << k.q << " tint " << k.tint;
  }
}

TEST_F(xdraw_canvas, picture_edges_fade_over_one_pixel) {
  make(20, 10, 0);
  const uint8_t white[4] = {255, 255, 255, 255};
  image_view v;
  image_view_init(v, white, 1, 1, 0);
  // The half-pixel shift puts the picture at x from 2.5 to 6.5. The fade is centred on the edge:
  // the centre of pixel 2 lies on it and gets half, the centre of pixel 3 is a full pixel inside
  // and gets all, and the centre of pixel 7 is a full pixel outside and gets nothing.
  xdraw_translate(&stack, 0.5, 0);
  xdraw_image(p, &stack, v, 2, 2, 4, 4, 1.0);
  EXPECT_EQ(at(2, 3) >> 24, 128u);  // the edge runs through this pixel's centre
  EXPECT_EQ(at(3, 3) >> 24, 255u);
  EXPECT_EQ(at(6, 3) >> 24, 128u);
  EXPECT_EQ(at(7, 3), 0u);
  EXPECT_EQ(at(4, 1), 0u);
  // Half the opacity halves the alpha.
  fill(0);
  xdraw_image(p, &stack, v, 2, 2, 4, 4, 0.5);
  EXPECT_EQ(at(3, 3) >> 24, 128u);
}

// ---- rounded rectangles ----

void add_cubic(contour& out, const base::xform& m, pt a, pt b, pt c, pt d) {
  // An affine map turns a cubic into the cubic of its mapped control points. Mapping them first
  // keeps the curve exact and lets the number of segments follow its size on the canvas.
  auto map = [&](pt q) { return pt{base::xform_apply_x(&m, q.x, q.y), base::xform_apply_y(&m, q.x, q.y)}; };
  a = map(a), b = map(b), c = map(c), d = map(d);
  // Summing the horizontal and vertical steps between control points gives an upper bound on the
  // curve's length. The segment count must come from cov_segments, since another count would give
  // other vertices and a slightly different area.
  const double l = std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + std::fabs(c.x - b.x) +
                   std::fabs(c.y - b.y) + std::fabs(d.x - c.x) + std::fabs(d.y - c.y);
  const uint64_t n = cov_segments(l);
  out.push_back(a);  // the side before the corner ends here
  // Counting starts at 1 because t = 0 is point a, which is already in the outline. At t = 1 all
  // the weight is on d, so the corner ends exactly there.
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = double(i) / double(n), u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    out.push_back({b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x, b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y});
  }
}

// The outline flattened exactly as the rasterizer flattens it, after the transform.
contour rrect_polygon(const base::xform& m, double x, double y, double w, double h, double r) {
  // k is the distance from the end of a corner arc to its control point. The corners run top
  // right, bottom right, bottom left, top left, and each straight side is simply the line from one
  // corner's end to the next one's start. The radius must be at most half the shorter side, or
  // those lines would run backwards.
  const double x1 = x + w, y1 = y + h, k = r * XDRAW_KAPPA;
  contour c{{base::xform_apply_x(&m, x + r, y), base::xform_apply_y(&m, x + r, y)}};
  add_cubic(c, m, {x1 - r, y}, {x1 - r + k, y}, {x1, y + r - k}, {x1, y + r});
  add_cubic(c, m, {x1, y1 - r}, {x1, y1 - r + k}, {x1 - r + k, y1}, {x1 - r, y1});
  add_cubic(c, m, {x + r, y1}, {x + r - k, y1}, {x, y1 - r + k}, {x, y1 - r});
  add_cubic(c, m, {x, y + r}, {x, y + r - k}, {x + r - k, y}, {x + r, y});
  c.pop_back();  // the last corner ends where the outline began
  return c;
}

struct rrect_case {
  const char* name;
  double x, y, w, h, radius;
  double degrees, sx, sy, tx, ty, shear;
};

// The first case asks for radius 20 on a height of 10 and gets 5, which makes both ends half
// circles. The mirrored case reverses the direction of the outline and must be filled all the
// same.
const rrect_case RRECTS[] = {
    {"stadium_from_an_oversized_radius", 10, 10, 20, 10, 20, 0, 1, 1, 0, 0, 0},
    {"rotated_thirty_degrees", 12.3, 8.7, 30, 18, 6, 30, 1, 1, 20, 5, 0},
    {"quarter_turn", 5.5, 4.25, 24, 14, 5, 90, 1, 1, 50, 2, 0},
    {"scaled_unevenly", 3.2, 2.9, 20, 12, 4, 0, 2.5, 1.5, 1, 3, 0},
    {"mirrored", 4, 5, 22, 16, 7, 0, -1, 1, 60, 0, 0},
    {"sheared_and_turned", 6, 6, 18, 20, 8, -47, 1.3, 0.8, 30, 34, 0.4},
    {"circle", 10, 10, 16, 16, 8, 12, 1.7, 1.7, 8, 4, 0},
};

// Later calls act on a point earlier, so it is scaled, sheared, turned and moved, in that order.
base::xform case_transform(const rrect_case& k) {
  xform_stack s;
  xdraw_stack_init(&s);
  xdraw_translate(&s, k.tx, k.ty);
  xdraw_rotate(&s, k.degrees);
  base::xform shear{1, 0, k.shear, 1, 0, 0};
  xdraw_concat(&s, &shear);
  base::xform scale;
  xdraw_concat(&s, base::xform_scale(&scale, k.sx, k.sy));
  base::xform m;
  return *xdraw_stack_top(&m, &s);
}

// The raster is first compared with the exact area of the polygon, then drawn to serve as the
// expected picture for the fill call. A failure thus tells an error in the coverage from one in
// the compositing.
TEST_F(xdraw_canvas, transformed_rounded_rectangles_match_the_area_of_their_polygon) {
  make(96, 80, 0);
  for (const rrect_case& k : RRECTS) {
    const base::xform m = case_transform(k);
    xdraw_stack_init(&stack);
    xdraw_concat(&stack, &m);
    // The polygon and the path get the limited radius, while the fill further down is handed
    // k.radius and has to limit it the same way for the pixels to agree.
    const double r = std::fmin(k.radius, std::fmin(k.w, k.h) / 2);
    const shape want{rrect_polygon(m, k.x, k.y, k.w, k.h, r)};

    // The bounds start inside out so that the first vertex sets all four. They are taken from the
    // transformed outline, because the coverage box is laid out in canvas pixels.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const pt& q : want[0]) {
      x0 = std::fmin(x0, q.x), y0 = std::fmin(y0, q.y);
      x1 = std::fmax(x1, q.x), y1 = std::fmax(y1, q.y);
    }
    xdraw_cov rec;
    xdraw_cov_begin(&rec, x0, y0, x1, y1);
    ASSERT_TRUE(rec.ok) << k.name;
    xdraw_rrect_path(&rec, &stack, k.x, k.y, k.w, k.h, r);
    // Finishing comes after the whole path has been added and before any coverage is read.
    cov_finish(rec.raster);
    double worst = 0;
    for (uint64_t y = 0; y < cov_height(rec.raster); ++y)
      for (uint64_t x = 0; x < cov_width(rec.raster); ++x)
        worst = std::fmax(worst, std::fabs(cov_value(rec.raster, x, y) -
                                           reference_coverage(want, double(rec.origin_x + int64_t(x)),
                                                              double(rec.origin_y + int64_t(y)))));
    // This tolerance leaves room for floating-point rounding only, far less than one step of an
    // 8-bit alpha.
    EXPECT_LT(worst, 1e-9) << k.name;

    // The fill composites exactly that coverage.
    std::memset(c.pixels, 0, c.byte_size);
    canvas_draw_coverage(c, rec.raster, rec.origin_x, rec.origin_y, 0xFFFFFFFF);
    // Closing gives the cells back, so it has to wait until the coverage has been drawn.
    xdraw_cov_end(&rec);
    const std::vector<uint32_t> composited = pixels();
    std::memset(c.pixels, 0, c.byte_size);
    xdraw_fill_rrect(p, &stack, 0xFFFFFFFF, k.x, k.y, k.w, k.h, k.radius);
    EXPECT_EQ(pixels(), composited) << k.name;
  }
}

TEST_F(xdraw_canvas, square_corners_fill_the_plain_quadrilateral) {
  const double radii[] = {0, -3};
  xdraw_rotate_about(&stack, 20, 30, 20);
  base::xform m;
  xdraw_stack_top(&m, &stack);
  auto X = [&](double x, double y) { return base::xform_apply_x(&m, x, y); };
  auto Y = [&](double x, double y) { return base::xform_apply_y(&m, x, y); };
  make(64, 48, BACKGROUND);
  // These are the corners of the rectangle at (10, 8), 40 wide and 22 high, mapped by hand: its
  // right edge is at 50 and its bottom at 30. A radius of 0 and a negative one must both give
  // exactly these pixels.
  xdraw_fill_quad(p, 0xFF20C040, X(10, 8), Y(10, 8), X(50, 8), Y(50, 8), X(50, 30), Y(50, 30),
                  X(10, 30), Y(10, 30));
  const std::vector<uint32_t> quad = pixels();
  for (double r : radii) {
    fill(BACKGROUND);
    xdraw_fill_rrect(p, &stack, 0xFF20C040, 10, 8, 40, 22, r);
    EXPECT_EQ(pixels(), quad) << r;
  }
}

// ---- boxes ----

TEST_F(xdraw_canvas, a_box_cut_to_the_clip_changes_no_pixel_inside_it) {
  // The shape reaches far outside the clip on every side; drawn with the clip it must give the
  // same pixels inside the clip as the whole shape drawn without one, and nothing outside.
  make(100, 80, BACKGROUND);
  xdraw_rotate_about(&stack, 17, 50, 40);
  // The colour is translucent, so a pixel blended twice or with slightly different coverage would
  // end up as another word.
  xdraw_fill_rrect(p, &stack, 0xC0FF8000, -20.3, 5.2, 140, 70, 22);
  const std::vector<uint32_t> whole = pixels();
  fill(BACKGROUND);
  ASSERT_TRUE(canvas_clip_push(c, 30, 20, 70, 60));
  xdraw_fill_rrect(p, &stack, 0xC0FF8000, -20.3, 5.2, 140, 70, 22);
  for (uint64_t y = 0; y < 80; ++y)
    for (uint64_t x = 0; x < 100; ++x) {
      // The clip excludes its right and bottom edges: columns 30 to 69 and rows 20 to 59 are
      // inside.
      const bool inside = x >= 30 && x < 70 && y >= 20 && y < 60;
      ASSERT_EQ(at(x, y), inside ? whole[y * 100 + x] : BACKGROUND) << x << "," << y;
    }
}

TEST_F(xdraw_canvas, coverage_boxes_hold_their_left_and_top_edges_at_zero) {
  make(8, 8, 0);
  xdraw_cov rec;
  // The box starts left of and above the canvas, so its origin moves to 0 on both axes and its
  // size is counted from there, not from -5.5 and -7.
  xdraw_cov_begin(&rec, -5.5, -7, 3.2, 2);
  ASSERT_TRUE(rec.ok);
  EXPECT_EQ(rec.origin_x, 0);
  EXPECT_EQ(rec.origin_y, 0);
  EXPECT_EQ(cov_width(rec.raster), 5u);   // ceil(3.2) + 1
  EXPECT_EQ(cov_height(rec.raster), 3u);  // ceil(2) + 1
  xdraw_cov_end(&rec);
  EXPECT_EQ(rec.cells, nullptr);
  xdraw_cov_end(&rec);  // nothing left to give back

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN bounds and a box whose right edge lies left of its left edge both leave ok false, so ok
  // has to be checked before the raster is used.
  xdraw_cov_begin(&rec, nan, 0, nan, 4);
  EXPECT_FALSE(rec.ok);
  xdraw_cov_begin(&rec, 4, 4, 2, 2);
  EXPECT_FALSE(rec.ok);
}

// ---- degenerate, huge and non-finite transforms ----

struct drawn_everything {
  double text_end;
};

// Every primitive once, at places that the canvas would show.
drawn_everything draw_all(painter& p, const xform_stack* s) {
  // The text starts at x = 3, and that is the end position returned when the text is not drawn at
  // all.
  xdraw_fill_rrect(p, s, 0xFFFF0000, 4, 4, 30, 20, 6);
  xdraw_fill_rrect(p, s, 0xFF00FF00, 6, 6, 20, 10, 0);
  xdraw_image(p, s, picture(), 10, 10, 20, 15, 1.0);
  return {xdraw_text(p, s, 0xFF0000FF, "Hello", 5, 0, 3, 30, 60, 16)};
}

struct degenerate_case {
  const char* name;
  base::xform m;
};

const double NAN_D = std::numeric_limits<double>::quiet_NaN();
const double INF_D = std::numeric_limits<double>::infinity();

// The first three flatten the plane and so have no inverse, the next three contain NaN or
// infinity, and the last is finite but lands far beyond what a pixel index can hold.
const degenerate_case NOTHING_DRAWN[] = {
    {"scale_zero_on_x", {0, 0, 0, 1, 5, 5}},
    {"scale_zero_on_y", {1, 0, 0, 0, 5, 5}},
    {"scale_zero", {0, 0, 0, 0, 5, 5}},
    {"nan_translation", {1, 0, 0, 1, NAN_D, 0}},
    {"nan_linear_part", {NAN_D, 0, 0, 1, 0, 0}},
    {"infinite_scale", {INF_D, 0, 0, 1, 0, 0}},
    {"translated_out_of_range", {1, 0, 0, 1, 1e300, -1e300}},
};

struct text_canvas : with_stack<text_test::TextFixture> {};

TEST_F(text_canvas, degenerate_and_non_finite_transforms_draw_and_hit_nothing) {
  for (const degenerate_case& k : NOTHING_DRAWN) {
    fill(BACKGROUND);
    xdraw_stack_init(&stack);
    xdraw_concat(&stack, &k.m);
    const drawn_everything d = draw_all(p, &stack);
    EXPECT_TRUE(untouched(BACKGROUND)) << k.name;
    // The end of the text is checked only for the flattening scales, where it must stay at the
    // start; the other transforms leave it open.
    if (k.m.a == 0 || k.m.d == 0) {
      EXPECT_EQ(d.text_end, 3.0) << k.name;
    }
    // Without a transform the point (10, 10) would lie in this rectangle, so the miss comes from
    // the transform.
    EXPECT_FALSE(xdraw_point_in_rect(&stack, 0, 0, 100, 100, 10, 10)) << k.name;
  }
}

TEST_F(xdraw_canvas, a_huge_transform_costs_no_more_than_the_canvas) {
  // Scaled by 1e12 about a point inside, the rectangle covers the canvas; its box would be
  // about 1e13 pixels wide, and only the canvas part of it is ever allocated.
  make(40, 30, 0);
  // The fixed point lies inside the rectangle, so scaling drives every edge off the canvas: the
  // left edge, 10.5 away, ends up about 1e13 pixels to the left.
  xdraw_scale_about(&stack, 1e12, 1e12, 20.5, 15.5);
  xdraw_fill_rrect(p, &stack, 0xFFFFFFFF, 10, 10, 20, 10, 3);
  EXPECT_TRUE(untouched(0xFFFFFFFF));
  fill(0);
  xdraw_image(p, &stack, picture(), 20, 15, 1, 1, 1.0);
  EXPECT_EQ(at(20, 15), at(0, 0));  // one texel stretched over everything
  EXPECT_NE(at(0, 0), 0u);
  fill(0);
  xdraw_fill_quad(p, 0xFFFFFFFF, -1e200, -1e200, 1e200, -1e200, 1e200, 1e200, -1e200, 1e200);
  EXPECT_TRUE(untouched(0xFFFFFFFF));
  fill(BACKGROUND);
  // A single NaN corner is enough to drop the whole quad, unlike the corners at 1e200 above, which
  // are finite and still fill the canvas.
  xdraw_fill_quad(p, 0xFFFFFFFF, 0, 0, NAN_D, 0, 30, 30, 0, 30);
  EXPECT_TRUE(untouched(BACKGROUND));
}

// ---- text ----

TEST_F(text_canvas, text_is_aligned_by_its_fitted_width) {
  const char* text = "Transformed";
  const uint64_t n = std::strlen(text);
  const double tw = text_width_at(p, text, n, 16);
  ASSERT_GT(tw, 0);
  // Alignment 1 puts half of the spare width before the text and 2 puts all of it there; 7 has no
  // meaning of its own and acts like 0. The call returns the aligned start plus the text width.
  struct align_case {
    uint32_t align;
    double start;
  } cases[] = {{0, 10}, {1, 10 + (200 - tw) / 2}, {2, 10 + 200 - tw}, {7, 10}};
  for (const align_case& k : cases) {
    fill(0);
    EXPECT_DOUBLE_EQ(xdraw_text(p, &stack, 0xFFFFFFFF, text, n, k.align, 10, 40, 200, 16),
                     k.start + tw)
        << k.align;
    // Ink starts near the aligned start (the first glyph's side bearing is small).
    uint64_t first = c.width;
    // The search starts at the canvas width, so a drawing without ink keeps that value and fails
    // the comparison below.
    for (uint64_t y = 0; y < c.height; ++y)
      for (uint64_t x = 0; x < c.width; ++x)
        if (at(x, y) != 0 && x < first) first = x;
    EXPECT_NEAR(double(first), k.start, 2.0) << k.align;
  }
}

TEST_F(text_canvas, text_wider_than_the_width_draws_only_the_fitting_part) {
  const char* text = "caf\xC3\xA9 au lait, s'il vous pla\xC3\xAEt";
  const uint64_t n = std::strlen(text);
  // The fit is a byte count. The two checks make sure the text is really cut, being neither empty
  // nor whole, as otherwise the rest would prove nothing.
  const uint64_t k = text_fit_at(p, text, n, 16, 60);
  ASSERT_GT(k, 0u);
  ASSERT_LT(k, n);
  const double end = xdraw_text(p, &stack, 0xFFFFFFFF, text, n, 0, 5, 40, 60, 16);
  EXPECT_DOUBLE_EQ(end, 5 + text_width_at(p, text, k, 16));
  // Starting two columns past the end leaves room for the soft edge of the last glyph.
  for (uint64_t y = 0; y < c.height; ++y)
    for (uint64_t x = uint64_t(end) + 2; x < c.width; ++x) ASSERT_EQ(at(x, y), 0u) << x << "," << y;
}

TEST_F(text_canvas, a_quarter_turn_turns_the_glyph_coverage) {
  // The same text drawn plain and turned clockwise about a pixel corner: pixel (x, y) of the
  // plain drawing must show at (cx + cy - 1 - y, cy - cx + x) in the turned one.
  canvas_free(c);
  // A square canvas centred on the turning point keeps every turned pixel inside it: tx = 119 - y
  // and ty = x, so (40, 60) shows at (59, 40). The smaller canvas is freed first because this call
  // sets up its replacement.
  bind(120, 120);
  const char* text = "Ag%";
  const double cx = 60, cy = 60;
  xdraw_text(p, &stack, 0xFFFFFFFF, text, 3, 0, 40, 70, 50, 20);
  const std::vector<uint32_t> plain = pixels();
  fill(0);
  xdraw_rotate_about(&stack, 90, cx, cy);
  xdraw_text(p, &stack, 0xFFFFFFFF, text, 3, 0, 40, 70, 50, 20);
  int worst = 0, inked = 0;
  for (uint64_t y = 0; y < 120; ++y)
    for (uint64_t x = 0; x < 120; ++x) {
      const int a = int(plain[y * 120 + x] >> 24);
      const uint64_t tx = uint64_t(cx + cy - 1) - y, ty = uint64_t(cy - cx) + x;
      const int b = int(at(tx, ty) >> 24);
      worst = std::max(worst, std::abs(a - b));
      inked += a > 0;
    }
  // The ink count rules out two blank drawings that agree by accident. The comparison after it
  // allows one step of alpha for rounding.
  EXPECT_GT(inked, 50);
  EXPECT_LE(worst, 1);
}

// No width, no size, no bytes and no font each return the starting x, 7. The font is removed last
// because the painter keeps that setting for later calls.
TEST_F(text_canvas, text_without_a_face_or_room_draws_nothing) {
  fill(BACKGROUND);
  EXPECT_EQ(xdraw_text(p, &stack, 0xFFFFFFFF, "abc", 3, 0, 7, 40, 0, 16), 7.0);
  EXPECT_EQ(xdraw_text(p, &stack, 0xFFFFFFFF, "abc", 3, 0, 7, 40, 100, 0), 7.0);
  EXPECT_EQ(xdraw_text(p, &stack, 0xFFFFFFFF, "abc", 0, 0, 7, 40, 100, 16), 7.0);
  painter_set_font(p, nullptr);
  EXPECT_EQ(xdraw_text(p, &stack, 0xFFFFFFFF, "abc", 3, 0, 7, 40, 100, 16), 7.0);
  EXPECT_TRUE(untouched(BACKGROUND));
}

// ---- the lenient decoder ----

TEST(xdraw_utf8, decodes_leniently) {
  // A lead byte asks for a length, and if fewer bytes remain the decoder falls back to the longest
  // form that fits. E2 82 is read as two bytes, (0xE2 & 0x1F) << 6 | 0x02 = 0x82. Following bytes
  // give their low six bits unchecked, so C3 41 becomes 0xC0 | 0x01 = 0xC1.
  struct utf8_case {
    const char* name;
    const char* bytes;
    uint64_t len, at;
    uint32_t cp;
    uint64_t count;
  } cases[] = {
      {"ascii", "A", 1, 0, 'A', 1},
      {"two_bytes", "\xC3\xA9", 2, 0, 0xE9, 2},
      {"three_bytes", "\xE2\x82\xAC", 3, 0, 0x20AC, 3},
      {"four_bytes", "\xF0\x9F\x98\x80", 4, 0, 0x1F600, 4},
      {"three_byte_lead_with_two_left", "\xE2\x82", 2, 0, 0x82, 2},
      {"four_byte_lead_with_three_left", "\xF0\x9F\x98", 3, 0, 0x7D8, 3},
      {"lone_continuation", "\x80", 1, 0, 0x80, 1},
      {"lead_at_the_end", "a\xC3", 2, 1, 0xC3, 1},
      {"continuations_unchecked", "\xC3\x41", 2, 0, 0xC1, 2},
      {"lead_above_f7_takes_four", "\xFF\xBF\xBF\xBF", 4, 0, 0x1FFFFF, 4},
      {"past_the_end", "ab", 2, 2, 0, 0},
  };
  for (const utf8_case& k : cases) {
    // No case expects 99, so the count must be written each time, even past the end, where it is
    // 0. A loop that steps by the count needs its own end check, as it would not advance there.
    uint64_t count = 99;
    EXPECT_EQ(xdraw_utf8_next(k.bytes, k.len, k.at, count), k.cp) << k.name;
    EXPECT_EQ(count, k.count) << k.name;
  }
}

// ---- hit tests ----

TEST(xdraw_hit, points_map_back_into_a_half_open_rectangle) {
  xform_stack s;
  // The rectangle covers x from 10 up to 30 and y from 10 up to 20, far edges excluded. A 90
  // degree turn sends (x, y) to (40 - y, x), so (29.5, 10.5) maps back to (10.5, 10.5), inside,
  // and (10.5, 10.5) maps back to (10.5, 29.5), outside.
  struct hit_case {
    const char* name;
    double degrees;  // about (20, 20)
    double px, py;
    bool hit;
  } cases[] = {
      {"left_top_corner_inside", 0, 10, 10, true},
      {"right_edge_outside", 0, 30, 15, false},
      {"bottom_edge_outside", 0, 15, 20, false},
      {"just_inside_right_bottom", 0, 29.999, 19.999, true},
      {"turned_corner_lands_right", 90, 29.5, 10.5, true},
      {"turned_away", 90, 10.5, 10.5, false},
  };
  for (const hit_case& k : cases) {
    xdraw_stack_init(&s);
    xdraw_rotate_about(&s, k.degrees, 20, 20);
    EXPECT_EQ(xdraw_point_in_rect(&s, 10, 10, 20, 10, k.px, k.py), k.hit) << k.name;
  }
}

TEST(xdraw_hit, the_default_hook_applies_the_transform_to_its_own_node_only) {
  xform_stack s;
  xdraw_stack_init(&s);
  // The node keeps its own rectangle, x from 0 to 10, but shows at 100 to 110. A point at 105 maps
  // back to 5 and hits; one at 5 maps back to -95 and misses.
  xdraw_translate(&s, 100, 0);
  scene_node node, other;
  node_init(&node, NODE_BUTTON);
  node_init(&other, NODE_BUTTON);
  node_set_rect(&node, 0, 0, 10, 10);
  node_set_rect(&other, 0, 0, 10, 10);
  EXPECT_TRUE(xdraw_node_hit(&s, &node, 105, 5));
  EXPECT_FALSE(xdraw_node_hit(&s, &node, 5, 5));

  // A hit object pairs a stack with the node it applies to, and a null node makes it apply
  // whichever node is asked about. With no hit object at all the hook tests the plain rectangle.
  xdraw_hit_object mine{&s, &node}, any{&s, nullptr};
  EXPECT_TRUE(xdraw_default_hit(nullptr, &node, 5, 5));
  EXPECT_TRUE(xdraw_default_hit(&mine, &other, 5, 5));  // not its node: the plain rectangle
  EXPECT_FALSE(xdraw_default_hit(&mine, &node, 5, 5));
  EXPECT_TRUE(xdraw_default_hit(&mine, &node, 105, 5));
  EXPECT_TRUE(xdraw_default_hit(&any, &other, 105, 5));

  // Each of the three points below hit this node before it was disabled, so the flag overrides the
  // geometry both with and without a transform.
  node_set_disabled(&node, 1);
  EXPECT_FALSE(xdraw_node_hit(&s, &node, 105, 5));
  EXPECT_FALSE(xdraw_default_hit(&mine, &node, 105, 5));
  EXPECT_FALSE(xdraw_default_hit(nullptr, &node, 5, 5));
}

}  // namespace
}  // namespace tarn
