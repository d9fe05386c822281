// Coverage rasterizer: the batch passes (a glyph's outline), built for the baseline processor
// and for one with 32-byte vectors.
#include <cmath>
#include <cstring>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/coverage_raster_fast.h"

namespace tarn {
using namespace cov_parts;

namespace {

// Segments in raster coordinates waiting for the test: the batch's slots, which its lines
// are added to and its curves' chords are stored into. Every array has room for a group of
// lanes past the last segment.
using segment_block = cov_batch::slots;
static_assert(cov_batch::SPARE == LANES, "the chord stores reach a group past the last slot");

// What the ordered pass does with a tested segment.
constexpr int64_t END = -1;       // past the last segment
constexpr int64_t DROPPED = 0;    // off the raster, horizontal or not finite
constexpr int64_t ONE_CELL = 1;   // within one cell of one row: va, vb go to `cell`, `cell` + 1
constexpr int64_t TWO_CELLS = 2;  // over two rows, within one cell of each, ending where its box
                                  // does: va, vb at `cell` and va2, vb2 at `cell2`
constexpr int64_t ONE_ROW = 3;    // within one row over several cells: deposit_several from `cell`
constexpr int64_t TWO_ROWS = 4;   // over two rows otherwise: both rows' deposits as worked out
constexpr int64_t ROWS = 5;       // over more rows: the first two rows as worked out, then walked

// The tested segments: the top end after clipping (xt, yt), the lower end ye, the x the walk
// reaches there (xn), which give its box; the deposit of the walk's first row (the whole
// segment where it lies within one row) and, for a longer segment, of its second row; the
// second row's only where a group of four has a longer segment.
struct tested_block {
  int64_t kind[SEGMENT_BLOCK + LANES];  // and END past the last (a whole group: the rest aligned)
  int64_t cell[SEGMENT_BLOCK], single[SEGMENT_BLOCK];
  double va[SEGMENT_BLOCK], vb[SEGMENT_BLOCK];
  double lo[SEGMENT_BLOCK], hi[SEGMENT_BLOCK], h[SEGMENT_BLOCK];
  // The second row, and the x where the walk leaves it.
  int64_t cell2[SEGMENT_BLOCK], single2[SEGMENT_BLOCK];
  double va2[SEGMENT_BLOCK], vb2[SEGMENT_BLOCK];
  double lo2[SEGMENT_BLOCK], hi2[SEGMENT_BLOCK], h2[SEGMENT_BLOCK], xl2[SEGMENT_BLOCK];
  double xt[SEGMENT_BLOCK], xn[SEGMENT_BLOCK], yt[SEGMENT_BLOCK], ye[SEGMENT_BLOCK];
  double slope[SEGMENT_BLOCK], dir[SEGMENT_BLOCK];
};

// The deposits of four row pieces from x a to x b (either order, not yet clamped) of heights h,
// whose rows start at cells `at`: deposit_reference's cell and shares for a piece within one
// cell, and the clamped ends for one over several.
struct lane_deposit {
  cell_block lo, hi, f0, va, vb;
  i64x4 cell, single;
};

template <class Lanes>
[[gnu::always_inline]] inline lane_deposit deposit4(cell_block a, cell_block b, cell_block h, cell_block at,
                                                    cell_block width) {
  const cell_block zero = splat(0.0), one = splat(1.0);
  lane_deposit d;
  d.lo = clamp_lanes<Lanes>(min4(a, b), zero, width);
  d.hi = clamp_lanes<Lanes>(max4(a, b), zero, width);
  Lanes::floor(d.lo, d.f0);
  const cell_block m = (d.lo + d.hi) * splat(0.5) - d.f0;
  d.va = h * (one - m), d.vb = h * m;
  d.cell = whole4(at + d.f0);
  d.single = d.hi <= d.f0 + one;  // ceil(hi) <= floor(lo) + 1
  return d;
}

// The quadratic's Bernstein weights u * u, 2 * u * t and t * t at t = i / n (u = 1 - t) for
// i = 1 .. n, as the chord lanes work them out, for the curves with few chords. Worked out by
// the compiler in the same double steps (each one correctly rounded); the lanes of n start at
// first[n] and run to a whole number of lane groups, the spare lanes past n holding i > n.
constexpr uint64_t QUAD_WEIGHTS_MAX = 16;
constexpr uint64_t quad_weight_slots(uint64_t n) { return (n + LANES - 1) / LANES * LANES; }
struct quad_weights {
  static constexpr uint64_t SLOTS = [] {
    uint64_t total = 0;
    for (uint64_t n = 1; n <= QUAD_WEIGHTS_MAX; ++n) total += quad_weight_slots(n);
    return total;
  }();
  double b0[SLOTS], b1[SLOTS], b2[SLOTS];
  uint64_t first[QUAD_WEIGHTS_MAX + 1];
};
constexpr quad_weights make_quad_weights() {
  quad_weights w{};
  uint64_t at = 0;
  for (uint64_t n = 1; n <= QUAD_WEIGHTS_MAX; ++n) {
    w.first[n] = at;
    for (uint64_t i = 1; i <= quad_weight_slots(n); ++i, ++at) {
      const double t = static_cast<double>(i) / static_cast<double>(n), u = 1.0 - t;
      w.b0[at] = u * u, w.b1[at] = 2.0 * u * t, w.b2[at] = t * t;
    }
  }
  return w;
}
constexpr quad_weights QUAD_WEIGHTS = make_quad_weights();

// cov_segments with the root taken in the build's lanes.
template <class Lanes> [[gnu::always_inline]] inline uint64_t segments_in(double l) {
  return cov_segments_from_root(Lanes::sqrt(COV_CURVE_DENSITY * l));
}

// ---- pass 1: a curve's chords into the batch's slots, as the curve is added ----
// The chords go in four at a time: the group of chords i .. i + 3 takes slots k .. k + 3, its
// points i .. i + 3 at t = i / n the end points of those chords and the start points of the
// next. The lanes past the curve's last chord go into the slots past the batch's last segment,
// which the next piece overwrites and the passes do not read.
template <class Lanes>
struct chord_fill {
  segment_block& seg;
  cell_block origin_x4, origin_y4;
  cell_block x0, y0, x1, y1, x2, y2;  // the curve's points in every lane

