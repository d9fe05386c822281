// Glass layers and compositing: the shape layers of a panel, the shrinking, saturation and
// sampling of its backdrop, the composite of the finished panel and its blit onto the canvas.
#include "tarn/scene/glass_layers.h"

#include <algorithm>
#include <cstring>

#include "base/math.h"
#include "tarn/canvas.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

namespace {

// Turns a panel's geometry and material into pixels, stage by stage, through the buffers of one
// glass_state. glass_build_layers has to come first: it fills mask, light, refraction and spans,
// which glass_composite reads together with the shrunken backdrop, and glass_blit then needs the
// result and those same spans. glass_downsample, glass_halve and glass_saturate work on plain
// pixel arrays, so their caller picks the buffers and the order. Widths and heights are passed to
// each stage anew and must match those the buffers were filled with, because no stage compares
// them with the state.
constexpr uint32_t REFRACT_ZERO = 32768;  // the offset that makes a bend of 0 read as 32768
constexpr double INV_SQRT2 = 0.70710678;

using base::math_max_nan_b;
using base::math_min_nan_b;

inline double abs_d(double v) { return v < 0.0 ? -v : v; }
inline int64_t abs_i(int64_t v) { return v < 0 ? -v : v; }
inline int64_t clamp_i(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Premultiplied light colour in doubles while the layers are built.
struct light_colour {
  double r, g, b, a;
  // Lays white of coverage v over the colour. Alpha goes through the same formula as the channels,
  // so a premultiplied colour stays premultiplied for v in 0..1.
  void add_white(double v) {
    r = v + r * (1.0 - v);
    g = v + g * (1.0 - v);
    b = v + b * (1.0 - v);
    a = v + a * (1.0 - v);
  }
};

// Where a pixel centre sits against the rounded edge: outward normal and depth inside the edge.
struct edge_point {
  double nx, ny, depth;
};

// Measures from the centre of the corner arc, with the four quarters folded onto one by abs_d.
// Only when dx and dy are both positive does the arc decide, and q is then above 0, so the
// divisions hold. Elsewhere the nearer straight side gives the normal. Depth is negative outside
// the shape. For a 100 x 60 panel with r = 10, the centre (0.5, 30.5) gives dx = 49.5 - 40 = 9.5,
// so depth is 0.5.
edge_point edge_at(double fx, double fy, double cx, double cy, double r) {
  const double dx = abs_d(fx - cx) - (cx - r), dy = abs_d(fy - cy) - (cy - r);
  const double sx = fx < cx ? -1.0 : 1.0, sy = fy < cy ? -1.0 : 1.0;
  if (dx > 0.0 && dy > 0.0) {
    const double q = glass_sqrt(dx * dx + dy * dy);
    return {sx * dx / q, sy * dy / q, r - q};
  }
  if (dx > dy) return {sx, 0.0, r - dx};
  return {0.0, sy, r - dy};
}

uint32_t light_pixel(const glass_params& p, const edge_point& e, double fx, double fy, double w,
                     double h, double inner_width, double band, uint64_t px, uint64_t py) {
  const double ta = static_cast<double>(p.tint_alpha) / 255.0;
  light_colour L{static_cast<double>(p.tint_red) / 255.0 * ta,
                 static_cast<double>(p.tint_green) / 255.0 * ta,
                 static_cast<double>(p.tint_blue) / 255.0 * ta, ta};
  const double d = e.depth;
  if (p.top_highlight > 0) {
    // The highlight fades along the diagonal: s is near 1 in the top-left corner, 0.15 in the
    // middle of the panel and 0 once fx / w + fy / h passes about 1.18. Squaring it below makes
    // the fall-off steeper.
    const double s = std::clamp(1.0 - (fx / w + fy / h) * 0.5 * 1.7, 0.0, 1.0);
    L.add_white(static_cast<double>(p.top_highlight) / 255.0 * s * s);
  }
  // Light falls from the top-left; the bottom-right edge catches half of it.
  double f = 0.0;
  // f is read only by the inner light (d below inner_width, which band is never less than) and by
  // the rim (d below 3), so deeper pixels can skip it. Narrowing this test below either reach
  // would darken that light.
  if (d < band + 2.0) {
    // A normal pointing straight to the top-left gives f = 1, a plain left or top side about 0.71,
    // and the top-right corner's diagonal 0. The bottom-right diagonal gives -1, which the next
    // line turns into 0.5.
    f = -(e.nx + e.ny) * INV_SQRT2;
    if (!(f > 0.0)) f = -f * 0.5;
  }
  if (p.inner_light > 0 && d < inner_width) {
    const double k = std::clamp(1.0 - d / inner_width, 0.0, 1.0);
    L.add_white(static_cast<double>(p.inner_light) / 255.0 * k * k * f);
  }
  if (p.rim > 0 && d < 3.0) {
    // The rim is a thin line that peaks 0.9 pixels inside the edge and reaches 0 at 1.3 pixels to
    // either side, so at depths of -0.4 and 2.2. The cut at 3 above therefore loses nothing.
    const double k = std::clamp(1.0 - abs_d(d - 0.9) / 1.3, 0.0, 1.0);
    L.add_white(static_cast<double>(p.rim) / 255.0 * k * (0.25 + 0.75 * f));
  }
  int64_t c[4] = {f64_to_i64_sat(L.r * 255.0 + 0.5, 0, 255), f64_to_i64_sat(L.g * 255.0 + 0.5, 0, 255),
                  f64_to_i64_sat(L.b * 255.0 + 0.5, 0, 255), f64_to_i64_sat(L.a * 255.0 + 0.5, 0, 255)};
  if (p.noise > 0) {
    // Maps 0..1023 evenly onto -noise..noise. With noise = 5, a grain of 0 gives 0 - 5 = -5 and
    // 1023 gives 1023 * 11 / 1024 - 5 = 5.
    const int64_t g = static_cast<int64_t>(glass_noise(px, py)) * (2 * p.noise + 1) / 1024 - p.noise;
    for (int i = 0; i < 3; ++i) {
      c[i] = clamp_i(c[i] + g, 0, 255);
      if (c[i] > c[3]) c[3] = c[i];  // grain brightens the light, so it must stay premultiplied
    }
  }
  if (c[3] > 255) c[3] = 255;
  // No colour may exceed alpha: glass_over adds the pixel to a backdrop scaled by 255 - alpha, and
  // a larger colour could push a channel past 255.
  for (int i = 0; i < 3; ++i) c[i] = math_min_nan_b(c[i], c[3]);
  return static_cast<uint32_t>(c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24));
}

// The bend points outward along the normal and grows with the square of the closeness to the edge.
// With distance 14 and strength 10, depth 7 gives k = 0.5 and z = 10 * 16 * 0.25 = 40 sixteenths,
// or 2.5 pixels. Clamping to 32767 either way keeps each stored half in 1..65535, so a real bend
// is never mistaken for the word 0.
uint32_t refraction_word(const glass_params& p, const edge_point& e) {
  const double D = static_cast<double>(p.refraction_distance);
  if (!(D > 0.0) || !(e.depth < D)) return 0;
  const double k = std::clamp(1.0 - e.depth / D, 0.0, 1.0);
  const double z = static_cast<double>(p.refraction_strength) * 16.0 * k * k;
  const int64_t bx = f64_to_i64_sat(e.nx * z, -32767, 32767);
  const int64_t by = f64_to_i64_sat(e.ny * z, -32767, 32767);
  if (bx == 0 && by == 0) return 0;
  return static_cast<uint32_t>(bx + REFRACT_ZERO) | (static_cast<uint32_t>(by + REFRACT_ZERO) << 16);
}

// The plain interior of a row: from the first pixel with full coverage and no bend up to the
// first one after it that is not so.
void row_span(const uint8_t* mask, const uint32_t* refract, int64_t w, uint32_t* span) {
  int64_t start = 0;
  while (start < w && !(mask[start] == 255 && refract[start] == 0)) ++start;
  int64_t end = start;
  while (end < w && mask[end] == 255 && refract[end] == 0) ++end;
  // A row with no plain pixel is stored as 0, 0, which every reader takes as an empty span.
  if (start >= w) start = end = 0;
  span[0] = static_cast<uint32_t>(start);
  span[1] = static_cast<uint32_t>(end);
}

// Divides all four channel sums by the 4^s pixels of a block at once, adding half the divisor to
// each lane to round to nearest. The mask drops the bits that the shift moves down from the
// neighbouring channel. A shift of 0 returns early because half would need a shift by -1. At s = 4
// a lane holds at most 256 * 255 + 128 = 65408, which still fits in 16 bits.
inline uint64_t block_mean(uint64_t sum, int64_t s) {
  if (s == 0) return sum;
  const uint64_t half = uint64_t{1} << (2 * s - 1);
  return ((sum + half * 0x0001000100010001ull) >> (2 * s)) & GLASS_LANE_LOW;
}

// A downsampling block that reaches past the canvas: its coordinates clamped to the canvas.
// Blocks of more than 256 pixels (shifts above 4) are summed channel by channel, since their lane
// sums would carry into the next channel.
uint32_t block_clamped(const canvas& c, int64_t bx, int64_t by, int64_t t, int64_t s) {
  const int64_t W = static_cast<int64_t>(c.width), H = static_cast<int64_t>(c.height);
  if (s <= 4) {
    uint64_t sum = 0;
    for (int64_t j = 0; j < t; ++j) {
      const uint32_t* row = c.pixels + clamp_i(by + j, 0, H - 1) * W;
      for (int64_t i = 0; i < t; ++i) sum += lanes_spread(row[clamp_i(bx + i, 0, W - 1)]);
    }
    return lanes_pack(block_mean(sum, s));
  }
  uint64_t ch[4] = {0, 0, 0, 0};
  for (int64_t j = 0; j < t; ++j) {
    const uint32_t* row = c.pixels + clamp_i(by + j, 0, H - 1) * W;
    for (int64_t i = 0; i < t; ++i) {
      const uint32_t px = row[clamp_i(bx + i, 0, W - 1)];
      for (int k = 0; k < 4; ++k) ch[k] += (px >> (8 * k)) & 0xFF;
    }
  }
  uint32_t out = 0;
  const uint64_t half = uint64_t{1} << (2 * s - 1);
  for (int k = 0; k < 4; ++k) out |= static_cast<uint32_t>(((ch[k] + half) >> (2 * s)) & 0xFF) << (8 * k);
  return out;
}

// Does no clamping, so the whole t x t block must lie on the canvas, and s must not exceed 4 or
// the lane sums would carry.
uint32_t block_direct(const canvas& c, int64_t bx, int64_t by, int64_t t, int64_t s) {
  const uint32_t* src = c.pixels + by * static_cast<int64_t>(c.width) + bx;
  uint64_t sum = 0;
  for (int64_t j = 0; j < t; ++j, src += c.width)
    for (int64_t i = 0; i < t; ++i) sum += lanes_spread(src[i]);
  return lanes_pack(block_mean(sum, s));
}

// Source-over for premultiplied pixels. Both early returns give what the blend stands for at its
// ends: nothing to add, or nothing left of the destination.
inline uint32_t over_canvas(uint32_t px, uint32_t dst) {
  const uint32_t a = px >> 24;
  if (a == 0) return dst;
  if (a == 255) return px;
  return lanes_pack(lanes_spread(px) + lanes_scale255(lanes_spread(dst), 255 - a));
}

// Panel pixels [from, to) of one row inside the clip with full coverage: the span is copied,
// the rest composited.
// row is the canvas row; panel column i lands on its pixel x + i.
void blit_full(uint32_t* row, int64_t x, const uint32_t* src, int64_t from, int64_t to, int64_t s0,
               int64_t s1) {
  int64_t c0 = math_max_nan_b(from, s0), c1 = math_min_nan_b(to, s1);
  // Without an overlap both bounds move to the end, so the first loop composites every pixel and
  // neither the copy nor the last loop runs. Left as they were, c1 could lie before from and the
  // last loop would start outside the range.
  if (c0 >= c1) c0 = c1 = to;
  for (int64_t i = from; i < c0; ++i) row[x + i] = over_canvas(src[i], row[x + i]);
  if (c1 > c0) std::memcpy(row + (x + c0), src + c0, static_cast<size_t>(c1 - c0) * 4);
  for (int64_t i = c1; i < to; ++i) row[x + i] = over_canvas(src[i], row[x + i]);
}

// Panel pixels [from, to) of one row whose clip coverage may be partial: each pixel is weighted
// by its coverage as a plotted pixel would be.
void blit_covered(canvas& c, uint32_t* row, const uint32_t* src, int64_t x, int64_t cy, int64_t from,
                  int64_t to, int64_t s0, int64_t s1) {
  for (int64_t i = from; i < to; ++i) {
    const uint64_t cover = canvas_to_byte(
        canvas_clip_cover(c, static_cast<uint64_t>(x + i), static_cast<uint64_t>(cy)));
    if (cover == 0) continue;
    uint32_t& px = row[x + i];
    if (cover == 255) {
      // Inside the span a fully covered pixel replaces the destination, as the copy in blit_full
      // does, so both routes give the same pixels where they meet.
      px = i >= s0 && i < s1 ? src[i] : over_canvas(src[i], px);
      continue;
    }
    // Coverage scales alpha along with the colours, which keeps the pixel premultiplied for the
    // blend.
    px = over_canvas(lanes_pack(lanes_scale255(lanes_spread(src[i]), cover)), px);
  }
}

}  // namespace

