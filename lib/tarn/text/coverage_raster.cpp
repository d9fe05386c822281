// Coverage rasterizer: signed-area accumulation per cell, curve flattening, and the finish pass
// that turns each row's areas into coverage by a running sum.
//
// The line, curve and row-sum steps come in two forms: the straightforward reference steps,
// which only the tests call, and the fast steps the rasterizer runs, which give the same bits
// (the same formulas and the same order of additions into every cell) with less work. The fast
// steps, the finish and the clearing are built twice, for the baseline processor and for one
// with 32-byte vectors, chosen once at run time.
#include "tarn/text/coverage_raster.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/cpu.h"
#include "base/math.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The lane helpers of the fast steps take and give 32-byte vectors; they are always inlined, so
// no call ever passes one and the compiler's note on the calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarn {
namespace {

// v is already clamped to the raster; the saturation only keeps the conversion defined.
inline uint64_t to_index(double v, uint64_t limit) {
  const int64_t cap = limit > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(limit);
  return static_cast<uint64_t>(f64_to_i64_sat(v, 0, cap));
}

using base::math_max_nan_b;
using base::math_min_nan_b;

// NaN clamps low. Written as two plain comparisons so that each is one instruction; no other NaN
// reaches the walks' comparisons.
inline double clamp_to(double v, double lo, double hi) { return math_min_nan_b(math_max_nan_b(v, lo), hi); }

bool dirty_empty(const cov_raster& r) { return r.dirty_y0 >= r.dirty_y1; }

void grow_dirty(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (dirty_empty(r)) {
    r.dirty_x0 = x0, r.dirty_y0 = y0, r.dirty_x1 = x1, r.dirty_y1 = y1;
    return;
  }
  r.dirty_x0 = math_min_nan_b(r.dirty_x0, x0);
  r.dirty_y0 = math_min_nan_b(r.dirty_y0, y0);
  r.dirty_x1 = math_max_nan_b(r.dirty_x1, x1);
  r.dirty_y1 = math_max_nan_b(r.dirty_y1, y1);
}

inline uint64_t box_area(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  return (x1 - x0) * (y1 - y0);
}

struct cell_box {
  uint64_t x0, y0, x1, y1;
};

void record_clear_box(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);

// Records that cells [x0, x1) x [y0, y1) may become non-zero (beside growing the dirty box).
inline void add_clear_box(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (r.clear_count != COV_CLEAR_OVERFLOW) record_clear_box(r, x0, y0, x1, y1);
}

void record_clear_box(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (x0 >= x1 || y0 >= y1) return;
  if (x1 > UINT32_MAX || y1 > UINT32_MAX) {
    r.clear_count = COV_CLEAR_OVERFLOW;
    return;
  }
  if (r.clear_count > 0) {
    cov_clear_box& b = r.clear_boxes[r.clear_count - 1];
    const uint64_t ux0 = math_min_nan_b(b.x0, x0), uy0 = math_min_nan_b(b.y0, y0);
    const uint64_t ux1 = math_max_nan_b(b.x1, x1), uy1 = math_max_nan_b(b.y1, y1);
    if (box_area(ux0, uy0, ux1, uy1) <=
        box_area(b.x0, b.y0, b.x1, b.y1) + box_area(x0, y0, x1, y1) + COV_CLEAR_SLACK) {
      b = cov_clear_box{uint32_t(ux0), uint32_t(uy0), uint32_t(ux1), uint32_t(uy1)};
      return;
    }
  }
  if (r.clear_count == COV_CLEAR_BOXES) {
    r.clear_count = COV_CLEAR_OVERFLOW;
    return;
  }
  r.clear_boxes[r.clear_count++] = cov_clear_box{uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1)};
}

using cell_block = double __attribute__((vector_size(32)));
constexpr uint64_t LANES = sizeof(cell_block) / sizeof(double);  // doubles in a block, one per lane

[[gnu::always_inline]] inline void fill_cells_body(double* p, uint64_t n, double v) {
  const cell_block b = {v, v, v, v};
  uint64_t i = 0;
  // Blocks that start on their own size never straddle two cache lines.
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & (sizeof b - 1)) != 0; ++i) p[i] = v;
  for (; i + 4 * LANES <= n; i += 4 * LANES) {
    std::memcpy(p + i, &b, sizeof b);
    std::memcpy(p + i + LANES, &b, sizeof b);
    std::memcpy(p + i + 2 * LANES, &b, sizeof b);
    std::memcpy(p + i + 3 * LANES, &b, sizeof b);
  }
  for (; i + LANES <= n; i += LANES) std::memcpy(p + i, &b, sizeof b);
  for (; i < n; ++i) p[i] = v;
}

void fill_cells_plain(double* p, uint64_t n, double v) { fill_cells_body(p, n, v); }

#if defined(__x86_64__)
// The same stores built for processors with 32-byte vectors, chosen once at run time: the rows
// of a large shape are mostly these runs.
[[gnu::target("avx2")]] void fill_cells_wide(double* p, uint64_t n, double v) {
  fill_cells_body(p, n, v);
}

inline void fill_cells(double* p, uint64_t n, double v) {
  if (base::cpu_has_wide_vectors()) {
    fill_cells_wide(p, n, v);
  } else {
    fill_cells_plain(p, n, v);
  }
}
#else
inline void fill_cells(double* p, uint64_t n, double v) { fill_cells_plain(p, n, v); }
#endif

// The widest box that is cleared cell by cell: the boxes of vertical lines are three cells wide.
constexpr uint64_t NARROW_BOX = 4;
// From this many cells on, a row goes to the library's fill, which has the better stores for
// long runs; below it the inline blocks cost less than the call.
constexpr uint64_t LONG_CLEAR_CELLS = 4096;

// n >= 4 cells from p zeroed a 32-byte block at a time; the last block ends at the last cell,
// overlapping the one before it when n is not a multiple of four.
[[gnu::always_inline]] inline void zero_run(double* p, uint64_t n) {
  const cell_block z = {0.0, 0.0, 0.0, 0.0};
  uint64_t i = 0;
  // Four stores a step, written out: as a loop of their own g++ makes them a library call.
  for (; i + 4 * LANES <= n; i += 4 * LANES) {
    std::memcpy(p + i, &z, sizeof z);
    std::memcpy(p + i + LANES, &z, sizeof z);
    std::memcpy(p + i + 2 * LANES, &z, sizeof z);
    std::memcpy(p + i + 3 * LANES, &z, sizeof z);
  }
  if (i + 2 * LANES <= n) {
    std::memcpy(p + i, &z, sizeof z);
    std::memcpy(p + i + LANES, &z, sizeof z);
    i += 2 * LANES;
  }
  if (i + LANES <= n) std::memcpy(p + i, &z, sizeof z), i += LANES;
  if (i < n) std::memcpy(p + n - LANES, &z, sizeof z);
}