  chord_fill(segment_block& slots, const cov_raster& r, double px0, double py0, double px1,
             double py1, double px2, double py2)
      : seg(slots) {
    Lanes::splat(r.origin_x, origin_x4), Lanes::splat(r.origin_y, origin_y4);
    Lanes::splat(px0, x0), Lanes::splat(py0, y0), Lanes::splat(px1, x1), Lanes::splat(py1, y1);
    Lanes::splat(px2, x2), Lanes::splat(py2, y2);
  }

  // The first chord, at slot k, starts at the curve's first point; every later one where the
  // one before ends.
  [[gnu::always_inline]] void first_point(uint64_t k) {
    seg.x0[k] = x0[0] - origin_x4[0], seg.y0[k] = y0[0] - origin_y4[0];
  }

  // The points at the four t whose Bernstein weights are b0, b1, b2, summed in the reference's
  // order, less the origin, into the slots of the group at k.
  [[gnu::always_inline]] void group(uint64_t k, const cell_block& b0, const cell_block& b1,
                                    const cell_block& b2) {
    const cell_block qx = b0 * x0 + b1 * x1 + b2 * x2 - origin_x4;
    const cell_block qy = b0 * y0 + b1 * y1 + b2 * y2 - origin_y4;
    store4(seg.x1 + k, qx), store4(seg.y1 + k, qy);
    store4(seg.x0 + k + 1, qx), store4(seg.y0 + k + 1, qy);
  }

  // The group is = {i, i + 1, i + 2, i + 3} of n = steps (in every lane), its weights worked
  // out as the table's are.
  [[gnu::always_inline]] void group_at(uint64_t k, const cell_block& is, const cell_block& steps) {
    const cell_block t = is / steps, u = splat(1.0) - t;
    group(k, u * u, splat(2.0) * u * t, t * t);
  }

