// Coverage rasterizer: the model (attaching a buffer, a shape's reset and its clearing, the
// dirty box, the clear boxes and the spill, reading the result) and the reference steps: the
// line, curve and row-sum steps in their straightforward forms, which only the tests call. The
// fast steps the rasterizer runs (coverage_raster_fast.cpp, coverage_raster_batch.cpp and the
// row sums of coverage_raster_finish.cpp) give the same bits: the same formulas and the same
// order of additions into every cell, with less work. The clearing is built twice, for the
// baseline processor and for one with 32-byte vectors, chosen once at run time.
#include "tarn/text/coverage_raster.h"

#include <cmath>
#include <cstring>

#include "tarn/text/coverage_raster_model.h"

namespace tarn {
using namespace cov_parts;

namespace cov_parts {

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

}  // namespace cov_parts

namespace {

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

namespace {

// ---- The reference steps ----
// v is already clamped to the raster; the saturation only keeps the conversion defined.
inline uint64_t to_index(double v, uint64_t limit) {
  const int64_t cap = limit > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(limit);
  return static_cast<uint64_t>(f64_to_i64_sat(v, 0, cap));
}

// One row piece from x0 to x1 (x0 <= x1, both within [0, width]) of signed height h. The cell
// values sum to h, so a closed path's running sum returns to 0 right of its last edge.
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

}  // namespace

namespace cov_parts {

void line_reference_once(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_reference(line_frame(r), x0, y0, x1, y1);
}

void quad_reference(cov_raster& r, double x0, double y0, double x1, double y1, double x2,
                    double y2) {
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

void cubic_reference(cov_raster& r, double x0, double y0, double x1, double y1, double x2,
                     double y2, double x3, double y3) {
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

// cov_segments as its rule states it, which the tests hold the inline form to.
uint64_t segments_reference(double l) {
  if (!(l > 0.0)) return 1;  // NaN and empty polygons
  const double n = std::floor(std::sqrt(COV_CURVE_DENSITY * l)) + 1.0;
  return static_cast<uint64_t>(f64_to_i64_sat(n, 1, static_cast<int64_t>(COV_MAX_SEGMENTS)));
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

}  // namespace cov_parts

bool cov_reset_for_tests(cov_form form, cov_raster& r, uint64_t w, uint64_t h, double ox,
                         double oy) {
  if (form == cov_form::wide) {
    clear_dirty(r);
  } else {
    clear_dirty_plain(r);
  }
  return reset_after_clearing(r, w, h, ox, oy);
}

}  // namespace tarn
