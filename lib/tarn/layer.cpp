// Layers: the module's canvases and rectangles, push, scaling by the group alpha and the
// premultiplied composite.
#include "tarn/layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/cpu.h"
#include "base/page_alloc.h"
#include "tarn/gpu.h"

namespace tarn {
namespace {

struct layer_rect {
  int64_t x0, y0, x1, y1;
};

struct layer_state {
  canvas* canvases = nullptr;  // EFFECT_LAYER_LEVELS records in one page-allocator block
  uint64_t depth = 0;
  uint64_t failures = 0;
  canvas* saved[EFFECT_LAYER_LEVELS] = {};
  layer_rect rect[EFFECT_LAYER_LEVELS] = {};
  uint32_t setting_up[EFFECT_LAYER_LEVELS] = {};
};

layer_state state;

inline int64_t trunc_in(double v, int64_t hi) { return f64_to_i64_sat(v, 0, hi); }

// Each byte b becomes b x alpha / 255 rounded, two bytes at a time in 16-bit lanes.
inline uint32_t scale_word(uint32_t w, uint32_t alpha) {
  uint64_t t = ((w & 0x00FF00FFull) * alpha + 0x00800080ull);
  t = ((t + ((t >> 8) & 0x00FF00FFull)) >> 8) & 0x00FF00FFull;
  uint64_t u = (((w >> 8) & 0x00FF00FFull) * alpha + 0x00800080ull);
  u = ((u + ((u >> 8) & 0x00FF00FFull)) >> 8) & 0x00FF00FFull;
  return static_cast<uint32_t>(t | (u << 8));
}

// Byte-wise sum, each byte held at 255: a colour byte above its alpha (not a valid premultiplied
// word) must not carry into the next byte.
inline uint32_t add_saturated(uint32_t a, uint32_t b) {
  uint32_t even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  uint32_t odd = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  even |= 0x01000100u - ((even >> 8) & 0x00010001u);
  odd |= 0x01000100u - ((odd >> 8) & 0x00010001u);
  return (even & 0x00FF00FFu) | ((odd & 0x00FF00FFu) << 8);
}

inline uint32_t over_premultiplied(uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 255) return s;
  if (a == 0) return d;
  return add_saturated(scale_word(d, 255 - a), s);
}

bool layer_canvas_ready(canvas& lc, uint64_t W, uint64_t H) {
  if (canvas_ok(lc) && (lc.width != W || lc.height != H)) canvas_free(lc);
  if (canvas_ok(lc)) return true;
  canvas_clear(lc);
  // Fresh canvas pixels come zeroed from the mapping.
  return canvas_init(lc, W, H);
}

void clear_rect(canvas& lc, const layer_rect& r) {
  for (int64_t y = r.y0; y < r.y1; ++y) {
    uint32_t* row = lc.pixels + static_cast<uint64_t>(y) * lc.width;
    for (int64_t x = r.x0; x < r.x1; ++x) row[x] = 0;
  }
}

// Clip edges round to the nearest whole pixel, kept inside the canvas.
inline int64_t clip_edge(double v, int64_t limit) { return trunc_in(v + 0.5, limit); }

// Each non-zero word of the rectangle scaled by the group alpha, in place (for the GPU painter).
void scale_rect(canvas& layer, const layer_rect& r, uint32_t alpha) {
  for (int64_t y = r.y0; y < r.y1; ++y) {
    uint32_t* row = layer.pixels + static_cast<uint64_t>(y) * layer.width;
    for (int64_t x = r.x0; x < r.x1; ++x)
      if (row[x] != 0) row[x] = scale_word(row[x], alpha);
  }
}

// Off only in tests, which compare the block loops below against the plain one.
bool blocks_allowed = true;
bool wide_allowed = true;

// One pixel of the composite: the layer's word scaled by the group alpha, then over the target.
inline uint32_t composite_pixel(uint32_t d, uint32_t v, uint32_t alpha) {
  if (alpha < 255) v = scale_word(v, alpha);
  return over_premultiplied(d, v);
}

void composite_row_plain(uint32_t* dst, const uint32_t* src, int64_t n, uint32_t alpha) {
  for (int64_t x = 0; x < n; ++x)
    if (src[x] != 0) dst[x] = composite_pixel(dst[x], src[x], alpha);
}

// Eight pixels as sixteen 16-bit lanes: the even bytes (R, B) and the odd bytes (G, A) of each
// pixel in separate lane sets, so that no product exceeds 16 bits. Sums reach at most 510, so
// the signed lanes hold them and their clamp at 255 is one signed minimum.
using lane_block = uint16_t __attribute__((vector_size(32)));
using signed_block = int16_t __attribute__((vector_size(32)));
using word_block = uint64_t __attribute__((vector_size(32)));
constexpr int64_t LANE_BLOCK_PIXELS = sizeof(lane_block) / 4;

// In place, so that no 32-byte vector crosses a call boundary of the baseline build.
[[gnu::always_inline]] inline void div255(lane_block& v) {
  v += 128;
  v = (v + (v >> 8)) >> 8;
}

[[gnu::always_inline]] inline void clamp_byte(lane_block& v) {
  const signed_block s = reinterpret_cast<signed_block>(v);
  v = reinterpret_cast<lane_block>(s < 255 ? s : signed_block{} + 255);
}

// What composite_pixel computes for each pixel of the block; an all-clear block leaves the
// target as it is, as the plain loop does.
[[gnu::always_inline]] inline void composite_block(uint32_t* dst, const uint32_t* src,
                                                   uint16_t alpha) {
  lane_block s, d;
  std::memcpy(&s, src, sizeof s);  // rows need not be aligned
  const word_block q = reinterpret_cast<word_block>(s);
  if ((q[0] | q[1] | q[2] | q[3]) == 0) return;
  std::memcpy(&d, dst, sizeof d);
  lane_block se = (s & 0xFF) * alpha, so = (s >> 8) * alpha;
  div255(se);
  div255(so);
  const lane_block a =
      __builtin_shufflevector(so, so, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15);
  const lane_block inv = 255 - a;
  lane_block re = (d & 0xFF) * inv, ro = (d >> 8) * inv;
  div255(re);
  div255(ro);
  re += se;
  ro += so;
  clamp_byte(re);
  clamp_byte(ro);
  const lane_block out = a == 0 ? d : (re | (ro << 8));
  std::memcpy(dst, &out, sizeof out);
}

[[gnu::always_inline]] inline void composite_row_body(uint32_t* dst, const uint32_t* src,
                                                      int64_t n, uint32_t alpha) {
  int64_t x = 0;
  for (; x + LANE_BLOCK_PIXELS <= n; x += LANE_BLOCK_PIXELS)
    composite_block(dst + x, src + x, static_cast<uint16_t>(alpha));
  composite_row_plain(dst + x, src + x, n - x, alpha);
}

void composite_row_blocks(uint32_t* dst, const uint32_t* src, int64_t n, uint32_t alpha) {
  composite_row_body(dst, src, n, alpha);
}

using row_loop = void (*)(uint32_t*, const uint32_t*, int64_t, uint32_t);

#if defined(__x86_64__)
// The same loop built for 32-byte vectors, taken at each pop where the processor has them.
[[gnu::target("avx2")]] void composite_row_wide(uint32_t* dst, const uint32_t* src, int64_t n,
                                                uint32_t alpha) {
  composite_row_body(dst, src, n, alpha);
}
#endif

row_loop chosen_row_loop() {
  if (!blocks_allowed) return composite_row_plain;
#if defined(__x86_64__)
  if (wide_allowed && base::cpu_has_wide_vectors()) return composite_row_wide;
#endif
  return composite_row_blocks;
}

// Scaling and compositing in one pass over the part inside the clip: the layer's pixels are
// never read again, so those outside the clip need no scaling.
void composite(canvas& target, const canvas& layer, layer_rect r, uint32_t alpha) {
  const int64_t W = static_cast<int64_t>(target.width), H = static_cast<int64_t>(target.height);
  r.x0 = std::max(r.x0, clip_edge(canvas_clip_x0(target), W));
  r.y0 = std::max(r.y0, clip_edge(canvas_clip_y0(target), H));
  r.x1 = std::min(r.x1, clip_edge(canvas_clip_x1(target), W));
  r.y1 = std::min(r.y1, clip_edge(canvas_clip_y1(target), H));
  if (r.x0 >= r.x1) return;
  const row_loop row = chosen_row_loop();
  // The layer has the target's size, so one offset serves both.
  for (int64_t y = r.y0; y < r.y1; ++y) {
    const uint64_t off = static_cast<uint64_t>(y) * target.width + static_cast<uint64_t>(r.x0);
    row(target.pixels + off, layer.pixels + off, r.x1 - r.x0, alpha);
  }
}

}  // namespace

