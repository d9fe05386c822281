// For the shape tests: the contour of a rounded rectangle as the painter builds it, with each
// quarter-circle Bezier corner flattened into exactly the chords the coverage rasterizer uses
// (the reference for coverage to 1e-9 with exact_area.h), or sampled finely from the true circle.
#pragma once

#include <cmath>

#include "tarn/painter.h"
#include "tarn/text/coverage_raster.h"
#include "tarn/text/tests/exact_area.h"

namespace tarn::testing {

// A corner from a to d with control points b, c about centre.
inline void add_corner(contour& out, pt a, pt b, pt c, pt d, pt centre, bool true_circle) {
  if (true_circle) {
    const double a0 = std::atan2(a.y - centre.y, a.x - centre.x);
    const double a1 = std::atan2(d.y - centre.y, d.x - centre.x);
    const double rad = std::hypot(a.x - centre.x, a.y - centre.y);
    double sweep = a1 - a0;
    while (sweep > M_PI) sweep -= 2 * M_PI;
    while (sweep < -M_PI) sweep += 2 * M_PI;
    for (int i = 1; i <= 2000; ++i) {
      const double t = a0 + sweep * i / 2000.0;
      out.push_back({centre.x + rad * std::cos(t), centre.y + rad * std::sin(t)});
    }
    return;
  }
  const double l = std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + std::fabs(c.x - b.x) +
                   std::fabs(c.y - b.y) + std::fabs(d.x - c.x) + std::fabs(d.y - c.y);
  const uint64_t n = cov_segments(l);
  for (uint64_t i = 1; i <= n; ++i) {
    const double t = double(i) / double(n), u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    out.push_back({b0 * a.x + b1 * b.x + b2 * c.x + b3 * d.x, b0 * a.y + b1 * b.y + b2 * c.y + b3 * d.y});
  }
}

inline contour rrect_contour(double x, double y, double w, double h, double radius, bool true_circle) {
  double r = std::fmin(radius, std::fmin(w, h) / 2);
  if (r < 0) r = 0;
  const double x1 = x + w, y1 = y + h, k = r * PAINTER_KAPPA;
  if (r == 0) return {{x, y}, {x1, y}, {x1, y1}, {x, y1}};
  contour c{{x + r, y}, {x1 - r, y}};
  add_corner(c, {x1 - r, y}, {x1 - r + k, y}, {x1, y + r - k}, {x1, y + r}, {x1 - r, y + r}, true_circle);
  c.push_back({x1, y1 - r});
  add_corner(c, {x1, y1 - r}, {x1, y1 - r + k}, {x1 - r + k, y1}, {x1 - r, y1}, {x1 - r, y1 - r}, true_circle);
  c.push_back({x + r, y1});
  add_corner(c, {x + r, y1}, {x + r - k, y1}, {x, y1 - r + k}, {x, y1 - r}, {x + r, y1 - r}, true_circle);
  c.push_back({x, y + r});
  add_corner(c, {x, y + r}, {x, y + r - k}, {x + r - k, y}, {x + r, y}, {x + r, y + r}, true_circle);
  c.pop_back();  // the last corner ends where the contour began
  return c;
}

inline contour reversed(contour c) { return contour(c.rbegin(), c.rend()); }

}  // namespace tarn::testing
