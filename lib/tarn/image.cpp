// Images: view record, fit rectangles, the area and bilinear samplers and the scaled blit.
#include "tarn/image.h"

#include <cmath>
#include <cstring>

#include "tarn/gpu.h"

namespace tarn {
namespace {

// A footprint edge less than this below a whole number does not reach into the next pixel.
constexpr double AREA_EDGE_SLACK = 1e-7;
// The last destination column or row counts when the box covers any of it.
constexpr double DEST_EDGE_SLACK = 0.999999;

inline uint32_t round_byte(double v) {
  return static_cast<uint32_t>(f64_to_i64_sat(v + 0.5, 0, 255));
}

inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

inline int64_t floor_i64(double v) { return f64_to_i64_sat(std::floor(v), INT64_MIN, INT64_MAX); }

// alpha / 255 for every alpha byte, computed once: a table read costs far less than the division
// the samplers would make per tap (a weight then differs from u x alpha / 255 in the last bit at
// most).
struct alpha_fractions {
  double v[256];
  constexpr alpha_fractions() : v() {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<double>(i) / 255.0;
  }
};
constexpr alpha_fractions ALPHA_FRACTION{};

// Alpha-weighted channel sums of a sampler.
struct weighted_sum {
  double r = 0, g = 0, b = 0, m = 0;
  void add(uint32_t px, double weight) {
    const double w = weight * ALPHA_FRACTION.v[px >> 24];
    m += w;
    r += w * static_cast<double>((px >> 16) & 0xFF);
    g += w * static_cast<double>((px >> 8) & 0xFF);
    b += w * static_cast<double>(px & 0xFF);
  }
  uint32_t colour(double alpha) const {
    return argb(round_byte(alpha), round_byte(r / m), round_byte(g / m), round_byte(b / m));
  }
};

// The pixel fetch of the samplers, inlined; the bounds test stays (a footprint edge within 1e-7
// of a very wide picture's width rounds onto the width itself).
inline uint32_t fetch(const image_view& v, uint64_t x, uint64_t y) {
  if (x >= v.width || y >= v.height) return 0;
  const uint8_t* p = v.pixels + y * v.stride + x * 4;
  return argb(p[3], p[0], p[1], p[2]);
}

// Destination pixels [from, to) along one axis of a box at pos of size len, in a canvas of size n.
void dest_range(uint64_t n, double pos, double len, uint64_t& from, uint64_t& to) {
  const double lim = static_cast<double>(n);
  const double lo = pos > 0.0 ? pos : 0.0;
  const double hi = pos + len < lim ? pos + len : lim;
  from = static_cast<uint64_t>(f64_to_i64_sat(std::floor(lo), 0, INT64_MAX));
  to = static_cast<uint64_t>(f64_to_i64_sat(std::floor(hi + DEST_EDGE_SLACK), 0, INT64_MAX));
}

// Every destination pixel through the general samplers: the reference the faster blits below
// must match bit for bit.
void blit_plain(canvas& c, const image_view& v, uint32_t tint, double x, double y, double w,
                double h, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  const double fx = static_cast<double>(v.width) / w;
  const double fy = static_cast<double>(v.height) / h;
  const bool minify = fx > 1.0 || fy > 1.0;
  for (uint64_t i = y0; i < y1; ++i) {
    const double sy0 = (static_cast<double>(i) - y) * fy, sy1 = (static_cast<double>(i) + 1 - y) * fy;
    for (uint64_t j = x0; j < x1; ++j) {
      const double sx0 = (static_cast<double>(j) - x) * fx;
      const double sx1 = (static_cast<double>(j) + 1 - x) * fx;
      const uint32_t s = minify ? image_sample_area(v, sx0, sx1, sy0, sy1)
                                : image_sample_bilinear(v, (sx0 + sx1) / 2 - 0.5, (sy0 + sy1) / 2 - 0.5);
      const uint32_t a = s >> 24;
      if (a == 0) continue;
      const uint32_t colour = (tint != 0 ? tint : s) | 0xFF000000u;
      canvas_plot(c, j, i, colour, static_cast<double>(a) / 255.0);
    }
  }
}

// Pixels wholly inside the clip, where canvas_plot's clip cover is exactly 1 (none with a mask
// or a GPU context, whose plots go through canvas_plot).
struct clip_interior {
  uint64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  explicit clip_interior(const canvas& c) {
    if (!c.ok || c.gpu || c.clip_mask[c.clip_depth]) return;
    x0 = whole_in(c.width, std::ceil(canvas_clip_x0(c)));
    y0 = whole_in(c.height, std::ceil(canvas_clip_y0(c)));
    x1 = whole_in(c.width, std::floor(canvas_clip_x1(c)));
    y1 = whole_in(c.height, std::floor(canvas_clip_y1(c)));
  }
  static uint64_t whole_in(uint64_t n, double v) {
    return static_cast<uint64_t>(f64_to_i64_sat(v, 0, static_cast<int64_t>(n)));
  }
  bool holds(uint64_t x, uint64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

inline void plot_sample(canvas& c, const clip_interior& in, uint64_t j, uint64_t i, uint32_t s,
                        uint32_t tint) {
  const uint32_t a = s >> 24;
  if (a == 0) return;
  const uint32_t colour = (tint != 0 ? tint : s) | 0xFF000000u;
  const double v = static_cast<double>(a) / 255.0;
  if (in.holds(j, i)) {
    canvas_blend_word(c, c.pixels + i * c.width + j, colour, v);
  } else {
    canvas_plot(c, j, i, colour, v);
  }
}

// Pixels blended per call of canvas_blend_words.
constexpr uint64_t BLEND_BLOCK = 64;

// Row i from x0 to x1, sample(j) giving pixel j's sample: as plot_sample on each pixel, with the
// pixels inside the clip blended a block at a time. A block samples all its pixels before it
// blends any, so a picture whose pixels lie in the canvas's own buffer goes pixel by pixel.
template <typename sample_fn>
void plot_row(canvas& c, const clip_interior& in, bool blocks, uint64_t i, uint64_t x0,
              uint64_t x1, uint32_t tint, sample_fn sample) {
  uint64_t ja = in.x0 > x0 ? in.x0 : x0, jb = in.x1 < x1 ? in.x1 : x1;
  if (!blocks || i < in.y0 || i >= in.y1 || ja >= jb) ja = jb = x1;
  for (uint64_t j = x0; j < ja; ++j) plot_sample(c, in, j, i, sample(j), tint);
  uint32_t colours[BLEND_BLOCK];
  double coverages[BLEND_BLOCK];
  uint32_t* row = c.pixels + i * c.width;
  for (uint64_t j = ja; j < jb; j += BLEND_BLOCK) {
    const uint64_t n = jb - j < BLEND_BLOCK ? jb - j : BLEND_BLOCK;
    for (uint64_t k = 0; k < n; ++k) {
      const uint32_t s = sample(j + k);
      colours[k] = (tint != 0 ? tint : s) | 0xFF000000u;
      coverages[k] = ALPHA_FRACTION.v[s >> 24];  // alpha / 255; 0, drawing nothing, for alpha 0
    }
    canvas_blend_words(c, row + j, colours, coverages, n);
  }
  for (uint64_t j = jb; j < x1; ++j) plot_sample(c, in, j, i, sample(j), tint);
}

// Whether the picture's bytes lie outside the canvas's pixels (as addresses, since the two
// need not be parts of one object).
bool apart(const canvas& c, const image_view& v) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(c.pixels);
  const uintptr_t q = reinterpret_cast<uintptr_t>(v.pixels);
  const uint64_t canvas_bytes = c.width * c.height * 4;
  const uint64_t picture_bytes = (v.height - 1) * v.stride + v.width * 4;
  return q + picture_bytes <= p || p + canvas_bytes <= q;
}

// At natural size on whole-pixel places each destination centre falls on a source pixel's
// centre, where the bilinear sampler has one tap of weight 1 and gives the pixel itself (a pixel
// of alpha 0 gives 0).
void blit_identity(canvas& c, const image_view& v, uint32_t tint, double x, double y, uint64_t x0,
                   uint64_t y0, uint64_t x1, uint64_t y1) {
  const clip_interior in(c);
  const int64_t ox = static_cast<int64_t>(x), oy = static_cast<int64_t>(y);
  const bool blocks = apart(c, v);
  for (uint64_t i = y0; i < y1; ++i) {
    const uint64_t sy = static_cast<uint64_t>(static_cast<int64_t>(i) - oy);
    plot_row(c, in, blocks, i, x0, x1, tint, [&](uint64_t j) {
      return fetch(v, static_cast<uint64_t>(static_cast<int64_t>(j) - ox), sy);
    });
  }
}

// One destination pixel's footprint along one axis: its first source index and the overlap of
// each source pixel it reaches, as image_sample_area works them out.
constexpr uint64_t AREA_MAX_TAPS = 8;
constexpr uint64_t AREA_MAX_COLUMNS = 512;
struct area_taps {
  int64_t first;
  uint64_t count;  // 0: the footprint misses the picture
  double part[AREA_MAX_TAPS];
};

// False when the footprint reaches more source pixels than the table holds.
bool footprint(double s0, double s1, double lim, area_taps& t) {
  const double a0 = s0 > 0.0 ? s0 : 0.0, a1 = s1 < lim ? s1 : lim;
  t.count = 0;
  t.first = 0;
  if (!(a0 < a1)) return true;
  const int64_t c0 = floor_i64(a0), c1 = floor_i64(a1 - AREA_EDGE_SLACK);
  if (c1 < c0) return true;
  if (static_cast<uint64_t>(c1 - c0) >= AREA_MAX_TAPS) return false;
  t.first = c0;
  t.count = static_cast<uint64_t>(c1 - c0 + 1);
  for (int64_t col = c0; col <= c1; ++col) {
    const double fc = static_cast<double>(col);
    t.part[col - c0] = (a1 < fc + 1 ? a1 : fc + 1) - (a0 > fc ? a0 : fc);
  }
  return true;
}

// image_sample_area with both footprints worked out beforehand; the sums run in the same order
// over the same products, so the result is the same word.
uint32_t sample_area_taps(const image_view& v, const area_taps& tx, const area_taps& ty) {
  if (tx.count == 0 || ty.count == 0) return 0;
  weighted_sum s;
  double area = 0.0;
  for (uint64_t r = 0; r < ty.count; ++r) {
    const double vy = ty.part[r];
    const uint64_t row = static_cast<uint64_t>(ty.first) + r;
    for (uint64_t k = 0; k < tx.count; ++k) {
      const double u = tx.part[k] * vy;
      if (!(u > 0.0)) continue;
      area += u;
      s.add(fetch(v, static_cast<uint64_t>(tx.first) + k, row), u);
    }
  }
  if (!(area > 0.0) || !(s.m > 0.0)) return 0;
  return s.colour(s.m / area * 255.0);
}

// Shrinking: the column footprints are the same on every row, so they are worked out once.
// False (nothing drawn) when a footprint or the row is too wide for the tables.
bool blit_area(canvas& c, const image_view& v, uint32_t tint, double x, double y, double w,
               double h, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  if (x1 - x0 > AREA_MAX_COLUMNS) return false;
  const double fx = static_cast<double>(v.width) / w;
  const double fy = static_cast<double>(v.height) / h;
  const double iw = static_cast<double>(v.width), ih = static_cast<double>(v.height);
  static_assert(sizeof(area_taps) * AREA_MAX_COLUMNS <= 48 * 1024, "column table on the stack");
  area_taps cols[AREA_MAX_COLUMNS];
  for (uint64_t j = x0; j < x1; ++j) {
    const double sx0 = (static_cast<double>(j) - x) * fx;
    const double sx1 = (static_cast<double>(j) + 1 - x) * fx;
    if (!footprint(sx0, sx1, iw, cols[j - x0])) return false;
  }
  area_taps row;
  for (uint64_t i = y0; i < y1; ++i) {
    const double sy0 = (static_cast<double>(i) - y) * fy, sy1 = (static_cast<double>(i) + 1 - y) * fy;
    if (!footprint(sy0, sy1, ih, row)) return false;
  }
  const clip_interior in(c);
  const bool blocks = apart(c, v);
  for (uint64_t i = y0; i < y1; ++i) {
    const double sy0 = (static_cast<double>(i) - y) * fy, sy1 = (static_cast<double>(i) + 1 - y) * fy;
    footprint(sy0, sy1, ih, row);
    plot_row(c, in, blocks, i, x0, x1, tint,
             [&](uint64_t j) { return sample_area_taps(v, cols[j - x0], row); });
  }
  return true;
}

// The last few small pictures shrunk or grown into small boxes on whole-pixel places, each kept
// with a copy of the picture's bytes: a row of equal icons samples once, and so does each of the
// few icons a frame draws over and over (at a UI scale above 1 most icons are grown). The copy,
// not the address, decides a hit, since the pixels belong to someone else and may change between
// draws.
constexpr uint64_t MEMO_MAX_SIDE = 64;
constexpr uint64_t MEMO_SLOTS = 8;
struct sample_memo {
  bool valid;
  uint64_t src_w, src_h, box_w, box_h;
  uint64_t last_use;  // the draw that last hit or filled the slot: the oldest is refilled
  uint8_t src[MEMO_MAX_SIDE * MEMO_MAX_SIDE * 4];
  uint32_t words[MEMO_MAX_SIDE * MEMO_MAX_SIDE];
};
sample_memo memo_slots[MEMO_SLOTS];
uint64_t memo_clock = 0;

bool memo_holds(const sample_memo& m, const image_view& v, uint64_t bw, uint64_t bh) {
  if (!m.valid || m.src_w != v.width || m.src_h != v.height || m.box_w != bw || m.box_h != bh)
    return false;
  const uint64_t row = v.width * 4;
  for (uint64_t r = 0; r < v.height; ++r) {
    if (std::memcmp(m.src + r * row, v.pixels + r * v.stride, row) != 0) return false;
  }
  return true;
}

// The words of a shrunk picture, as blit_area samples them: on whole places j - x is the whole
// number u, so (j - x) x fx is u x fx exactly. False when a footprint is too wide for the tables.
bool memo_fill_area(sample_memo& m, const image_view& v, double fx, double fy, uint64_t bw,
                    uint64_t bh) {
  const double iw = static_cast<double>(v.width), ih = static_cast<double>(v.height);
  area_taps cols[MEMO_MAX_SIDE];
  for (uint64_t u = 0; u < bw; ++u) {
    if (!footprint(static_cast<double>(u) * fx, static_cast<double>(u + 1) * fx, iw, cols[u]))
      return false;
  }
  area_taps row;
  for (uint64_t t = 0; t < bh; ++t) {
    if (!footprint(static_cast<double>(t) * fy, static_cast<double>(t + 1) * fy, ih, row))
      return false;
    for (uint64_t u = 0; u < bw; ++u) m.words[t * bw + u] = sample_area_taps(v, cols[u], row);
  }
  return true;
}

// The words of a grown picture at the centres blit_plain samples, worked out from the same
// footprint ends in the same order.
void memo_fill_bilinear(sample_memo& m, const image_view& v, double fx, double fy, uint64_t bw,
                        uint64_t bh) {
  for (uint64_t t = 0; t < bh; ++t) {
    const double sy0 = static_cast<double>(t) * fy, sy1 = static_cast<double>(t + 1) * fy;
    for (uint64_t u = 0; u < bw; ++u) {
      const double sx0 = static_cast<double>(u) * fx, sx1 = static_cast<double>(u + 1) * fx;
      m.words[t * bw + u] = image_sample_bilinear(v, (sx0 + sx1) / 2 - 0.5, (sy0 + sy1) / 2 - 0.5);
    }
  }
}

// False when the picture or the box is too large or not placed on whole pixels.
bool blit_memo(canvas& c, const image_view& v, uint32_t tint, double x, double y, double w,
               double h, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  constexpr double SIDE = static_cast<double>(MEMO_MAX_SIDE);
  if (v.width > MEMO_MAX_SIDE || v.height > MEMO_MAX_SIDE || !(w <= SIDE) || !(h <= SIDE) ||
      w != std::floor(w) || h != std::floor(h) || x != std::floor(x) || y != std::floor(y) ||
      !(std::fabs(x) < 1e15) || !(std::fabs(y) < 1e15)) {
    return false;
  }
  const uint64_t bw = static_cast<uint64_t>(w), bh = static_cast<uint64_t>(h);
  sample_memo* hit = nullptr;
  sample_memo* oldest = &memo_slots[0];
  for (sample_memo& slot : memo_slots) {
    if (memo_holds(slot, v, bw, bh)) {
      hit = &slot;
      break;
    }
    if (slot.last_use < oldest->last_use) oldest = &slot;
  }
  sample_memo& m = hit ? *hit : *oldest;
  m.last_use = ++memo_clock;
  if (!hit) {
    m.valid = false;
    const double fx = static_cast<double>(v.width) / w;
    const double fy = static_cast<double>(v.height) / h;
    if (fx > 1.0 || fy > 1.0) {
      if (!memo_fill_area(m, v, fx, fy, bw, bh)) return false;
    } else {
      memo_fill_bilinear(m, v, fx, fy, bw, bh);
    }
    const uint64_t bytes = v.width * 4;
    for (uint64_t r = 0; r < v.height; ++r) std::memcpy(m.src + r * bytes, v.pixels + r * v.stride, bytes);
    m.src_w = v.width, m.src_h = v.height, m.box_w = bw, m.box_h = bh;
    m.valid = true;
  }
  const int64_t ox = static_cast<int64_t>(x), oy = static_cast<int64_t>(y);
  const clip_interior in(c);
  for (uint64_t i = y0; i < y1; ++i) {
    const uint32_t* words = m.words + static_cast<uint64_t>(static_cast<int64_t>(i) - oy) * bw;
    // The samples are the memo's own: blocks are safe whatever the picture's pixels are.
    plot_row(c, in, true, i, x0, x1, tint, [&](uint64_t j) {
      return words[static_cast<uint64_t>(static_cast<int64_t>(j) - ox)];
    });
  }
  return true;
}

void blit(canvas& c, const image_view& v, uint32_t tint, double x, double y, double w, double h,
          uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  const double fx = static_cast<double>(v.width) / w;
  const double fy = static_cast<double>(v.height) / h;
  // Whole places well inside the range where pixel indices convert exactly.
  constexpr double PLACE_LIMIT = 1e15;
  if (fx == 1.0 && fy == 1.0 && x == std::floor(x) && y == std::floor(y) &&
      std::fabs(x) < PLACE_LIMIT && std::fabs(y) < PLACE_LIMIT) {
    blit_identity(c, v, tint, x, y, x0, y0, x1, y1);
    return;
  }
  if (fx > 1.0 || fy > 1.0) {
    if (blit_memo(c, v, tint, x, y, w, h, x0, y0, x1, y1) ||
        blit_area(c, v, tint, x, y, w, h, x0, y0, x1, y1)) {
      return;
    }
  } else if (apart(c, v) && blit_memo(c, v, tint, x, y, w, h, x0, y0, x1, y1)) {
    // A grown picture inside the canvas itself goes pixel by pixel below, each sample taken
    // after the pixels before it were drawn.
    return;
  }
  blit_plain(c, v, tint, x, y, w, h, x0, y0, x1, y1);
}

}  // namespace

image_view& image_view_clear(image_view& v) {
  v.pixels = nullptr;
  v.width = v.height = v.stride = 0;
  return v;
}

image_view& image_view_init(image_view& v, const uint8_t* pixels, uint64_t width, uint64_t height,
                            uint64_t stride) {
  v.pixels = pixels;
  v.width = width;
  v.height = height;
  v.stride = stride != 0 ? stride : width * 4;
  return v;
}

bool image_view_valid(const image_view& v) {
  return v.pixels != nullptr && v.width != 0 && v.height != 0;
}

uint32_t image_view_pixel(const image_view& v, uint64_t x, uint64_t y) {
  return v.pixels ? fetch(v, x, y) : 0;
}

void image_fit_rect(const image_view& v, int64_t mode, double& out_x, double& out_y, double& out_w,
                    double& out_h, double x, double y, double w, double h) {
  double iw = static_cast<double>(v.width), ih = static_cast<double>(v.height);
  if (mode == IMAGE_FIT_STRETCH) {
    out_x = x, out_y = y, out_w = w, out_h = h;
    return;
  }
  if (mode == IMAGE_FIT_CONTAIN) {
    double s = w / iw < h / ih ? w / iw : h / ih;
    if (!(s > 0.0)) s = 0.0;
    iw *= s;
    ih *= s;
  }
  out_x = x + std::trunc((w - iw) / 2 + 0.5);
  out_y = y + std::trunc((h - ih) / 2 + 0.5);
  out_w = iw;
  out_h = ih;
}

void image_draw_fitted(painter& p, const image_view& v, int64_t mode, uint32_t tint, double x,
                       double y, double w, double h) {
  double fx = 0, fy = 0, fw = 0, fh = 0;
  image_fit_rect(v, mode, fx, fy, fw, fh, x, y, w, h);
  image_draw(p, v, tint, fx, fy, fw, fh);
}

namespace {

void draw_scaled(painter& p, const image_view& v, uint32_t tint, double x, double y, double w,
                 double h, bool plain) {
  if (!painter_ok(p) || !p.target || !image_view_valid(v) || !(w > 0.0) || !(h > 0.0)) return;
  // A box without a finite origin or size has no destination pixels.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
  canvas& c = *p.target;
  uint64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  dest_range(c.width, x, w, x0, x1);
  dest_range(c.height, y, h, y0, y1);
  if (x1 > c.width) x1 = c.width;
  if (y1 > c.height) y1 = c.height;
  if (x0 >= x1 || y0 >= y1) return;
  gpu_context* g = gpu_context_of(c);
  if (g) gpu_read_back_detach(g, c, x0, y0, x1, y1);
  if (plain) {
    blit_plain(c, v, tint, x, y, w, h, x0, y0, x1, y1);
  } else {
    blit(c, v, tint, x, y, w, h, x0, y0, x1, y1);
  }
  if (g) gpu_attach_upload(g, c, x0, y0, x1, y1);
}

}  // namespace

void image_draw(painter& p, const image_view& v, uint32_t tint, double x, double y, double w,
                double h) {
  draw_scaled(p, v, tint, x, y, w, h, false);
}

void image_draw_plain(painter& p, const image_view& v, uint32_t tint, double x, double y, double w,
                      double h) {
  draw_scaled(p, v, tint, x, y, w, h, true);
}

uint32_t image_sample_area(const image_view& v, double sx0, double sx1, double sy0, double sy1) {
  if (!v.pixels) return 0;
  const double iw = static_cast<double>(v.width), ih = static_cast<double>(v.height);
  const double a0 = sx0 > 0.0 ? sx0 : 0.0, a1 = sx1 < iw ? sx1 : iw;
  const double b0 = sy0 > 0.0 ? sy0 : 0.0, b1 = sy1 < ih ? sy1 : ih;
  if (!(a0 < a1) || !(b0 < b1)) return 0;
  const int64_t r0 = floor_i64(b0), r1 = floor_i64(b1 - AREA_EDGE_SLACK);
  const int64_t c0 = floor_i64(a0), c1 = floor_i64(a1 - AREA_EDGE_SLACK);
  weighted_sum s;
  double area = 0.0;
  for (int64_t row = r0; row <= r1; ++row) {
    const double fr = static_cast<double>(row);
    const double vy = (b1 < fr + 1 ? b1 : fr + 1) - (b0 > fr ? b0 : fr);
    for (int64_t col = c0; col <= c1; ++col) {
      const double fc = static_cast<double>(col);
      const double u = ((a1 < fc + 1 ? a1 : fc + 1) - (a0 > fc ? a0 : fc)) * vy;
      if (!(u > 0.0)) continue;
      area += u;
      s.add(fetch(v, static_cast<uint64_t>(col), static_cast<uint64_t>(row)), u);
    }
  }
  if (!(area > 0.0) || !(s.m > 0.0)) return 0;
  return s.colour(s.m / area * 255.0);
}

uint32_t image_sample_bilinear(const image_view& v, double sx, double sy) {
  if (!image_view_valid(v)) return 0;
  const double fx0 = std::floor(sx), fy0 = std::floor(sy);
  const double fx = sx - fx0, fy = sy - fy0;
  const int64_t x0 = f64_to_i64_sat(fx0, INT64_MIN / 2, INT64_MAX / 2);
  const int64_t y0 = f64_to_i64_sat(fy0, INT64_MIN / 2, INT64_MAX / 2);
  const int64_t xmax = static_cast<int64_t>(v.width) - 1, ymax = static_cast<int64_t>(v.height) - 1;
  auto clamp = [](int64_t t, int64_t hi) { return static_cast<uint64_t>(t < 0 ? 0 : t > hi ? hi : t); };
  struct tap {
    int64_t dx, dy;
    double w;
  };
  const tap taps[4] = {{0, 0, (1 - fx) * (1 - fy)}, {1, 0, fx * (1 - fy)}, {0, 1, (1 - fx) * fy},
                       {1, 1, fx * fy}};
  weighted_sum s;
  for (const tap& t : taps) {
    if (!(t.w > 0.0)) continue;
    s.add(fetch(v, clamp(x0 + t.dx, xmax), clamp(y0 + t.dy, ymax)), t.w);
  }
  if (!(s.m > 0.0)) return 0;
  return s.colour(s.m * 255.0);
}

image_view& image_view_from_decoded(image_view& v, const decoded_image& d) {
  if (!image_decoded_ok(d)) return image_view_clear(v);
  return image_view_init(v, d.pixels, d.width, d.height, d.width * 4);
}

}  // namespace tarn