bool glass_build_layers(glass_state* state, int64_t w, int64_t h, int64_t radius,
                        const glass_params& params, uint64_t key) {
  const uint64_t n = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  if (!glass_buffer_reserve(&state->mask, n) || !glass_buffer_reserve(&state->light, n * 4) ||
      !glass_buffer_reserve(&state->refraction, n * 4) ||
      !glass_buffer_reserve(&state->spans, static_cast<uint64_t>(h) * 8)) {
    // The reserves run one after another, so a failure can leave some layers sized for the new
    // panel and others not. Clearing the flag makes glass_render build them again before it uses
    // any.
    state->layers_valid = 0;
    return false;
  }
  uint8_t* mask = glass_buffer_as<uint8_t>(state->mask);
  uint32_t* light = glass_buffer_as<uint32_t>(state->light);
  uint32_t* refract = glass_buffer_as<uint32_t>(state->refraction);
  uint32_t* spans = glass_buffer_as<uint32_t>(state->spans);

  const double W = static_cast<double>(w), H = static_cast<double>(h);
  double r = static_cast<double>(radius);
  const double half_side = (W < H ? W : H) / 2.0;
  // A corner arc cannot be larger than half the shorter side: a radius of 40 on a panel 50 high
  // becomes 25, which gives round ends.
  if (r > half_side) r = half_side;
  if (r < 0.0) r = 0.0;
  const double cx = W / 2.0, cy = H / 2.0;
  const double inner_width = params.level >= 2 ? 10.0 : 7.0;
  const double D = static_cast<double>(params.refraction_distance);
  const double band = D > inner_width ? D : inner_width;

  for (int64_t py = 0; py < h; ++py) {
    const double fy = static_cast<double>(py) + 0.5;
    const int64_t row = py * w;
    for (int64_t px = 0; px < w; ++px) {
      const double fx = static_cast<double>(px) + 0.5;
      const edge_point e = edge_at(fx, fy, cx, cy, r);
      // Coverage ramps over one pixel across the edge: depth -0.5 gives 0, depth 0 gives 128 and
      // depth 0.5 gives 255. The outermost pixel centres of a straight side lie at depth 0.5, so
      // such sides stay sharp.
      const double k = std::clamp(0.5 + e.depth, 0.0, 1.0);
      mask[row + px] = static_cast<uint8_t>(f64_to_i64_sat(k * 255.0 + 0.5, 0, 255));
      light[row + px] = light_pixel(params, e, fx, fy, W, H, inner_width, band,
                                    static_cast<uint64_t>(px), static_cast<uint64_t>(py));
      refract[row + px] = refraction_word(params, e);
    }
    row_span(mask + row, refract + row, w, spans + 2 * py);
  }
  state->layer_width = w;
  state->layer_height = h;
  // Keeps the radius as requested, not the limited r, because glass_render compares it with the
  // next request. Storing r would rebuild the layers on every call with an oversized radius.
  state->layer_radius = radius;
  state->layer_key = key;
  state->layers_valid = 1;
  return true;
}

