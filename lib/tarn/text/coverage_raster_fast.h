// The fast steps' pieces that the single calls and the batch passes share: the lane helpers of
// both builds, the row deposits and walks, and the scalar walk of one call's segments. Private to
// the rasterizer.
#pragma once

#include <cmath>
#include <cstring>

#include "tarn/text/coverage_raster_model.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarn::cov_parts {

// ---- The fast steps ----
// The reference steps' arithmetic, cell for cell and in the same order of additions into every
// cell, in two forms. A single call (cov_line, cov_quad, cov_cubic: the painter's few pieces per
// shape) walks its segments one by one in scalar code (segment_walk). A batch (a glyph's
// outline) goes through passes over blocks of segments, so that what does not depend on the
// segment before is done four lanes at a time and the divisions stay off the chain of
// dependent steps (pen):
// 1. as the pieces are added, lines go into the batch's segment slots as they are (a level line
//    not at all), curves as chord points worked out four at a time (t = i/n and the Bernstein
//    sums, the same operations in every lane);
// 2. the segments are tested, ordered, clipped and given their slope, end x and rows four at a
//    time, and a segment within one row gets its deposit there (its cell and shares); the
//    boxes of the kept segments are unioned on the way;
// 3. in order, the one-row deposits are added to their cells and the longer segments are
//    walked row by row.
// What both forms know on the way:
// - clamped x lie in [0, width] and clipped y in [0, height], so no write leaves the row (the
//   rightmost is ceil(x) + 1 <= width + 1) and floor and ceil come from truncation;
// - a piece that stays in one cell is told by its left cell alone and needs no division;
// - the rows of a walk between its first and its last have dy = 1 exactly (the row's top and
//   bottom lie strictly between the segment's ends), so their x steps by the slope.

// A raster size as a double, from its signed form (sizes are far below 2^63), which converts in
// one instruction.
inline double as_double(uint64_t v) { return static_cast<double>(static_cast<int64_t>(v)); }

// Floor and ceil of a double in [0, 2^53), where truncation is floor.
inline uint64_t floor_index(double v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }
inline uint64_t ceil_index(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return static_cast<uint64_t>(t) + (static_cast<double>(t) < v ? 1 : 0);
}

