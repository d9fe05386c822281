// The rasterizer's fast steps (both builds) against its straightforward reference steps: every
// cell bit for bit, and the dirty box, filled box and band, over seeded random shapes that
// reach the awkward places (off the raster, non-finite, huge, whole and binary-fraction
// coordinates, horizontal and vertical pieces), on rasters with and without clear boxes.
#include "tarn/text/coverage_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarn {
namespace {

constexpr cov_form FAST_FORMS[] = {cov_form::plain, cov_form::wide};

struct piece {
  int kind;  // 0 line, 1 quadratic, 2 cubic
  double p[8];
};

void draw(cov_form form, cov_raster& r, const piece& q) {
  const double* p = q.p;
  switch (q.kind) {
    case 0: cov_line_for_tests(form, r, p[0], p[1], p[2], p[3]); break;
    case 1: cov_quad_for_tests(form, r, p[0], p[1], p[2], p[3], p[4], p[5]); break;
    default: cov_cubic_for_tests(form, r, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  }
}

// Random coordinates along one axis of a raster of n cells at origin o.
struct coordinates {
  std::mt19937_64& rng;
  std::uniform_real_distribution<double> unit{0.0, 1.0};

  double operator()(uint64_t n, double o) {
    const double span = static_cast<double>(n);
    switch (rng() % 16) {
      case 0: return o + std::floor(unit(rng) * (span + 1));          // whole
      case 1: return o + std::floor(unit(rng) * span * 8) / 8;        // binary fraction
      case 2: return o - 1 - unit(rng) * 40;                          // before the raster
      case 3: return o + span + unit(rng) * 40;                       // after it
      case 4: return (rng() % 2 ? 1 : -1) * (rng() % 2 ? 1e300 : 1e308);  // huge
      case 5: {
        const uint64_t k = rng() % 16;
        if (k == 0) return std::numeric_limits<double>::quiet_NaN();
        if (k == 1) return std::numeric_limits<double>::infinity();
        if (k == 2) return -std::numeric_limits<double>::infinity();
        return o + unit(rng) * span;
      }
      default: return o + unit(rng) * (span + 4) - 2;
    }
  }
};

piece random_piece(std::mt19937_64& rng, uint64_t w, uint64_t h, double ox, double oy) {
  coordinates c{rng};
  piece q{static_cast<int>(rng() % 3), {}};
  for (int i = 0; i < 8; i += 2) {
    q.p[i] = c(w, ox);
    q.p[i + 1] = c(h, oy);
  }
  switch (rng() % 6) {
    case 0: q.p[2] = q.p[0]; break;  // a vertical first leg
    case 1: q.p[3] = q.p[1]; break;  // a horizontal one
    case 2: q.p[3] = q.p[1] + (rng() % 2 ? 1e-9 : std::ldexp(1.0, -40)); break;  // nearly so
    default: break;
  }
  return q;
}

struct raster_under_test {
  std::vector<double> cells;
  cov_raster r;
  explicit raster_under_test(uint64_t cell_count) : cells(cell_count) {
    cov_init(r);
    cov_attach(r, cells.data(), cells.size() * sizeof(double));
  }
};

// Where the two differ, as text; empty when they agree in every cell and every box.
std::string difference(const cov_raster& want, const cov_raster& got) {
  const uint64_t n = want.height * want.stride;
  for (uint64_t i = 0; i < n; ++i) {
    if (std::memcmp(&want.cells[i], &got.cells[i], sizeof(double)) != 0) {
      return "cell (" + std::to_string(i % want.stride) + ", " + std::to_string(i / want.stride) +
             ") " + std::to_string(want.cells[i]) + " vs " + std::to_string(got.cells[i]);
    }
  }
  const uint64_t a[] = {want.dirty_x0, want.dirty_y0, want.dirty_x1, want.dirty_y1,
                        want.fill_x0,  want.fill_y0,  want.fill_x1,  want.fill_y1,
                        want.band_from, want.band_to, want.band_source, want.finished};
  const uint64_t b[] = {got.dirty_x0, got.dirty_y0, got.dirty_x1, got.dirty_y1,
                        got.fill_x0,  got.fill_y0,  got.fill_x1,  got.fill_y1,
                        got.band_from, got.band_to, got.band_source, got.finished};
  const char* names[] = {"dirty x0", "dirty y0", "dirty x1", "dirty y1", "fill x0", "fill y0",
                         "fill x1", "fill y1", "band from", "band to", "band source", "finished"};
  for (int i = 0; i < 12; ++i) {
    if (a[i] != b[i]) {
      return std::string(names[i]) + " " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
  }
  return "";
}

bool all_zero(const std::vector<double>& cells) {
  for (double v : cells) {
    if (std::bit_cast<uint64_t>(v) != 0) return false;
  }
  return true;
}

// How the fast rasters get the pieces of a shape: one call each, or gathered in batches, which
// hold lines and quadratics (a cubic goes in as the quadratic of its first three points) and are
// drawn when full, at random points in the shape, and at its end.
enum class delivery { single_calls, batches };

struct batch_drawer {
  cov_form form;
  cov_raster& r;
  cov_batch batch;
  void add(const piece& q) {
    const double* p = q.p;
    if (q.kind == 0) {
      // Drawn here where the line would draw the batch itself, so in the form under test.
      if (batch.count >= cov_batch::CAPACITY) draw();
      cov_batch_line(r, batch, p[0], p[1], p[2], p[3]);
    } else {
      cov_batch_quad_for_tests(form, r, batch, p[0], p[1], p[2], p[3], p[4], p[5]);
    }
  }
  void draw() { cov_draw_batch_for_tests(form, r, batch); }
};

// The size and origin of a shape's raster: small ones are summed whole, large ones (on odd
// shapes) keep clear boxes. Either fits MAX_CELLS of the tests below.
struct shape_box {
  uint64_t w, h;
  double ox, oy;
};
shape_box random_box(std::mt19937_64& rng, bool large) {
  const uint64_t w = large ? 70 + rng() % 88 : 1 + rng() % 40;
  const uint64_t h = large ? 60 + rng() % 68 : 1 + rng() % 40;
  const double ox = std::floor(static_cast<double>(rng() % 200)) - 100.0;
  const double oy = std::floor(static_cast<double>(rng() % 200)) - 100.0;
  return {w, h, ox, oy};
}

// Shapes of small rasters (summed whole) and large ones (with clear boxes) in turn. The fast
// rasters are reused from shape to shape, so a cell their clearing misses shows up as a
// difference in a later shape and in the check that a reset leaves their buffer zero; the
// reference gets a zeroed buffer for every shape. Batched shapes sometimes have more pieces
// than a batch holds.
void check_shapes(uint64_t seed, delivery way) {
  std::mt19937_64 rng(seed);
  constexpr uint64_t MAX_CELLS = 160 * 130;
  raster_under_test fast[2] = {raster_under_test(MAX_CELLS), raster_under_test(MAX_CELLS)};
  int failures = 0;
  for (int shape = 0; shape < 3000 && failures < 5; ++shape) {
    const shape_box box = random_box(rng, shape % 2 == 1);
    const uint64_t w = box.w, h = box.h;
    const double ox = box.ox, oy = box.oy;
    ASSERT_LE((w + 2) * h, MAX_CELLS);
    auto fail = [&](int form, const char* when, const std::string& what) {
      ++failures;
      ADD_FAILURE() << "shape " << shape << ", form " << form << ", " << when << ": " << what;
    };
    raster_under_test ref(MAX_CELLS);
    ASSERT_TRUE(cov_reset(ref.r, w, h, ox, oy));
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(cov_reset_for_tests(FAST_FORMS[i], fast[i].r, w, h, ox, oy));
      if (!all_zero(fast[i].cells)) fail(i, "reset", "cells left");
    }
    const bool batched = way == delivery::batches;
    const int pieces = 1 + static_cast<int>(batched && rng() % 8 == 0 ? rng() % 150 : rng() % 12);
    batch_drawer batch[2] = {{FAST_FORMS[0], fast[0].r, {}}, {FAST_FORMS[1], fast[1].r, {}}};
    for (int k = 0; k < pieces; ++k) {
      piece q = random_piece(rng, w, h, ox, oy);
      if (batched && q.kind == 2) q.kind = 1;
      draw(cov_form::reference, ref.r, q);
      for (int i = 0; i < 2; ++i) {
        if (batched) {
          batch[i].add(q);
        } else {
          draw(FAST_FORMS[i], fast[i].r, q);
        }
      }
      if (batched && rng() % 16 == 0) {
        for (batch_drawer& b : batch) b.draw();
      }
    }
    if (batched) {
      for (batch_drawer& b : batch) b.draw();
    }
    for (int i = 0; i < 2; ++i) {
      const std::string d = difference(ref.r, fast[i].r);
      if (!d.empty()) fail(i, "drawn", d);
    }
    uint64_t from = 0, to = 0;
    if (rng() % 2) from = rng() % (h + 1), to = from + rng() % (h + 2);
    cov_finish_rows_for_tests(cov_form::reference, ref.r, from, to);
    for (int i = 0; i < 2; ++i) {
      cov_finish_rows_for_tests(FAST_FORMS[i], fast[i].r, from, to);
      const std::string d = difference(ref.r, fast[i].r);
      if (!d.empty()) fail(i, "finished", d);
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(CoverageRasterForms, FastStepsMatchTheReference) {
  check_shapes(20261227, delivery::single_calls);
}

TEST(CoverageRasterForms, BatchesMatchTheReference) {
  check_shapes(20261228, delivery::batches);
}

// Closed contours as a glyph's outline gives them, each piece starting where the one before
// ended, added to batches: curves of one chord to hundreds (whose chords run on from batch to
// batch), level lines and lines back to the start point (which the batch drops), and now and
// then a NaN or huge point. Drawn in both builds against the reference drawn piece by piece; the
// fast rasters are reused from shape to shape, as in check_shapes.
TEST(CoverageRasterForms, BatchedContoursMatchTheReference) {
  std::mt19937_64 rng(20261229);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr uint64_t MAX_CELLS = 160 * 130;
  raster_under_test fast[2] = {raster_under_test(MAX_CELLS), raster_under_test(MAX_CELLS)};
  int failures = 0;
  for (int shape = 0; shape < 1500 && failures < 5; ++shape) {
    const shape_box box = random_box(rng, shape % 2 == 1);
    const double w = static_cast<double>(box.w), h = static_cast<double>(box.h);
    raster_under_test ref(MAX_CELLS);
    ASSERT_TRUE(cov_reset(ref.r, box.w, box.h, box.ox, box.oy));
    batch_drawer batch[2] = {{FAST_FORMS[0], fast[0].r, {}}, {FAST_FORMS[1], fast[1].r, {}}};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(cov_reset_for_tests(FAST_FORMS[i], fast[i].r, box.w, box.h, box.ox, box.oy));
    }
    auto inside = [&](double span, double o) { return o + unit(rng) * (span + 4) - 2; };
    auto add = [&](const piece& q) {
      draw(cov_form::reference, ref.r, q);
      for (batch_drawer& b : batch) b.add(q);
    };
    const int contours = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < contours; ++c) {
      const double sx = inside(w, box.ox), sy = inside(h, box.oy);
      double x = sx, y = sy;
      const int pieces = 2 + static_cast<int>(rng() % 40);
      for (int k = 0; k < pieces; ++k) {
        const double nx = inside(w, box.ox);
        const double ny = rng() % 6 == 0 ? y : inside(h, box.oy);  // a level piece now and then
        piece q{static_cast<int>(rng() % 2), {x, y, nx, ny, nx, ny}};
        if (q.kind == 1) {
          q.p[2] = inside(w, box.ox), q.p[3] = inside(h, box.oy);
          q.p[4] = nx, q.p[5] = ny;
          const uint64_t odd = rng() % 10;
          // A far control point gives many chords; a level first leg, equal y in a curve.
          if (odd == 0) {
            const double sign = rng() % 2 ? 1 : -1;  // one draw a statement, in a fixed order
            q.p[2] += sign * std::ldexp(1.0, 8 + static_cast<int>(rng() % 10));
          }
          if (odd == 1) q.p[3] = y;
        }
        const double ex = q.p[2 + 2 * q.kind], ey = q.p[3 + 2 * q.kind];
        switch (rng() % 40) {  // a bad point in this piece alone
          case 0: q.p[2 + 2 * q.kind] = std::numeric_limits<double>::quiet_NaN(); break;
          case 1: q.p[1] = 1e300; break;
          default: break;
        }
        add(q);
        x = ex, y = ey;
        if (rng() % 32 == 0) {
          for (batch_drawer& b : batch) b.draw();
        }
      }
      add(piece{0, {x, y, sx, sy}});
      add(piece{0, {sx, sy, sx, sy}});
    }
    for (batch_drawer& b : batch) b.draw();
    cov_finish_rows_for_tests(cov_form::reference, ref.r, 0, 0);
    for (int i = 0; i < 2; ++i) {
      cov_finish_rows_for_tests(FAST_FORMS[i], fast[i].r, 0, 0);
      const std::string d = difference(ref.r, fast[i].r);
      if (!d.empty()) {
        ++failures;
        ADD_FAILURE() << "shape " << shape << ", form " << i << ": " << d;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// The segment count as both builds work it out, against the rule as stated: at the whole roots
// k (l = k^2 / 3.5 and its neighbours, where the count steps), around the cap, at the special
// values, and over seeded lengths of every magnitude.
TEST(CoverageRasterForms, SegmentCountMatchesTheRule) {
  std::vector<double> lengths = {0.0, -0.0, -1.0, 1e-300, 4.9e-324, 1e300,
                                 std::numeric_limits<double>::max(), HUGE_VAL, -HUGE_VAL,
                                 std::numeric_limits<double>::quiet_NaN()};
  for (int k = 0; k <= 402; ++k) {
    const double l = static_cast<double>(k) * k / COV_CURVE_DENSITY;
    double below = l, above = l;
    for (int step = 0; step < 3; ++step) {
      below = std::nextafter(below, 0.0), above = std::nextafter(above, HUGE_VAL);
      lengths.push_back(below), lengths.push_back(above);
    }
    lengths.push_back(l);
  }
  std::mt19937_64 rng(20261230);
  for (int i = 0; i < 100000; ++i) {
    // One draw a statement: argument order is the compiler's choice.
    const int exponent = -static_cast<int>(rng() % 80);
    lengths.push_back(std::ldexp(static_cast<double>(rng() >> 11), exponent));
  }
  for (cov_form form : FAST_FORMS) {
    for (double l : lengths) {
      ASSERT_EQ(cov_segments_for_tests(form, l), cov_segments_for_tests(cov_form::reference, l))
          << l << ", form " << static_cast<int>(form);
    }
  }
}

// Lines whose row walk adds up x to an ulp left of the whole x (10, 100) that their lower end
// has when computed in one step, and so leave a trace of area in the cell left of their box.
TEST(CoverageRasterForms, WalkThatEndsAnUlpLeftOfItsBox) {
  struct drift_case {
    const char* name;
    uint64_t w, h;
    piece line;
    uint64_t trace_x, trace_y;
    bool with_far_line;  // a second piece that takes the dirty box to column 0, far away
  } cases[] = {
      {"small_raster", 20, 8, {0, {12.875, 0.875, 10, 5}}, 9, 4, false},
      {"small_raster_wide_dirty_box", 20, 8, {0, {12.875, 0.875, 10, 5}}, 9, 4, true},
      {"raster_with_clear_boxes", 120, 60, {0, {102.875, 0.875, 100, 5}}, 99, 4, false},
      {"clear_boxes_wide_dirty_box", 120, 60, {0, {102.875, 0.875, 100, 5}}, 99, 4, true},
  };
  for (const drift_case& c : cases) {
    const double far_y = static_cast<double>(c.h) - 1.5;
    const piece far = {0, {0.5, far_y, 0.5, far_y + 1}};
    for (cov_form form : FAST_FORMS) {
      for (delivery way : {delivery::single_calls, delivery::batches}) {
        raster_under_test ref((c.w + 2) * c.h), f((c.w + 2) * c.h);
        ASSERT_TRUE(cov_reset(ref.r, c.w, c.h, 0, 0));
        ASSERT_TRUE(cov_reset(f.r, c.w, c.h, 0, 0));
        draw(cov_form::reference, ref.r, c.line);
        ASSERT_NE(ref.cells[c.trace_y * ref.r.stride + c.trace_x], 0.0)
            << c.name << ": the line no longer drifts";
        if (c.with_far_line) draw(cov_form::reference, ref.r, far);
        if (way == delivery::batches) {
          batch_drawer b{form, f.r, {}};
          b.add(c.line);
          if (c.with_far_line) b.add(far);
          b.draw();
        } else {
          draw(form, f.r, c.line);
          if (c.with_far_line) draw(form, f.r, far);
        }
        cov_finish_rows_for_tests(cov_form::reference, ref.r, 0, 0);
        cov_finish_rows_for_tests(form, f.r, 0, 0);
        EXPECT_EQ(difference(ref.r, f.r), "") << c.name;
        ASSERT_TRUE(cov_reset_for_tests(form, f.r, c.w, c.h, 0, 0));
        EXPECT_TRUE(all_zero(f.cells)) << c.name << ": the trace outlived its shape";
      }
    }
  }
}

// Batches at the places where a piece's cells meet the end of its row or of the buffer: pieces
// on and right of the right edge (whose cells are the row's spare ones) and in the last row of
// a buffer that holds exactly the raster's cells (so that the sanitizer build sees a write past
// it), over one, two, three and many cells and rows, between dropped pieces, at the left edge,
// and with -0.0 coordinates; each against the reference steps, drawn and finished.
TEST(CoverageRasterForms, BatchesAtTheEdgesMatchTheReference) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  struct edge_case {
    const char* name;
    uint64_t w, h;
    std::vector<piece> pieces;
  };
  const edge_case cases[] = {
      {"vertical_on_right_edge_last_row", 6, 3, {{0, {6, 2.25, 6, 3}}}},
      {"right_of_raster_last_row", 6, 3, {{0, {9.5, 2.5, 7, 2.75}}}},
      {"one_cell_in_last_column_last_row", 6, 3, {{0, {5.25, 2.125, 5.75, 2.875}}}},
      {"three_cells_to_right_edge_last_row", 6, 3, {{0, {4.5, 2.1, 6, 2.9}}}},
      {"wide_to_right_edge_last_row", 8, 3, {{0, {1.5, 2.2, 8, 2.6}}, {0, {9, 2.6, 0.5, 2.8}}}},
      {"two_rows_into_last_row_at_right_edge", 6, 3, {{0, {6, 1.5, 5.5, 2.75}}}},
      {"many_rows_down_right_edge", 6, 5, {{0, {5.5, 0.25, 6.75, 5}}, {0, {6, 5, 6, 0}}}},
      {"dropped_between",
       6,
       3,
       {{0, {1, 1, 4, 1}},
        {0, {NaN, 0, 1, 2}},
        {0, {6, 2.5, 6, 3}},
        {0, {1, -5, 2, -1}},
        {0, {5, 2.5, 6, 3}},
        {0, {2, 4, 3, 9}}}},
      {"negative_zero",
       6,
       3,
       {{0, {-0.0, -0.0, -0.0, 2}}, {0, {2, -0.0, -0.0, 1.5}}, {1, {6, -0.0, 3, 1, -0.0, 3}}}},
      {"left_edge_first_row", 6, 3, {{0, {0, 0, 0.5, 0.75}}, {0, {-3, 0.5, 0.25, 0}}}},
      {"one_column", 1, 2, {{0, {0.5, 0, 1, 2}}, {0, {1, 2, 1, 1}}, {0, {3, 1.5, -1, 0.5}}}},
      {"one_row", 5, 1, {{0, {0.5, 0, 5, 1}}, {0, {7, 1, 4.5, 0.5}}, {0, {4.75, 0.5, 0, 0.25}}}},
      {"curves_along_right_edge_last_row",
       6,
       3,
       {{1, {6, 0.5, 7, 2, 6, 3}}, {1, {4, 3, 6.5, 2.5, 5.9, 2.1}}}},
      // Level ends: one chord (level, dropped), two chords (a bump), a point repeated.
      {"short_curves_with_level_ends",
       6,
       3,
       {{1, {4, 1, 4.05, 1.05, 4.1, 1}}, {1, {2, 1.5, 2.1, 1.6, 2.2, 1.5}}, {1, {3, 2, 3, 2, 3, 2}}}},
      {"curves_above_and_below_the_rows",
       6,
       3,
       {{1, {1, -2, 3, -0.5, 5, -1e-9}}, {1, {1, 3, 3, 9, 5, 3}}, {1, {0, -0.2, 2, 0.4, 4, -0.2}}}},
  };
  for (const edge_case& c : cases) {
    for (cov_form form : FAST_FORMS) {
      const uint64_t cells = (c.w + 2) * c.h;
      raster_under_test ref(cells), f(cells);
      ASSERT_TRUE(cov_reset(ref.r, c.w, c.h, 0, 0));
      ASSERT_TRUE(cov_reset_for_tests(form, f.r, c.w, c.h, 0, 0));
      batch_drawer b{form, f.r, {}};
      for (const piece& q : c.pieces) {
        draw(cov_form::reference, ref.r, q);
        b.add(q);
      }
      b.draw();
      EXPECT_EQ(difference(ref.r, f.r), "") << c.name << ", drawn";
      cov_finish_rows_for_tests(cov_form::reference, ref.r, 0, 0);
      cov_finish_rows_for_tests(form, f.r, 0, 0);
      EXPECT_EQ(difference(ref.r, f.r), "") << c.name << ", finished";
    }
  }
}

// The pixel bytes that the finished raster's coverage gives: the integer part of (coverage
// clamped to 0..1) x 255 + 0.5, row after row from the top.
std::vector<uint8_t> coverage_bytes_of(const cov_raster& r) {
  std::vector<uint8_t> bytes;
  for (uint64_t y = 0; y < r.height; ++y) {
    for (uint64_t x = 0; x < r.width; ++x) {
      const double c = std::fmin(std::fmax(cov_value(r, x, y), 0.0), 1.0);
      bytes.push_back(static_cast<uint8_t>(static_cast<int32_t>(c * 255 + 0.5)));
    }
  }
  return bytes;
}

// Everything a clearing resets reads as after one.
std::string bookkeeping_left(const cov_raster& r) {
  const uint64_t fields[] = {r.dirty_x0, r.dirty_y0, r.dirty_x1, r.dirty_y1, r.fill_x0,
                             r.fill_y0,  r.fill_x1,  r.fill_y1,  r.spill_x0, r.spill_y0,
                             r.spill_x1, r.spill_y1, r.band_from, r.band_to, r.band_source,
                             r.finished, r.clear_count};
  for (uint64_t i = 0; i < std::size(fields); ++i) {
    if (fields[i] != 0) return "field " + std::to_string(i) + " is " + std::to_string(fields[i]);
  }
  return "";
}

// Finishing into bytes against the reference finish read through the byte rule, over the
// shapes of the test above. The rasters are reused from shape to shape, so a cell the pass
// fails to zero shows up in a later shape (and in the check that it leaves every cell zero).
// Shapes whose walks spilled out of their box are declined, leaving the raster as it was.
TEST(CoverageRasterForms, FinishIntoBytesGivesTheFinishedCoverage) {
  std::mt19937_64 rng(20261228);
  constexpr uint64_t MAX_CELLS = 160 * 130;
  raster_under_test fast[2] = {raster_under_test(MAX_CELLS), raster_under_test(MAX_CELLS)};
  int failures = 0;
  for (int shape = 0; shape < 3000 && failures < 5; ++shape) {
    const shape_box box = random_box(rng, shape % 2 == 1);
    const uint64_t w = box.w, h = box.h;
    const double ox = box.ox, oy = box.oy;
    auto fail = [&](int form, const std::string& what) {
      ++failures;
      ADD_FAILURE() << "shape " << shape << " (" << w << " x " << h << "), form " << form << ": "
                    << what;
    };
    raster_under_test ref(MAX_CELLS);
    ASSERT_TRUE(cov_reset(ref.r, w, h, ox, oy));
    for (raster_under_test& f : fast) ASSERT_TRUE(cov_reset_for_tests(cov_form::plain, f.r, w, h, ox, oy));
    const int pieces = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < pieces; ++k) {
      const piece q = random_piece(rng, w, h, ox, oy);
      draw(cov_form::reference, ref.r, q);
      for (int i = 0; i < 2; ++i) draw(FAST_FORMS[i], fast[i].r, q);
    }
    cov_finish_rows_for_tests(cov_form::reference, ref.r, 0, 0);
    const std::vector<uint8_t> want = coverage_bytes_of(ref.r);
    for (int i = 0; i < 2; ++i) {
      cov_raster& r = fast[i].r;
      const bool spilled = r.spill_y0 < r.spill_y1;
      const std::vector<double> cells_before = fast[i].cells;
      const cov_raster before = r;
      std::vector<uint8_t> got(w * h, 0xAA);
      const bool took = cov_finish_to_bytes_for_tests(FAST_FORMS[i], r, got.data());
      if (took == spilled) {
        fail(i, spilled ? "took a spilled shape" : "declined");
      } else if (!took) {
        if (std::memcmp(&before, &r, sizeof r) != 0 || cells_before != fast[i].cells) {
          fail(i, "declined but changed the raster");
        }
      } else if (got != want) {
        uint64_t k = 0;
        while (got[k] == want[k]) ++k;
        fail(i, "byte (" + std::to_string(k % w) + ", " + std::to_string(k / w) + ") " +
                    std::to_string(want[k]) + " vs " + std::to_string(got[k]));
      } else if (!all_zero(fast[i].cells)) {
        fail(i, "cells left");
      } else if (const std::string left = bookkeeping_left(r); !left.empty()) {
        fail(i, left);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Every width up to three blocks of eight columns and every height up to two groups of four
// rows and a part, so that each way a row ends (eight-column steps, a four-column step, single
// columns) meets each size of a last group. The bytes past the shape must stay untouched.
TEST(CoverageRasterForms, FinishIntoBytesAtEverySmallSize) {
  std::mt19937_64 rng(20261229);
  constexpr uint64_t MAX_W = 26, MAX_H = 9, GUARD = 16;
  raster_under_test fast[2] = {raster_under_test((MAX_W + 2) * MAX_H),
                               raster_under_test((MAX_W + 2) * MAX_H)};
  int failures = 0;
  for (uint64_t w = 1; w <= MAX_W; ++w) {
    for (uint64_t h = 1; h <= MAX_H; ++h) {
      raster_under_test ref((w + 2) * h);
      ASSERT_TRUE(cov_reset(ref.r, w, h, 0, 0));
      for (raster_under_test& f : fast) ASSERT_TRUE(cov_reset(f.r, w, h, 0, 0));
      for (int k = 0; k < 6; ++k) {
        const piece q = random_piece(rng, w, h, 0, 0);
        draw(cov_form::reference, ref.r, q);
        for (int i = 0; i < 2; ++i) draw(FAST_FORMS[i], fast[i].r, q);
      }
      cov_finish_rows_for_tests(cov_form::reference, ref.r, 0, 0);
      std::vector<uint8_t> want = coverage_bytes_of(ref.r);
      want.resize(w * h + GUARD, 0xAA);
      for (int i = 0; i < 2; ++i) {
        if (fast[i].r.spill_y0 < fast[i].r.spill_y1) {
          cov_finish(fast[i].r);  // declined; cleared by the next reset
          continue;
        }
        std::vector<uint8_t> got(w * h + GUARD, 0xAA);
        ASSERT_TRUE(cov_finish_to_bytes_for_tests(FAST_FORMS[i], fast[i].r, got.data()));
        if (got != want || !all_zero(fast[i].cells)) {
          ADD_FAILURE() << w << " x " << h << ", form " << i
                        << (got != want ? ": bytes differ" : ": cells left");
          if (++failures == 5) return;
        }
      }
    }
  }
}

// Sums far outside 0..1 (which no glyph reaches but many overlapping shapes can): each row
// holds v in column 0 and -v in column 9, so its sum is v over the first blocks and what v - v
// gives (0, or NaN for infinities) after; the bytes must clamp as the reference's do.
TEST(CoverageRasterForms, FinishIntoBytesOfSumsFarOutOfRange) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  const double values[] = {0.5,   -0.75,    1.0,      1.0000001, -1.5,  128.4, 128.6,
                           -200,  32767.9,  40000,    8.4e6,     8.5e6, -1e300, 1e308,
                           INF,   -INF,     std::numeric_limits<double>::quiet_NaN(), -0.0};
  constexpr uint64_t W = 13;
  const uint64_t h = std::size(values);
  for (cov_form form : FAST_FORMS) {
    raster_under_test ref((W + 2) * h), fast((W + 2) * h);
    ASSERT_TRUE(cov_reset(ref.r, W, h, 0, 0));
    ASSERT_TRUE(cov_reset(fast.r, W, h, 0, 0));
    // Two vertical lines make a dirty box over both columns of every row; their cells are then
    // replaced by the test's own.
    for (raster_under_test* t : {&ref, &fast}) {
      cov_line(t->r, 0.5, 0, 0.5, static_cast<double>(h));
      cov_line(t->r, 9.5, static_cast<double>(h), 9.5, 0);
      std::fill(t->cells.begin(), t->cells.end(), 0.0);
      for (uint64_t y = 0; y < h; ++y) {
        t->cells[y * (W + 2)] = values[y];
        t->cells[y * (W + 2) + 9] = -values[y];
      }
    }
    cov_finish_rows_for_tests(cov_form::reference, ref.r, 0, 0);
    std::vector<uint8_t> got(W * h, 0xAA);
    ASSERT_TRUE(cov_finish_to_bytes_for_tests(form, fast.r, got.data()));
    const std::vector<uint8_t> want = coverage_bytes_of(ref.r);
    for (uint64_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i], want[i]) << "row value " << values[i / W] << ", column " << i % W;
    }
    EXPECT_TRUE(all_zero(fast.cells));
  }
}

// The rasters the pass leaves to cov_finish: it returns false and changes nothing.
TEST(CoverageRasterForms, FinishIntoBytesDeclines) {
  struct decline_case {
    const char* name;
    uint64_t cells;  // buffer size
    uint64_t w, h;
    bool finish_first;
    piece line;
  } cases[] = {
      {"invalid", 10, 20, 8, false, {0, {2.5, 0.5, 4.5, 6.5}}},
      {"finished", 22 * 8, 20, 8, true, {0, {2.5, 0.5, 4.5, 6.5}}},
      {"empty", 22 * 8, 0, 8, false, {0, {2.5, 0.5, 4.5, 6.5}}},
      {"spilled", 22 * 8, 20, 8, false, {0, {12.875, 0.875, 10, 5}}},
  };
  for (const decline_case& c : cases) {
    for (cov_form form : FAST_FORMS) {
      raster_under_test t(c.cells);
      cov_reset(t.r, c.w, c.h, 0, 0);
      draw(form, t.r, c.line);
      if (c.finish_first) cov_finish(t.r);
      const cov_raster before = t.r;
      const std::vector<double> cells_before = t.cells;
      std::vector<uint8_t> out(c.w * c.h + 1, 0xAA);
      EXPECT_FALSE(cov_finish_to_bytes_for_tests(form, t.r, out.data())) << c.name;
      EXPECT_EQ(std::memcmp(&before, &t.r, sizeof t.r), 0) << c.name;
      EXPECT_EQ(cells_before, t.cells) << c.name;
      EXPECT_EQ(out, std::vector<uint8_t>(c.w * c.h + 1, 0xAA)) << c.name;
    }
  }
}

}  // namespace
}  // namespace tarn