// Depends on nothing but the pixel's position in the panel, so the grain stays still when the
// layers are rebuilt. The products wrap modulo 2^64, which is well defined for unsigned values.
uint64_t glass_noise(uint64_t x, uint64_t y) {
  uint64_t h = (x * 73856093u) ^ (y * 19349663u);
  h ^= h >> 13;
  h *= 1274126177u;
  return (h ^ (h >> 16)) & 1023;
}

void glass_downsample(const canvas& c, int64_t x, int64_t y, int64_t ow, int64_t oh, int64_t s,
                      uint32_t* out) {
  const int64_t t = int64_t{1} << s;
  const int64_t W = static_cast<int64_t>(c.width), H = static_cast<int64_t>(c.height);
  // Clamping changes nothing for a block wholly inside the canvas, so each block that is reads
  // directly, whether or not the whole rectangle lies inside.
  for (int64_t j = 0; j < oh; ++j) {
    const int64_t by = y + j * t;
    const bool rows_inside = by >= 0 && by + t <= H;
    for (int64_t i = 0; i < ow; ++i) {
      const int64_t bx = x + i * t;
      // Shifts above 4 go to block_clamped even when the block lies inside, because only that
      // function sums the channels separately.
      const bool inside = rows_inside && bx >= 0 && bx + t <= W && s <= 4;
      out[j * ow + i] = inside ? block_direct(c, bx, by, t, s) : block_clamped(c, bx, by, t, s);
    }
  }
}