using i64x4 = int64_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline cell_block splat(double v) { return cell_block{v, v, v, v}; }
[[gnu::always_inline]] inline i64x4 splat_i(int64_t v) { return i64x4{v, v, v, v}; }
// Some lane of a comparison's result is set.
[[gnu::always_inline]] inline bool any4(i64x4 m) {
  const i64x4 h = m | __builtin_shufflevector(m, m, 2, 3, 0, 1);
  return (h[0] | h[1]) != 0;
}
[[gnu::always_inline]] inline cell_block load4(const double* p) {
  cell_block v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void store4(double* p, cell_block v) { std::memcpy(p, &v, sizeof v); }
[[gnu::always_inline]] inline void store4(int64_t* p, i64x4 v) { std::memcpy(p, &v, sizeof v); }

// math_min_nan_b and math_max_nan_b lane by lane, with the same choice where a lane is NaN
// (clamp_lanes below is clamp_to).
[[gnu::always_inline]] inline cell_block min4(cell_block a, cell_block b) { return a < b ? a : b; }
[[gnu::always_inline]] inline cell_block max4(cell_block a, cell_block b) { return a > b ? a : b; }

// Floor of lanes in [0, 2^31), where truncation is floor; the whole numbers of lanes in
// [0, 2^52) as integers: 2^52 plus a whole number holds that number in its low bits.
[[gnu::always_inline]] inline cell_block floor4(cell_block v) {
  return __builtin_convertvector(__builtin_convertvector(v, i32x4), cell_block);
}
constexpr double TWO_52 = 4503599627370496.0;
[[gnu::always_inline]] inline i64x4 whole4(cell_block v) {
  return std::bit_cast<i64x4>(v + splat(TWO_52)) - std::bit_cast<i64x4>(splat(TWO_52));
}
// The passes work in those lanes: a raster wider or taller than 2^31 - 1 cells or with 2^52
// cells or more (no buffer holds one) is drawn by the single-call steps.
constexpr uint64_t LANE_SIDE_LIMIT = uint64_t{1} << 31;
constexpr uint64_t LANE_CELL_LIMIT = uint64_t{1} << 52;

constexpr double INF = __builtin_inf();

// The lane steps the batch passes take from their build. The plain build's are the forms above.
// In the wide build g++ turns max4 against a constant into a compare and a mask, and converts
// floor4's integers back in two halves; there vmaxpd makes exactly max4's choice (b where either
// is NaN), one conversion takes all four lanes, one test tells whether a mask has a lane set and
// one rounding instruction gives the floor or ceil of a double. These are not inlined into the
// shared passes on their own (the target differs): the wide batch flattens them into itself.
// Their vectors pass by reference, as a vector passed by value across the two builds would
// change the calling convention.
struct plain_lanes {
  [[gnu::always_inline]] static void splat(double v, cell_block& s) { s = cov_parts::splat(v); }
  [[gnu::always_inline]] static double sqrt(double v) { return std::sqrt(v); }
  [[gnu::always_inline]] static void max(const cell_block& a, const cell_block& b, cell_block& m) {
    m = max4(a, b);
  }
  [[gnu::always_inline]] static void floor(const cell_block& v, cell_block& f) { f = floor4(v); }
  [[gnu::always_inline]] static bool any(const i64x4& m) { return any4(m); }
  // Floor and ceil of one double in [0, 2^53).
  [[gnu::always_inline]] static double floor1(double v) {
    return static_cast<double>(static_cast<int64_t>(v));
  }
  [[gnu::always_inline]] static double ceil1(double v) {
    const double g = floor1(v);
    return g < v ? g + 1.0 : g;
  }
};
#if defined(__x86_64__)
struct wide_lanes {
  // Built here, the lanes come from one broadcast; built in the shared helper, g++ puts them
  // together from two halves.
  [[gnu::target("avx2")]] static void splat(double v, cell_block& s) { s = cell_block{v, v, v, v}; }
  // The instruction alone: the library's sqrt keeps errno, so a call to it stands beside the
  // instruction, and the frame that call needs would be the most of a short curve's work.
  [[gnu::target("avx2")]] static double sqrt(double v) {
    return _mm_cvtsd_f64(_mm_sqrt_pd(_mm_set1_pd(v)));
  }
  [[gnu::target("avx2")]] static void max(const cell_block& a, const cell_block& b, cell_block& m) {
    m = _mm256_max_pd(a, b);
  }
  [[gnu::target("avx2")]] static void floor(const cell_block& v, cell_block& f) {
    f = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(v));
  }
  [[gnu::target("avx2")]] static bool any(const i64x4& m) {
    const __m256i bits = reinterpret_cast<__m256i>(m);
    return !_mm256_testz_si256(bits, bits);
  }
  [[gnu::target("avx2")]] static double floor1(double v) { return std::floor(v); }
  [[gnu::target("avx2")]] static double ceil1(double v) { return std::ceil(v); }
};
#endif
template <class Lanes>
[[gnu::always_inline]] inline cell_block clamp_lanes(cell_block v, cell_block lo, cell_block hi) {
  cell_block m;
  Lanes::max(v, lo, m);
  return min4(m, hi);
}

// deposit_reference for a piece within [0, width] that spans several cells, c pointing at its
// first cell, f0 = floor(x0) and f1 = ceil(x1).
[[gnu::always_inline]] inline void deposit_between(double* c, double x0, double x1, double f0,
                                                   double f1, double h) {
  const uint64_t n = static_cast<uint64_t>(static_cast<int64_t>(f1 - f0));  // i1 - i0 >= 2
  const double s = 1.0 / (x1 - x0);
  const double e0 = 1.0 - (x0 - f0);
  const double e1 = x1 - f1 + 1.0;
  const double a0 = 0.5 * s * e0 * e0;
  const double am = 0.5 * s * e1 * e1;
  c[0] += h * a0;
  if (n == 2) {
    c[1] += h * (1.0 - a0 - am);
  } else {
    const double a1 = s * (1.5 - (x0 - f0));
    c[1] += h * (a1 - a0);
    const double hs = h * s;
    for (uint64_t i = 2; i + 2 <= n; ++i) c[i] += hs;
    c[n - 1] += h * (1.0 - (a1 + static_cast<double>(n - 3) * s) - am);
  }
  c[n] += h * am;
}