[[gnu::always_inline]] inline void zero_box(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1,
                                            uint64_t y1) {
  const uint64_t n = x1 - x0;
  if (n == 0) return;
  double* row = r.cells + y0 * r.clear_stride + x0;
  if (n <= NARROW_BOX) {
    for (uint64_t y = y0; y < y1; ++y, row += r.clear_stride) {
      switch (n) {
        case 4: row[3] = 0.0; [[fallthrough]];
        case 3: row[2] = 0.0; [[fallthrough]];
        case 2: row[1] = 0.0; [[fallthrough]];
        default: row[0] = 0.0;
      }
    }
    return;
  }
  // A box of whole rows (a glyph's) lies end to end: one run.
  if (n == r.clear_stride) {
    const uint64_t cells = (y1 - y0) * n;
    if (cells < LONG_CLEAR_CELLS) {
      zero_run(row, cells);
    } else {
      std::memset(row, 0, cells * sizeof(double));
    }
    return;
  }
  for (uint64_t y = y0; y < y1; ++y, row += r.clear_stride) {
    if (n < LONG_CLEAR_CELLS) {
      zero_run(row, n);
    } else {
      std::memset(row, 0, n * sizeof(double));
    }
  }
}

// A banded finish sums every row outside [keep_y0, keep_y1) across the whole dirty span, and
// those rows get boxes of their own: the earlier boxes only need their rows inside the range.
void trim_clear_boxes(cov_raster& r, uint64_t keep_y0, uint64_t keep_y1) {
  if (r.clear_count == COV_CLEAR_OVERFLOW) return;
  uint64_t n = 0;
  for (uint64_t i = 0; i < r.clear_count; ++i) {
    cov_clear_box b = r.clear_boxes[i];
    if (b.y0 < keep_y0) b.y0 = static_cast<uint32_t>(keep_y0);
    if (b.y1 > keep_y1) b.y1 = static_cast<uint32_t>(keep_y1);
    if (b.y0 < b.y1) r.clear_boxes[n++] = b;
  }
  r.clear_count = n;
}

// The bookkeeping of a raster whose cells are all zero again.
inline void forget_shape(cov_raster& r) {
  r.clear_count = 0;
  r.finished = 0;
  r.band_from = r.band_to = r.band_source = 0;
  r.dirty_x0 = r.dirty_y0 = r.dirty_x1 = r.dirty_y1 = 0;
  r.fill_x0 = r.fill_y0 = r.fill_x1 = r.fill_y1 = 0;
  r.spill_x0 = r.spill_y0 = r.spill_x1 = r.spill_y1 = 0;
}

[[gnu::always_inline]] inline void clear_dirty_body(cov_raster& r) {
  if (!dirty_empty(r) && r.dirty_x0 < r.dirty_x1) {
    if (r.clear_count == COV_CLEAR_OVERFLOW) {
      zero_box(r, r.dirty_x0, r.dirty_y0, r.dirty_x1, r.dirty_y1);
    } else {
      for (uint64_t i = 0; i < r.clear_count; ++i) {
        const cov_clear_box& b = r.clear_boxes[i];
        zero_box(r, b.x0, b.y0, b.x1, b.y1);
      }
    }
  }
  if (r.spill_y0 < r.spill_y1) zero_box(r, r.spill_x0, r.spill_y0, r.spill_x1, r.spill_y1);
  forget_shape(r);
}

// Two builds, like the drawing steps.
void clear_dirty_plain(cov_raster& r) { clear_dirty_body(r); }

#if defined(__x86_64__)
[[gnu::target("avx2")]] void clear_dirty_wide(cov_raster& r) { clear_dirty_body(r); }
#endif

void zero_dirty(cov_raster& r) {
#if defined(__x86_64__)
  if (base::cpu_has_wide_vectors()) {
    clear_dirty_wide(r);
    return;
  }
#endif
  clear_dirty_plain(r);
}

// Inline for its early way out: a glyph's reset finds nothing to zero after a finish into bytes.
[[gnu::always_inline]] inline void clear_dirty(cov_raster& r) {
  // Nothing to zero: only the bookkeeping.
  if (dirty_empty(r) && !(r.spill_y0 < r.spill_y1)) {
    forget_shape(r);
    return;
  }
  zero_dirty(r);
}

// A row walk that reached past the box its ends give: its cells join a clear box, so that a
// finish over clear boxes reads them, and the spill box, so that the next clearing zeroes
// those outside the dirty box.
[[gnu::noinline]] void record_spill(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1,
                                    uint64_t y1) {
  add_clear_box(r, x0, y0, x1, y1);
  if (r.spill_y0 < r.spill_y1) {
    x0 = math_min_nan_b(x0, r.spill_x0), y0 = math_min_nan_b(y0, r.spill_y0);
    x1 = math_max_nan_b(x1, r.spill_x1), y1 = math_max_nan_b(y1, r.spill_y1);
  }
  r.spill_x0 = x0, r.spill_y0 = y0, r.spill_x1 = x1, r.spill_y1 = y1;
}

// One row piece from x0 to x1 (x0 <= x1, both within [0, width]) of signed height h. The cell
// values sum to h, so a closed path's running sum returns to 0 right of its last edge.
// This and the steps below marked "reference" are the straightforward forms, kept for the tests
// that hold the fast forms further down to the same bits.
[[gnu::always_inline]] inline void deposit_reference(double* row, uint64_t stride, double x0,
                                                     double x1, double h) {
  // x0 and x1 lie in [0, width], where truncation is floor and one more than that (unless
  // exact) is ceil: the same whole numbers without the general rounding sequence.
  // The whole numbers go back to doubles from their signed form, which is one instruction
  // (they are small and non-negative, so the values are the same).
  const int64_t s0 = f64_to_i64_sat(x0, 0, INT64_MAX);
  const int64_t s1 = f64_to_i64_sat(x1, 0, INT64_MAX);
  const double f0 = static_cast<double>(s0);
  const double g1 = static_cast<double>(s1);
  const bool up = g1 < x1;
  const uint64_t i0 = static_cast<uint64_t>(s0);
  const uint64_t i1 = static_cast<uint64_t>(s1) + (up ? 1 : 0);
  const double f1 = up ? g1 + 1.0 : g1;
  auto add = [&](uint64_t i, double v) {
    if (i < stride) row[i] += v;
  };
  if (i1 <= i0 + 1) {
    const double m = (x0 + x1) * 0.5 - f0;
    add(i0, h * (1.0 - m));
    add(i0 + 1, h * m);
    return;
  }
  const double s = 1.0 / (x1 - x0);
  const double e0 = 1.0 - (x0 - f0);
  const double e1 = x1 - f1 + 1.0;
  const double a0 = 0.5 * s * e0 * e0;
  const double am = 0.5 * s * e1 * e1;
  add(i0, h * a0);
  if (i1 == i0 + 2) {
    add(i0 + 1, h * (1.0 - a0 - am));
  } else {
    const double a1 = s * (1.5 - (x0 - f0));
    add(i0 + 1, h * (a1 - a0));
    const double hs = h * s;
    for (uint64_t i = i0 + 2; i + 2 <= i1; ++i) add(i, hs);
    add(i1 - 1, h * (1.0 - (a1 + static_cast<double>(i1 - i0 - 3) * s) - am));
  }
  add(i1, h * am);
}

struct covered_span {
  uint64_t first = UINT64_MAX;  // first covered column; UINT64_MAX while none
  uint64_t last = 0;
  bool any() const { return first != UINT64_MAX; }
};

// Four cells that all hold no area (either zero). The test reads their bits so that one branch
// covers four cells; a NaN or any other value counts as area.
inline bool no_area4(const double* c) {
  const uint64_t b = std::bit_cast<uint64_t>(c[0]) | std::bit_cast<uint64_t>(c[1]) |
                     std::bit_cast<uint64_t>(c[2]) | std::bit_cast<uint64_t>(c[3]);
  return (b << 1) == 0;
}

struct col_range {
  uint64_t x0, x1;
};