void glass_halve(const uint32_t* in, int64_t iw, int64_t ih, uint32_t* out, int64_t ow, int64_t oh) {
  for (int64_t i = 0; i < oh; ++i) {
    const uint32_t* r0 = in + math_min_nan_b(2 * i, ih - 1) * iw;
    const uint32_t* r1 = in + math_min_nan_b(2 * i + 1, ih - 1) * iw;
    for (int64_t j = 0; j < ow; ++j) {
      const int64_t c0 = math_min_nan_b(2 * j, iw - 1), c1 = math_min_nan_b(2 * j + 1, iw - 1);
      // The added constant puts 2 into each lane, so the division by 4 rounds to nearest. Four
      // bytes plus 2 come to 1022 at most, far from carrying into the next lane.
      const uint64_t sum = lanes_spread(r0[c0]) + lanes_spread(r0[c1]) + lanes_spread(r1[c0]) +
                           lanes_spread(r1[c1]) + 0x0002000200020002ull;
      out[i * ow + j] = lanes_pack((sum >> 2) & GLASS_LANE_LOW);
    }
  }
}

void glass_saturate(uint32_t* pixels, uint64_t count, int64_t s) {
  if (s == 256) return;
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t px = pixels[i];
    const int64_t r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF, a = px >> 24;
    // The weights add up to 256, so a grey pixel keeps its value and has no distance to scale.
    const int64_t grey = (54 * r + 183 * g + 19 * b) >> 8;
    int64_t c[3] = {r, g, b};
    uint32_t out = static_cast<uint32_t>(a) << 24;
    // With s = 320, the opaque pixel (200, 100, 50) has grey 117. Red becomes 117 + (320 * 83 >>
    // 8) = 220, green 117 - 22 = 95 and blue 117 - 84 = 33. The upper limit is alpha and not 255,
    // so the result stays premultiplied.
    for (int k = 0; k < 3; ++k) {
      // The right shift of a negative product floors, as the rounding rule wants.
      const int64_t v = clamp_i(grey + ((s * (c[k] - grey)) >> 8), 0, a);
      out |= static_cast<uint32_t>(v) << (8 * k);
    }
    pixels[i] = out;
  }
}

