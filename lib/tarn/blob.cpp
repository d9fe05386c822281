// Blob groups: shape distances, the four smooth merges, colour blending and the tiled drawing.
#include "tarn/blob.h"

#include <algorithm>
#include <cmath>

#include "tarn/gpu.h"

namespace tarn {
namespace {

constexpr double EMPTY_DISTANCE = 1e9;  // the merged distance of a group without shapes
constexpr double SQRT2 = 1.4142135623730951;
// Spare pixels round the group's box beyond the reach, for the anti-aliased edge.
constexpr double BOX_MARGIN = 2.0;

// Distance to a shape's edge, negative inside, with the unit normal pointing outwards from the
// nearest part of that edge.
struct distance_normal {
  double d, nx, ny;
};

// Takes the same distance as effect_blob_distance but keeps the direction too. With len above 0
// the nearest edge point is found from the corner circle's centre; deeper inside, the axis with
// the larger q has the closer side and gives an axis-aligned normal. Half size 10, radius 4 and a
// point 7 right of the centre: qx = 1, qy = -6, so d = 1 - 4 = -3 with normal (1, 0).
distance_normal distance_with_normal(const effect_blob& b, uint64_t i, double px, double py) {
  const double sx = px - b.centre_x[i] < 0 ? -1.0 : 1.0;
  const double sy = py - b.centre_y[i] < 0 ? -1.0 : 1.0;
  const double r = b.radius[i];
  const double qx = std::fabs(px - b.centre_x[i]) - b.half_w[i] + r;
  const double qy = std::fabs(py - b.centre_y[i]) - b.half_h[i] + r;
  const double mx = qx > 0 ? qx : 0, my = qy > 0 ? qy : 0;
  const double len = std::sqrt(mx * mx + my * my);
  if (len > 0) return {len - r, sx * mx / len, sy * my / len};
  if (qx > qy) return {qx - r, sx, 0};
  return {qy - r, 0, sy};
}

// Lowers the plain minimum most where both distances are equal, by k / 4: a = b = 0 with k = 8
// gives -2. At a difference of k the dip has faded to 0, so the result has no jump there. The k <=
// 0 test also guards the division.
double smooth_min_quadratic(double a, double b, double k) {
  const double m = a < b ? a : b, h = std::fabs(a - b);
  if (k <= 0 || h >= k) return m;
  const double t = (k - h) / k;
  return m - t * t * k / 4;
}

double smooth_min_cubic(double a, double b, double k) {
  const double m = a < b ? a : b, h = std::fabs(a - b);
  if (k <= 0 || h >= k) return m;
  const double t = (k - h) / k;
  return m - t * t * t * k / 6;
}

// Sums the squared closeness of the shapes nearer than k. A lone shape gets its own distance back,
// since k * (1 - (1 - d / k)) = d. With no shape in range the answer is k, so far distances are
// capped there. Needs k above 0.
double union_metaball(const effect_blob& b, double px, double py, double k) {
  double s = 0;
  for (uint64_t i = 0; i < b.count; ++i) {
    const double d = effect_blob_distance(b, i, px, py);
    if (d < k) s += (1 - d / k) * (1 - d / k);
  }
  if (!(s > 0)) return k;
  return k * (1 - std::sqrt(s));
}

// Quadratic merge scaled by how much the two normals differ, so flush parallel edges join without
// a bulge while perpendicular ones get the full fillet. Needs at least one shape and k above 0,
// which effect_blob_union checks first.
double union_normal_weighted(const effect_blob& b, double px, double py, double k) {
  distance_normal acc = distance_with_normal(b, 0, px, py);
  for (uint64_t i = 1; i < b.count; ++i) {
    const distance_normal o = distance_with_normal(b, i, px, py);
    const double h = std::fabs(acc.d - o.d);
    double m = acc.d < o.d ? acc.d : o.d;
    if (k - h > 0) {
      const double t = (k - h) / k;
      // Parallel normals give 0, perpendicular ones 1; opposed ones would give 2 and are capped at
      // 1.
      double disagree = 1 - (acc.nx * o.nx + acc.ny * o.ny);
      if (disagree > 1) disagree = 1;
      m -= t * t * k / 4 * disagree;
    }
    // The nearer side's normal is carried on unblended. This must compare the old acc.d, so it
    // comes before the merged distance is stored.
    if (acc.d > o.d) acc.nx = o.nx, acc.ny = o.ny;
    acc.d = m;
  }
  return acc.d;
}

// On a tie the shape added first wins. Callers rule out an empty group, for which the answer 0
// would name no shape.
uint64_t nearest_shape(const effect_blob& b, const double* d) {
  uint64_t m = 0;
  for (uint64_t i = 1; i < b.count; ++i)
    if (d[i] < d[m]) m = i;
  return m;
}

// Ramp one pixel wide centred on the edge: d = 0 gives 0.5, d = -0.5 or less gives 1, d = 0.5 or
// more gives 0. The tile tests rely on these two limits.
inline double coverage_of(double d) {
  const double v = 0.5 - d;
  return v < 0 ? 0 : v > 1 ? 1 : v;
}

void tile_pixels(canvas& c, effect_blob& b, uint32_t colour, uint64_t x0, uint64_t y0, uint64_t x1,
                 uint64_t y1, int64_t sole, bool use_colours) {
  ++b.pixel_tiles;
  for (uint64_t y = y0; y < y1; ++y)
    for (uint64_t x = x0; x < x1; ++x) {
      const double px = static_cast<double>(x) + 0.5, py = static_cast<double>(y) + 0.5;
      const double v = coverage_of(effect_blob_union(b, px, py));
      // Written negated so that a NaN coverage is skipped too. The colour is worked out only after
      // this, as blending measures every shape again.
      if (!(v > 0)) continue;
      uint32_t col = colour;
      if (use_colours) col = sole >= 0 ? b.colour[sole] : effect_blob_colour_at(b, px, py);
      canvas_plot(c, x, y, col, v);
    }
}

}  // namespace

effect_blob& effect_blob_init(effect_blob& b, double k) {
  b.count = 0;
  for (uint64_t i = 0; i < EFFECT_BLOB_SHAPES; ++i) {
    b.centre_x[i] = b.centre_y[i] = b.half_w[i] = b.half_h[i] = b.radius[i] = 0;
    b.colour[i] = EFFECT_BLOB_DEFAULT_COLOUR;
  }
  b.smoothing = k;
  b.mode = BLOB_NORMAL_WEIGHTED;
  b.solid_tiles = b.pixel_tiles = b.skipped_tiles = b.evaluations = 0;
  return b;
}

// Takes the top-left corner and size but stores centre and half sizes. The radius is cut to half
// the shorter side: 40 x 20 with radius 15 keeps 10. A negative or NaN radius becomes 0.
bool effect_blob_add(effect_blob& b, double x, double y, double w, double h, double radius) {
  if (b.count >= EFFECT_BLOB_SHAPES || !(w > 0) || !(h > 0)) return false;
  const uint64_t i = b.count;
  const double hw = w / 2, hh = h / 2;
  double r = radius;
  if (r > hw) r = hw;
  if (r > hh) r = hh;
  if (!(r > 0)) r = 0;
  b.centre_x[i] = x + hw;
  b.centre_y[i] = y + hh;
  b.half_w[i] = hw;
  b.half_h[i] = hh;
  b.radius[i] = r;
  b.colour[i] = EFFECT_BLOB_DEFAULT_COLOUR;
  b.count = i + 1;
  return true;
}

// Indices not yet added are ignored, and adding a shape resets its colour, so colours must be set
// after the add.
void effect_blob_set_colour(effect_blob& b, uint64_t i, uint32_t colour) {
  if (i < b.count) b.colour[i] = painter_opaque_if_clear(colour);
}

void effect_blob_draw(painter& p, effect_blob& b, uint32_t colour) {
  effect_blob_render(p, b, colour, true, false);
}

void effect_blob_draw_colours(painter& p, effect_blob& b) {
  // The 0 is never painted: with use_colours on, the shapes' own colours replace it.
  effect_blob_render(p, b, 0, true, true);
}

double effect_blob_distance(const effect_blob& b, uint64_t i, double px, double py) {
  if (i >= b.count) return EMPTY_DISTANCE;
  const double r = b.radius[i];
  const double qx = std::fabs(px - b.centre_x[i]) - b.half_w[i] + r;
  const double qy = std::fabs(py - b.centre_y[i]) - b.half_h[i] + r;
  const double mx = qx > 0 ? qx : 0, my = qy > 0 ? qy : 0;
  const double m = qx > qy ? qx : qy;
  return std::sqrt(mx * mx + my * my) + (m < 0 ? m : 0) - r;
}

// The largest difference in distance at which two shapes still affect each other. The factors make
// the kinds comparable: for two equally distant shapes with perpendicular normals, the merged edge
// lies where each is smoothing / 2 away. With smoothing 4 the quadratic reach is 8 and its dip 8 /
// 4 = 2; the cubic reach is 12 and its dip 12 / 6 = 2.
double effect_blob_reach(const effect_blob& b) {
  const double k = b.smoothing;
  if (!(k > 0)) return 0;
  switch (b.mode) {
    case BLOB_CUBIC: return 3 * k;
    case BLOB_METABALL: return k / (2 - SQRT2);
    default: return 2 * k;
  }
}

double effect_blob_union(effect_blob& b, double px, double py) {
  ++b.evaluations;
  if (b.count == 0) return EMPTY_DISTANCE;
  const double k = effect_blob_reach(b);
  if (b.mode == BLOB_METABALL && k > 0) return union_metaball(b, px, py, k);
  if (b.mode == BLOB_NORMAL_WEIGHTED && k > 0) return union_normal_weighted(b, px, py, k);
  double d = effect_blob_distance(b, 0, px, py);
  // Shapes are folded in the order they were added; a pairwise smooth minimum depends on that
  // order where three or more meet. A reach of 0 leaves the plain minimum.
  for (uint64_t i = 1; i < b.count; ++i) {
    const double di = effect_blob_distance(b, i, px, py);
    if (k <= 0 || b.mode == BLOB_METABALL)
      d = d < di ? d : di;
    else if (b.mode == BLOB_CUBIC)
      d = smooth_min_cubic(d, di, k);
    else
      d = smooth_min_quadratic(d, di, k);
  }
  return d;
}

uint32_t effect_blob_colour_at(const effect_blob& b, double px, double py) {
  if (b.count == 0) return 0;
  double d[EFFECT_BLOB_SHAPES];
  for (uint64_t i = 0; i < b.count; ++i) d[i] = effect_blob_distance(b, i, px, py);
  const uint64_t m = nearest_shape(b, d);
  const double k = effect_blob_reach(b);
  double w[EFFECT_BLOB_SHAPES];
  double total = 0;
  for (uint64_t i = 0; i < b.count; ++i) {
    w[i] = 0;
    if (i == m) {
      // The weight falls from 1 to 0 as the lag behind the nearest shape grows to k. With k = 8
      // and distances 1 and 5, f = 0.5 and the weight is 0.25, so the colours mix 0.8 to 0.2. The
      // nearest shape's weight of 1 keeps total above 0.
      w[i] = 1;
    } else if (k > 0) {
      const double f = 1 - (d[i] - d[m]) / k;
      if (f > 0) w[i] = f * f;
    }
    total += w[i];
  }
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    double sum = 0;
    for (uint64_t i = 0; i < b.count; ++i)
      sum += w[i] * static_cast<double>((b.colour[i] >> shift) & 0xFF);
    out |= static_cast<uint32_t>(f64_to_i64_sat(sum / total + 0.5, 0, 255)) << shift;
  }
  return out;
}