  // The group of chords i .. i + 3 of a curve of n <= QUAD_WEIGHTS_MAX chords.
  [[gnu::always_inline]] void group_from_table(uint64_t k, uint64_t n, int64_t i) {
    const uint64_t j = QUAD_WEIGHTS.first[n] + static_cast<uint64_t>(i - 1);
    group(k, load4(QUAD_WEIGHTS.b0 + j), load4(QUAD_WEIGHTS.b1 + j), load4(QUAD_WEIGHTS.b2 + j));
  }
};

// Whether a curve lies wholly above the raster's top or wholly below its bottom, so that the
// test pass would drop every one of its chords: a chord point is a weighted mean of the control
// points, off their range by a few ulps of the largest magnitude (the weights and the sums are
// rounded), which the margin covers many times over. A NaN or infinite point never passes.
inline bool curve_misses_rows(const cov_raster& r, double y0, double y1, double y2) {
  const double oy = r.origin_y;
  const double margin = (std::fabs(y0) + std::fabs(y1) + std::fabs(y2) + std::fabs(oy)) * 0x1p-40 + 0x1p-1000;
  const double hi = y0 > y1 ? (y0 > y2 ? y0 : y2) : (y1 > y2 ? y1 : y2);
  const double lo = y0 < y1 ? (y0 < y2 ? y0 : y2) : (y1 < y2 ? y1 : y2);
  return (hi + margin) - oy <= 0.0 || (lo - margin) - oy >= as_double(r.height);
}

// cov_batch_quad in one build, for the curves of at most two groups of chords that fit in the
// batch (at 16 px nearly all); the others go the long way. Kept small, so that it needs no
// stack. A curve that misses the raster's rows adds nothing: its chords would all be dropped.
// Nor does a curve of one chord whose ends are level (a point that a cut glyph repeats gives
// many): that chord runs from its first point to its last exactly (the weights at t = 1 are
// 0, 0, 1), or is not finite, and is dropped either way.
template <class Lanes, class Long>
[[gnu::always_inline]] inline void batch_quad_body(cov_raster& r, cov_batch& b, double x0,
                                                   double y0, double x1, double y1, double x2,
                                                   double y2, Long long_way) {
  if (curve_misses_rows(r, y0, y1, y2)) return;
  const double l =
      std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) + std::fabs(y2 - y1);
  const uint64_t n = segments_in<Lanes>(l);
  if (n == 1 && y0 == y2) return;
  const uint64_t k = b.count;  // at most CAPACITY
  if (n > 2 * LANES || k + n > cov_batch::CAPACITY) {
    long_way(r, b, x0, y0, x1, y1, x2, y2, n);
    return;
  }
  chord_fill<Lanes> fill(b.seg, r, x0, y0, x1, y1, x2, y2);
  fill.first_point(k);
  fill.group_from_table(k, n, 1);
  if (n > LANES) fill.group_from_table(k + LANES, n, 1 + LANES);
  b.count = k + n;
}

// The other curves: several groups, or the batch drawn (by draw(b), in the same build) where it
// fills, and the curve goes on in the next.
template <class Lanes, class Draw>
[[gnu::always_inline]] inline void batch_quad_long(cov_raster& r, cov_batch& b, double x0,
                                                   double y0, double x1, double y1, double x2,
                                                   double y2, uint64_t n, Draw draw) {
  chord_fill<Lanes> fill(b.seg, r, x0, y0, x1, y1, x2, y2);
  uint64_t k = b.count;
  fill.first_point(k);
  const int64_t count = static_cast<int64_t>(n);  // signed: one-instruction conversions
  const cell_block steps = splat(static_cast<double>(count));
  cell_block is = {1.0, 2.0, 3.0, 4.0};  // i, i + 1, i + 2, i + 3: whole, so exact
  uint64_t here = 0;  // chords in the group
  for (int64_t i = 1; i <= count; i += LANES, is += splat(4.0), k += LANES) {
    const int64_t left = count - i + 1;
    here = left < int64_t{LANES} ? static_cast<uint64_t>(left) : LANES;
    if (k + here > cov_batch::CAPACITY) {
      // The batch is full: drawn, it goes on with the chord at k, which starts at the point
      // held there.
      const double px = b.seg.x0[k], py = b.seg.y0[k];
      b.count = k;
      draw(b);
      b.seg.x0[0] = px, b.seg.y0[0] = py;
      k = 0;
    }
    if (n <= QUAD_WEIGHTS_MAX) {
      fill.group_from_table(k, n, i);
    } else {
      fill.group_at(k, is, steps);
    }
  }
  b.count = k - LANES + here;
}

// The lines and curves of one batch on their way through the passes, with
// what they read of the raster held in locals. The dirty box is the union of the segments'
// boxes, so where the raster keeps no clear boxes that union reaches it once at the end. Where
// it does, the segments join runs in order as they are walked, and a run ends when its box
// grows past the clear boxes' slack, so that the boxes of a long curve follow it rather than
// span it. Everything here is inlined into the two builds.
template <class Lanes>
struct pen {
  cov_raster& r;
  bool split_runs;  // the raster keeps clear boxes
  double origin_x, origin_y;
  cell_block origin_x4, origin_y4;
  double width, height, stride_d;
  uint64_t stride;
  double* cells;
  uint64_t segments = 0;  // held in seg
  // Lane-wise union of the kept segments' boxes (no clear boxes): their x clamped below at 0
  // (the clamp at the width is taken once at the end, as min and max commute with it) and
  // their rows, the first from row_first, and the lower ends.
  cell_block box_x0 = splat(INF), box_x1 = splat(-INF), box_y0 = splat(INF), box_y1 = splat(0.0);
  cell_box run{0, 0, 0, 0};  // the current run (clear boxes); empty while y0 >= y1
  segment_block& seg;  // the batch's
  tested_block tested;