bool effect_layer_push(painter& p, double x, double y, double w, double h, double margin) {
  const uint64_t level = state.depth++;
  if (level >= EFFECT_LAYER_LEVELS) {
    ++state.failures;
    return false;
  }
  // Set before anything can fail, so that the matching pop leaves the painter alone.
  state.setting_up[level] = 1;
  if (!p.target) {
    ++state.failures;
    return false;
  }
  const uint64_t W = p.target->width, H = p.target->height;
  if (!state.canvases) {
    state.canvases = static_cast<canvas*>(base::page_alloc(sizeof(canvas) * EFFECT_LAYER_LEVELS));
    if (!state.canvases) {
      ++state.failures;
      return false;
    }
    for (uint64_t i = 0; i < EFFECT_LAYER_LEVELS; ++i) canvas_clear(state.canvases[i]);
  }
  canvas& lc = state.canvases[level];
  if (!layer_canvas_ready(lc, W, H)) {
    ++state.failures;
    return false;
  }
  const int64_t iw = static_cast<int64_t>(W), ih = static_cast<int64_t>(H);
  const layer_rect r{trunc_in(x - margin, iw), trunc_in(y - margin, ih),
                     trunc_in(x + w + margin + 1, iw), trunc_in(y + h + margin + 1, ih)};
  state.rect[level] = r;
  if (r.x0 < r.x1) clear_rect(lc, r);
  state.saved[level] = painter_swap_canvas(p, &lc);
  state.setting_up[level] = 0;
  return true;
}

