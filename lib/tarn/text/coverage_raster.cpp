// Coverage rasterizer: signed-area accumulation per cell, curve flattening, and the finish pass
// that turns each row's areas into coverage by a running sum.
#include "tarn/text/coverage_raster.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/cpu.h"

namespace tarn {
namespace {

constexpr double CURVE_DENSITY = 3.5;  // segments grow with the square root of 3.5 x polygon length

inline double clamp_to(double v, double lo, double hi) {
  if (!(v > lo)) return lo;  // NaN clamps low
  if (v > hi) return hi;
  return v;
}

// v is already clamped to the raster; the saturation only keeps the conversion defined.
inline uint64_t to_index(double v, uint64_t limit) {
  const int64_t cap = limit > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(limit);
  return static_cast<uint64_t>(f64_to_i64_sat(v, 0, cap));
}

// Plain comparisons: std::fmin and std::fmax are library calls in the hot loops (their NaN rules
// keep the compiler from inlining them), and no NaN reaches these.
inline double min_d(double a, double b) { return a < b ? a : b; }
inline double max_d(double a, double b) { return a > b ? a : b; }

inline uint64_t min_u(uint64_t a, uint64_t b) { return a < b ? a : b; }
inline uint64_t max_u(uint64_t a, uint64_t b) { return a > b ? a : b; }

bool dirty_empty(const cov_raster& r) { return r.dirty_y0 >= r.dirty_y1; }

void grow_dirty(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (dirty_empty(r)) {
    r.dirty_x0 = x0, r.dirty_y0 = y0, r.dirty_x1 = x1, r.dirty_y1 = y1;
    return;
  }
  r.dirty_x0 = min_u(r.dirty_x0, x0);
  r.dirty_y0 = min_u(r.dirty_y0, y0);
  r.dirty_x1 = max_u(r.dirty_x1, x1);
  r.dirty_y1 = max_u(r.dirty_y1, y1);
}

inline uint64_t box_area(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  return (x1 - x0) * (y1 - y0);
}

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
    const uint64_t ux0 = min_u(b.x0, x0), uy0 = min_u(b.y0, y0);
    const uint64_t ux1 = max_u(b.x1, x1), uy1 = max_u(b.y1, y1);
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
constexpr uint64_t CELL_BLOCK = sizeof(cell_block) / sizeof(double);

[[gnu::always_inline]] inline void fill_cells_body(double* p, uint64_t n, double v) {
  const cell_block b = {v, v, v, v};
  uint64_t i = 0;
  // Blocks that start on their own size never straddle two cache lines.
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & (sizeof b - 1)) != 0; ++i) p[i] = v;
  for (; i + 2 * CELL_BLOCK <= n; i += 2 * CELL_BLOCK) {
    std::memcpy(p + i, &b, sizeof b);
    std::memcpy(p + i + CELL_BLOCK, &b, sizeof b);
  }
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

// The widest box that is cleared cell by cell: the boxes of vertical lines are three cells wide
// and a library call per row would cost more than the stores.
constexpr uint64_t NARROW_BOX = 4;
constexpr uint64_t SMALL_CLEAR_CELLS = 256;

void zero_box(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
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
  // A small box (a glyph's) of whole rows, which lie end to end: one fill, not a call per row.
  if (n == r.clear_stride && (y1 - y0) * n <= SMALL_CLEAR_CELLS) {
    std::memset(row, 0, (y1 - y0) * n * sizeof(double));
    return;
  }
  for (uint64_t y = y0; y < y1; ++y, row += r.clear_stride) std::memset(row, 0, n * sizeof(double));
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

void clear_dirty(cov_raster& r) {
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
  r.clear_count = 0;
  r.finished = 0;
  r.band_from = r.band_to = r.band_source = 0;
  r.dirty_x0 = r.dirty_y0 = r.dirty_x1 = r.dirty_y1 = 0;
  r.fill_x0 = r.fill_y0 = r.fill_x1 = r.fill_y1 = 0;
}

// One row piece from x0 to x1 (x0 <= x1, both within [0, width]) of signed height h. The cell
// values sum to h, so a closed path's running sum returns to 0 right of its last edge.
[[gnu::always_inline]] inline void deposit(double* row, uint64_t stride, double x0, double x1,
                                           double h) {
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
    const col_range c{max_u(b.x0, lo), min_u(b.x1, hi)};
    if (c.x0 >= c.x1) continue;
    if (m > 0 && c.x0 <= out[m - 1].x1) {
      out[m - 1].x1 = max_u(out[m - 1].x1, c.x1);
    } else {
      out[m++] = c;
    }
  }
  return m;
}

// Sums row y into coverage and returns the column where it stopped. Right of the dirty box the
// cells are zero, so the sum only carries on while it still changes a coverage byte.
uint64_t sum_row(const cov_raster& r, const sorted_boxes& boxes, uint64_t y, covered_span& span) {
  double* row = r.cells + y * r.stride;
  const uint64_t dirty_end = min_u(r.width, r.dirty_x1);
  double s = 0.0, v = 0.0;
  // v is always min(|s|, 1). Adding a zero cell changes s at most in the sign of a zero, which
  // v does not see, so a cell without area gives back the same v whether it is added or not:
  // blocks of four such cells skip the adds (breaking the chain of dependent additions), and
  // the others add every cell without a branch per cell. Coverage only starts or ends where v
  // changes, so the covered columns are tracked here.
  auto step = [&](uint64_t i) __attribute__((always_inline)) {
    s += row[i];
    const double nv = min_d(std::fabs(s), 1.0);
    if (nv > 0.0 && !span.any()) span.first = i;
    if (!(nv > 0.0) && v > 0.0) span.last = i - 1;
    v = nv;
    row[i] = v;
  };
  auto scan = [&](uint64_t x, uint64_t end) __attribute__((always_inline)) {
    for (; x + 4 <= end; x += 4) {
      if (no_area4(row + x)) {
        row[x] = v, row[x + 1] = v, row[x + 2] = v, row[x + 3] = v;
      } else {
        step(x), step(x + 1), step(x + 2), step(x + 3);
      }
    }
    for (; x < end; ++x) step(x);
  };
  // Between the ranges that may hold area the cells are zero: they take the running coverage
  // without being read, and keep their zero when that is 0.
  auto fill = [&](uint64_t x, uint64_t end) __attribute__((always_inline)) {
    if (v != 0.0 && x < end) fill_cells(row + x, end - x, v);
  };
  uint64_t x = r.dirty_x0;
  if (r.clear_count == COV_CLEAR_OVERFLOW) {
    scan(x, dirty_end);
  } else {
    col_range ranges[COV_CLEAR_BOXES];
    const uint64_t n = area_ranges(boxes, y, x, dirty_end, ranges);
    for (uint64_t i = 0; i < n; ++i) {
      fill(x, ranges[i].x0);
      scan(ranges[i].x0, ranges[i].x1);
      x = ranges[i].x1;
    }
    fill(x, dirty_end);
  }
  x = max_u(r.dirty_x0, dirty_end);
  for (; x < r.width; ++x) {
    if (std::fabs(s) < COV_ROW_EPSILON) break;
    s += row[x];
    v = min_d(std::fabs(s), 1.0);
    row[x] = v;
    if (!span.any()) span.first = x;
  }
  if (v > 0.0 && x > 0) span.last = x - 1;
  return x;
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

bool cov_reset(cov_raster& r, uint64_t w, uint64_t h, double ox, double oy) {
  clear_dirty(r);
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

uint64_t cov_segments(double l) {
  if (!(l > 0.0)) return 1;  // NaN and empty polygons
  const double n = std::floor(std::sqrt(CURVE_DENSITY * l)) + 1.0;
  return static_cast<uint64_t>(f64_to_i64_sat(n, 1, static_cast<int64_t>(COV_MAX_SEGMENTS)));
}

namespace {

// The line step, the curve steps and the row pieces are inlined into two builds: the baseline
// and one for processors with 32-byte vectors (chosen once at run time), where floor and ceil
// are single instructions. The arithmetic is the same in both.
// What the line step reads of the raster, read once for all the segments of a curve (the
// raster's own fields could change under every store to the dirty box, so the compiler would
// read and convert them again for each segment).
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

[[gnu::always_inline]] inline void line_body(const line_frame& f, double x0, double y0, double x1,
                                             double y1) {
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
  const double ye = min_d(yb, height);
  if (!(ye > yt)) return;

  const double xa = clamp_to(xt, 0.0, width);
  const double xe = clamp_to(xt + slope * (ye - yt), 0.0, width);
  const double xmin = min_d(xa, xe), xmax = max_d(xa, xe);
  const uint64_t row_first = to_index(std::floor(yt), f.rows);
  const uint64_t row_end = min_u(to_index(std::ceil(ye), f.rows), f.rows);
  const uint64_t col_first = to_index(std::floor(xmin), f.columns);
  const uint64_t col_end = min_u(to_index(std::ceil(xmax), f.columns) + 2, f.stride);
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
      const double dy = min_d(ye, top + 1.0) - max_d(yt, top);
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
    const double dy = min_d(ye, top + 1.0) - max_d(yt, top);
    if (!(dy > 0.0)) continue;
    const double xn = x + slope * dy;
    const double lo = clamp_to(min_d(x, xn), 0.0, width);
    const double hi = clamp_to(max_d(x, xn), 0.0, width);
    deposit(f.cells + row * f.stride, f.stride, lo, hi, dir * dy);
    x = xn;
  }
}

[[gnu::always_inline]] inline void quad_body(cov_raster& r, double x0, double y0, double x1, double y1,
                                             double x2, double y2) {
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) + std::fabs(y2 - y1);
  const uint64_t n = cov_segments(l);
  const line_frame frame(r);
  double px = x0, py = y0;
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double u = 1.0 - t;
    const double qx = u * u * x0 + 2.0 * u * t * x1 + t * t * x2;
    const double qy = u * u * y0 + 2.0 * u * t * y1 + t * t * y2;
    line_body(frame, px, py, qx, qy);
    px = qx, py = qy;
  }
}

[[gnu::always_inline]] inline void cubic_body(cov_raster& r, double x0, double y0, double x1,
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
    line_body(frame, px, py, qx, qy);
    px = qx, py = qy;
  }
}


