// Coverage rasterizer: the finish, which turns each row's areas into coverage by a running sum,
// and the finish into bytes, which sums four rows at once. Both are built for the baseline
// processor and for one with 32-byte vectors, chosen once at run time.
#include <bit>
#include <cmath>
#include <cstring>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/coverage_raster_model.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarn {
using namespace cov_parts;

namespace {

// n cells from p set to v: the runs of equal coverage that a finished row is mostly made of.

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