  // The raster is drawable and fits the lanes.
  pen(cov_raster& raster, segment_block& slots)
      : r(raster), split_runs(raster.clear_count != COV_CLEAR_OVERFLOW),
        origin_x(raster.origin_x), origin_y(raster.origin_y), origin_x4(splat(origin_x)),
        origin_y4(splat(origin_y)), width(as_double(raster.width)),
        height(as_double(raster.height)), stride_d(as_double(raster.stride)),
        stride(raster.stride), cells(raster.cells), seg(slots) {}

  // ---- pass 2: line_reference's tests, ordering and clipping, four segments at a time ----
  [[gnu::always_inline]] void test_segments() {
    const uint64_t n = segments;
    // The lanes past the last segment are horizontal, so dropped.
    const cell_block zero = splat(0.0), one = splat(1.0), w = splat(width), h = splat(height);
    const cell_block row_cells = splat(stride_d);  // broadcast once, not in every group
    store4(seg.x0 + n, zero), store4(seg.y0 + n, zero);
    store4(seg.x1 + n, zero), store4(seg.y1 + n, zero);
    for (uint64_t k = 0; k < n; k += LANES) {
      const cell_block x0 = load4(seg.x0 + k), y0 = load4(seg.y0 + k);
      const cell_block x1 = load4(seg.x1 + k), y1 = load4(seg.y1 + k);
      // x - x is 0 for a finite x and NaN for an infinite or NaN one: one test for all four.
      const i64x4 finite = (x0 - x0) + (y0 - y0) + (x1 - x1) + (y1 - y1) == zero;
      const i64x4 up = y1 < y0;  // the second end is the top one
      cell_block xt = up ? x1 : x0, yt = up ? y1 : y0;
      const cell_block xb = up ? x0 : x1, yb = up ? y0 : y1;
      // A horizontal segment (y0 = y1) fails ye > yt below.
      const i64x4 seen = finite & (yb > zero) & (yt < h);
      const cell_block slope = (xb - xt) / (yb - yt);
      const i64x4 above = yt < zero;
      xt = above ? xt + slope * (zero - yt) : xt;
      yt = above ? zero : yt;
      const cell_block ye = min4(yb, h);
      const i64x4 keep = seen & (ye > yt);
      const cell_block xn = xt + slope * (ye - yt);
      cell_block xa, xe;
      Lanes::max(xt, zero, xa), Lanes::max(xn, zero, xe);
      box_x0 = min4(box_x0, keep ? min4(xa, xe) : splat(INF));
      box_x1 = max4(box_x1, keep ? max4(xa, xe) : splat(-INF));
      // The walk, the spill check and the runs read the ends, the walk the slope and dir.
      store4(tested.xt + k, xt), store4(tested.xn + k, xn);
      store4(tested.yt + k, yt), store4(tested.ye + k, ye);
      const cell_block dir = y1 > y0 ? one : -one;
      store4(tested.slope + k, slope), store4(tested.dir + k, dir);
      // A dropped lane's first row is the height, below every kept segment's.
      cell_block row_first;
      Lanes::floor(keep ? yt : h, row_first);
      // The walk's pieces in the first two rows. In a segment within one row the first
      // piece is the whole segment: dy = ye - yt and it ends at xn. The walk's max(yt, top)
      // is yt in the first row and the top in the second, where its min(ye, top + 1) - top is
      // min(ye - top, 1): ye - top rounds to 1 or more where the walk goes on past the row.
      const cell_block second = row_first + one;
      // As row_first <= yt < ye: ceil(ye) - row_first is 1 where ye <= second, 2 where
      // ye <= second + 1.
      const i64x4 one_row = ye <= second, two_rows = ye <= second + one;
      const cell_block dy1 = min4(ye, second) - yt;
      const cell_block xl1 = xt + slope * dy1, h1 = dir * dy1;  // xl: the x where a row is left
      const lane_deposit d = deposit4<Lanes>(xt, xl1, h1, row_first * row_cells, w);
      i64x4 kind = keep ? (one_row ? (d.single ? splat_i(ONE_CELL) : splat_i(ONE_ROW))
                                   : (two_rows ? splat_i(TWO_ROWS) : splat_i(ROWS)))
                        : splat_i(DROPPED);
      store4(tested.cell + k, d.cell);
      store4(tested.single + k, d.single);
      store4(tested.va + k, d.va), store4(tested.vb + k, d.vb);
      store4(tested.lo + k, d.lo), store4(tested.hi + k, d.hi);
      store4(tested.h + k, h1);
      if (Lanes::any(keep & ~one_row)) {
        const cell_block dy2 = min4(ye - second, one);
        const cell_block xl2 = xl1 + slope * dy2, h2 = dir * dy2;
        const lane_deposit d2 = deposit4<Lanes>(xl1, xl2, h2, second * row_cells, w);
        store4(tested.cell2 + k, d2.cell), store4(tested.single2 + k, d2.single);
        store4(tested.va2 + k, d2.va), store4(tested.vb2 + k, d2.vb);
        store4(tested.lo2 + k, d2.lo), store4(tested.hi2 + k, d2.hi);
        store4(tested.h2 + k, h2), store4(tested.xl2 + k, xl2);
        // Two one-cell pieces whose walk ends on the x of its box need no spill check.
        const i64x4 two_cells = (kind == splat_i(TWO_ROWS)) & d.single & d2.single & (xl2 == xn);
        kind = two_cells ? splat_i(TWO_CELLS) : kind;
      }
      store4(tested.kind + k, kind);
      box_y0 = min4(box_y0, row_first), box_y1 = max4(box_y1, keep ? ye : zero);
    }
  }