// deposit_between with f1 worked out from x1.
[[gnu::always_inline]] inline void deposit_several(double* c, double x0, double x1, double f0,
                                                   double h) {
  deposit_between(c, x0, x1, f0, plain_lanes::ceil1(x1), h);
}

// deposit_reference for a piece within [0, width], whose cells all lie inside the row.
[[gnu::always_inline]] inline void deposit_within(double* row, double x0, double x1, double h) {
  const int64_t s0 = static_cast<int64_t>(x0);
  const double f0 = static_cast<double>(s0);
  const uint64_t i0 = static_cast<uint64_t>(s0);
  if (x1 <= f0 + 1.0) {  // ceil(x1) <= floor(x0) + 1: one cell
    const double m = (x0 + x1) * 0.5 - f0;
    row[i0] += h * (1.0 - m);
    row[i0 + 1] += h * m;
    return;
  }
  deposit_several(row + i0, x0, x1, f0, h);
}

// A piece over several rows: the reference row walk with deposit_within. Returns the x where
// the walk ends; as every step moves x the same way, the pieces lie between that and x.
[[gnu::always_inline]] inline double walk_rows(double* cells, uint64_t stride, double width,
                                               double x, double yt, double ye, double slope,
                                               double dir, uint64_t row_first,
                                               uint64_t row_end) {
  cells += row_first * stride;
  double top = static_cast<double>(row_first);
  for (uint64_t row = row_first; row < row_end; ++row, cells += stride, top += 1.0) {
    const double dy = math_min_nan_b(ye, top + 1.0) - math_max_nan_b(yt, top);
    if (!(dy > 0.0)) continue;
    const double xn = x + slope * dy;
    deposit_within(cells, clamp_to(math_min_nan_b(x, xn), 0.0, width),
                   clamp_to(math_max_nan_b(x, xn), 0.0, width), dir * dy);
    x = xn;
  }
  return x;
}

// A vertical piece puts the same one-cell split into every row: worked out once. The rows
// between the first and the last have dy = 1, so their shares are the same too.
[[gnu::always_inline]] inline void walk_vertical(double* cells, uint64_t stride, double width,
                                                 double xt, double yt, double ye, double dir,
                                                 uint64_t row_first, uint64_t row_end) {
  const double xc = clamp_to(xt, 0.0, width);
  const uint64_t i0 = floor_index(xc);
  const double f0 = static_cast<double>(i0);
  const double m = (xc + xc) * 0.5 - f0;
  cells += row_first * stride + i0;
  auto end_row = [&](uint64_t row, double* c) {
    const double top = static_cast<double>(row);
    const double dy = math_min_nan_b(ye, top + 1.0) - math_max_nan_b(yt, top);
    if (!(dy > 0.0)) return;
    const double h = dir * dy;
    c[0] += h * (1.0 - m);
    c[1] += h * m;
  };
  end_row(row_first, cells);
  if (row_end - row_first < 2) return;
  const double a = dir * (1.0 - m), b = dir * m;
  double* c = cells + stride;
  for (uint64_t row = row_first + 1; row + 1 < row_end; ++row, c += stride) {
    c[0] += a;
    c[1] += b;
  }
  end_row(row_end - 1, c);
}

// Kept a call where the wide batch flattens everything else into itself: it is rare there.
[[gnu::noinline]] inline void hand_over(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1,
                                 uint64_t y1) {
  grow_dirty(r, x0, y0, x1, y1);
  add_clear_box(r, x0, y0, x1, y1);
}

constexpr uint64_t SEGMENT_BLOCK = cov_batch::CAPACITY;  // segments tested together

// The segments of one call (a line, or the chords of a curve) with what they read of the raster
// held in locals, and the box of the current run of segments. The dirty box is the union of
// the segments' boxes, so the run's union reaches it once at the end. Where the raster keeps
// clear boxes, a run also ends when its box grows past the clear boxes' slack, so that the
// boxes of a long curve follow it rather than span it. Everything here is inlined, so that the
// run stays in registers.
struct segment_walk {
  cov_raster& r;
  bool drawable;  // valid and with cells to write
  bool split_runs;  // the raster keeps clear boxes
  bool finite;  // every point the caller passes is known to be finite
  double origin_x, origin_y;
  double width, height;
  uint64_t stride;
  double* cells;
  cell_box run{0, 0, 0, 0};  // empty while y0 >= y1