void line_plain(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_body(line_frame(r), x0, y0, x1, y1);
}
void quad_plain(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2) {
  quad_body(r, x0, y0, x1, y1, x2, y2);
}
void cubic_plain(cov_raster& r, double x0, double y0, double x1, double y1, double x2, double y2,
                 double x3, double y3) {
  cubic_body(r, x0, y0, x1, y1, x2, y2, x3, y3);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void line_wide(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_body(line_frame(r), x0, y0, x1, y1);
}
[[gnu::target("avx2")]] void quad_wide(cov_raster& r, double x0, double y0, double x1, double y1,
                                       double x2, double y2) {
  quad_body(r, x0, y0, x1, y1, x2, y2);
}
[[gnu::target("avx2")]] void cubic_wide(cov_raster& r, double x0, double y0, double x1, double y1,
                                        double x2, double y2, double x3, double y3) {
  cubic_body(r, x0, y0, x1, y1, x2, y2, x3, y3);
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

void cov_finish_rows(cov_raster& r, uint64_t band_from, uint64_t band_to) {
  if (!r.valid) return;
  const uint64_t from = max_u(band_from, r.dirty_y0);
  const uint64_t to = min_u(band_to, r.dirty_y1);
  const bool band = from + 1 < to;

  uint64_t cols_first = UINT64_MAX, cols_last = 0;
  uint64_t rows_first = UINT64_MAX, rows_last = 0;  // first covered row, last row it represents
  uint64_t stop_max = 0;
  if (!dirty_empty(r)) {
    const sorted_boxes boxes(r);
    for (uint64_t y = r.dirty_y0; y < r.dirty_y1;) {
      covered_span span;
      stop_max = max_u(stop_max, sum_row(r, boxes, y, span));
      const bool is_source = band && y == from;
      if (span.any()) {
        if (rows_first == UINT64_MAX) rows_first = y;
        rows_last = is_source ? to - 1 : y;
        cols_first = min_u(cols_first, span.first);
        cols_last = max_u(cols_last, span.last);
      }
      y = is_source ? to : y + 1;  // the band's rows keep raw areas; the next clear removes them
    }
    r.dirty_x1 = max_u(r.dirty_x1, stop_max);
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

namespace {

struct box {
  uint64_t x0, y0, x1, y1;
};

box read_box(const cov_raster& r) {
  box b = r.finished ? box{r.fill_x0, r.fill_y0, r.fill_x1, r.fill_y1}
                     : box{r.dirty_x0, r.dirty_y0, r.dirty_x1, r.dirty_y1};
  b.x0 = min_u(b.x0, r.width);
  b.x1 = min_u(b.x1, r.width);
  b.y1 = min_u(b.y1, r.height);
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return box{0, 0, 0, 0};
  return b;
}

uint64_t represented_row(const cov_raster& r, uint64_t y) {
  return cov_row_is_repeat(r, y) ? r.band_source : y;
}

}  // namespace

uint64_t cov_box_x0(const cov_raster& r) { return read_box(r).x0; }
uint64_t cov_box_y0(const cov_raster& r) { return read_box(r).y0; }
uint64_t cov_box_x1(const cov_raster& r) { return read_box(r).x1; }
uint64_t cov_box_y1(const cov_raster& r) { return read_box(r).y1; }

double cov_value(const cov_raster& r, uint64_t x, uint64_t y) {
  if (!r.valid || x >= r.width || y >= r.height || !r.cells) return 0.0;
  return r.cells[represented_row(r, y) * r.stride + x];
}

const double* cov_row(const cov_raster& r, uint64_t y) {
  return r.cells + represented_row(r, y) * r.stride;
}

bool cov_row_is_repeat(const cov_raster& r, uint64_t y) {
  return r.band_from < r.band_to && y >= r.band_from && y < r.band_to;
}

void cov_mark_dirty(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (x0 >= x1 || y0 >= y1) return;
  x1 = min_u(x1, r.stride);
  y1 = min_u(y1, r.height);
  if (x0 >= x1 || y0 >= y1) return;
  grow_dirty(r, x0, y0, x1, y1);
  add_clear_box(r, x0, y0, x1, y1);
  if (!r.finished || r.fill_y0 >= r.fill_y1 || r.fill_x0 >= r.fill_x1) {
    r.fill_x0 = x0, r.fill_y0 = y0, r.fill_x1 = x1, r.fill_y1 = y1;
    r.finished = 1;
    return;
  }
  r.fill_x0 = min_u(r.fill_x0, x0);
  r.fill_y0 = min_u(r.fill_y0, y0);
  r.fill_x1 = max_u(r.fill_x1, x1);
  r.fill_y1 = max_u(r.fill_y1, y1);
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

}  // namespace tarn