// The clear boxes in order of their left edge, sorted once per finish.
struct sorted_boxes {
  cov_clear_box box[COV_CLEAR_BOXES];
  uint64_t count = 0;
  explicit sorted_boxes(const cov_raster& r) {
    if (r.clear_count == COV_CLEAR_OVERFLOW) return;
    for (uint64_t i = 0; i < r.clear_count; ++i) {
      const cov_clear_box& b = r.clear_boxes[i];
      uint64_t k = count++;
      for (; k > 0 && box[k - 1].x0 > b.x0; --k) box[k] = box[k - 1];
      box[k] = b;
    }
  }
};

// The columns of row y within [lo, hi) that may hold area, in order and merged: every cell a
// line or cov_mark_dirty wrote lies in one of the clear boxes, and every other cell is zero.
// The result is the number of ranges (at most COV_CLEAR_BOXES).
uint64_t area_ranges(const sorted_boxes& boxes, uint64_t y, uint64_t lo, uint64_t hi,
                     col_range* out) {
  uint64_t m = 0;
  for (uint64_t i = 0; i < boxes.count; ++i) {
    const cov_clear_box& b = boxes.box[i];
    if (y < b.y0 || y >= b.y1) continue;
    const col_range c{math_max_nan_b(b.x0, lo), math_min_nan_b(b.x1, hi)};
    if (c.x0 >= c.x1) continue;
    if (m > 0 && c.x0 <= out[m - 1].x1) {
      out[m - 1].x1 = math_max_nan_b(out[m - 1].x1, c.x1);
    } else {
      out[m++] = c;
    }
  }
  return m;
}

// Sums row y into coverage and returns the column where it stopped: every column of the dirty
// span, then on to the right while the sum still changes a coverage byte (the cells there are
// zero). The straightforward form, which the tests hold the fast row sums to.
uint64_t sum_row_reference(const cov_raster& r, const sorted_boxes&, uint64_t y,
                           covered_span& span) {
  double* row = r.cells + y * r.stride;
  const uint64_t dirty_end = math_min_nan_b(r.width, r.dirty_x1);
  double s = 0.0;
  auto step = [&](uint64_t x) {
    s += row[x];
    const double v = math_min_nan_b(std::fabs(s), 1.0);
    row[x] = v;
    if (v > 0.0) {
      if (!span.any()) span.first = x;
      span.last = x;
    }
  };
  for (uint64_t x = r.dirty_x0; x < dirty_end; ++x) step(x);
  uint64_t x = math_max_nan_b(r.dirty_x0, dirty_end);
  for (; x < r.width && !(std::fabs(s) < COV_ROW_EPSILON); ++x) step(x);
  return x;
}

using bits_block = uint64_t __attribute__((vector_size(32)));

// Eight cells that all hold no area, tested as two blocks at once.
[[gnu::always_inline]] inline bool no_area8(const double* c) {
  bits_block a, b;
  std::memcpy(&a, c, sizeof a);
  std::memcpy(&b, c + LANES, sizeof b);
  const bits_block m = (a | b) << 1;
  const bits_block h = m | __builtin_shufflevector(m, m, 2, 3, 0, 1);
  return (h[0] | h[1]) == 0;
}

[[gnu::always_inline]] inline void put_block(double* c, double v) {
  const cell_block b = {v, v, v, v};
  std::memcpy(c, &b, sizeof b);
}

// A cell that holds area: anything but a zero of either sign.
inline bool has_area(double c) { return (std::bit_cast<uint64_t>(c) << 1) != 0; }

// The running sum of one row: sum_row_reference's values with less work per cell. Until the
// first covered column the sum is exactly zero, and it stays so only while the cells are zero:
// that stretch is merely searched for its first cell with area. From there every cell takes
// the running coverage; the last covered column is found afterwards from the right, since
// every cell of the summed span then holds its coverage.
struct row_sum {
  double* row;
  double s = 0.0, v = 0.0;  // v = min(|s|, 1)
  uint64_t first = UINT64_MAX;

  [[gnu::always_inline]] void step(uint64_t i) {
    s += row[i];
    v = math_min_nan_b(std::fabs(s), 1.0);
    row[i] = v;
  }

  // Cells [x, x + 4) hold no area: they take v, and so do the blocks of eight after them
  // that hold none either. Returns the end of that run.
  [[gnu::always_inline]] uint64_t take_empty_run(uint64_t x, uint64_t end) {
    put_block(row + x, v);
    for (x += 4; x + 8 <= end && no_area8(row + x); x += 8) {
      put_block(row + x, v);
      put_block(row + x + 4, v);
    }
    return x;
  }

  // Cells [x, end) up to the first with area take coverage 0; returns where that cell is.
  [[gnu::always_inline]] uint64_t skip_empty(uint64_t x, uint64_t end) {
    while (x + 4 <= end && no_area4(row + x)) x = take_empty_run(x, end);
    for (; x < end; ++x) {
      if (has_area(row[x])) {
        first = x;
        break;
      }
      row[x] = 0.0;
    }
    return x;
  }

  [[gnu::always_inline]] void scan(uint64_t x, uint64_t end) {
    if (first == UINT64_MAX) x = skip_empty(x, end);
    // Adding a zero cell changes s at most in the sign of a zero, which v does not see: blocks
    // of four such cells skip the adds, breaking the chain of dependent additions.
    while (x + 4 <= end) {
      if (no_area4(row + x)) {
        x = take_empty_run(x, end);
      } else {
        step(x), step(x + 1), step(x + 2), step(x + 3);
        x += 4;
      }
    }
    for (; x < end; ++x) step(x);
  }

  // Cells [x, end) known to be zero take the running coverage without being read.
  [[gnu::always_inline]] void fill(uint64_t x, uint64_t end) {
    if (v != 0.0 && x < end) fill_cells(row + x, end - x, v);
  }

  // The row summed up to stop: its covered columns.
  [[gnu::always_inline]] void report(uint64_t stop, covered_span& span) const {
    if (first == UINT64_MAX) return;
    uint64_t last = stop - 1;
    while (!(row[last] > 0.0)) --last;  // stops at first at the latest
    span.first = first;
    span.last = last;
  }
};

// What the row sums read of the raster: the same for every row of a finish.
struct row_frame {
  double* cells;
  uint64_t stride, width;
  uint64_t x0, end;  // the summed span: dirty x0 .. min(width, dirty x1)
  uint64_t spill_y0, spill_y1, spill_x1;
  bool whole;  // no clear boxes: the whole span is read
  explicit row_frame(const cov_raster& r)
      : cells(r.cells), stride(r.stride), width(r.width), x0(r.dirty_x0),
        end(math_min_nan_b(r.width, r.dirty_x1)), spill_y0(r.spill_y0), spill_y1(r.spill_y1),
        spill_x1(r.spill_x1), whole(r.clear_count == COV_CLEAR_OVERFLOW) {}
};

// Right of the dirty box the cells are zero, so the sum keeps its value there: the row goes on
// with the same coverage to its end when that still changes a byte, else it stops at once. A
// row that a walk spilled into may hold area there, and is summed cell by cell.
[[gnu::always_inline]] inline uint64_t run_out(const row_frame& f, row_sum& sum, uint64_t y) {
  uint64_t x = math_max_nan_b(f.x0, f.end);
  if (x >= f.width || std::fabs(sum.s) < COV_ROW_EPSILON) return x;
  if (y >= f.spill_y0 && y < f.spill_y1 && f.spill_x1 > x) {
    for (; x < f.width && !(std::fabs(sum.s) < COV_ROW_EPSILON); ++x) sum.step(x);
    return x;
  }
  fill_cells(sum.row + x, f.width - x, sum.v);
  return f.width;
}