int64_t effect_blob_sole_shape(const effect_blob& b, double px, double py, double margin) {
  if (b.count == 0) return -1;
  double d[EFFECT_BLOB_SHAPES];
  for (uint64_t i = 0; i < b.count; ++i) d[i] = effect_blob_distance(b, i, px, py);
  const uint64_t m = nearest_shape(b, d);
  const double k = effect_blob_reach(b);
  // Moving by margin changes each distance by at most margin, so the gap between two shapes can
  // shrink by twice that. It must still be at least k, or the other shape could tint a point in
  // range.
  for (uint64_t i = 0; i < b.count; ++i)
    if (i != m && k > d[i] - d[m] - 2 * margin) return -1;
  return static_cast<int64_t>(m);
}

void effect_blob_tile(canvas& c, effect_blob& b, uint32_t colour, uint64_t x0, uint64_t y0,
                      uint64_t x1, uint64_t y1, double factor, bool subdivide, bool use_colours) {
  if (x0 >= x1 || y0 >= y1) return;
  if (!subdivide) {
    tile_pixels(c, b, colour, x0, y0, x1, y1, -1, use_colours);
    return;
  }
  const double cx = (static_cast<double>(x0) + static_cast<double>(x1)) * 0.5;
  const double cy = (static_cast<double>(y0) + static_cast<double>(y1)) * 0.5;
  const double hd = effect_blob_union(b, cx, cy);
  // Pixel centres lie half a pixel inside the tile's borders, hence the - 1. A 16 x 16 tile has ex
  // = ey = 7.5 and a reach of about 10.61, so with factor 1 it is skipped from a centre distance
  // of about 11.11.
  const double ex = (static_cast<double>(x1 - x0) - 1) / 2, ey = (static_cast<double>(y1 - y0) - 1) / 2;
  const double reach = std::sqrt(ex * ex + ey * ey);
  const int64_t sole = use_colours ? effect_blob_sole_shape(b, cx, cy, reach) : -1;
  const double rr = factor * reach;
  if (hd - rr >= 0.5) {
    ++b.skipped_tiles;
    return;
  }
  const double fx0 = static_cast<double>(x0), fy0 = static_cast<double>(y0);
  const double fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
  if (hd + rr <= -0.5) {
    ++b.solid_tiles;
    if (!use_colours) {
      canvas_fill_rect(c, colour, fx0, fy0, fx1, fy1);
      return;
    }
    // A tile where colours may blend cannot be filled whole and goes on to be split or evaluated
    // per pixel.
    if (sole >= 0) {
      canvas_fill_rect(c, b.colour[sole], fx0, fy0, fx1, fy1);
      return;
    }
  }
  if (x1 - x0 > EFFECT_BLOB_MIN_TILE || y1 - y0 > EFFECT_BLOB_MIN_TILE) {
    // The first half is rounded up, so a side of 5 splits into 3 and 2. A side of 1 leaves nothing
    // for the second half, which the tests below leave out.
    const uint64_t mx = x0 + ((x1 - x0 + 1) >> 1), my = y0 + ((y1 - y0 + 1) >> 1);
    effect_blob_tile(c, b, colour, x0, y0, mx, my, factor, true, use_colours);
    if (mx < x1) effect_blob_tile(c, b, colour, mx, y0, x1, my, factor, true, use_colours);
    if (my < y1) effect_blob_tile(c, b, colour, x0, my, mx, y1, factor, true, use_colours);
    if (mx < x1 && my < y1) effect_blob_tile(c, b, colour, mx, my, x1, y1, factor, true, use_colours);
    return;
  }
  tile_pixels(c, b, colour, x0, y0, x1, y1, sole, use_colours);
}