  // ---- pass 3: the deposits in order ----
  [[gnu::always_inline]] void deposit_segments() {
    if (split_runs) {
      deposit_segments_joining<true>();
    } else {
      deposit_segments_joining<false>();
    }
  }

  // Pass 3 with the raster's choice of runs known outside the loop.
  template <bool JOIN>
  [[gnu::always_inline]] void deposit_segments_joining() {
    // The kind past the last segment ends the loop, so that it needs no count.
    tested.kind[segments] = END;
    // The cells held in a local, which the stores into them cannot change, rather than read
    // again after each.
    double* const first = cells;
    for (uint64_t k = 0;; ++k) {
      const int64_t kind = tested.kind[k];
      if constexpr (JOIN) {
        if (kind <= DROPPED) {
          if (kind == END) break;
          continue;
        }
        uint64_t c0, c1;
        columns(k, c0, c1);
        join(c0, floor_index(tested.yt[k]), c1, ceil_index(tested.ye[k]));
      }
      // The kinds in a tree of tests rather than a table: with one compare for two tests the
      // common kinds are told apart in fewer steps than a table jump takes.
      if (kind <= TWO_CELLS) {
        if (kind <= DROPPED) {
          if (kind == END) break;
          continue;
        }
        double* c = first + tested.cell[k];
        c[0] += tested.va[k];
        c[1] += tested.vb[k];
        if (kind == TWO_CELLS) {
          double* c2 = first + tested.cell2[k];
          c2[0] += tested.va2[k];
          c2[1] += tested.vb2[k];
        }
      } else if (kind == ONE_ROW) {
        several(first + tested.cell[k], tested.lo[k], tested.hi[k], tested.h[k]);
      } else if (kind == TWO_ROWS) {
        put(first + tested.cell[k], tested.single[k], tested.va[k], tested.vb[k], tested.lo[k],
            tested.hi[k], tested.h[k]);
        put(first + tested.cell2[k], tested.single2[k], tested.va2[k], tested.vb2[k],
            tested.lo2[k], tested.hi2[k], tested.h2[k]);
        check_spill(k, tested.xl2[k]);
      } else {
        walk(k);
      }
    }
  }