// A row of a raster without clear boxes: the whole dirty span is summed.
[[gnu::always_inline]] inline uint64_t sum_row_whole(const row_frame& f, uint64_t y,
                                                     covered_span& span) {
  row_sum sum{f.cells + y * f.stride};
  sum.scan(f.x0, f.end);
  const uint64_t stop = run_out(f, sum, y);
  sum.report(stop, span);
  return stop;
}

// A row of a raster with clear boxes: only the columns they cover are read, the cells between
// are zero and take the running coverage.
uint64_t sum_row_ranges(const row_frame& f, const sorted_boxes& boxes, uint64_t y,
                        covered_span& span) {
  row_sum sum{f.cells + y * f.stride};
  col_range ranges[COV_CLEAR_BOXES];
  const uint64_t n = area_ranges(boxes, y, f.x0, f.end, ranges);
  uint64_t x = f.x0;
  for (uint64_t i = 0; i < n; ++i) {
    sum.fill(x, ranges[i].x0);
    sum.scan(ranges[i].x0, ranges[i].x1);
    x = ranges[i].x1;
  }
  sum.fill(x, f.end);
  const uint64_t stop = run_out(f, sum, y);
  sum.report(stop, span);
  return stop;
}

}  // namespace

void cov_init(cov_raster& r) {
  r = cov_raster{};
  r.valid = 1;
}

void cov_attach(cov_raster& r, double* cells, uint64_t bytes) {
  r.cells = cells;
  r.capacity = bytes;
  r.zeroed_extent = 0;
  r.clear_stride = 0;
  r.dirty_x0 = r.dirty_y0 = r.dirty_x1 = r.dirty_y1 = 0;
  r.spill_x0 = r.spill_y0 = r.spill_x1 = r.spill_y1 = 0;
  r.clear_count = 0;
  r.finished = 0;
}

uint64_t cov_buffer_bytes(uint64_t w, uint64_t h) {
  uint64_t stride = 0, cells = 0, bytes = 0;
  if (__builtin_add_overflow(w, uint64_t{2}, &stride) ||
      __builtin_mul_overflow(h, stride, &cells) ||
      __builtin_mul_overflow(cells, uint64_t{sizeof(double)}, &bytes))
    return UINT64_MAX;
  return bytes;
}

namespace {

// A reset's work after the clearing.
bool reset_after_clearing(cov_raster& r, uint64_t w, uint64_t h, double ox, double oy) {
  r.origin_x = ox;
  r.origin_y = oy;
  r.width = w;
  r.height = h;
  r.stride = w + 2;
  if (w == 0 || h == 0) {
    r.valid = 1;
    return true;
  }
  const uint64_t bytes = cov_buffer_bytes(w, h);
  if (bytes == UINT64_MAX || r.capacity < bytes || !r.cells) {
    r.valid = 0;
    return false;
  }
  r.valid = 1;
  r.clear_stride = r.stride;
  const uint64_t used = h * r.stride;
  // A raster this small is cleared and summed whole: its clear boxes would merge into the
  // dirty box anyway, and keeping them costs more than the cells they could spare.
  if (used <= COV_SMALL_RASTER) r.clear_count = COV_CLEAR_OVERFLOW;
  if (r.zeroed_extent < used) {
    for (uint64_t i = r.zeroed_extent; i < used; ++i) r.cells[i] = 0.0;
    r.zeroed_extent = used;
  }
  return true;
}

}  // namespace

bool cov_reset(cov_raster& r, uint64_t w, uint64_t h, double ox, double oy) {
  clear_dirty(r);
  return reset_after_clearing(r, w, h, ox, oy);
}

namespace {

// cov_segments as its rule states it, which the tests hold the inline form to.
uint64_t segments_reference(double l) {
  if (!(l > 0.0)) return 1;  // NaN and empty polygons
  const double n = std::floor(std::sqrt(COV_CURVE_DENSITY * l)) + 1.0;
  return static_cast<uint64_t>(f64_to_i64_sat(n, 1, static_cast<int64_t>(COV_MAX_SEGMENTS)));
}

// ---- The reference steps ----
// What the reference line step reads of the raster, read once for all the segments of a curve.
struct line_frame {
  cov_raster& r;
  bool drawable;  // valid and with cells to write
  double origin_x, origin_y;
  double width, height;  // as doubles
  uint64_t columns, rows, stride;
  double* cells;
  explicit line_frame(cov_raster& raster)
      : r(raster), drawable(raster.valid && raster.width != 0), origin_x(raster.origin_x),
        origin_y(raster.origin_y), width(static_cast<double>(raster.width)),
        height(static_cast<double>(raster.height)), columns(raster.width), rows(raster.height),
        stride(raster.stride), cells(raster.cells) {}
};

[[gnu::always_inline]] inline void line_reference(const line_frame& f, double x0, double y0,
                                                  double x1, double y1) {
  if (!f.drawable) return;  // an empty raster has no cells to write
  cov_raster& r = f.r;
  x0 -= f.origin_x, x1 -= f.origin_x;
  y0 -= f.origin_y, y1 -= f.origin_y;
  // x - x is 0 for a finite x and NaN for an infinite or NaN one: one test for all four.
  if (!((x0 - x0) + (y0 - y0) + (x1 - x1) + (y1 - y1) == 0.0)) return;
  if (y0 == y1) return;
  const double dir = y1 > y0 ? 1.0 : -1.0;
  double xt = x0, yt = y0, xb = x1, yb = y1;
  if (y1 < y0) xt = x1, yt = y1, xb = x0, yb = y0;
  const double height = f.height, width = f.width;
  if (yb <= 0.0 || yt >= height) return;
  const double slope = (xb - xt) / (yb - yt);
  if (yt < 0.0) {
    xt += slope * (0.0 - yt);
    yt = 0.0;
  }
  const double ye = math_min_nan_b(yb, height);
  if (!(ye > yt)) return;

  const double xa = clamp_to(xt, 0.0, width);
  const double xe = clamp_to(xt + slope * (ye - yt), 0.0, width);
  const double xmin = math_min_nan_b(xa, xe), xmax = math_max_nan_b(xa, xe);
  const uint64_t row_first = to_index(std::floor(yt), f.rows);
  const uint64_t row_end = math_min_nan_b(to_index(std::ceil(ye), f.rows), f.rows);
  const uint64_t col_first = to_index(std::floor(xmin), f.columns);
  const uint64_t col_end = math_min_nan_b(to_index(std::ceil(xmax), f.columns) + 2, f.stride);
  grow_dirty(r, col_first, row_first, col_end, row_end);
  add_clear_box(r, col_first, row_first, col_end, row_end);

  if (slope == 0.0) {
    // A vertical line puts the same one-cell piece into every row: the deposit below with its
    // cell and split worked out once (x0 = x1, so the piece never leaves its cell).
    const double xc = clamp_to(xt, 0.0, width);
    const double f0 = std::floor(xc);
    const uint64_t i0 = static_cast<uint64_t>(f64_to_i64_sat(f0, 0, INT64_MAX));
    const double m = (xc + xc) * 0.5 - f0;
    for (uint64_t row = row_first; row < row_end; ++row) {
      const double top = static_cast<double>(row);
      const double dy = math_min_nan_b(ye, top + 1.0) - math_max_nan_b(yt, top);
      if (!(dy > 0.0)) continue;
      const double h = dir * dy;
      double* cells = f.cells + row * f.stride;
      if (i0 < f.stride) cells[i0] += h * (1.0 - m);
      if (i0 + 1 < f.stride) cells[i0 + 1] += h * m;
    }
    return;
  }
  double x = xt;
  for (uint64_t row = row_first; row < row_end; ++row) {
    const double top = static_cast<double>(row);
    const double dy = math_min_nan_b(ye, top + 1.0) - math_max_nan_b(yt, top);
    if (!(dy > 0.0)) continue;
    const double xn = x + slope * dy;
    const double lo = clamp_to(math_min_nan_b(x, xn), 0.0, width);
    const double hi = clamp_to(math_max_nan_b(x, xn), 0.0, width);
    deposit_reference(f.cells + row * f.stride, f.stride, lo, hi, dir * dy);
    x = xn;
  }
}

[[gnu::always_inline]] inline void quad_reference(cov_raster& r, double x0, double y0, double x1,
                                                  double y1, double x2, double y2) {
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) + std::fabs(y2 - y1);
  const uint64_t n = cov_segments(l);
  const line_frame frame(r);
  double px = x0, py = y0;
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double u = 1.0 - t;
    const double qx = u * u * x0 + 2.0 * u * t * x1 + t * t * x2;
    const double qy = u * u * y0 + 2.0 * u * t * y1 + t * t * y2;
    line_reference(frame, px, py, qx, qy);
    px = qx, py = qy;
  }
}