uint64_t glass_sample(const uint32_t* buffer, int64_t bw, int64_t bh, int64_t s, int64_t X,
                      int64_t Y) {
  // One buffer cell spans 2^s pixels of 16 sixteenths, so S bits of X are the fraction and the
  // rest the cell. At s = 2, X = 100 gives cell 1 and a fraction of 36 / 64, which is weight 144
  // of 256.
  const int64_t S = s + 4;
  const int64_t frac_mask = (int64_t{1} << S) - 1;
  const int64_t cx = X < 0 ? -1 : X >> S, cy = Y < 0 ? -1 : Y >> S;
  // The cell is held to bw - 2 because the blend also reads the neighbour to its right, and
  // likewise the row below.
  const int64_t x0 = math_min_nan_b(bw - 2, math_max_nan_b(cx, 0));
  const int64_t y0 = math_min_nan_b(bh - 2, math_max_nan_b(cy, 0));
  // Past the last pair the weight is pinned to 255, which leans on the last column. Left of the
  // buffer it is 0, so the first column repeats.
  const uint64_t fx = math_max_nan_b(cx, 0) > bw - 2 ? 255 : (X < 0 ? 0 : static_cast<uint64_t>(((X & frac_mask) * 256) >> S));
  const uint64_t fy = math_max_nan_b(cy, 0) > bh - 2 ? 255 : (Y < 0 ? 0 : static_cast<uint64_t>(((Y & frac_mask) * 256) >> S));
  const uint32_t* r0 = buffer + y0 * bw + x0;
  const uint32_t* r1 = r0 + bw;
  const uint64_t top = lanes_lerp256(lanes_spread(r0[0]), lanes_spread(r0[1]), fx);
  const uint64_t bottom = lanes_lerp256(lanes_spread(r1[0]), lanes_spread(r1[1]), fx);
  return lanes_lerp256(top, bottom, fy);
}

