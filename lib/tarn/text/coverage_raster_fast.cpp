// Coverage rasterizer: the fast steps of a single call (cov_line, cov_quad, cov_cubic: the
// painter's few pieces per shape), which walk their segments one by one in scalar code, built
// for the baseline processor and for one with 32-byte vectors.
#include <cmath>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/coverage_raster_fast.h"

namespace tarn {
using namespace cov_parts;

namespace {

// Adds the signed coverage of a line, or of a curve cut into chords, to the cells of a raster. A
// public call asks wide() which build to run, and both builds inline the same body, so a change to
// it reaches both. The body sets up a segment_walk, which copies the raster's origin, size and
// cell pointer into locals, then feeds it the pieces from start to end with the origin subtracted.
// Cells change as each segment is walked, but the box around them reaches the raster only when a
// run ends, so finish must come last. The test entry points let the caller choose the form.
[[gnu::always_inline]] inline void line_fast(cov_raster& r, double x0, double y0, double x1,
                                             double y1) {
  segment_walk w(r);
  if (!w.drawable) return;  // an empty raster has no cells to write
  // know_finite is not called for a line, so segment itself tests the four coordinates and drops
  // the line if one is infinite or NaN.
  w.segment(x0 - w.origin_x, y0 - w.origin_y, x1 - w.origin_x, y1 - w.origin_y);
  w.finish();
}

[[gnu::always_inline]] inline void quad_fast(cov_raster& r, double x0, double y0, double x1,
                                             double y1, double x2, double y2) {
  segment_walk w(r);
  if (!w.drawable) return;
  const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x1) + std::fabs(y2 - y1);
  const int64_t n = static_cast<int64_t>(cov_segments(l));  // signed: one-instruction conversions
  // Must come before the first segment: when the bound holds, the walk skips its finite test on
  // every chord. A NaN or huge input fails the comparison and leaves the test on.
  w.know_finite(x0, y0, l);
  const double ox = w.origin_x, oy = w.origin_y;
  double px = x0 - ox, py = y0 - oy;
  for (int64_t i = 1; i <= n; ++i) {
    // Dividing afresh makes the last t exactly 1, so a finite curve ends on its end point. Adding
    // up steps would drift: ten additions of 0.1 give 0.9999999999999999.
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double u = 1.0 - t;
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x of 0, 4, 8 gives 4 before the origin
    // comes off. Regrouping the sum could change its rounding, and with it the match to the
    // reference steps.
    const double qx = u * u * x0 + 2.0 * u * t * x1 + t * t * x2 - ox;
    const double qy = u * u * y0 + 2.0 * u * t * y1 + t * t * y2 - oy;
    w.segment(px, py, qx, qy);
    // The next chord starts from the very same doubles, so neighbouring chords meet without a gap
    // or overlap in y.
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
    // The weights sum to 1 up to rounding; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double b0 = u * u * u, b1 = 3.0 * u * u * t, b2 = 3.0 * u * t * t, b3 = t * t * t;
    const double qx = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3 - ox;
    const double qy = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3 - oy;
    w.segment(px, py, qx, qy);
    px = qx, py = qy;
  }
  w.finish();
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

#if defined(__x86_64__)
// Run this only after wide() has said yes, as a processor without AVX2 faults on its instructions.
// The target leaves out fma: with it the compiler could fuse a multiply and an add, which rounds
// once instead of twice and could make the builds differ.
[[gnu::target("avx2")]] void line_wide(cov_raster& r, double x0, double y0, double x1, double y1) {
  line_fast(r, x0, y0, x1, y1);
}
[[gnu::target("avx2")]] void quad_wide(cov_raster& r, double x0, double y0, double x1, double y1,
                                       double x2, double y2) {
  quad_fast(r, x0, y0, x1, y1, x2, y2);
}
[[gnu::target("avx2")]] void cubic_wide(cov_raster& r, double x0, double y0, double x1, double y1,
                                        double x2, double y2, double x3, double y3) {
  cubic_fast(r, x0, y0, x1, y1, x2, y2, x3, y3);
}
#else
// Forwarding keeps the callers below free of processor conditionals.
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
#endif

}  // namespace

// An invalid raster needs no test here, since the walk's drawable flag covers it.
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

void cov_line_for_tests(cov_form form, cov_raster& r, double x0, double y0, double x1, double y1) {
  if (form == cov_form::reference) {
    line_reference_once(r, x0, y0, x1, y1);
  } else if (form == cov_form::wide && wide()) {
    line_wide(r, x0, y0, x1, y1);
  } else {
    line_plain(r, x0, y0, x1, y1);
  }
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

}  // namespace tarn