[[gnu::always_inline]] inline void cubic_reference(cov_raster& r, double x0, double y0, double x1,
                                                   double y1, double x2, double y2, double x3,
                                                   double y3) {
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) +
                   std::fabs(y2 - y1) + std::fabs(x3 - x2) + std::fabs(y3 - y2);
  const uint64_t n = cov_segments(l);
  const line_frame frame(r);
  double px = x0, py = y0;
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    const double qx = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3;
    const double qy = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3;
    line_reference(frame, px, py, qx, qy);
    px = qx, py = qy;
  }
}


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
using i32x4 = int32_t __attribute__((vector_size(16)));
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
  [[gnu::always_inline]] static void splat(double v, cell_block& s) { s = tarn::splat(v); }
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
[[gnu::noinline]] void hand_over(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1,
                                 uint64_t y1) {
  grow_dirty(r, x0, y0, x1, y1);
  add_clear_box(r, x0, y0, x1, y1);
}

constexpr uint64_t SEGMENT_BLOCK = cov_batch::CAPACITY;  // segments tested together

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

[[gnu::always_inline]] inline void line_fast(cov_raster& r, double x0, double y0, double x1,
                                             double y1) {
  segment_walk w(r);
  if (!w.drawable) return;  // an empty raster has no cells to write
  w.segment(x0 - w.origin_x, y0 - w.origin_y, x1 - w.origin_x, y1 - w.origin_y);
  w.finish();
}

[[gnu::always_inline]] inline void quad_fast(cov_raster& r, double x0, double y0, double x1,
                                             double y1, double x2, double y2) {
  segment_walk w(r);
  if (!w.drawable) return;
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) + std::fabs(y2 - y1);
  const int64_t n = static_cast<int64_t>(cov_segments(l));  // signed: one-instruction conversions
  w.know_finite(x0, y0, l);
  const double ox = w.origin_x, oy = w.origin_y;
  double px = x0 - ox, py = y0 - oy;
  for (int64_t i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double u = 1.0 - t;
    const double qx = u * u * x0 + 2.0 * u * t * x1 + t * t * x2 - ox;
    const double qy = u * u * y0 + 2.0 * u * t * y1 + t * t * y2 - oy;
    w.segment(px, py, qx, qy);
    px = qx, py = qy;
  }
  w.finish();
}

[[gnu::always_inline]] inline void cubic_fast(cov_raster& r, double x0, double y0, double x1,
                                              double y1, double x2, double y2, double x3,
                                              double y3) {
  segment_walk w(r);
  if (!w.drawable) return;
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) +
                   std::fabs(y2 - y1) + std::fabs(x3 - x2) + std::fabs(y3 - y2);
  const int64_t n = static_cast<int64_t>(cov_segments(l));  // signed: one-instruction conversions
  w.know_finite(x0, y0, l);
  const double ox = w.origin_x, oy = w.origin_y;
  double px = x0 - ox, py = y0 - oy;
  for (int64_t i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    const double qx = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3 - ox;
    const double qy = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3 - oy;
    w.segment(px, py, qx, qy);
    px = qx, py = qy;
  }
  w.finish();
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

// The fast steps are inlined into two builds: the baseline and one for processors with 32-byte
// vectors (chosen once at run time). The arithmetic is the same in both.
void line_plain(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_fast(r, x0, y0, x1, y1);
}
void quad_plain(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2) {
  quad_fast(r, x0, y0, x1, y1, x2, y2);
}
void cubic_plain(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2,
                 double x3, double y3) {
  cubic_fast(r, x0, y0, x1, y1, x2, y2, x3, y3);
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
[[gnu::target("avx2")]] void line_wide(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_fast(r, x0, y0, x1, y1);
}
[[gnu::target("avx2")]] void quad_wide(cov_raster& r, double x0, double y0, double x1, double y1,
                                       double x2, double y2) {
  quad_fast(r, x0, y0, x1, y1, x2, y2);
}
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
[[gnu::target("avx2")]] void cubic_wide(cov_raster& r, double x0, double y0, double x1, double y1,
                                        double x2, double y2, double x3, double y3) {
  cubic_fast(r, x0, y0, x1, y1, x2, y2, x3, y3);
}
inline bool wide() { return base::cpu_has_wide_vectors(); }
#else
void line_wide(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_plain(r, x0, y0, x1, y1);
}
void quad_wide(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2) {
  quad_plain(r, x0, y0, x1, y1, x2, y2);
}
void cubic_wide(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2,
                double x3, double y3) {
  cubic_plain(r, x0, y0, x1, y1, x2, y2, x3, y3);
}
void batch_wide(cov_raster& r, cov_batch& b) { batch_plain(r, b); }
void draw_wide(cov_raster& r, cov_batch& b) { draw_plain(r, b); }
void batch_quad_wide(cov_raster& r, cov_batch& b, double x0, double y0, double x1, double y1,
                     double x2, double y2) {
  batch_quad_plain(r, b, x0, y0, x1, y1, x2, y2);
}
uint64_t segments_wide(double l) { return segments_in<plain_lanes>(l); }
inline bool wide() { return false; }
#endif

}  // namespace

void cov_line(cov_raster& r, double x0, double y0, double x1, double y1) {
  if (wide()) {
    line_wide(r, x0, y0, x1, y1);
  } else {
    line_plain(r, x0, y0, x1, y1);
  }
}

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

void cov_quad(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2) {
  if (!r.valid) return;
  if (wide()) {
    quad_wide(r, x0, y0, x1, y1, x2, y2);
  } else {
    quad_plain(r, x0, y0, x1, y1, x2, y2);
  }
}

void cov_cubic(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2,
               double x3, double y3) {
  if (!r.valid) return;
  if (wide()) {
    cubic_wide(r, x0, y0, x1, y1, x2, y2, x3, y3);
  } else {
    cubic_plain(r, x0, y0, x1, y1, x2, y2, x3, y3);
  }
}

