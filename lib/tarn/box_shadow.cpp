// Box shadow: the pixel walk with its two skips under the box, the octagonal distance, the
// integer over and the clip box.
#include "tarn/box_shadow.h"

#include <algorithm>
#include <cmath>

#include "tarn/gpu.h"

namespace tarn {
namespace {

// The octagon's weight of the smaller axis: max + (sqrt(2) - 1) min approximates the length.
constexpr double OCTAGON_MINOR = 0.414;

inline int64_t to_i64(double v) { return f64_to_i64_sat(v, INT64_MIN, INT64_MAX); }

inline int64_t clamp_i64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

struct shadow_shape {
  uint32_t colour;
  double x, y, w, h, r, blur;
  double cx, cy, cy_lift, hw, hh;
};

// One row of the area: the columns under the box are skipped whole in deep rows, then pixel by
// pixel wherever the box covers the pixel by more than a pixel.
void shadow_row(canvas& c, const shadow_shape& s, const effect_box& box, int64_t row) {
  const double py = static_cast<double>(row) + 0.5;
  int64_t skip0 = box.x1, skip1 = box.x1;
  if (s.y + 1 < py && py < s.y + s.h - 1) {
    skip0 = to_i64(std::ceil(s.x + s.r + 1));
    skip1 = to_i64(std::floor(s.x + s.w - s.r - 1));
  }
  uint32_t* line = c.pixels + static_cast<uint64_t>(row) * c.width;
  for (int64_t col = box.x0; col < box.x1; ++col) {
    if (col >= skip0 && col < skip1) {
      col = skip1 - 1;
      continue;
    }
    const double px = static_cast<double>(col) + 0.5;
    if (effect_box_distance(px, py, s.cx, s.cy, s.hw, s.hh, s.r) < -1) continue;
    const double d = effect_box_distance(px, py, s.cx, s.cy_lift, s.hw, s.hh, s.r);
    double t = (d + s.blur / 2) / (1.5 * s.blur);
    if (t >= 1) continue;
    if (t < 0) t = 0;
    effect_over(line + col, s.colour, 1 - t * t * (3 - 2 * t));
  }
}

}  // namespace

void effect_box_shadow(painter& p, uint32_t colour, double x, double y, double w, double h,
                       double radius, double lift, double blur) {
  if (!painter_ok(p) || !p.target) return;
  canvas& c = *p.target;
  if (gpu_context* g = gpu_context_of(c)) {
    gpu_box_shadow(g, colour, x, y, w, h, radius, lift, blur);
    return;
  }
  if (!c.ok || !(w > 0.0) || !(h > 0.0) || !(blur > 0.0) || (colour >> 24) == 0) return;
  double r = radius;
  const double half = (w < h ? w : h) / 2;
  if (r > half) r = half;
  if (!(r > 0.0)) r = 0.0;
  const double ax0 = std::floor(x - blur), ax1 = std::ceil(x + w + blur);
  const double ay0 = std::floor(y + h / 2), ay1 = std::ceil(y + lift + h + blur);
  effect_box box{};
  if (!effect_clip_box(c, box, ax0, ay0, ax1 - ax0, ay1 - ay0)) return;
  const shadow_shape s{colour, x, y, w, h, r, blur,
                       x + w / 2, y + h / 2, y + h / 2 + lift, w / 2 - r, h / 2 - r};
  for (int64_t row = box.y0; row < box.y1; ++row) shadow_row(c, s, box, row);
}

void effect_over(uint32_t* pixel, uint32_t colour, double factor) {
  const int64_t a = f64_to_i64_sat(static_cast<double>(colour >> 24) * factor + 0.5, 0, 255);
  if (a <= 0) return;
  if (a > 254) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    *pixel = r | (g << 8) | (b << 16) | 0xFF000000u;
    return;
  }
  // The canvas's exact over is this rule: (s x a + p x (255 - a)) / 255 rounded, per byte.
  canvas_blend_exact(pixel, (static_cast<uint32_t>(a) << 24) | (colour & 0xFFFFFFu));
}

double effect_box_distance(double px, double py, double cx, double cy, double hw, double hh,
                           double radius) {
  const double qx = std::fabs(px - cx) - hw, qy = std::fabs(py - cy) - hh;
  const double ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
  const double m = qx > qy ? qx : qy;
  const double inside = m < 0 ? m : 0;
  const double big = ox > oy ? ox : oy, small = ox > oy ? oy : ox;
  return big + OCTAGON_MINOR * small + inside - radius;
}

bool effect_clip_box(const canvas& c, effect_box& out, double x, double y, double w, double h) {
  const int64_t W = static_cast<int64_t>(c.width), H = static_cast<int64_t>(c.height);
  // std::round rounds halves away from zero.
  int64_t x0 = to_i64(std::round(x)), y0 = to_i64(std::round(y));
  int64_t x1 = to_i64(std::round(x + w)), y1 = to_i64(std::round(y + h));
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > W) x1 = W;
  if (y1 > H) y1 = H;
  x0 = std::max(x0, clamp_i64(to_i64(std::ceil(canvas_clip_x0(c))), 0, W));
  y0 = std::max(y0, clamp_i64(to_i64(std::ceil(canvas_clip_y0(c))), 0, H));
  x1 = std::min(x1, clamp_i64(to_i64(std::floor(canvas_clip_x1(c))), 0, W));
  y1 = std::min(y1, clamp_i64(to_i64(std::floor(canvas_clip_y1(c))), 0, H));
  out = effect_box{x0, y0, x1, y1};
  return x0 < x1 && y0 < y1;
}

}  // namespace tarn