void effect_blob_render(painter& p, effect_blob& b, uint32_t colour, bool subdivide,
                        bool use_colours) {
  // Reset before any early return, so a drawing that does nothing, or goes to the GPU, leaves
  // zeros and not the previous counts.
  b.solid_tiles = b.pixel_tiles = b.skipped_tiles = b.evaluations = 0;
  if (b.count == 0 || !painter_ok(p) || !p.target) return;
  colour = painter_opaque_if_clear(colour);
  canvas& c = *p.target;
  if (gpu_context_of(c)) {
    // The GPU painter draws the shapes one after another, unmerged.
    for (uint64_t i = 0; i < b.count; ++i)
      painter_fill_rrect(p, use_colours ? b.colour[i] : colour, b.centre_x[i] - b.half_w[i],
                         b.centre_y[i] - b.half_h[i], 2 * b.half_w[i], 2 * b.half_h[i], b.radius[i]);
    return;
  }
  double bx0 = b.centre_x[0] - b.half_w[0], by0 = b.centre_y[0] - b.half_h[0];
  double bx1 = b.centre_x[0] + b.half_w[0], by1 = b.centre_y[0] + b.half_h[0];
  for (uint64_t i = 1; i < b.count; ++i) {
    bx0 = std::fmin(bx0, b.centre_x[i] - b.half_w[i]);
    by0 = std::fmin(by0, b.centre_y[i] - b.half_h[i]);
    bx1 = std::fmax(bx1, b.centre_x[i] + b.half_w[i]);
    by1 = std::fmax(by1, b.centre_y[i] + b.half_h[i]);
  }
  // Merging can push the edge outside the shapes' boxes, so the area walked must grow with the
  // reach or fillets would be cut off.
  const double grow = effect_blob_reach(b) + BOX_MARGIN;
  const double W = static_cast<double>(c.width), H = static_cast<double>(c.height);
  bx0 = painter_clamp(bx0 - grow, 0, W);
  by0 = painter_clamp(by0 - grow, 0, H);
  bx1 = painter_clamp(bx1 + grow, 0, W);
  by1 = painter_clamp(by1 + grow, 0, H);
  const uint64_t x0 = static_cast<uint64_t>(f64_to_i64_sat(bx0, 0, INT64_MAX));
  const uint64_t y0 = static_cast<uint64_t>(f64_to_i64_sat(by0, 0, INT64_MAX));
  const uint64_t x1 = static_cast<uint64_t>(f64_to_i64_sat(std::ceil(bx1), 0, INT64_MAX));
  const uint64_t y1 = static_cast<uint64_t>(f64_to_i64_sat(std::ceil(by1), 0, INT64_MAX));
  if (x0 >= x1 || y0 >= y1) return;
  // Bounds how fast the merged distance can change per pixel. A root of summed squares over n
  // shapes can change up to sqrt(n) times as fast as one distance, so four metaball shapes double
  // the radius used in the tile tests.
  const double factor = b.mode == BLOB_METABALL ? std::sqrt(static_cast<double>(b.count)) : 1.0;
  // Tiles start at the box's corner, not at multiples of 16, and the last ones are trimmed: 3 to
  // 40 gives 3-19, 19-35 and 35-40.
  for (uint64_t ty = y0; ty < y1; ty += EFFECT_BLOB_TILE)
    for (uint64_t tx = x0; tx < x1; tx += EFFECT_BLOB_TILE)
      effect_blob_tile(c, b, colour, tx, ty, std::min(tx + EFFECT_BLOB_TILE, x1),
                       std::min(ty + EFFECT_BLOB_TILE, y1), factor, subdivide, use_colours);
}

}  // namespace tarn