void cov_finish(cov_raster& r) { cov_finish_rows(r, 0, 0); }

namespace {

// sum_row: uint64_t (const cov_raster&, const sorted_boxes&, uint64_t y, covered_span&).
template <class RowSum>
[[gnu::always_inline]] inline void finish_rows(cov_raster& r, uint64_t band_from,
                                               uint64_t band_to, RowSum sum_row) {
  if (!r.valid) return;
  const uint64_t from = math_max_nan_b(band_from, r.dirty_y0);
  const uint64_t to = math_min_nan_b(band_to, r.dirty_y1);
  const bool band = from + 1 < to;

  uint64_t cols_first = UINT64_MAX, cols_last = 0;
  uint64_t rows_first = UINT64_MAX, rows_last = 0;  // first covered row, last row it represents
  uint64_t stop_max = 0;
  if (!dirty_empty(r)) {
    const sorted_boxes boxes(r);
    for (uint64_t y = r.dirty_y0; y < r.dirty_y1;) {
      covered_span span;
      stop_max = math_max_nan_b(stop_max, sum_row(r, boxes, y, span));
      const bool is_source = band && y == from;
      if (span.any()) {
        if (rows_first == UINT64_MAX) rows_first = y;
        rows_last = is_source ? to - 1 : y;
        cols_first = math_min_nan_b(cols_first, span.first);
        cols_last = math_max_nan_b(cols_last, span.last);
      }
      y = is_source ? to : y + 1;  // the band's rows keep raw areas; the next clear removes them
    }
    r.dirty_x1 = math_max_nan_b(r.dirty_x1, stop_max);
    // Summed rows hold coverage across the dirty span; the band's rows keep only what the
    // lines deposited, which their boxes already cover.
    if (band) {
      trim_clear_boxes(r, from + 1, to);
      add_clear_box(r, r.dirty_x0, r.dirty_y0, r.dirty_x1, from + 1);
      add_clear_box(r, r.dirty_x0, to, r.dirty_x1, r.dirty_y1);
    } else {
      r.clear_count = COV_CLEAR_OVERFLOW;
    }
  }
  if (rows_first == UINT64_MAX) {
    r.fill_x0 = r.fill_y0 = r.fill_x1 = r.fill_y1 = 0;
  } else {
    r.fill_x0 = cols_first;
    r.fill_x1 = cols_last + 1;
    r.fill_y0 = rows_first;
    r.fill_y1 = rows_last + 1;
  }
  if (band) {
    r.band_from = from + 1, r.band_to = to, r.band_source = from;
  } else {
    r.band_from = r.band_to = r.band_source = 0;
  }
  r.finished = 1;
}

}  // namespace