void glass_composite(glass_state* state, int64_t w, int64_t h, int64_t margin, int64_t shift,
                     int64_t sw, int64_t sh, int64_t half_shift, int64_t hw, int64_t hh,
                     int64_t bend) {
  const int64_t t = int64_t{1} << shift;
  const uint32_t* small = glass_buffer_as<uint32_t>(state->small);
  const uint32_t* half = half_shift >= 0 ? glass_buffer_as<uint32_t>(state->half) : nullptr;
  const int64_t half_centre = half_shift >= 0 ? 8 * (int64_t{1} << half_shift) : 0;
  const uint8_t* mask = glass_buffer_as<uint8_t>(state->mask);
  const uint32_t* light = glass_buffer_as<uint32_t>(state->light);
  const uint32_t* refract = glass_buffer_as<uint32_t>(state->refraction);
  const uint32_t* spans = glass_buffer_as<uint32_t>(state->spans);
  uint32_t* result = glass_buffer_as<uint32_t>(state->result);
  uint64_t* lanes = glass_buffer_as<uint64_t>(state->row_lanes);
  uint32_t* table = glass_buffer_as<uint32_t>(state->column_table);

  // Pixel centres in small coordinates: (M + x + 0.5) / t - 0.5.
  for (int64_t x = 0; x < w; ++x) {
    // The margin must be large enough to keep this positive, because the division truncates toward
    // 0 and not downward. region_of gives at least t + 2, so the smallest value is t + 5. With t =
    // 4, margin 30 and x = 1 it is 59, hence column 7 and weight 3 * 256 / 8 = 96.
    const int64_t a = 2 * (margin + x) + 1 - t;
    const int64_t col = a / (2 * t);
    const int64_t frac = ((a - 2 * t * col) * 256) / (2 * t);
    table[2 * x] = static_cast<uint32_t>(math_min_nan_b(col, sw - 2));
    table[2 * x + 1] = static_cast<uint32_t>(col > sw - 2 ? 255 : frac);
  }
  for (int64_t y = 0; y < h; ++y) {
    const int64_t a = 2 * (margin + y) + 1 - t;
    const int64_t row = a / (2 * t);
    const uint64_t fy = row > sh - 2 ? 255 : static_cast<uint64_t>(((a - 2 * t * row) * 256) / (2 * t));
    const uint32_t* r0 = small + math_min_nan_b(row, sh - 2) * sw;
    const uint32_t* r1 = r0 + sw;
    // Blends the two backdrop rows once for the whole output row, which leaves a single horizontal
    // blend per pixel below.
    for (int64_t c = 0; c < sw; ++c) lanes[c] = lanes_lerp256(lanes_spread(r0[c]), lanes_spread(r1[c]), fy);

    const int64_t base = y * w;
    const int64_t s0 = spans[2 * y], s1 = spans[2 * y + 1];
    for (int64_t x = 0; x < w; ++x) {
      const int64_t i = base + x;
      const uint32_t col = table[2 * x];
      const uint64_t plain = lanes_lerp256(lanes[col], lanes[col + 1], table[2 * x + 1]);
      // The span skips the tests for bend and mask. The general path would give the same pixel
      // here, since the bend is 0 and the mask 255.
      if (x >= s0 && x < s1) {
        result[i] = lanes_pack(glass_over(plain, light[i]));
        continue;
      }
      uint64_t sample = plain;
      if (const uint32_t word = refract[i]) {
        const int64_t dx = static_cast<int64_t>(word & 0xFFFF) - REFRACT_ZERO;
        const int64_t dy = static_cast<int64_t>(word >> 16) - REFRACT_ZERO;
        // The pixel's centre plus its bend, in sixteenths from the corner of the grown box. Each
        // sampler call then subtracts half a cell of its own buffer, because a cell's value
        // belongs to the cell's centre.
        const int64_t X = 16 * (margin + x) + 8 + dx, Y = 16 * (margin + y) + 8 + dy;
        sample = glass_sample(small, sw, sh, shift, X - 8 * t, Y - 8 * t);
        if (half != nullptr) {
          // The strongest bends show the sharper backdrop.
          const uint64_t sharp = glass_sample(half, hw, hh, half_shift, X - half_centre, Y - half_centre);
          const int64_t m = math_max_nan_b(abs_i(dx), abs_i(dy));
          // The + 1 avoids a division by 0 and keeps the largest bend below 256. With bend = 160,
          // m = 40 gives 63 and a final weight of 54, while m = 160 gives 254 and 218. The factor
          // 220 caps the sharp share at 219 of 256, so some blurred backdrop remains.
          const uint64_t weight = static_cast<uint64_t>(math_min_nan_b(m * 256 / (bend + 1), 255)) * 220 >> 8;
          sample = lanes_lerp256(sample, sharp, weight);
        }
      }
      uint64_t v = glass_over(sample, light[i]);
      // Scaling all four lanes lowers alpha too, so glass_blit can blend the rounded edge without
      // reading the mask.
      if (mask[i] < 255) v = lanes_scale255(v, mask[i]);
      result[i] = lanes_pack(v);
    }
  }
}