void effect_layer_pop(painter& p, uint32_t alpha) {
  if (state.depth == 0) return;
  const uint64_t level = --state.depth;
  if (level >= EFFECT_LAYER_LEVELS || state.setting_up[level] != 0) return;
  canvas* layer = painter_swap_canvas(p, state.saved[level]);
  canvas* target = state.saved[level];
  const layer_rect r = state.rect[level];
  if (alpha > 255) alpha = 255;
  if (!layer || !target || r.x0 >= r.x1 || r.y0 >= r.y1 || alpha == 0) return;
  if (gpu_context* g = gpu_context_of(*target)) {
    if (alpha < 255) scale_rect(*layer, r, alpha);
    gpu_draw_layer(g, layer->pixels, layer->width * 4, layer->width, layer->height, r.x0, r.y0,
                   r.x1, r.y1);
    return;
  }
  // The target may have changed size while the layer was open; never reach past either.
  if (!canvas_ok(*target) || target->width != layer->width || target->height != layer->height)
    return;
  composite(*target, *layer, r, alpha);
}

void effect_layer_use_blocks(bool blocks, bool wide) {
  blocks_allowed = blocks;
  wide_allowed = wide;
}

uint64_t effect_layer_depth() { return state.depth; }
uint64_t effect_layer_failures() { return state.failures; }

}  // namespace tarn