  explicit segment_walk(cov_raster& raster)
      : r(raster), drawable(raster.valid && raster.width != 0),
        split_runs(raster.clear_count != COV_CLEAR_OVERFLOW), finite(false),
        origin_x(raster.origin_x), origin_y(raster.origin_y),
        width(as_double(raster.width)), height(as_double(raster.height)),
        stride(raster.stride), cells(raster.cells) {}

  // For a curve that starts at (x0, y0) and whose control polygon has |dx| + |dy| length l:
  // when these and the origin stay within 1e300, so does every control point, every point on
  // the curve (a weighted mean of them) and every such point less the origin, all finite.
  void know_finite(double x0, double y0, double l) {
    finite = l + std::fabs(x0) + std::fabs(y0) + std::fabs(origin_x) + std::fabs(origin_y) <=
             FINITE_BOUND;
  }
  static constexpr double FINITE_BOUND = 1e300;

  // One segment in raster coordinates (the origin already subtracted): line_reference's steps.
  [[gnu::always_inline]] void segment(double x0, double y0, double x1, double y1) {
    // x - x is 0 for a finite x and NaN for an infinite or NaN one: one test for all four.
    if (!finite && !((x0 - x0) + (y0 - y0) + (x1 - x1) + (y1 - y1) == 0.0)) return;
    if (y0 == y1) return;
    const double dir = y1 > y0 ? 1.0 : -1.0;
    double xt = x0, yt = y0, xb = x1, yb = y1;
    if (y1 < y0) xt = x1, yt = y1, xb = x0, yb = y0;
    if (yb <= 0.0 || yt >= height) return;
    const double slope = (xb - xt) / (yb - yt);
    if (yt < 0.0) {
      xt += slope * (0.0 - yt);
      yt = 0.0;
    }
    const double ye = math_min_nan_b(yb, height);
    if (!(ye > yt)) return;
    // Where the row walk reaches the lower end when the piece stays in one row.
    const double xn = xt + slope * (ye - yt);
    const double xa = clamp_to(xt, 0.0, width), xe = clamp_to(xn, 0.0, width);
    const uint64_t row_first = floor_index(yt), row_end = ceil_index(ye);
    const uint64_t col_first = floor_index(math_min_nan_b(xa, xe));
    const uint64_t col_end = ceil_index(math_max_nan_b(xa, xe)) + 2;
    join(col_first, row_first, col_end, row_end);
    if (slope == 0.0) {
      walk_vertical(cells, stride, width, xt, yt, ye, dir, row_first, row_end);
    } else if (row_end == row_first + 1) {
      // The walk's one row: dy = ye - yt, as ye <= row_first + 1 and yt >= row_first.
      deposit_within(cells + row_first * stride, clamp_to(math_min_nan_b(xt, xn), 0.0, width),
                     clamp_to(math_max_nan_b(xt, xn), 0.0, width), dir * (ye - yt));
    } else {
      const double xw = walk_rows(cells, stride, width, xt, yt, ye, slope, dir, row_first, row_end);
      const uint64_t c0 = floor_index(clamp_to(math_min_nan_b(xt, xw), 0.0, width));
      const uint64_t c1 = ceil_index(clamp_to(math_max_nan_b(xt, xw), 0.0, width)) + 2;
      if (c0 < col_first || c1 > col_end) record_spill(r, c0, row_first, c1, row_end);
    }
  }

  // Hands the box of the last run to the raster; the walk's work is done.
  [[gnu::always_inline]] void finish() {
    if (run.y0 < run.y1) hand_over(r, run.x0, run.y0, run.x1, run.y1);
  }

  [[gnu::always_inline]] void join(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
    if (run.y0 < run.y1) {
      const cell_box u{math_min_nan_b(run.x0, x0), math_min_nan_b(run.y0, y0),
                       math_max_nan_b(run.x1, x1), math_max_nan_b(run.y1, y1)};
      if (!split_runs || box_area(u.x0, u.y0, u.x1, u.y1) <= COV_CLEAR_SLACK) {
        run = u;
        return;
      }
      hand_over(r, run.x0, run.y0, run.x1, run.y1);
    }
    run = cell_box{x0, y0, x1, y1};
  }
};

}  // namespace tarn::cov_parts