  // A deposit worked out in the lanes, c pointing at its first cell.
  [[gnu::always_inline]] static void put(double* c, int64_t single, double va, double vb,
                                         double lo, double hi, double h) {
    if (single) {
      c[0] += va;
      c[1] += vb;
    } else {
      several(c, lo, hi, h);
    }
  }

  // deposit_several from c for a piece from lo to hi, the ends of its cells rounded by the build.
  [[gnu::always_inline]] static void several(double* c, double lo, double hi, double h) {
    deposit_between(c, lo, hi, Lanes::floor1(lo), Lanes::ceil1(hi), h);
  }

  // The walk of segment k added up x row by row and ended at x, which may lie past the box its
  // ends give; where it ends on the x the box was computed from (neither NaN), it does not.
  [[gnu::always_inline]] void check_spill(uint64_t k, double x) {
    if (x == tested.xn[k]) return;
    const double xt = tested.xt[k];
    uint64_t col_first, col_end;
    columns(k, col_first, col_end);
    const uint64_t c0 = floor_index(clamp_to(math_min_nan_b(xt, x), 0.0, width));
    const uint64_t c1 = ceil_index(clamp_to(math_max_nan_b(xt, x), 0.0, width)) + 2;
    if (c0 < col_first || c1 > col_end) {
      record_spill(r, c0, floor_index(tested.yt[k]), c1, ceil_index(tested.ye[k]));
    }
  }

  // The columns of segment k's box, as line_reference gives them.
  [[gnu::always_inline]] void columns(uint64_t k, uint64_t& c0, uint64_t& c1) const {
    const double xa = clamp_to(tested.xt[k], 0.0, width), xe = clamp_to(tested.xn[k], 0.0, width);
    c0 = floor_index(math_min_nan_b(xa, xe));
    c1 = ceil_index(math_max_nan_b(xa, xe)) + 2;
  }

  // One row piece from x a to x b (either order) in the row that starts at `row`.
  [[gnu::always_inline]] void deposit_piece(double* row, double a, double b, double h) const {
    const double lo = clamp_to(math_min_nan_b(a, b), 0.0, width);
    const double hi = clamp_to(math_max_nan_b(a, b), 0.0, width);
    const int64_t i0 = static_cast<int64_t>(lo);
    const double f0 = static_cast<double>(i0);
    double* c = row + i0;
    if (hi <= f0 + 1.0) {  // ceil(hi) <= floor(lo) + 1: one cell
      const double m = (lo + hi) * 0.5 - f0;
      c[0] += h * (1.0 - m);
      c[1] += h * m;
    } else {
      deposit_between(c, lo, hi, f0, Lanes::ceil1(hi), h);
    }
  }

