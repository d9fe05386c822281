// Coverage rasterizer against an exact-area reference: each polygon is clipped to each pixel
// square and its signed shoelace area taken, which integrates the winding number over the pixel;
// coverage is then min(|area|, 1).
#include "tarn/text/coverage_raster.h"

#include "tarn/text/tests/exact_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tarn {
namespace {

using testing::contour;
using testing::pixel_area;
using testing::pt;
using testing::shape;

double reference_coverage(const shape& s, uint64_t x, uint64_t y, double ox = 0, double oy = 0) {
  return testing::reference_coverage(s, ox + x, oy + y);
}

struct raster_fixture {
  std::vector<double> cells;
  cov_raster r;
  explicit raster_fixture(uint64_t w, uint64_t h) : cells(cov_buffer_bytes(w, h) / 8) {
    cov_init(r);
    cov_attach(r, cells.data(), cells.size() * 8);
    EXPECT_TRUE(cov_reset(r, w, h, 0, 0));
  }
};

void draw(cov_raster& r, const shape& s) {
  for (const contour& c : s)
    for (size_t i = 0; i < c.size(); ++i) {
      const pt& a = c[i];
      const pt& b = c[(i + 1) % c.size()];
      cov_line(r, a.x, a.y, b.x, b.y);
    }
}

// Largest difference between the raster and the reference over every pixel.
double max_error(const cov_raster& r, const shape& s) {
  double worst = 0.0;
  for (uint64_t y = 0; y < cov_height(r); ++y)
    for (uint64_t x = 0; x < cov_width(r); ++x)
      worst = std::fmax(worst, std::fabs(cov_value(r, x, y) - reference_coverage(s, x, y,
                                                                                  r.origin_x,
                                                                                  r.origin_y)));
  return worst;
}

contour rect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
contour reversed(contour c) { return contour(c.rbegin(), c.rend()); }

struct polygon_case {
  const char* name;
  shape s;
};

TEST(CoverageRaster, StraightEdgesMatchExactArea) {
  const polygon_case cases[] = {
      {"whole_pixels", {rect(1, 1, 3, 3)}},
      {"fractional_square", {rect(1.25, 1.5, 6.75, 4.1)}},
      {"sub_pixel_square", {rect(2.2, 2.3, 2.7, 2.6)}},
      {"triangle", {{{1.5, 1.2}, {12.3, 5.7}, {3.1, 10.9}}}},
      {"thin_sliver", {{{1.1, 1.0}, {14.9, 1.05}, {14.9, 1.2}}}},
      {"steep_edges", {{{5.0, 1.0}, {5.3, 14.0}, {4.6, 14.0}}}},
      {"counter_clockwise", {reversed(rect(1.5, 2.5, 9.5, 8.25))}},
      {"star_overlap_saturates", {{{8, 1}, {11, 14}, {1.5, 5.5}, {14.5, 5.5}, {5, 14}}}},
      {"hole_by_reversed_inner", {rect(1.5, 1.5, 14.5, 14.5), reversed(rect(4.2, 4.7, 10.1, 9.3))}},
      {"same_winding_twice", {rect(3.3, 3.3, 9.9, 7.7), rect(3.3, 3.3, 9.9, 7.7)}},
      {"opposite_windings_cancel", {rect(3.3, 3.3, 9.9, 7.7), reversed(rect(3.3, 3.3, 9.9, 7.7))}},
  };
  for (const polygon_case& c : cases) {
    raster_fixture f(16, 16);
    draw(f.r, c.s);
    cov_finish(f.r);
    EXPECT_LT(max_error(f.r, c.s), 1e-9) << c.name;
  }
}

TEST(CoverageRaster, CornerCases) {
  {
    raster_fixture f(6, 6);
    draw(f.r, {rect(1, 1, 3, 3)});
    cov_finish(f.r);
    for (uint64_t y = 0; y < 6; ++y)
      for (uint64_t x = 0; x < 6; ++x)
        EXPECT_EQ(cov_value(f.r, x, y), (x >= 1 && x <= 2 && y >= 1 && y <= 2) ? 1.0 : 0.0);
    EXPECT_EQ(cov_box_x0(f.r), 1u);
    EXPECT_EQ(cov_box_y0(f.r), 1u);
    EXPECT_EQ(cov_box_x1(f.r), 3u);
    EXPECT_EQ(cov_box_y1(f.r), 3u);
  }
  {
    raster_fixture f(4, 2);
    draw(f.r, {rect(0.5, 0, 1.5, 1)});
    cov_finish(f.r);
    EXPECT_DOUBLE_EQ(cov_value(f.r, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(cov_value(f.r, 1, 0), 0.5);
    EXPECT_EQ(cov_value(f.r, 2, 0), 0.0);
  }
}

// Area left of the raster lands in column 0, area right of it in the spare cells.
TEST(CoverageRaster, HorizontalClampAtTheBounds) {
  raster_fixture f(8, 4);
  draw(f.r, {rect(-5, 0, 3, 2)});
  draw(f.r, {rect(5, 2, 8 + 10, 4)});
  cov_finish(f.r);
  for (uint64_t x = 0; x < 8; ++x) {
    EXPECT_EQ(cov_value(f.r, x, 1), x <= 2 ? 1.0 : 0.0) << x;
    EXPECT_EQ(cov_value(f.r, x, 3), x >= 5 ? 1.0 : 0.0) << x;
  }
}

TEST(CoverageRaster, LinesThatChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct line_case {
    const char* name;
    double x0, y0, x1, y1;
  } cases[] = {
      {"horizontal", 1, 2, 7, 2},          {"nan_x", nan, 1, 3, 5},
      {"nan_y", 1, nan, 3, 5},             {"plus_inf_x", inf, 1, 3, 5},
      {"minus_inf_y", 1, 1, 3, -inf},      {"above", 1, -5, 3, -1},
      {"below", 1, 9, 3, 12},              {"ends_on_top_edge", 2, -3, 2, 0},
  };
  for (const line_case& c : cases) {
    raster_fixture f(8, 8);
    cov_line(f.r, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(cov_box_y1(f.r), 0u) << c.name;
    for (double v : f.cells) ASSERT_EQ(v, 0.0) << c.name;
  }
}

// Coordinates far beyond any raster must be clamped, not converted into garbage.
TEST(CoverageRaster, HugeCoordinatesStayInside) {
  raster_fixture f(8, 8);
  cov_line(f.r, 1e300, 0.5, -1e300, 7.5);
  cov_line(f.r, -1e300, 7.5, 1e300, 0.5);
  cov_line(f.r, 3, 1e300, 5, -1e300);
  cov_line(f.r, 1e-300, 0, 1e300, 1e-300);
  cov_finish(f.r);
  for (uint64_t y = 0; y < 8; ++y)
    for (uint64_t x = 0; x < 8; ++x) {
      const double v = cov_value(f.r, x, y);
      EXPECT_TRUE(v >= 0.0 && v <= 1.0) << x << "," << y;
    }
}

TEST(CoverageRaster, SegmentCount) {
  struct {
    double l;
    uint64_t n;
  } cases[] = {{0, 1},   {-3, 1},       {std::nan(""), 1}, {10, 6},
               {1e6, 400}, {HUGE_VAL, 400}, {1, 2}};
  for (auto c : cases) EXPECT_EQ(cov_segments(c.l), c.n) << c.l;
}

// Points of a curve at t = i / n, exactly as the rasterizer places them.
contour flatten_quad(pt a, pt b, pt c, uint64_t n) {
  contour out{a};
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = double(i) / double(n), u = 1 - t;
    out.push_back({u * u * a.x + 2 * u * t * b.x + t * t * c.x,
                   u * u * a.y + 2 * u * t * b.y + t * t * c.y});
  }
  return out;
}
contour flatten_cubic(pt a, pt b, pt c, pt d, uint64_t n) {
  contour out{a};
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = double(i) / double(n), u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    out.push_back({b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x,
                   b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y});
  }
  return out;
}
double leg_length(const std::vector<pt>& p) {
  double l = 0;
  for (size_t i = 1; i < p.size(); ++i) l += std::fabs(p[i].x - p[i - 1].x) + std::fabs(p[i].y - p[i - 1].y);
  return l;
}

struct curve_case {
  const char* name;
  std::vector<pt> ctrl;  // 3 points: quadratic, 4: cubic; closed by a line back to the start
};

TEST(CoverageRaster, CurvesMatchChordPolygonAndTrueCurve) {
  const curve_case cases[] = {
      {"quad_bulge", {{2, 20}, {15, -6}, {28, 20}}},
      {"quad_tiny", {{5, 5}, {5.4, 5.2}, {5.2, 5.9}}},
      {"cubic_s", {{2, 2}, {30, 4}, {-4, 26}, {28, 28}}},
      {"cubic_arc", {{3, 16}, {3, 8.8}, {8.8, 3}, {16, 3}}},
      {"cubic_loop", {{4, 26}, {34, 2}, {-4, 2}, {26, 26}}},
  };
  for (const curve_case& c : cases) {
    const uint64_t n = cov_segments(leg_length(c.ctrl));
    const bool quad = c.ctrl.size() == 3;
    auto flat = [&](uint64_t k) {
      return quad ? flatten_quad(c.ctrl[0], c.ctrl[1], c.ctrl[2], k)
                  : flatten_cubic(c.ctrl[0], c.ctrl[1], c.ctrl[2], c.ctrl[3], k);
    };
    raster_fixture f(32, 32);
    if (quad)
      cov_quad(f.r, c.ctrl[0].x, c.ctrl[0].y, c.ctrl[1].x, c.ctrl[1].y, c.ctrl[2].x, c.ctrl[2].y);
    else
      cov_cubic(f.r, c.ctrl[0].x, c.ctrl[0].y, c.ctrl[1].x, c.ctrl[1].y, c.ctrl[2].x,
                c.ctrl[2].y, c.ctrl[3].x, c.ctrl[3].y);
    cov_line(f.r, c.ctrl.back().x, c.ctrl.back().y, c.ctrl[0].x, c.ctrl[0].y);
    cov_finish(f.r);
    ASSERT_LT(n, COV_MAX_SEGMENTS) << c.name;
    EXPECT_LT(max_error(f.r, {flat(n)}), 1e-9) << c.name << " against its chords";
    EXPECT_LT(max_error(f.r, {flat(4000)}), 0.1) << c.name << " against the curve";
  }
}

TEST(CoverageRaster, RandomPolygonsMatchReference) {
  std::mt19937_64 rng(20261221);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // One raster reused across shapes of varying size: a fault in clearing or in the zeroed extent
  // shows up as leftovers of an earlier shape. Every other raster is larger than
  // COV_SMALL_RASTER cells, so that shapes are cleared and summed both ways.
  std::vector<double> cells(cov_buffer_bytes(110, 80) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  int failures = 0;
  for (int iter = 0; iter < 400; ++iter) {
    const bool large = iter % 2 == 1;
    const uint64_t w = large ? 70 + rng() % 40 : 3 + rng() % 38;
    const uint64_t h = large ? 60 + rng() % 20 : 3 + rng() % 38;
    if (large) {
      ASSERT_GT(h * (w + 2), COV_SMALL_RASTER);
    }
    const double ox = std::floor(unit(rng) * 100 - 50), oy = std::floor(unit(rng) * 100 - 50);
    ASSERT_TRUE(cov_reset(r, w, h, ox, oy));
    shape s;
    const int contours = 1 + int(rng() % 3);
    for (int k = 0; k < contours; ++k) {
      auto px = [&] { return ox + 1 + unit(rng) * double(w - 2); };
      auto py = [&] { return oy + 1 + unit(rng) * double(h - 2); };
      contour c;
      if (rng() % 3 == 0) {  // axis-aligned: vertical edges, some on whole pixels
        double x0 = px(), x1 = px();
        if (rng() % 2) x0 = std::floor(x0), x1 = std::floor(x1);
        const double y0 = py(), y1 = py();
        c = rng() % 2 ? rect(x0, y0, x1, y1) : reversed(rect(x0, y0, x1, y1));
      } else {
        const int n = 3 + int(rng() % 10);
        for (int i = 0; i < n; ++i) c.push_back({px(), py()});
      }
      s.push_back(c);
    }
    draw(r, s);
    cov_finish(r);
    const double e = max_error(r, s);
    if (e >= 1e-9 && ++failures < 5) ADD_FAILURE() << "iteration " << iter << " error " << e;
    // The filled box is the bounding box of the covered pixels.
    uint64_t bx0 = w, by0 = h, bx1 = 0, by1 = 0;
    for (uint64_t y = 0; y < h; ++y)
      for (uint64_t x = 0; x < w; ++x)
        if (cov_value(r, x, y) > 0) {
          bx0 = std::min(bx0, x), by0 = std::min(by0, y);
          bx1 = std::max(bx1, x + 1), by1 = std::max(by1, y + 1);
        }
    if (bx1 == 0) bx0 = by0 = 0;
    EXPECT_EQ(cov_box_x0(r), bx0) << iter;
    EXPECT_EQ(cov_box_y0(r), by0) << iter;
    EXPECT_EQ(cov_box_x1(r), bx1) << iter;
    EXPECT_EQ(cov_box_y1(r), by1) << iter;
  }
  EXPECT_EQ(failures, 0);
}

// Whatever a shape leaves in the cells (summed rows, the raw areas of a band's rows, coverage
// written by others), the next reset must leave the whole buffer zero again.
TEST(CoverageRaster, ResetClearsEverythingAShapeLeft) {
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Sizes on both sides of COV_SMALL_RASTER cells.
  std::vector<double> cells(cov_buffer_bytes(100, 100) / 8);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  for (int iter = 0; iter < 600; ++iter) {
    const uint64_t w = 1 + rng() % 100, h = 1 + rng() % 100;
    ASSERT_TRUE(cov_reset(r, w, h, 0, 0));
    for (size_t i = 0; i < cells.size(); ++i)
      ASSERT_EQ(cells[i], 0.0) << "iteration " << iter << " cell " << i;
    const int pieces = int(rng() % 40);
    for (int k = 0; k < pieces; ++k) {
      auto coord = [&](uint64_t n) { return unit(rng) * (double(n) + 20) - 10; };
      switch (rng() % 3) {
        case 0: cov_line(r, coord(w), coord(h), coord(w), coord(h)); break;
        case 1: cov_quad(r, coord(w), coord(h), coord(w), coord(h), coord(w), coord(h)); break;
        default:
          cov_cubic(r, coord(w), coord(h), coord(w), coord(h), coord(w), coord(h), coord(w), coord(h));
      }
    }
    switch (rng() % 3) {
      case 0: cov_finish(r); break;
      case 1: {
        // One draw a statement: argument order is the compiler's choice.
        const uint64_t to = rng() % (h + 2);
        const uint64_t from = rng() % (h + 1);
        cov_finish_rows(r, from, to);
        break;
      }
      default: {
        const uint64_t x0 = rng() % (w + 3), y0 = rng() % (h + 1);
        const uint64_t x1 = x0 + rng() % 8, y1 = y0 + rng() % 8;
        for (uint64_t y = y0; y < std::min(y1, h); ++y)
          for (uint64_t x = x0; x < std::min(x1, w + 2); ++x) cells[y * (w + 2) + x] = 0.5;
        cov_mark_dirty(r, x0, y0, x1, y1);
      }
    }
  }
}

TEST(CoverageRaster, RepeatedRowBand) {
  raster_fixture f(8, 12);
  draw(f.r, {rect(1.5, 0, 4.5, 12)});
  cov_finish_rows(f.r, 2, 9);
  const uint64_t stride = f.r.stride;
  for (uint64_t y = 0; y < 12; ++y) {
    const bool in_band = y >= 3 && y <= 8;
    EXPECT_EQ(cov_row_is_repeat(f.r, y), in_band) << y;
    EXPECT_EQ(cov_value(f.r, 3, y), 1.0) << y;
    EXPECT_EQ(cov_value(f.r, 1, y), 0.5) << y;
    // An interior cell holds 1 once summed and its raw area 0 when skipped.
    EXPECT_EQ(f.cells[y * stride + 3], in_band ? 0.0 : 1.0) << y;
  }
  EXPECT_EQ(cov_row(f.r, 5), cov_row(f.r, 2));
  EXPECT_EQ(cov_box_y0(f.r), 0u);
  EXPECT_EQ(cov_box_y1(f.r), 12u);
  // The skipped rows' raw areas are cleared by the next reset.
  ASSERT_TRUE(cov_reset(f.r, 8, 12, 0, 0));
  for (double v : f.cells) ASSERT_EQ(v, 0.0);
}

// A band whose source row is the last covered row still reports the band's last row.
TEST(CoverageRaster, BandExtendsFilledBox) {
  raster_fixture f(8, 12);
  draw(f.r, {rect(1, 0, 3, 1)});
  draw(f.r, {rect(1, 4, 3, 5)});
  cov_finish_rows(f.r, 4, 9);
  EXPECT_EQ(cov_box_y1(f.r), 5u);  // to is cut to the dirty box: rows 4 only, no band
  EXPECT_FALSE(cov_row_is_repeat(f.r, 5));
  raster_fixture g(8, 12);
  draw(g.r, {rect(1, 0, 3, 12)});
  cov_finish_rows(g.r, 8, 12);
  EXPECT_EQ(cov_box_y1(g.r), 12u);
  EXPECT_TRUE(cov_row_is_repeat(g.r, 11));
  EXPECT_EQ(cov_value(g.r, 1, 11), 1.0);
}

TEST(CoverageRaster, OpenPathRunningSum) {
  struct {
    const char* name;
    double height;   // signed height of one vertical edge inside row 0
    double expect;   // coverage right of it to the end of the row
    uint64_t box_x1;  // the row stops where the sum no longer changes a byte
  } cases[] = {{"fills_rest", 0.3, 0.3, 16}, {"stops_below_epsilon", 1.0 / 1024, 0.0, 4}};
  for (auto c : cases) {
    raster_fixture f(16, 2);
    cov_line(f.r, 2.0, 0.0, 2.0, c.height);
    cov_finish(f.r);
    EXPECT_EQ(cov_value(f.r, 15, 0), c.expect) << c.name;
    EXPECT_EQ(cov_value(f.r, 15, 1), 0.0) << c.name;
    EXPECT_EQ(cov_box_x0(f.r), 2u) << c.name;
    EXPECT_EQ(cov_box_x1(f.r), c.box_x1) << c.name;
    // Coverage written past the dirty box must be cleared by the next reset.
    ASSERT_TRUE(cov_reset(f.r, 16, 2, 0, 0));
    for (double v : f.cells) ASSERT_EQ(v, 0.0) << c.name;
  }
}

TEST(CoverageRaster, ResetSizesAndCapacity) {
  std::vector<double> cells(cov_buffer_bytes(10, 10) / 8, 7.0);  // garbage beyond the extent
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  ASSERT_TRUE(cov_reset(r, 3, 3, 0, 0));
  EXPECT_EQ(cells[3 * 5], 7.0);  // only what the 3x3 raster uses is zeroed
  draw(r, {rect(0.5, 0.5, 2.5, 2.5)});
  cov_finish(r);
  ASSERT_TRUE(cov_reset(r, 10, 10, 0, 0));
  for (double v : cells) ASSERT_EQ(v, 0.0);

  cov_attach(r, cells.data(), cov_buffer_bytes(10, 10) - 8);
  EXPECT_FALSE(cov_reset(r, 10, 10, 0, 0));
  EXPECT_FALSE(cov_is_valid(r));
  cov_line(r, 1, 1, 2, 5);
  cov_finish(r);
  EXPECT_EQ(cov_value(r, 1, 2), 0.0);
  EXPECT_TRUE(cov_reset(r, 0, 5, 0, 0));  // an empty raster is valid and takes no cells
  cov_line(r, 0, 0, 0, 5);
  EXPECT_TRUE(cov_is_valid(r));
}

TEST(CoverageRaster, BufferBytesOverflow) {
  EXPECT_EQ(cov_buffer_bytes(10, 3), 3u * 12u * 8u);
  EXPECT_EQ(cov_buffer_bytes(UINT64_MAX - 1, 1), UINT64_MAX);
  EXPECT_EQ(cov_buffer_bytes(1u << 31, 1u << 31), UINT64_MAX);
  std::vector<double> cells(64);
  cov_raster r;
  cov_init(r);
  cov_attach(r, cells.data(), cells.size() * 8);
  EXPECT_FALSE(cov_reset(r, uint64_t{1} << 62, 4, 0, 0));
}

TEST(CoverageRaster, MarkDirtyAndWrap) {
  raster_fixture f(8, 8);
  f.cells[2 * f.r.stride + 3] = 0.75;  // coverage written straight into the cells
  cov_mark_dirty(f.r, 3, 2, 4, 3);
  EXPECT_TRUE(f.r.finished);
  EXPECT_EQ(cov_box_x0(f.r), 3u);
  EXPECT_EQ(cov_box_y1(f.r), 3u);
  EXPECT_EQ(cov_value(f.r, 3, 2), 0.75);
  cov_mark_dirty(f.r, 6, 5, 100, 100);  // capped at the stride and the height
  EXPECT_EQ(cov_box_x1(f.r), 8u);
  EXPECT_EQ(cov_box_y1(f.r), 8u);
  cov_mark_dirty(f.r, 5, 5, 5, 9);  // empty: nothing
  EXPECT_EQ(cov_box_x0(f.r), 3u);
  ASSERT_TRUE(cov_reset(f.r, 8, 8, 0, 0));
  EXPECT_EQ(f.cells[2 * f.r.stride + 3], 0.0);

  double image[6] = {0, 0.5, 1, 0.25, 0, 0};
  cov_raster w;
  cov_wrap(w, image, 3, 2);
  EXPECT_TRUE(cov_is_valid(w));
  EXPECT_EQ(cov_value(w, 1, 0), 0.5);
  EXPECT_EQ(cov_value(w, 0, 1), 0.25);
  EXPECT_EQ(cov_value(w, 3, 0), 0.0);
  EXPECT_EQ(cov_box_x1(w), 3u);
  EXPECT_EQ(cov_box_y1(w), 2u);
  EXPECT_FALSE(cov_row_is_repeat(w, 1));
}

TEST(CoverageRaster, EmptyBoxReadsZero) {
  raster_fixture f(8, 8);
  cov_line(f.r, 9, 1, 9, 5);  // right of the raster: only the spare cells
  EXPECT_EQ(cov_box_x1(f.r), 0u);
  cov_finish(f.r);
  EXPECT_EQ(cov_box_x0(f.r) + cov_box_y0(f.r) + cov_box_x1(f.r) + cov_box_y1(f.r), 0u);
}

TEST(SaturatingConversion, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    double v;
    int64_t lo, hi, expect;
  } cases[] = {
      {nan, -5, 5, -5},   {inf, -5, 5, 5},     {-inf, -5, 5, -5},
      {1e30, 0, INT64_MAX, INT64_MAX},          {-1e30, INT64_MIN, 0, INT64_MIN},
      {9.3e18, 0, INT64_MAX, INT64_MAX},        {2.9, 0, 10, 2},
      {-2.5, -10, 10, -2}, {7.0, 0, 5, 5},      {0.0, 0, 0, 0},
  };
  for (auto c : cases) EXPECT_EQ(f64_to_i64_sat(c.v, c.lo, c.hi), c.expect) << c.v;
}

}  // namespace
}  // namespace tarn