namespace {

[[gnu::always_inline]] inline void finish_fast(cov_raster& r, uint64_t band_from,
                                               uint64_t band_to) {
  const row_frame f(r);
  finish_rows(r, band_from, band_to, [&f](const cov_raster&, const sorted_boxes& b, uint64_t y,
                                          covered_span& span) __attribute__((always_inline)) {
    return f.whole ? sum_row_whole(f, y, span) : sum_row_ranges(f, b, y, span);
  });
}

// Two builds like the drawing steps: the row sums test and fill their empty runs a 32-byte
// block at a time.
void finish_plain(cov_raster& r, uint64_t band_from, uint64_t band_to) {
  finish_fast(r, band_from, band_to);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void finish_wide(cov_raster& r, uint64_t band_from, uint64_t band_to) {
  finish_fast(r, band_from, band_to);
}
#else
void finish_wide(cov_raster& r, uint64_t band_from, uint64_t band_to) {
  finish_plain(r, band_from, band_to);
}
#endif

}  // namespace

void cov_finish_rows(cov_raster& r, uint64_t band_from, uint64_t band_to) {
  if (wide()) {
    finish_wide(r, band_from, band_to);
  } else {
    finish_plain(r, band_from, band_to);
  }
}

namespace {

// ---- Finishing into bytes ----
// Four rows are summed at once, one in each lane of a 4-wide vector: a lane adds its row's
// cells in column order, as the row sum does, while the four chains of dependent additions
// overlap. The cells are read as 4 x 4 blocks turned into columns; the bytes of a block are
// turned back into rows.

using byte_lanes = uint8_t __attribute__((vector_size(16)));
using word_lanes = uint32_t __attribute__((vector_size(16)));
using quad_lanes = uint64_t __attribute__((vector_size(16)));

// The magnitude of the running sums, |s| lane by lane, into a. Given back through a reference:
// the wide steps call this from their own build, and a vector returned across builds would
// change the calling convention.
[[gnu::always_inline]] inline void magnitude_of(const cell_block& s, cell_block& a) {
  const bits_block magnitude = ~bits_block{} >> 1;
  a = reinterpret_cast<cell_block>(reinterpret_cast<bits_block>(s) & magnitude);
}

// What each build does its own way: a column added to the four running sums, giving the bytes
// of their coverage, and a block of four columns, giving the bytes (lane k of column j) as the
// words of their rows (byte j of word k). Vectors pass by reference: the baseline build has no
// 32-byte registers to pass them in.
struct plain_steps {
  // One column: the integer part of min(|s|, 1) x 255 + 0.5, where a NaN sum gives 255.
  [[gnu::always_inline]] static i32x4 column_bytes(cell_block& s, const cell_block& column) {
    s += column;
    cell_block a;
    magnitude_of(s, a);
    const cell_block one = {1.0, 1.0, 1.0, 1.0};
    const cell_block v = a < one ? a : one;
    return __builtin_convertvector(v * 255.0 + 0.5, i32x4);
  }
  [[gnu::always_inline]] static word_lanes block_words(cell_block& s, const cell_block* col) {
    const i32x4 b0 = column_bytes(s, col[0]), b1 = column_bytes(s, col[1]);
    const i32x4 b2 = column_bytes(s, col[2]), b3 = column_bytes(s, col[3]);
    return std::bit_cast<word_lanes>(b0 | b1 << 8 | b2 << 16 | b3 << 24);
  }
};

#if defined(__x86_64__)
// The wide build has instructions for these that the vector forms do not reach. A column's
// clamp is vminpd, which gives exactly the compare's choice (g++ only picks it when neither
// side is a constant). A block leaves the clamp to saturating packs instead: it converts the
// negated byte, trunc(a x -255 - 0.5), which is exactly -trunc(a x 255 + 0.5) (rounding to
// nearest is symmetric): that is the byte negated for a <= 1, larger in magnitude for a > 1,
// and the most negative integer for a NaN or huge a. Packing to 16 bits keeps 0 down to
// -32768, the saturating negation turns that into 0..32767, and packing to bytes clamps it to
// 0..255, in column order, which one shuffle turns into rows. These are not inlined into the
// shared body on their own (the target differs): the wide pass flattens them into itself.
struct wide_steps {
  [[gnu::target("avx2")]] static i32x4 column_bytes(cell_block& s, const cell_block& column) {
    s += column;
    cell_block a;
    magnitude_of(s, a);
    const cell_block one = {1.0, 1.0, 1.0, 1.0};
    return __builtin_convertvector(_mm256_min_pd(a, one) * 255.0 + 0.5, i32x4);
  }
  [[gnu::target("avx2")]] static __m128i negated_bytes(cell_block& s, const cell_block& column) {
    s += column;
    cell_block a;
    magnitude_of(s, a);
    return _mm256_cvttpd_epi32(a * -255.0 - 0.5);
  }
  [[gnu::target("avx2")]] static word_lanes block_words(cell_block& s, const cell_block* col) {
    const __m128i n0 = negated_bytes(s, col[0]), n1 = negated_bytes(s, col[1]);
    const __m128i n2 = negated_bytes(s, col[2]), n3 = negated_bytes(s, col[3]);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_subs_epi16(zero, _mm_packs_epi32(n0, n1));
    const __m128i high = _mm_subs_epi16(zero, _mm_packs_epi32(n2, n3));
    const byte_lanes by_column = std::bit_cast<byte_lanes>(_mm_packus_epi16(low, high));
    return std::bit_cast<word_lanes>(__builtin_shufflevector(by_column, by_column, 0, 4, 8, 12, 1,
                                                             5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
  }
};
#endif

// Four rows of the shape (the last ones may repeat a row: those lanes do the same work again)
// and where their bytes go.
struct lane_rows {
  double* cells[LANES];
  uint8_t* bytes[LANES];
};

// The 4 x 4 cells at column x of the four rows, as four columns (lane k from row k).
[[gnu::always_inline]] inline void load_columns(const lane_rows& g, uint64_t x, cell_block* col) {
  cell_block a, b, c, d;
  std::memcpy(&a, g.cells[0] + x, sizeof a);
  std::memcpy(&b, g.cells[1] + x, sizeof b);
  std::memcpy(&c, g.cells[2] + x, sizeof c);
  std::memcpy(&d, g.cells[3] + x, sizeof d);
  const cell_block ab_even = __builtin_shufflevector(a, b, 0, 4, 2, 6);
  const cell_block ab_odd = __builtin_shufflevector(a, b, 1, 5, 3, 7);
  const cell_block cd_even = __builtin_shufflevector(c, d, 0, 4, 2, 6);
  const cell_block cd_odd = __builtin_shufflevector(c, d, 1, 5, 3, 7);
  col[0] = __builtin_shufflevector(ab_even, cd_even, 0, 1, 4, 5);
  col[1] = __builtin_shufflevector(ab_odd, cd_odd, 0, 1, 4, 5);
  col[2] = __builtin_shufflevector(ab_even, cd_even, 2, 3, 6, 7);
  col[3] = __builtin_shufflevector(ab_odd, cd_odd, 2, 3, 6, 7);
}

// The block of four columns at x summed into the running sums and zeroed once read: the words
// of its bytes, one a row.
template <class Steps>
[[gnu::always_inline]] inline word_lanes sum_block(const lane_rows& g, uint64_t x, cell_block& s) {
  cell_block col[4];
  load_columns(g, x, col);
  const cell_block zero = {0.0, 0.0, 0.0, 0.0};
  std::memcpy(g.cells[0] + x, &zero, sizeof zero);
  std::memcpy(g.cells[1] + x, &zero, sizeof zero);
  std::memcpy(g.cells[2] + x, &zero, sizeof zero);
  std::memcpy(g.cells[3] + x, &zero, sizeof zero);
  return Steps::block_words(s, col);
}

[[gnu::always_inline]] inline void store_row_words(const lane_rows& g, uint64_t x, word_lanes w) {
  const uint32_t w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
  std::memcpy(g.bytes[0] + x, &w0, sizeof w0);
  std::memcpy(g.bytes[1] + x, &w1, sizeof w1);
  std::memcpy(g.bytes[2] + x, &w2, sizeof w2);
  std::memcpy(g.bytes[3] + x, &w3, sizeof w3);
}

// The words of two blocks side by side stored as eight bytes a row.
[[gnu::always_inline]] inline void store_row_quads(const lane_rows& g, uint64_t x,
                                                   word_lanes left, word_lanes right) {
  const quad_lanes rows01 =
      std::bit_cast<quad_lanes>(__builtin_shufflevector(left, right, 0, 4, 1, 5));
  const quad_lanes rows23 =
      std::bit_cast<quad_lanes>(__builtin_shufflevector(left, right, 2, 6, 3, 7));
  const uint64_t q0 = rows01[0], q1 = rows01[1], q2 = rows23[0], q3 = rows23[1];
  std::memcpy(g.bytes[0] + x, &q0, sizeof q0);
  std::memcpy(g.bytes[1] + x, &q1, sizeof q1);
  std::memcpy(g.bytes[2] + x, &q2, sizeof q2);
  std::memcpy(g.bytes[3] + x, &q3, sizeof q3);
}

// A single column summed into the running sums and zeroed once read, its bytes stored.
template <class Steps>
[[gnu::always_inline]] inline void sum_column(const lane_rows& g, uint64_t x, cell_block& s) {
  const cell_block c = {g.cells[0][x], g.cells[1][x], g.cells[2][x], g.cells[3][x]};
  g.cells[0][x] = g.cells[1][x] = g.cells[2][x] = g.cells[3][x] = 0.0;
  const byte_lanes bytes = std::bit_cast<byte_lanes>(Steps::column_bytes(s, c));
  g.bytes[0][x] = bytes[0];
  g.bytes[1][x] = bytes[4];
  g.bytes[2][x] = bytes[8];
  g.bytes[3][x] = bytes[12];
}

// Sums the four rows across the raster's width into bytes, zeroing each cell once it is read,
// and the two spare cells after it: the rows are left as a clearing leaves them. Eight columns
// a step, so that each row's bytes go out eight at a time.
template <class Steps>
[[gnu::always_inline]] inline void sum_lane_rows(const lane_rows& g, uint64_t width) {
  cell_block s = {0.0, 0.0, 0.0, 0.0};
  uint64_t x = 0;
  for (; x + 2 * LANES <= width; x += 2 * LANES) {
    const word_lanes left = sum_block<Steps>(g, x, s);
    store_row_quads(g, x, left, sum_block<Steps>(g, x + LANES, s));
  }
  if (x + LANES <= width) {
    store_row_words(g, x, sum_block<Steps>(g, x, s));
    x += LANES;
  }
  // At most three columns are left, taken written out rather than as a loop: a few instructions
  // and mispredicted loop ends less.
  if (x < width) {
    sum_column<Steps>(g, x, s);
    if (x + 1 < width) {
      sum_column<Steps>(g, x + 1, s);
      if (x + 2 < width) sum_column<Steps>(g, x + 2, s);
    }
  }
  const double spare[2] = {0.0, 0.0};
  std::memcpy(g.cells[0] + width, spare, sizeof spare);
  std::memcpy(g.cells[1] + width, spare, sizeof spare);
  std::memcpy(g.cells[2] + width, spare, sizeof spare);
  std::memcpy(g.cells[3] + width, spare, sizeof spare);
}

// Rows y + k[0..3] of the raster as the four lanes.
[[gnu::always_inline]] inline lane_rows lanes_at(const cov_raster& r, uint8_t* out, uint64_t y,
                                                 uint64_t k1, uint64_t k2, uint64_t k3) {
  double* const cells = r.cells + y * r.stride;
  uint8_t* const bytes = out + y * r.width;
  return {{cells, cells + k1 * r.stride, cells + k2 * r.stride, cells + k3 * r.stride},
          {bytes, bytes + k1 * r.width, bytes + k2 * r.width, bytes + k3 * r.width}};
}

// Every row summed across the raster's width into bytes, four rows at a time; the last lanes of
// a last group of fewer rows repeat its last row. Summing from column 0 to the width gives the
// row sum's bytes: the cells outside the dirty box are zero, left of it the sum stays 0, and
// right of it the sum keeps its value, which the row sum carries on only while it is at least
// 1/512; below that its byte is 0 anyway.
template <class Steps>
[[gnu::always_inline]] inline void sum_rows_into_bytes(const cov_raster& r, uint8_t* out) {
  uint64_t y = 0;
  // Each group's lanes are worked out afresh: carried from group to group, g++ keeps the eight
  // pointers in vectors and reads them back one by one through memory.
  for (; y + LANES <= r.height; y += LANES) {
    sum_lane_rows<Steps>(lanes_at(r, out, y, 1, 2, 3), r.width);
  }
  if (y < r.height) {
    const uint64_t last = r.height - y - 1;
    sum_lane_rows<Steps>(lanes_at(r, out, y, math_min_nan_b(1, last), math_min_nan_b(2, last), last),
                         r.width);
  }
}

// The shapes this pass takes: valid and unfinished, with every cell that may hold area inside
// the dirty box, which lies within the raster's rows and stride.
bool takes_into_bytes(const cov_raster& r) {
  if (!r.valid || r.finished || r.width == 0 || r.height == 0 || r.stride != r.width + 2 ||
      r.clear_stride != r.stride) {
    return false;
  }
  if (r.spill_y0 < r.spill_y1) return false;
  return dirty_empty(r) ||
         (r.dirty_x0 <= r.dirty_x1 && r.dirty_x1 <= r.stride && r.dirty_y1 <= r.height);
}

template <class Steps>
[[gnu::always_inline]] inline void finish_bytes_body(cov_raster& r, uint8_t* out) {
  sum_rows_into_bytes<Steps>(r, out);
  forget_shape(r);
}

// Two builds like the row sums.
void finish_bytes_plain(cov_raster& r, uint8_t* out) { finish_bytes_body<plain_steps>(r, out); }

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::flatten]] void finish_bytes_wide(cov_raster& r, uint8_t* out) {
  finish_bytes_body<wide_steps>(r, out);
}
#else
void finish_bytes_wide(cov_raster& r, uint8_t* out) { finish_bytes_plain(r, out); }
#endif

}  // namespace

bool cov_finish_to_bytes(cov_raster& r, uint8_t* out) {
  if (!takes_into_bytes(r)) return false;
  if (wide()) {
    finish_bytes_wide(r, out);
  } else {
    finish_bytes_plain(r, out);
  }
  return true;
}

namespace {

struct box {
  uint64_t x0, y0, x1, y1;
};

box read_box(const cov_raster& r) {
  box b = r.finished ? box{r.fill_x0, r.fill_y0, r.fill_x1, r.fill_y1}
                     : box{r.dirty_x0, r.dirty_y0, r.dirty_x1, r.dirty_y1};
  b.x0 = math_min_nan_b(b.x0, r.width);
  b.x1 = math_min_nan_b(b.x1, r.width);
  b.y1 = math_min_nan_b(b.y1, r.height);
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return box{0, 0, 0, 0};
  return b;
}


}  // namespace

uint64_t cov_box_x0(const cov_raster& r) { return read_box(r).x0; }
uint64_t cov_box_y0(const cov_raster& r) { return read_box(r).y0; }
uint64_t cov_box_x1(const cov_raster& r) { return read_box(r).x1; }
uint64_t cov_box_y1(const cov_raster& r) { return read_box(r).y1; }

double cov_value(const cov_raster& r, uint64_t x, uint64_t y) {
  if (!r.valid || x >= r.width || y >= r.height || !r.cells) return 0.0;
  return cov_row(r, y)[x];
}

void cov_mark_dirty(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (x0 >= x1 || y0 >= y1) return;
  x1 = math_min_nan_b(x1, r.stride);
  y1 = math_min_nan_b(y1, r.height);
  if (x0 >= x1 || y0 >= y1) return;
  grow_dirty(r, x0, y0, x1, y1);
  add_clear_box(r, x0, y0, x1, y1);
  if (!r.finished || r.fill_y0 >= r.fill_y1 || r.fill_x0 >= r.fill_x1) {
    r.fill_x0 = x0, r.fill_y0 = y0, r.fill_x1 = x1, r.fill_y1 = y1;
    r.finished = 1;
    return;
  }
  r.fill_x0 = math_min_nan_b(r.fill_x0, x0);
  r.fill_y0 = math_min_nan_b(r.fill_y0, y0);
  r.fill_x1 = math_max_nan_b(r.fill_x1, x1);
  r.fill_y1 = math_max_nan_b(r.fill_y1, y1);
}

void cov_wrap(cov_raster& r, double* cells, uint64_t w, uint64_t h) {
  r = cov_raster{};
  r.cells = cells;
  r.width = w;
  r.height = h;
  r.stride = w;
  r.clear_stride = w;
  r.valid = 1;
  r.finished = 1;
  r.dirty_x1 = r.fill_x1 = w;
  r.dirty_y1 = r.fill_y1 = h;
  r.clear_count = COV_CLEAR_OVERFLOW;
}

void cov_line_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1) {
  if (form == cov_form::reference) {
    line_reference(line_frame(r), x0, y0, x1, y1);
  } else if (form == cov_form::wide && wide()) {
    line_wide(r, x0, y0, x1, y1);
  } else {
    line_plain(r, x0, y0, x1, y1);
  }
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

void cov_quad_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1,
                        double x2, double y2) {
  if (!r.valid) return;
  if (form == cov_form::reference) {
    quad_reference(r, x0, y0, x1, y1, x2, y2);
  } else if (form == cov_form::wide && wide()) {
    quad_wide(r, x0, y0, x1, y1, x2, y2);
  } else {
    quad_plain(r, x0, y0, x1, y1, x2, y2);
  }
}