  // line_reference's row walk of segment k, over three rows or more: its first two rows
  // were worked out in the lanes.
  [[gnu::always_inline]] void walk(uint64_t k) {
    const double xt = tested.xt[k], yt = tested.yt[k], ye = tested.ye[k];
    const double slope = tested.slope[k], dir = tested.dir[k];
    const uint64_t row_first = floor_index(yt), row_last = ceil_index(ye) - 1;
    if (slope == 0.0) {
      walk_vertical(cells, stride, width, xt, yt, ye, dir, row_first, row_last + 1);
      return;
    }
    put(cells + tested.cell[k], tested.single[k], tested.va[k], tested.vb[k], tested.lo[k],
        tested.hi[k], tested.h[k]);
    put(cells + tested.cell2[k], tested.single2[k], tested.va2[k], tested.vb2[k],
        tested.lo2[k], tested.hi2[k], tested.h2[k]);
    double* row = cells + (row_first + 1) * stride;
    double x = tested.xl2[k], xn;
    for (uint64_t i = row_first + 2; i < row_last; ++i) {
      row += stride;
      xn = x + slope;  // dy = 1
      deposit_piece(row, x, xn, dir);
      x = xn;
    }
    row += stride;
    const double top = as_double(row_last);
    const double dy = math_min_nan_b(ye, top + 1.0) - math_max_nan_b(yt, top);
    xn = x + slope * dy;
    deposit_piece(row, x, xn, dir * dy);
    check_spill(k, xn);
  }

  [[gnu::always_inline]] void join(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
    if (run.y0 < run.y1) {
      const cell_box u{math_min_nan_b(run.x0, x0), math_min_nan_b(run.y0, y0),
                       math_max_nan_b(run.x1, x1), math_max_nan_b(run.y1, y1)};
      if (box_area(u.x0, u.y0, u.x1, u.y1) <= COV_CLEAR_SLACK) {
        run = u;
        return;
      }
      hand_over(r, run.x0, run.y0, run.x1, run.y1);
    }
    run = cell_box{x0, y0, x1, y1};
  }

  [[gnu::always_inline]] void test_and_walk() {
    test_segments();
    deposit_segments();
    segments = 0;
  }