void glass_blit(const glass_state* state, canvas& c, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (!c.ok || c.pixels == nullptr || c.width == 0 || c.height == 0) return;
  const int64_t W = static_cast<int64_t>(c.width), Hc = static_cast<int64_t>(c.height);
  const uint32_t* result = glass_buffer_as<const uint32_t>(state->result);
  const uint32_t* spans = glass_buffer_as<const uint32_t>(state->spans);
  // Canvas columns the clip touches at all, and those it covers whole.
  const double x0 = canvas_clip_x0(c), x1 = canvas_clip_x1(c);
  const double y0 = canvas_clip_y0(c), y1 = canvas_clip_y1(c);
  const int64_t touch0 = static_cast<int64_t>(canvas_floor_in(c.width, x0));
  const int64_t touch1 = static_cast<int64_t>(canvas_ceil_in(c.width, x1));
  const int64_t whole0 = static_cast<int64_t>(canvas_ceil_in(c.width, x0));
  // A clip inside a single column, say from 10.2 to 10.8, has its first whole column at 11 and its
  // end at 10. The maximum turns that into an empty range.
  const int64_t whole1 = math_max_nan_b(whole0, static_cast<int64_t>(canvas_floor_in(c.width, x1)));
  const bool masked = c.clip_mask[c.clip_depth] != nullptr;

  for (int64_t py = 0; py < h; ++py) {
    const int64_t cy = y + py;
    if (cy < 0 || cy >= Hc) continue;
    const double fy = static_cast<double>(cy);
    const double row_cover = canvas_overlap(fy, fy + 1.0, y0, y1);
    if (row_cover == 0.0) continue;
    // Panel columns of this row on the canvas and inside the clip.
    const int64_t from = math_max_nan_b(math_max_nan_b(0, touch0 - x), math_max_nan_b(0, -x));
    const int64_t to = math_min_nan_b(math_min_nan_b(w, touch1 - x), W - x);
    if (from >= to) continue;
    uint32_t* dst = c.pixels + cy * W;
    const uint32_t* src = result + py * w;
    int64_t s0 = spans[2 * py], s1 = spans[2 * py + 1];
    if (s0 >= s1) s0 = s1 = 0;
    // A clip mask or a partly covered row can affect any column, so the whole row takes the
    // pixel-by-pixel path.
    if (masked || row_cover < 1.0) {
      blit_covered(c, dst, src, x, cy, from, to, s0, s1);
      continue;
    }
    // Cuts [from, to) into three adjoining parts that cover each column once: only the clip's
    // ragged ends pay for a coverage lookup. The second clamp starts at in0 so that the middle
    // part cannot have a negative length.
    const int64_t in0 = clamp_i(whole0 - x, from, to), in1 = clamp_i(whole1 - x, in0, to);
    blit_covered(c, dst, src, x, cy, from, in0, s0, s1);
    blit_full(dst, x, src, in0, in1, s0, s1);
    blit_covered(c, dst, src, x, cy, in1, to, s0, s1);
  }
}

}  // namespace tarn