void cov_cubic_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1,
                         double x2, double y2, double x3, double y3) {
  if (!r.valid) return;
  if (form == cov_form::reference) {
    cubic_reference(r, x0, y0, x1, y1, x2, y2, x3, y3);
  } else if (form == cov_form::wide && wide()) {
    cubic_wide(r, x0, y0, x1, y1, x2, y2, x3, y3);
  } else {
    cubic_plain(r, x0, y0, x1, y1, x2, y2, x3, y3);
  }
}

void cov_finish_rows_for_tests(cov_form form, cov_raster& r, uint64_t band_from,
                               uint64_t band_to) {
  if (form == cov_form::reference) {
    finish_rows(r, band_from, band_to, sum_row_reference);
  } else if (form == cov_form::wide && wide()) {
    finish_wide(r, band_from, band_to);
  } else {
    finish_plain(r, band_from, band_to);
  }
}

bool cov_reset_for_tests(cov_form form, cov_raster& r, uint64_t w, uint64_t h, double ox,
                         double oy) {
  if (form == cov_form::wide) {
    clear_dirty(r);
  } else {
    clear_dirty_plain(r);
  }
  return reset_after_clearing(r, w, h, ox, oy);
}

bool cov_finish_to_bytes_for_tests(cov_form form, cov_raster& r, uint8_t* out) {
  if (!takes_into_bytes(r)) return false;
  if (form == cov_form::wide && wide()) {
    finish_bytes_wide(r, out);
  } else {
    finish_bytes_plain(r, out);
  }
  return true;
}

}  // namespace tarn
