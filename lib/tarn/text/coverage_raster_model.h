// What the rasterizer's files share: the bookkeeping of the dirty box, the clear boxes and the
// spill, the cell blocks, and the reference steps that the tests hold the fast ones to. Private
// to the rasterizer; everything else goes through coverage_raster.h.
#pragma once

#include <bit>
#include <cstdint>

#include "base/cpu.h"
#include "base/math.h"
#include "tarn/text/coverage_raster.h"

// The lane helpers of the fast steps take and give 32-byte vectors; they are always inlined, so
// no call ever passes one and the compiler's note on the calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarn::cov_parts {

using base::math_max_nan_b;
using base::math_min_nan_b;

// NaN clamps low. Written as two plain comparisons so that each is one instruction; no other NaN
// reaches the walks' comparisons.
inline double clamp_to(double v, double lo, double hi) { return math_min_nan_b(math_max_nan_b(v, lo), hi); }

inline bool dirty_empty(const cov_raster& r) { return r.dirty_y0 >= r.dirty_y1; }

inline void grow_dirty(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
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

using cell_block = double __attribute__((vector_size(32)));
constexpr uint64_t LANES = sizeof(cell_block) / sizeof(double);  // doubles in a block, one per lane
using i32x4 = int32_t __attribute__((vector_size(16)));

// The bookkeeping of a raster whose cells are all zero again.
inline void forget_shape(cov_raster& r) {
  r.clear_count = 0;
  r.finished = 0;
  r.band_from = r.band_to = r.band_source = 0;
  r.dirty_x0 = r.dirty_y0 = r.dirty_x1 = r.dirty_y1 = 0;
  r.fill_x0 = r.fill_y0 = r.fill_x1 = r.fill_y1 = 0;
  r.spill_x0 = r.spill_y0 = r.spill_x1 = r.spill_y1 = 0;
}

// A row walk that reached past the box its ends give (the fast steps' walks).
void record_spill(cov_raster& r, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);

struct covered_span {
  uint64_t first = UINT64_MAX;  // first covered column; UINT64_MAX while none
  uint64_t last = 0;
  bool any() const { return first != UINT64_MAX; }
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

// Whether to run the builds for processors with 32-byte vectors: where the processor has them.
#if defined(__x86_64__)
inline bool wide() { return base::cpu_has_wide_vectors(); }
#else
inline bool wide() { return false; }
#endif

// The reference steps, for the tests' forms.
void line_reference_once(cov_raster& r, double x0, double y0, double x1, double y1);
void quad_reference(cov_raster& r, double x0, double y0, double x1, double y1, double x2,
                    double y2);
void cubic_reference(cov_raster& r, double x0, double y0, double x1, double y1, double x2,
                     double y2, double x3, double y3);
uint64_t segments_reference(double l);
uint64_t sum_row_reference(const cov_raster& r, const sorted_boxes&, uint64_t y,
                           covered_span& span);

}  // namespace tarn::cov_parts
