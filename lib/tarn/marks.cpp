// Small marks: the check mark's points, the stamped thick line, dot, triangles and dash.
#include "tarn/marks.h"

#include <cmath>
#include <utility>

namespace tarn {
namespace {

// The check mark's three points as fractions of d.
constexpr double CHECK_P1X = 0.22, CHECK_P1Y = 0.52;
constexpr double CHECK_P2X = 0.42, CHECK_P2Y = 0.72;
constexpr double CHECK_P3X = 0.78, CHECK_P3Y = 0.28;
constexpr double STAMPS_PER_PIXEL = 2.0;
// The dash runs over the middle 60% of the square.
constexpr double DASH_INSET = 0.2, DASH_LENGTH = 0.6;

struct point {
  double x, y;
};

point lerp(point a, point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

struct check_points {
  point p1, p2, p3;
  check_points(double x, double y, double d)
      : p1{x + CHECK_P1X * d, y + CHECK_P1Y * d},
        p2{x + CHECK_P2X * d, y + CHECK_P2Y * d},
        p3{x + CHECK_P3X * d, y + CHECK_P3Y * d} {}
};

void line(painter& p, uint32_t colour, point a, point b, double pen) {
  effect_thick_line(p, colour, a.x, a.y, b.x, b.y, pen);
}

// The stamp indices [first, last] whose squares can reach the box lo..hi on one axis; every other
// stamp lies wholly outside the canvas and would draw nothing.
void stamp_range(double a, double b, double lo, double hi, uint64_t n, uint64_t& first,
                 uint64_t& last) {
  const double delta = b - a;
  if (delta == 0.0) {
    if (a < lo || a > hi) first = 1, last = 0;
    return;
  }
  double t0 = (lo - a) / delta, t1 = (hi - a) / delta;
  if (t0 > t1) std::swap(t0, t1);
  const double fn = static_cast<double>(n);
  // One stamp of slack each way keeps rounding at the box edge from dropping a visible stamp.
  const int64_t i0 = f64_to_i64_sat(std::floor(t0 * fn) - 1, 0, static_cast<int64_t>(n));
  const int64_t i1 = f64_to_i64_sat(std::ceil(t1 * fn) + 1, -1, static_cast<int64_t>(n));
  if (static_cast<uint64_t>(i0) > first) first = static_cast<uint64_t>(i0);
  if (i1 < 0) {
    first = 1, last = 0;
  } else if (static_cast<uint64_t>(i1) < last) {
    last = static_cast<uint64_t>(i1);
  }
}

}  // namespace

void effect_check_mark(painter& p, uint32_t colour, double x, double y, double d, double pen) {
  const check_points c(x, y, d);
  line(p, colour, c.p1, c.p2, pen);
  line(p, colour, c.p2, c.p3, pen);
}

void effect_check_mark_partial(painter& p, uint32_t colour, double x, double y, double d,
                               double pen, double progress) {
  if (progress >= 1) {
    effect_check_mark(p, colour, x, y, d, pen);
    return;
  }
  if (!(progress > 0)) return;
  const check_points c(x, y, d);
  if (progress <= EFFECT_CHECK_FIRST_SHARE) {
    line(p, colour, c.p1, lerp(c.p1, c.p2, progress / EFFECT_CHECK_FIRST_SHARE), pen);
    return;
  }
  line(p, colour, c.p1, c.p2, pen);
  const double t = (progress - EFFECT_CHECK_FIRST_SHARE) / (1 - EFFECT_CHECK_FIRST_SHARE);
  line(p, colour, c.p2, lerp(c.p2, c.p3, t), pen);
}

void effect_thick_line(painter& p, uint32_t colour, double x0, double y0, double x1, double y1,
                       double pen) {
  if (!painter_ok(p) || !p.target) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) ||
      std::isnan(pen))
    return;
  if (pen < 1) pen = 1;
  const double dx = std::fabs(x1 - x0), dy = std::fabs(y1 - y0);
  const double span = STAMPS_PER_PIXEL * (dx > dy ? dx : dy);
  // INT64_MAX - 1 keeps n + 1 stamps countable; the clip below bounds the work actually done.
  const uint64_t n = static_cast<uint64_t>(f64_to_i64_sat(span, 1, INT64_MAX - 1));
  // Only stamps whose squares can touch the canvas are drawn: the same pixels as stamping the
  // whole segment, with work bounded by the canvas instead of the length.
  const double W = static_cast<double>(p.target->width), H = static_cast<double>(p.target->height);
  uint64_t first = 0, last = n;
  stamp_range(x0, x1, -pen, W + pen, n, first, last);
  stamp_range(y0, y1, -pen, H + pen, n, first, last);
  const double fn = static_cast<double>(n), half = pen / 2;
  for (uint64_t i = first; i <= last && first <= last; ++i) {
    const double t = static_cast<double>(i) / fn;
    painter_fill_rect(p, colour, x0 + (x1 - x0) * t - half, y0 + (y1 - y0) * t - half, pen, pen);
  }
}

void effect_dot(painter& p, uint32_t colour, double x, double y, double d) {
  painter_fill_rrect(p, colour, x, y, d, d, d / 2);
}

void effect_triangle(painter& p, int64_t direction, uint32_t colour, double x, double y, double d) {
  const int64_t n = f64_to_i64_sat(d * 0.5, 0, INT64_MAX);
  for (int64_t i = 0; i < n; ++i) {
    const double fi = static_cast<double>(i);
    const double len = d - 2 * fi;
    if (!(len > 0)) break;
    const double back = static_cast<double>(n - 1 - i);
    switch (direction) {
      case EFFECT_DOWN: painter_fill_rect(p, colour, x + fi, y + fi, len, 1); break;
      case EFFECT_UP: painter_fill_rect(p, colour, x + fi, y + back, len, 1); break;
      case EFFECT_LEFT: painter_fill_rect(p, colour, x + back, y + fi, 1, len); break;
      default: painter_fill_rect(p, colour, x + fi, y + fi, 1, len); break;
    }
  }
}

void effect_chevron_down(painter& p, uint32_t colour, double x, double y, double d) {
  effect_triangle(p, EFFECT_DOWN, colour, x, y, d);
}

void effect_dash(painter& p, uint32_t colour, double x, double y, double d, double thickness) {
  if (!(thickness >= 1)) thickness = 1;
  painter_fill_rect(p, colour, x + DASH_INSET * d, y + d / 2 - thickness / 2, DASH_LENGTH * d,
                    thickness);
}

}  // namespace tarn
