// Exact-area reference for coverage tests: each contour is clipped to a pixel square
// (Sutherland-Hodgman) and its signed shoelace area summed, which integrates the winding number
// over the pixel; coverage is min(|area|, 1).
#pragma once

#include <cmath>
#include <vector>

namespace tarn::testing {

struct pt {
  double x, y;
};
using contour = std::vector<pt>;
using shape = std::vector<contour>;

inline contour clip_half(const contour& in, int axis, double bound, bool keep_below) {
  contour out;
  auto value = [&](const pt& p) { return axis == 0 ? p.x : p.y; };
  auto inside = [&](const pt& p) { return keep_below ? value(p) <= bound : value(p) >= bound; };
  for (size_t i = 0; i < in.size(); ++i) {
    const pt& a = in[i];
    const pt& b = in[(i + 1) % in.size()];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) {
      const double t = (bound - value(a)) / (value(b) - value(a));
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

inline double shoelace(const contour& c) {
  double a = 0.0;
  for (size_t i = 0; i < c.size(); ++i) {
    const pt& p = c[i];
    const pt& q = c[(i + 1) % c.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5;
}

// The signed area of the shape inside the pixel square at (x, y).
inline double pixel_area(const shape& s, double x, double y) {
  double total = 0.0;
  for (const contour& c : s) {
    contour k = clip_half(c, 0, x, false);
    k = clip_half(k, 0, x + 1, true);
    k = clip_half(k, 1, y, false);
    k = clip_half(k, 1, y + 1, true);
    if (k.size() >= 3) total += shoelace(k);
  }
  return total;
}

inline double reference_coverage(const shape& s, double x, double y) {
  return std::fmin(std::fabs(pixel_area(s, x, y)), 1.0);
}

}  // namespace tarn::testing