  // Draws what is held and hands the box over to the raster.
  [[gnu::always_inline]] void finish() {
    if (segments != 0) test_and_walk();
    if (split_runs) {
      if (run.y0 < run.y1) hand_over(r, run.x0, run.y0, run.x1, run.y1);
      return;
    }
    const double y1 =
        math_max_nan_b(math_max_nan_b(box_y1[0], box_y1[1]), math_max_nan_b(box_y1[2], box_y1[3]));
    if (y1 == 0.0) return;  // nothing kept: a kept segment ends below the top of row 0
    const double y0 =
        math_min_nan_b(math_min_nan_b(box_y0[0], box_y0[1]), math_min_nan_b(box_y0[2], box_y0[3]));
    const double x0 = math_min_nan_b(
        math_min_nan_b(math_min_nan_b(box_x0[0], box_x0[1]), math_min_nan_b(box_x0[2], box_x0[3])), width);
    const double x1 = math_min_nan_b(
        math_max_nan_b(math_max_nan_b(box_x1[0], box_x1[1]), math_max_nan_b(box_x1[2], box_x1[3])), width);
    hand_over(r, floor_index(x0), floor_index(y0), ceil_index(x1) + 2, ceil_index(y1));
  }
};

// The raster can be drawn on: valid and with cells to write.
inline bool drawable(const cov_raster& r) { return r.valid && r.width != 0; }
// Every cell index, clamped x and clipped y works in the lanes (always so in practice).
inline bool fits_lanes(const cov_raster& r) {
  return r.width < LANE_SIDE_LIMIT && r.height < LANE_SIDE_LIMIT &&
         r.height * r.stride < LANE_CELL_LIMIT;
}

// A batch drawn by the single-call steps (a raster too large for the lanes): its segments are
// in raster coordinates already.
[[gnu::always_inline]] inline void batch_single(cov_raster& r, const cov_batch& b) {
  segment_walk w(r);
  for (uint64_t k = 0; k < b.count; ++k) {
    w.segment(b.seg.x0[k], b.seg.y0[k], b.seg.x1[k], b.seg.y1[k]);
  }
  w.finish();
}

template <class Lanes>
[[gnu::always_inline]] inline void batch_fast(cov_raster& r, cov_batch& b) {
  if (!drawable(r)) return;
  if (!fits_lanes(r)) {
    batch_single(r, b);
    return;
  }
  pen<Lanes> p(r, b.seg);
  p.segments = b.count;
  p.finish();
}

void batch_plain(cov_raster& r, cov_batch& b) { batch_fast<plain_lanes>(r, b); }
// Draws and empties a batch in the plain build.
void draw_plain(cov_raster& r, cov_batch& b) {
  if (r.valid && b.count != 0) batch_plain(r, b);
  b.count = 0;
}
[[gnu::noinline]] void quad_long_plain(cov_raster& r, cov_batch& b, double x0, double y0,
                                       double x1, double y1, double x2, double y2, uint64_t n) {
  batch_quad_long<plain_lanes>(r, b, x0, y0, x1, y1, x2, y2, n,
                               [&](cov_batch& full) { draw_plain(r, full); });
}
void batch_quad_plain(cov_raster& r, cov_batch& b, double x0, double y0, double x1, double y1,
                      double x2, double y2) {
  batch_quad_body<plain_lanes>(r, b, x0, y0, x1, y1, x2, y2, quad_long_plain);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void batch_wide(cov_raster& r, cov_batch& b) {
  batch_fast<wide_lanes>(r, b);
}
[[gnu::target("avx2")]] void draw_wide(cov_raster& r, cov_batch& b) {
  if (r.valid && b.count != 0) batch_wide(r, b);
  b.count = 0;
}
[[gnu::target("avx2"), gnu::noinline, gnu::flatten]] void quad_long_wide(
    cov_raster& r, cov_batch& b, double x0, double y0, double x1, double y1, double x2, double y2,
    uint64_t n) {
  batch_quad_long<wide_lanes>(r, b, x0, y0, x1, y1, x2, y2, n,
                              [&](cov_batch& full) { draw_wide(r, full); });
}
[[gnu::target("avx2"), gnu::flatten]] uint64_t segments_wide(double l) {
  return segments_in<wide_lanes>(l);
}
[[gnu::target("avx2"), gnu::flatten]] void batch_quad_wide(cov_raster& r, cov_batch& b, double x0,
                                                            double y0, double x1, double y1,
                                                            double x2, double y2) {
  batch_quad_body<wide_lanes>(r, b, x0, y0, x1, y1, x2, y2, quad_long_wide);
}
#else
void batch_wide(cov_raster& r, cov_batch& b) { batch_plain(r, b); }
void draw_wide(cov_raster& r, cov_batch& b) { draw_plain(r, b); }
void batch_quad_wide(cov_raster& r, cov_batch& b, double x0, double y0, double x1, double y1,
                     double x2, double y2) {
  batch_quad_plain(r, b, x0, y0, x1, y1, x2, y2);
}
uint64_t segments_wide(double l) { return segments_in<plain_lanes>(l); }
#endif

}  // namespace

void cov_draw_batch(cov_raster& r, cov_batch& b) {
  if (wide()) {
    draw_wide(r, b);
  } else {
    draw_plain(r, b);
  }
}

cov_batch::quad_adder cov_batch::chosen_quad_adder() {
  return wide() ? batch_quad_wide : batch_quad_plain;
}

void cov_draw_batch_for_tests(cov_form form, cov_raster& r, cov_batch& b) {
  if (form == cov_form::wide && wide()) {
    draw_wide(r, b);
  } else {
    draw_plain(r, b);
  }
}

void cov_batch_quad_for_tests(cov_form form, cov_raster& r, cov_batch& b, double x0, double y0,
                              double x1, double y1, double x2, double y2) {
  if (form == cov_form::wide && wide()) {
    batch_quad_wide(r, b, x0, y0, x1, y1, x2, y2);
  } else {
    batch_quad_plain(r, b, x0, y0, x1, y1, x2, y2);
  }
}

uint64_t cov_segments_for_tests(cov_form form, double l) {
  if (form == cov_form::reference) return segments_reference(l);
  if (form == cov_form::wide && wide()) return segments_wide(l);
  return segments_in<plain_lanes>(l);
}

}  // namespace tarn
