// Canvas: pixel blend rules, clip stack, fractional rectangles and coverage compositing.
//
// Rounding is part of the contract: a row drawn through the span shortcut, through the row step
// or pixel by pixel gives identical bytes, so every fast path below computes exactly what the
// per-pixel rule would.
#include "tarn/canvas.h"

#include <bit>
#include <cstring>
#include <cwchar>

#include "base/cpu.h"
#include "base/syscall.h"

// The helpers of the wide builds take and give 32-byte vectors; they are always inlined into
// those builds, so no call ever passes one and the compiler's note on the calling convention
// for such values does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tarn {

static_assert(std::endian::native == std::endian::little,
              "pixel words are read as 0xAABBGGRR (bytes R, G, B, A in memory)");

namespace {

constexpr uint64_t NR_MUNMAP = 11;
constexpr uint64_t PROT_READ_WRITE = 3;
constexpr uint64_t MAP_PRIVATE_ANONYMOUS = 0x22;
constexpr uint64_t CANVAS_PAGE = 4096;
constexpr double CEIL_TOLERANCE = 0.9999999;  // a value < 1e-7 above a whole number is that number

uint64_t skip_counter = 0;

inline uint32_t alpha_of(uint32_t colour) { return colour >> 24; }

// 0xAARRGGBB -> the pixel word of the colour made opaque: bytes R, G, B, 255.
inline uint32_t opaque_word(uint32_t colour) {
  const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  return r | (g << 8) | (b << 16) | 0xFF000000u;
}

// Four bytes of a pixel word spread into four 16-bit lanes, and back.
inline uint64_t spread(uint32_t p) {
  uint64_t x = p;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  return x;
}
inline uint32_t gather(uint64_t x) {
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
  x = (x | (x >> 16));
  return static_cast<uint32_t>(x);
}

// The colour's lanes (R, G, B, 255) times its alpha: the source half of the integer over.
inline uint64_t source_lanes(uint32_t colour) {
  return spread(opaque_word(colour)) * alpha_of(colour);
}

// Each lane v (at most 255 x 255) becomes v / 255 rounded to nearest. v / 255 is never exactly a
// half (255 is odd), so this equals ((2v + 255) div 510), the rule's halves-up form; the tests
// check every value.
inline uint32_t div255_lanes(uint64_t v) {
  uint64_t t = v + 0x0080008000800080ull;
  t = ((t + ((t >> 8) & 0x00FF00FF00FF00FFull)) >> 8) & 0x00FF00FF00FF00FFull;
  return gather(t);
}

inline uint32_t over_exact(uint32_t d, uint64_t src, uint32_t inv_a) {
  return div255_lanes(src + spread(d) * inv_a);
}

// byte / 255 for every byte, computed once: the partial blends read four of these per pixel,
// and a table read costs far less than a division (the values are the same).
struct byte_fractions {
  double v[256];
  constexpr byte_fractions() : v() {
    for (int i = 0; i < 256; ++i) v[i] = static_cast<double>(i) / 255.0;
  }
};
constexpr byte_fractions BYTE_FRACTION{};

inline double byte_frac(uint32_t word, int shift) { return BYTE_FRACTION.v[(word >> shift) & 0xFF]; }

inline uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16) | (uint32_t{a} << 24);
}

// Off only in tests, which compare the wide builds below against the plain ones.
bool wide_allowed = true;

inline bool use_wide() {
#if defined(__x86_64__)
  return wide_allowed && base::cpu_has_wide_vectors();
#else
  return false;
#endif
}

// The last step of every partial blend: each byte of d moves toward the source by v, each colour
// byte as to-byte(s x v + d x (1 - v)) and the alpha byte as to-byte(v + dA x (1 - v)). s holds
// the source's channels as fractions in the pixel's byte order (R, G, B), then 1.
inline uint32_t mix_plain(uint32_t d, const double* s, double v) {
  const double k = 1.0 - v;
  return pack(canvas_to_byte(s[0] * v + byte_frac(d, 0) * k),
              canvas_to_byte(s[1] * v + byte_frac(d, 8) * k),
              canvas_to_byte(s[2] * v + byte_frac(d, 16) * k),
              canvas_to_byte(v + byte_frac(d, 24) * k));
}

#if defined(__x86_64__)
using channel_quad = double __attribute__((vector_size(32)));
using int_quad = int32_t __attribute__((vector_size(16)));
using byte_lanes = uint8_t __attribute__((vector_size(16)));

// The four bytes of a word widened into four 32-bit lanes, and the low bytes of four 32-bit
// lanes gathered back into a word: one byte shuffle each.
[[gnu::always_inline]] inline int_quad widen_bytes(uint32_t w) {
  const int_quad in = {static_cast<int32_t>(w), 0, 0, 0};
  const byte_lanes b = reinterpret_cast<byte_lanes>(in);
  const byte_lanes z = {};
  return reinterpret_cast<int_quad>(
      __builtin_shufflevector(b, z, 0, 16, 16, 16, 1, 16, 16, 16, 2, 16, 16, 16, 3, 16, 16, 16));
}
[[gnu::always_inline]] inline uint32_t narrow_bytes(int_quad v) {
  const byte_lanes b = reinterpret_cast<byte_lanes>(v);
  const byte_lanes low = __builtin_shufflevector(b, b, 0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  return static_cast<uint32_t>(reinterpret_cast<int_quad>(low)[0]);
}

// mix_plain with the four channels of the pixel as the four lanes of one vector, for the wide
// builds only (it is inlined into them). Lane by lane it makes the same roundings: byte / 255 is
// the correctly rounded quotient the table holds, the products and sums come in the same order
// and are not fused (those builds enable no fused multiply-add), the alpha lane's 1 x v is v,
// and the clamps keep to-byte's saturation, NaN included: t > 0 ? t : 0 gives 0 for NaN.
[[gnu::always_inline]] inline uint32_t mix_wide(uint32_t d, const double* s, double v) {
  channel_quad src;
  std::memcpy(&src, s, sizeof src);
  const channel_quad dst = __builtin_convertvector(widen_bytes(d), channel_quad) / 255.0;
  const double k = 1.0 - v;
  channel_quad t = (src * v + dst * k) * 255.0 + 0.5;
  const channel_quad zero = {0.0, 0.0, 0.0, 0.0}, top = {255.0, 255.0, 255.0, 255.0};
  t = t > zero ? t : zero;
  t = t < top ? t : top;
  return narrow_bytes(__builtin_convertvector(t, int_quad));
}
#endif

template <bool wide>
[[gnu::always_inline]] inline uint32_t mix(uint32_t d, const double* s, double v) {
#if defined(__x86_64__)
  if constexpr (wide) return mix_wide(d, s, v);
#endif
  return mix_plain(d, s, v);
}

// A colour's constants for the pixel rule, worked out once per draw.
struct blend_source {
  uint32_t colour, alpha, mode;
  double alpha_frac;  // alpha / 255, as the table holds it
  double lane[4];     // the colour's R, G, B as fractions, then 1: the source of mix
  blend_source(uint32_t c, uint32_t blend_mode)
      : colour(c), alpha(alpha_of(c)), mode(blend_mode),
        alpha_frac(BYTE_FRACTION.v[alpha_of(c)]),
        lane{byte_frac(c, 16), byte_frac(c, 8), byte_frac(c, 0), 1.0} {}
};

// Rule 3: partial coverage, or any blend mode.
template <bool wide>
[[gnu::always_inline]] inline uint32_t blend_general(uint32_t d, const blend_source& src, double c,
                                                     bool& changed) {
  const double alpha = src.alpha_frac * c;
  changed = alpha > 0.0;
  if (!changed) return d;
  const double da = byte_frac(d, 24);
  if (src.mode == BLEND_NORMAL || !(da > 0.0)) return mix<wide>(d, src.lane, alpha);
  const double* s = src.lane;
  const double mode_lane[4] = {
      (1.0 - da) * s[0] + da * canvas_blend_mode(src.mode, s[0], byte_frac(d, 0) / da),
      (1.0 - da) * s[1] + da * canvas_blend_mode(src.mode, s[1], byte_frac(d, 8) / da),
      (1.0 - da) * s[2] + da * canvas_blend_mode(src.mode, s[2], byte_frac(d, 16) / da), 1.0};
  return mix<wide>(d, mode_lane, alpha);
}

// The per-pixel rule on one word; false when the pixel stays as it was.
template <bool wide>
[[gnu::always_inline]] inline bool blend_value(uint32_t& px, const blend_source& src,
                                               double coverage) {
  if (!(coverage > 0.0)) return false;  // NaN coverage draws nothing as well
  if (coverage > 1.0) coverage = 1.0;
  if (coverage >= CANVAS_FULL_COVERAGE && src.mode == BLEND_NORMAL) {
    if (src.alpha == 255) {
      px = opaque_word(src.colour);
      return true;
    }
    if (src.alpha == 0) return false;
    px = over_exact(px, source_lanes(src.colour), 255 - src.alpha);
    return true;
  }
  bool changed = false;
  const uint32_t out = blend_general<wide>(px, src, coverage, changed);
  if (changed) px = out;
  return changed;
}

// The pixel rule over consecutive pixels, each with its own colour and coverage (below, after
// the four-lane steps their wide build uses).
void blend_words_plain(uint32_t* px, const uint32_t* colours, const double* coverages, uint64_t n,
                       uint32_t mode);
#if defined(__x86_64__)
void blend_words_wide(uint32_t* px, const uint32_t* colours, const double* coverages, uint64_t n,
                      uint32_t mode);
#endif

// The one-pixel memo of the non-opaque row steps: equal old word and coverage give the last
// result without computing it again.
struct blend_memo {
  uint32_t old_word = 0, result = 0;
  double coverage = -1.0;
  template <bool wide>
  [[gnu::always_inline]] void blend(uint32_t* px, const blend_source& src, double v) {
    if (v == coverage && *px == old_word) {
      *px = result;
      return;
    }
    old_word = *px;
    coverage = v;
    uint32_t w = old_word;
    blend_value<wide>(w, src, v);
    result = w;
    *px = w;
  }
};

// An opaque colour in normal mode, with a one-pixel memo for its partial blends (equal old word
// and coverage give the same result, so the memo never changes a pixel).
struct opaque_source {
  uint32_t word;
  double lane[4];  // as blend_source's
  uint32_t old_word = 0, result = 0;
  double coverage = -1.0;
  explicit opaque_source(uint32_t colour)
      : word(opaque_word(colour)),
        lane{byte_frac(colour, 16), byte_frac(colour, 8), byte_frac(colour, 0), 1.0} {}
  // Partial coverage v (between 0 and full): rule 3 with alpha 255, whose alpha is v itself.
  template <bool wide>
  [[gnu::always_inline]] void partial(uint32_t* px, double v) {
    if (v == coverage && *px == old_word) {
      *px = result;
      return;
    }
    old_word = *px;
    coverage = v;
    result = mix<wide>(old_word, lane, v);
    *px = result;
  }
};

// Eight pixels per step of the fill loop, and four pixels as eight 16-bit lanes per step of the
// over loop; the compiler maps these onto whatever vector registers the target has.
using word_block = uint32_t __attribute__((vector_size(32)));
using lane_block = uint16_t __attribute__((vector_size(16)));
constexpr uint64_t WORD_BLOCK_PIXELS = sizeof(word_block) / 4;

void fill_words(uint32_t* p, uint64_t n, uint32_t word) {
  uint64_t i = 0;
  const word_block w = {word, word, word, word, word, word, word, word};
  for (; i + WORD_BLOCK_PIXELS <= n; i += WORD_BLOCK_PIXELS) std::memcpy(p + i, &w, sizeof w);
  for (; i < n; ++i) p[i] = word;
}

// Runs at least this long are stored by the C library's wide-character fill, which uses the
// widest stores the processor has (the fill loop above is held to the baseline vector width).
constexpr uint64_t WIDE_FILL_PIXELS = 64;
static_assert(sizeof(wchar_t) == sizeof(uint32_t) && alignof(wchar_t) <= alignof(uint32_t),
              "a pixel word is stored as one wide character");

void fill_run(uint32_t* p, uint64_t n, uint32_t word) {
  if (n < WIDE_FILL_PIXELS) {
    fill_words(p, n, word);
    return;
  }
  std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(word), n);
}

// The integer over of one colour on a block of pixels at full coverage: the lanes of
// over_exact. Each 16-bit lane of a block holds two bytes of a pixel; the even bytes (R, B) and
// the odd bytes (G, A) are blended in separate lane sets, so no lane ever needs more than 16
// bits and no unpacking is needed. The wide builds use blocks of eight pixels.
using wide_lane_block = uint16_t __attribute__((vector_size(32)));

template <typename block>
struct over_lanes_of {
  static constexpr uint64_t PIXELS = sizeof(block) / 4;
  block even, odd;  // the source's lanes with the rounding term of div255_lanes folded in
  uint16_t inv;
  explicit over_lanes_of(uint32_t colour) : inv(static_cast<uint16_t>(255 - alpha_of(colour))) {
    const uint64_t src = source_lanes(colour);
    // At most 65,153 a lane.
    auto lane = [&](int k) { return static_cast<uint16_t>(((src >> (16 * k)) & 0xFFFF) + 128); };
    for (uint64_t k = 0; k < 2 * PIXELS; ++k) {
      even[k] = lane(k & 1 ? 2 : 0);  // R, B
      odd[k] = lane(k & 1 ? 3 : 1);   // G, A
    }
  }
  [[gnu::always_inline]] block over(block d) const {
    block e = even + (d & 0xFF) * inv;
    block o = odd + (d >> 8) * inv;
    e = (e + (e >> 8)) >> 8;
    o = (o + (o >> 8)) >> 8;
    return e | (o << 8);
  }
};
using over_lanes = over_lanes_of<lane_block>;

// The integer over across a run of pixels at full coverage, a block at a time.
template <typename block>
[[gnu::always_inline]] inline void over_blocks(uint32_t* p, uint64_t n, uint32_t colour) {
  const over_lanes_of<block> lanes(colour);
  uint64_t i = 0;
  for (; i + lanes.PIXELS <= n; i += lanes.PIXELS) {
    block d;
    std::memcpy(&d, p + i, sizeof d);  // pixel rows need not be aligned
    const block out = lanes.over(d);
    std::memcpy(p + i, &out, sizeof out);
  }
  const uint64_t src = source_lanes(colour);
  for (; i < n; ++i) p[i] = over_exact(p[i], src, lanes.inv);
}

void over_run_plain(uint32_t* p, uint64_t n, uint32_t colour) {
  over_blocks<lane_block>(p, n, colour);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void over_run_wide(uint32_t* p, uint64_t n, uint32_t colour) {
  over_blocks<wide_lane_block>(p, n, colour);
}
#endif

void over_run(uint32_t* p, uint64_t n, uint32_t colour) {
#if defined(__x86_64__)
  if (use_wide()) {
    over_run_wide(p, n, colour);
    return;
  }
#endif
  over_run_plain(p, n, colour);
}

inline const uint8_t* current_mask(const canvas& c) { return c.clip_mask[c.clip_depth]; }

inline double mask_scale(const uint8_t* mask, const canvas& c, uint64_t x, uint64_t y) {
  return BYTE_FRACTION.v[mask[y * c.width + x]];
}

inline bool has_gpu(const canvas& c) {
  if (!c.gpu) return false;
  ++skip_counter;
  return true;
}

uint64_t mask_bytes(const canvas& c) { return c.width * c.height; }  // bounded by byte_size

}  // namespace

uint8_t canvas_to_byte(double v) {
  return static_cast<uint8_t>(f64_to_i64_sat(v * 255.0 + 0.5, 0, 255));
}

uint64_t canvas_floor_in(uint64_t limit, double v) {
  if (!(v > 0.0)) return 0;
  const int64_t cap = limit > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(limit);
  return static_cast<uint64_t>(f64_to_i64_sat(v, 0, cap));
}

uint64_t canvas_ceil_in(uint64_t limit, double v) {
  if (!(v > 0.0)) return 0;
  return canvas_floor_in(limit, v + CEIL_TOLERANCE);
}

double canvas_overlap(double a0, double a1, double b0, double b1) {
  const double lo = a0 > b0 ? a0 : b0;
  const double hi = a1 < b1 ? a1 : b1;
  const double d = hi - lo;
  return d > 0.0 ? d : 0.0;
}

uint64_t canvas_skip_count() { return skip_counter; }

// ---- page layer ----

uint64_t page_round_up_canvas(uint64_t bytes) {
  return (bytes + (CANVAS_PAGE - 1)) & ~(CANVAS_PAGE - 1);
}

void* page_map_canvas(uint64_t bytes) {
  if (bytes == 0) return nullptr;
  const uint64_t len = page_round_up_canvas(bytes);
  if (len == 0) return nullptr;  // wrapped: no mapping is that large
  const int64_t r = base::sys_trap_mmap(len, PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS);
  if (base::sys_is_error(r) || r == 0) return nullptr;
  return reinterpret_cast<void*>(r);
}

void page_unmap_canvas(void* p, uint64_t bytes) {
  if (!p) return;
  base::sys_trap2(NR_MUNMAP, base::sys_word(p), page_round_up_canvas(bytes));
}

void mem_copy_canvas(void* dst, const void* src, uint64_t bytes) {
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  uint64_t i = 0;
  for (; i + 8 <= bytes; i += 8) std::memcpy(d + i, s + i, 8);
  for (; i < bytes; ++i) d[i] = s[i];
}

// ---- record ----

canvas& canvas_clear(canvas& c) {
  c = canvas{};
  return c;
}

bool canvas_init(canvas& c, uint64_t width, uint64_t height) {
  c.width = width;
  c.height = height;
  uint64_t pixels = 0, bytes = 0;
  if (__builtin_mul_overflow(width, height, &pixels) ||
      __builtin_mul_overflow(pixels, uint64_t{4}, &bytes))
    bytes = 0;  // no buffer that large exists: the canvas stays not ok
  c.byte_size = bytes;
  c.pixels = static_cast<uint32_t*>(page_map_canvas(bytes));
  c.clip_depth = 0;
  c.clip_x0[0] = 0.0;
  c.clip_y0[0] = 0.0;
  c.clip_x1[0] = static_cast<double>(width);
  c.clip_y1[0] = static_cast<double>(height);
  c.clip_mask[0] = nullptr;
  c.blend_mode = BLEND_NORMAL;
  c.ok = c.pixels != nullptr;
  return c.ok != 0;
}

void canvas_free(canvas& c) {
  for (uint64_t i = 0; i <= c.clip_depth && i < CANVAS_CLIP_LEVELS; ++i) {
    page_unmap_canvas(c.clip_mask[i], mask_bytes(c));
    c.clip_mask[i] = nullptr;
  }
  page_unmap_canvas(c.pixels, c.byte_size);
  c.pixels = nullptr;
  c.ok = 0;
}

// ---- clip stack ----

double canvas_clip_x0(const canvas& c) { return c.clip_x0[c.clip_depth]; }
double canvas_clip_y0(const canvas& c) { return c.clip_y0[c.clip_depth]; }
double canvas_clip_x1(const canvas& c) { return c.clip_x1[c.clip_depth]; }
double canvas_clip_y1(const canvas& c) { return c.clip_y1[c.clip_depth]; }

bool canvas_clip_push(canvas& c, double x0, double y0, double x1, double y1) {
  const uint64_t d = c.clip_depth;
  if (d + 1 >= CANVAS_CLIP_LEVELS) return false;
  uint8_t* copy = nullptr;
  if (const uint8_t* mask = c.clip_mask[d]) {
    // A level that silently lost its mask would draw what the mask hides.
    copy = static_cast<uint8_t*>(page_map_canvas(mask_bytes(c)));
    if (!copy) return false;
    mem_copy_canvas(copy, mask, mask_bytes(c));
  }
  const uint64_t n = d + 1;
  c.clip_x0[n] = x0 > c.clip_x0[d] ? x0 : c.clip_x0[d];
  c.clip_y0[n] = y0 > c.clip_y0[d] ? y0 : c.clip_y0[d];
  c.clip_x1[n] = x1 < c.clip_x1[d] ? x1 : c.clip_x1[d];
  c.clip_y1[n] = y1 < c.clip_y1[d] ? y1 : c.clip_y1[d];
  c.clip_mask[n] = copy;
  c.clip_depth = n;
  return true;
}

void canvas_clip_pop(canvas& c) {
  if (c.clip_depth == 0) return;
  page_unmap_canvas(c.clip_mask[c.clip_depth], mask_bytes(c));
  c.clip_mask[c.clip_depth] = nullptr;
  c.clip_depth--;
}

double canvas_clip_cover(const canvas& c, uint64_t x, uint64_t y) {
  const double fx = static_cast<double>(x), fy = static_cast<double>(y);
  const double cx = canvas_overlap(fx, fx + 1.0, canvas_clip_x0(c), canvas_clip_x1(c));
  if (cx == 0.0) return 0.0;
  const double cy = canvas_overlap(fy, fy + 1.0, canvas_clip_y0(c), canvas_clip_y1(c));
  if (cy == 0.0) return 0.0;
  double v = cx * cy;
  if (const uint8_t* mask = current_mask(c)) v *= mask_scale(mask, c, x, y);
  return v;
}

// ---- pixel blend ----

double canvas_blend_mode(uint32_t mode, double s, double b) {
  switch (mode) {
    case BLEND_MULTIPLY: return s * b;
    case BLEND_SCREEN: return s + b - s * b;
    case BLEND_OVERLAY: return b <= 0.5 ? 2.0 * s * b : 1.0 - 2.0 * (1.0 - s) * (1.0 - b);
    case BLEND_DARKEN: return s < b ? s : b;
    case BLEND_LIGHTEN: return s > b ? s : b;
    case BLEND_DIFFERENCE: return s > b ? s - b : b - s;
    case BLEND_EXCLUSION: return s + b - 2.0 * s * b;
    default: return s;
  }
}

void canvas_blend_exact(uint32_t* px, uint32_t colour) {
  *px = over_exact(*px, source_lanes(colour), 255 - alpha_of(colour));
}

void canvas_blend_word(const canvas& c, uint32_t* px, uint32_t colour, double coverage) {
  canvas_blend_words(c, px, &colour, &coverage, 1);
}

void canvas_blend_words(const canvas& c, uint32_t* px, const uint32_t* colours,
                        const double* coverages, uint64_t n) {
#if defined(__x86_64__)
  if (use_wide()) {
    blend_words_wide(px, colours, coverages, n, c.blend_mode);
    return;
  }
#endif
  blend_words_plain(px, colours, coverages, n, c.blend_mode);
}

void canvas_use_wide_vectors(bool on) { wide_allowed = on; }

void canvas_blend_px(canvas& c, uint64_t x, uint64_t y, uint32_t colour, double coverage) {
  if (!c.ok || x >= c.width || y >= c.height) return;
  canvas_blend_word(c, c.pixels + y * c.width + x, colour, coverage);
}

void canvas_plot(canvas& c, uint64_t x, uint64_t y, uint32_t colour, double coverage) {
  if (!c.ok || x >= c.width || y >= c.height) return;
  if (has_gpu(c)) return;
  canvas_blend_word(c, c.pixels + y * c.width + x, colour, coverage * canvas_clip_cover(c, x, y));
}

// ---- rectangles ----

void canvas_fill_rect(canvas& c, uint32_t colour, double x0, double y0, double x1, double y1) {
  if (!c.ok || !(x0 < x1) || !(y0 < y1)) return;
  if (has_gpu(c)) return;
  x0 = x0 > canvas_clip_x0(c) ? x0 : canvas_clip_x0(c);
  y0 = y0 > canvas_clip_y0(c) ? y0 : canvas_clip_y0(c);
  x1 = x1 < canvas_clip_x1(c) ? x1 : canvas_clip_x1(c);
  y1 = y1 < canvas_clip_y1(c) ? y1 : canvas_clip_y1(c);
  if (!(x0 < x1) || !(y0 < y1)) return;

  const uint8_t* mask = current_mask(c);
  const uint32_t a = alpha_of(colour);
  const bool normal = c.blend_mode == BLEND_NORMAL && !mask;
  const bool opaque = a == 255 && normal;
  const uint32_t word = opaque_word(colour);
  const uint64_t W = c.width, H = c.height;
  const uint64_t r0 = canvas_floor_in(H, y0), r1 = canvas_ceil_in(H, y1);
  const uint64_t c0 = canvas_floor_in(W, x0), c1 = canvas_ceil_in(W, x1);
  const uint64_t ic0 = canvas_ceil_in(W, x0), ic1 = canvas_floor_in(W, x1);
  const uint64_t ir0 = canvas_ceil_in(H, y0), ir1 = canvas_floor_in(H, y1);

  for (uint64_t r = r0; r < r1; ++r) {
    const double fr = static_cast<double>(r);
    const double fy = canvas_overlap(fr, fr + 1.0, y0, y1);
    if (!(fy > 0.0)) continue;
    uint32_t* row = c.pixels + r * W;
    // Whole interior pixels: every one gets coverage 1 (within the rule's tolerance), so in
    // normal mode without a mask they take the full-coverage step directly.
    const bool run = normal && r >= ir0 && r < ir1 && ic0 < ic1;
    for (uint64_t col = c0; col < c1;) {
      if (run && col == ic0) {
        if (opaque)
          fill_words(row + ic0, ic1 - ic0, word);
        else if (a != 0)
          over_run(row + ic0, ic1 - ic0, colour);
        col = ic1;
        continue;
      }
      const double fc = static_cast<double>(col);
      double v = canvas_overlap(fc, fc + 1.0, x0, x1) * fy;
      if (mask) v *= mask_scale(mask, c, col, r);
      if (v > 0.0) canvas_blend_word(c, row + col, colour, v);
      ++col;
    }
  }
}

// ---- coverage compositing ----

void canvas_row_spans(canvas_spans& spans, const double* cells, uint64_t n, bool opaque) {
  spans.count = 0;
  for (uint64_t i = 0; i < n;) {
    const double v = cells[i];
    if (!(v > 0.0)) {
      ++i;
      continue;
    }
    if (spans.count == CANVAS_MAX_SPANS) {
      spans.count = CANVAS_SPANS_INVALID;
      return;
    }
    uint64_t end = i + 1;
    if (opaque && v >= CANVAS_FULL_COVERAGE) {
      while (end < n && cells[end] >= CANVAS_FULL_COVERAGE) ++end;
    } else {
      while (end < n && cells[end] == v) ++end;
    }
    spans.start[spans.count] = static_cast<uint32_t>(i);
    spans.end[spans.count] = static_cast<uint32_t>(end);
    spans.value[spans.count] = v;
    spans.count++;
    i = end;
  }
}

namespace {

inline uint64_t bits_at(const double* c, uint64_t i) { return std::bit_cast<uint64_t>(c[i]); }

// The row scan tests several cells per branch, in vector types that the compiler maps onto the
// target's vector registers.
using cell_quad = double __attribute__((vector_size(32)));
using quad_mask = int64_t __attribute__((vector_size(32)));
using pair_mask = int64_t __attribute__((vector_size(16)));
constexpr uint64_t RUN_STEP_CELLS = 16;
constexpr uint64_t QUAD = 4;
constexpr cell_quad FULL_QUAD = {CANVAS_FULL_COVERAGE, CANVAS_FULL_COVERAGE, CANVAS_FULL_COVERAGE,
                                 CANVAS_FULL_COVERAGE};

// Four cells all at full coverage, and four cells none of which draws (zero, negative or NaN).
inline bool full4(const double* c) {
  cell_quad q;
  std::memcpy(&q, c, sizeof q);
  const quad_mask m = q >= FULL_QUAD;
  const pair_mask h = __builtin_shufflevector(m, m, 0, 1) & __builtin_shufflevector(m, m, 2, 3);
  return (h[0] & h[1]) != 0;
}

inline bool empty4(const double* c) {
  cell_quad q;
  std::memcpy(&q, c, sizeof q);
  const cell_quad zero = {0.0, 0.0, 0.0, 0.0};
  const quad_mask m = q > zero;
  const pair_mask h = __builtin_shufflevector(m, m, 0, 1) | __builtin_shufflevector(m, m, 2, 3);
  return (h[0] | h[1]) == 0;
}

// Sixteen cells all at full coverage.
inline bool full16(const double* c) {
  cell_quad q0, q1, q2, q3;
  std::memcpy(&q0, c, sizeof q0);
  std::memcpy(&q1, c + 4, sizeof q1);
  std::memcpy(&q2, c + 8, sizeof q2);
  std::memcpy(&q3, c + 12, sizeof q3);
  const quad_mask m = (q0 >= FULL_QUAD) & (q1 >= FULL_QUAD) & (q2 >= FULL_QUAD) & (q3 >= FULL_QUAD);
  const pair_mask h = __builtin_shufflevector(m, m, 0, 1) & __builtin_shufflevector(m, m, 2, 3);
  return (h[0] & h[1]) != 0;
}

inline void store_words(uint32_t* p, const word_block& w) { std::memcpy(p, &w, sizeof w); }

// Four cells with exactly the bits b over four pixels that all hold the word w. The first cell
// alone settles most misses (the cells of text seldom repeat), so it is tested first.
inline bool same4(const double* c, uint64_t b, const uint32_t* p, uint32_t w) {
  if (bits_at(c, 0) != b) return false;
  return (((bits_at(c, 1) ^ b) | (bits_at(c, 2) ^ b) | (bits_at(c, 3) ^ b)) |
          ((p[0] ^ w) | (p[1] ^ w) | (p[2] ^ w) | (p[3] ^ w))) == 0;
}

#if defined(__x86_64__)
using word_quad = uint32_t __attribute__((vector_size(16)));
using long_quad = uint64_t __attribute__((vector_size(32)));

// Four pixels at once for the wide builds, a lane per pixel (inlined into those builds only).
// Each lane makes exactly the roundings of mix_plain for its pixel: a byte becomes a double
// exactly (2^52 + b has b in its low mantissa bits), byte / 255 is the table's quotient, and the
// products and sums come in mix_plain's order without fusing.
[[gnu::always_inline]] inline channel_quad byte_fractions_of(long_quad words, int shift) {
  const long_quad magic = {0x4330000000000000ull, 0x4330000000000000ull, 0x4330000000000000ull,
                           0x4330000000000000ull};
  const channel_quad two52 = {0x1p52, 0x1p52, 0x1p52, 0x1p52};
  const long_quad b = (words >> shift) & 0xFF;
  return (reinterpret_cast<channel_quad>(b | magic) - two52) / 255.0;
}

// to-byte in each lane of v, for values in [0, 1 + 2^-50]: t then lies in [0.5, 256), where
// truncation is to-byte and no clamp is needed.
[[gnu::always_inline]] inline word_quad to_byte_lanes(channel_quad v, int shift) {
  return reinterpret_cast<word_quad>(__builtin_convertvector(v * 255.0 + 0.5, int_quad)) << shift;
}

// mix_plain(d[i], {s0[i], s1[i], s2[i], 1}, alpha[i]) for each lane i, for alpha in (0, 1] and
// sources in [0, 1]: each sum of two products of numbers in [0, 1] whose exact sum is at most 1
// stays within a few units in the last place of 1, well inside to_byte_lanes's range.
[[gnu::always_inline]] inline word_quad mix_lanes(word_quad d, channel_quad s0, channel_quad s1,
                                                  channel_quad s2, channel_quad alpha) {
  const long_quad w = __builtin_convertvector(d, long_quad);
  const channel_quad k = 1.0 - alpha;
  return to_byte_lanes(s0 * alpha + byte_fractions_of(w, 0) * k, 0) |
         to_byte_lanes(s1 * alpha + byte_fractions_of(w, 8) * k, 8) |
         to_byte_lanes(s2 * alpha + byte_fractions_of(w, 16) * k, 16) |
         to_byte_lanes(alpha + byte_fractions_of(w, 24) * k, 24);
}

// The same with one source for every lane.
[[gnu::always_inline]] inline word_quad mix_quad(word_quad d, const double* s, channel_quad alpha) {
  const channel_quad s0 = {s[0], s[0], s[0], s[0]}, s1 = {s[1], s[1], s[1], s[1]},
                     s2 = {s[2], s[2], s[2], s[2]};
  return mix_lanes(d, s0, s1, s2, alpha);
}

// alpha in the lanes that blend, and a harmless 1/2 in the others (whose results are dropped),
// so that mix_quad meets only alphas in its range.
[[gnu::always_inline]] inline channel_quad blending_alpha(quad_mask blend, channel_quad alpha) {
  const channel_quad half = {0.5, 0.5, 0.5, 0.5};
  return blend ? alpha : half;
}

// A 64-bit lane mask narrowed to the 32-bit lanes of four words (each lane is all ones or all
// zeros, so its low half will do).
using word_octet = uint32_t __attribute__((vector_size(32)));
[[gnu::always_inline]] inline word_quad word_mask(quad_mask m) {
  const word_octet w = reinterpret_cast<word_octet>(m);
  return __builtin_shufflevector(w, w, 0, 2, 4, 6);
}

// Four cells of an opaque colour in normal mode over four pixels: opaque_pixel on each, without
// a branch per pixel (a cell that is full, partial or empty picks its lane's result).
[[gnu::always_inline]] inline void opaque_quad(uint32_t* px, const double* c, const opaque_source& src) {
  cell_quad v;
  word_quad d;
  std::memcpy(&v, c, sizeof v);
  std::memcpy(&d, px, sizeof d);
  const cell_quad zero = {0.0, 0.0, 0.0, 0.0};
  const quad_mask full = v >= FULL_QUAD, partial = (v > zero) & ~full;
  const word_quad f = word_mask(full), p = word_mask(partial);
  const word_quad mixed = mix_quad(d, src.lane, blending_alpha(partial, v));
  const word_quad out = (d & ~(f | p)) | (src.word & f) | (mixed & p);
  std::memcpy(px, &out, sizeof out);
}

// Four cells of a colour in normal mode over four pixels: the pixel rule on each (the integer
// over where the cell is full, the mix where it is partial and the alpha it gives is above 0),
// without a branch per pixel.
[[gnu::always_inline]] inline void normal_quad(uint32_t* px, const double* c, const blend_source& src,
                                               const over_lanes& over) {
  cell_quad v;
  word_quad d;
  std::memcpy(&v, c, sizeof v);
  std::memcpy(&d, px, sizeof d);
  const cell_quad zero = {0.0, 0.0, 0.0, 0.0};
  const cell_quad alpha = src.alpha_frac * v;
  const quad_mask full = v >= FULL_QUAD, partial = (v > zero) & ~full & (alpha > zero);
  const word_quad f = word_mask(full), p = word_mask(partial);
  const word_quad covered = reinterpret_cast<word_quad>(over.over(reinterpret_cast<lane_block>(d)));
  const word_quad mixed = mix_quad(d, src.lane, blending_alpha(partial, alpha));
  const word_quad out = (d & ~(f | p)) | (covered & f) | (mixed & p);
  std::memcpy(px, &out, sizeof out);
}
// over_exact of four pixels, each with its own colour (alpha 255 gives the colour itself and
// alpha 0 the pixel, as the rule has it).
[[gnu::always_inline]] inline word_quad over_each(word_quad d, word_quad colours) {
  const word_quad a = colours >> 24, inv = 255 - a, full_alpha = {255, 255, 255, 255};
  auto channel = [&](word_quad s, int shift) {
    const word_quad t = s * a + ((d >> shift) & 0xFF) * inv + 128;
    return ((t + (t >> 8)) >> 8) << shift;
  };
  return channel((colours >> 16) & 0xFF, 0) | channel((colours >> 8) & 0xFF, 8) |
         channel(colours & 0xFF, 16) | channel(full_alpha, 24);
}

// Four words in normal mode, each with its own colour and coverage: the pixel rule on each.
[[gnu::always_inline]] inline void words_quad(uint32_t* px, const uint32_t* colours,
                                              const double* coverages) {
  if (empty4(coverages)) return;  // the clear parts of a picture
  cell_quad v;
  word_quad d, col;
  std::memcpy(&v, coverages, sizeof v);
  std::memcpy(&d, px, sizeof d);
  std::memcpy(&col, colours, sizeof col);
  if (full4(coverages)) {  // and its solid parts
    const word_quad out = over_each(d, col);
    std::memcpy(px, &out, sizeof out);
    return;
  }
  const cell_quad zero = {0.0, 0.0, 0.0, 0.0}, one = {1.0, 1.0, 1.0, 1.0};
  v = v > one ? one : v;  // above 1 counts as 1; NaN stays and draws nothing
  const long_quad cw = __builtin_convertvector(col, long_quad);
  const cell_quad alpha = byte_fractions_of(cw, 24) * v;
  const quad_mask full = v >= FULL_QUAD, partial = (v > zero) & ~full & (alpha > zero);
  const word_quad f = word_mask(full), p = word_mask(partial);
  const word_quad mixed = mix_lanes(d, byte_fractions_of(cw, 16), byte_fractions_of(cw, 8),
                                    byte_fractions_of(cw, 0), blending_alpha(partial, alpha));
  const word_quad out = (d & ~(f | p)) | (over_each(d, col) & f) | (mixed & p);
  std::memcpy(px, &out, sizeof out);
}
#endif

template <bool wide>
[[gnu::always_inline]] inline void words_body(uint32_t* px, const uint32_t* colours,
                                              const double* coverages, uint64_t n, uint32_t mode) {
  uint64_t i = 0;
#if defined(__x86_64__)
  if constexpr (wide) {
    if (mode == BLEND_NORMAL)
      for (; i + QUAD <= n; i += QUAD) words_quad(px + i, colours + i, coverages + i);
  }
#endif
  for (; i < n; ++i) {
    if (!(coverages[i] > 0.0)) continue;
    const blend_source src(colours[i], mode);
    uint32_t v = px[i];
    if (blend_value<wide>(v, src, coverages[i])) px[i] = v;
  }
}

void blend_words_plain(uint32_t* px, const uint32_t* colours, const double* coverages, uint64_t n,
                       uint32_t mode) {
  words_body<false>(px, colours, coverages, n, mode);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void blend_words_wide(uint32_t* px, const uint32_t* colours,
                                              const double* coverages, uint64_t n, uint32_t mode) {
  words_body<true>(px, colours, coverages, n, mode);
}
#endif

// One pixel of an opaque colour in normal mode, by the per-pixel rule.
template <bool wide>
[[gnu::always_inline]] inline void opaque_pixel(uint32_t* px, double v, opaque_source& src) {
  if (v >= CANVAS_FULL_COVERAGE) {
    *px = src.word;
  } else if (v > 0.0) {
    src.partial<wide>(px, v);
  }
}

// A row of an opaque colour in normal mode, four cells per step. Steps whose cells are all full
// or all empty take one branch each (full runs then go on sixteen cells per step), and a step
// whose four cells and pixels equal the memo's takes its result at once: the straight top and
// bottom edges of a shape are such runs. Every other step goes pixel by pixel.
template <bool wide>
[[gnu::always_inline]] inline void opaque_row_body(uint32_t* row, const double* c, uint64_t n,
                                                   opaque_source& src) {
  const word_block w = {src.word, src.word, src.word, src.word,
                        src.word, src.word, src.word, src.word};
  uint64_t i = 0;
  while (i + QUAD <= n) {
    if (full4(c + i)) {
      row[i] = row[i + 1] = row[i + 2] = row[i + 3] = src.word;
      i += QUAD;
      for (; i + RUN_STEP_CELLS <= n && full16(c + i); i += RUN_STEP_CELLS) {
        store_words(row + i, w);
        store_words(row + i + 8, w);
      }
      continue;
    }
    if (empty4(c + i)) {
      i += QUAD;
      continue;
    }
    if (same4(c + i, std::bit_cast<uint64_t>(src.coverage), row + i, src.old_word)) {
      row[i] = row[i + 1] = row[i + 2] = row[i + 3] = src.result;
      i += QUAD;
      continue;
    }
#if defined(__x86_64__)
    if constexpr (wide) {
      opaque_quad(row + i, c + i, src);
      i += QUAD;
      continue;
    }
#endif
    for (uint64_t e = i + QUAD; i < e; ++i) opaque_pixel<wide>(row + i, c[i], src);
  }
  for (; i < n; ++i) opaque_pixel<wide>(row + i, c[i], src);
}

// Full coverage of a colour in normal mode over a run: the same as the pixel rule on each pixel.
template <bool wide>
[[gnu::always_inline]] inline void full_run(uint32_t* p, uint64_t n, const blend_source& src) {
  if (src.alpha == 255) {
    fill_run(p, n, opaque_word(src.colour));
  } else if (src.alpha != 0) {
#if defined(__x86_64__)
    if constexpr (wide) {
      over_run_wide(p, n, src.colour);
      return;
    }
#endif
    over_run_plain(p, n, src.colour);
  }
}

// A row of any other colour or mode: the pixel rule on every cell above 0, through the memo.
// In normal mode the row is scanned four cells per step as the opaque row is: runs of full
// cells take the integer over as one run, empty steps are skipped and steps equal to the memo
// take its result.
template <bool wide>
[[gnu::always_inline]] inline void general_row_body(uint32_t* row, const double* c, uint64_t n,
                                                    const blend_source& src, blend_memo& memo) {
  uint64_t i = 0;
  if (src.mode == BLEND_NORMAL) {
    if (src.alpha == 0) return;  // no coverage changes a pixel
    const over_lanes over(src.colour);
    while (i + QUAD <= n) {
      if (full4(c + i)) {
        uint64_t e = i + QUAD;
        while (e + QUAD <= n && full4(c + e)) e += QUAD;
        full_run<wide>(row + i, e - i, src);
        i = e;
        continue;
      }
      if (empty4(c + i)) {
        i += QUAD;
        continue;
      }
      if (same4(c + i, std::bit_cast<uint64_t>(memo.coverage), row + i, memo.old_word)) {
        row[i] = row[i + 1] = row[i + 2] = row[i + 3] = memo.result;
        i += QUAD;
        continue;
      }
#if defined(__x86_64__)
      if constexpr (wide) {
        normal_quad(row + i, c + i, src, over);
        i += QUAD;
        continue;
      }
#endif
      for (uint64_t e = i + QUAD; i < e; ++i)
        if (c[i] > 0.0) memo.blend<wide>(row + i, src, c[i]);
    }
  }
  for (; i < n; ++i)
    if (c[i] > 0.0) memo.blend<wide>(row + i, src, c[i]);
}

// One memo per span of the band: each repeated row meets the same coverage over the same
// kind of pixels span by span, which a one-pixel memo loses as soon as a row has two edges.
struct span_memo {
  uint32_t old_word[CANVAS_MAX_SPANS];
  uint32_t result[CANVAS_MAX_SPANS];
  uint64_t valid = 0;  // bit k: entry k holds a result
};

template <typename blend_fn>
[[gnu::always_inline]] inline void blend_remembered(span_memo& sm, uint64_t k, uint32_t* px,
                                                    blend_fn blend) {
  const uint64_t bit = uint64_t{1} << k;
  if ((sm.valid & bit) && *px == sm.old_word[k]) {
    *px = sm.result[k];
    return;
  }
  sm.old_word[k] = *px;
  blend(px);
  sm.result[k] = *px;
  sm.valid |= bit;
}

// The memos of the row steps, passed in so that one composite keeps them across its rows.
struct row_memos {
  opaque_source& opaque;
  blend_memo& general;
  span_memo& spans;
};

template <bool wide>
[[gnu::always_inline]] inline void spans_body(uint32_t* row, const canvas_spans& spans,
                                              const blend_source& src, bool opaque,
                                              row_memos& m) {
  for (uint64_t k = 0; k < spans.count; ++k) {
    const double v = spans.value[k];
    const uint32_t start = spans.start[k], end = spans.end[k];
    if (opaque && v >= CANVAS_FULL_COVERAGE) {
      fill_run(row + start, end - start, m.opaque.word);
    } else if (opaque) {
      for (uint32_t i = start; i < end; ++i)
        blend_remembered(m.spans, k, row + i, [&](uint32_t* px) { m.opaque.partial<wide>(px, v); });
    } else if (src.mode == BLEND_NORMAL && v >= CANVAS_FULL_COVERAGE) {
      full_run<wide>(row + start, end - start, src);
    } else {
      for (uint32_t i = start; i < end; ++i)
        blend_remembered(m.spans, k, row + i, [&](uint32_t* px) { m.general.blend<wide>(px, src, v); });
    }
  }
}

// Each row step in a plain build and, on x86-64, in a build for processors with 32-byte vectors,
// chosen at run time: there the compares and run stores take twice the cells per instruction
// and a partial blend does its four channels at once.
void opaque_row_plain(uint32_t* row, const double* c, uint64_t n, opaque_source& src) {
  opaque_row_body<false>(row, c, n, src);
}
void general_row_plain(uint32_t* row, const double* c, uint64_t n, const blend_source& src,
                       blend_memo& memo) {
  general_row_body<false>(row, c, n, src, memo);
}
void spans_plain(uint32_t* row, const canvas_spans& spans, const blend_source& src, bool opaque,
                 row_memos& m) {
  spans_body<false>(row, spans, src, opaque, m);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void opaque_row_wide(uint32_t* row, const double* c, uint64_t n,
                                             opaque_source& src) {
  opaque_row_body<true>(row, c, n, src);
}
[[gnu::target("avx2")]] void general_row_wide(uint32_t* row, const double* c, uint64_t n,
                                              const blend_source& src, blend_memo& memo) {
  general_row_body<true>(row, c, n, src, memo);
}
[[gnu::target("avx2")]] void spans_wide(uint32_t* row, const canvas_spans& spans,
                                        const blend_source& src, bool opaque, row_memos& m) {
  spans_body<true>(row, spans, src, opaque, m);
}
#endif

void blend_spans_with(uint32_t* row, const canvas_spans& spans, const blend_source& src,
                      bool opaque, row_memos& m) {
  if (spans.count > CANVAS_MAX_SPANS) return;
#if defined(__x86_64__)
  if (use_wide()) {
    spans_wide(row, spans, src, opaque, m);
    return;
  }
#endif
  spans_plain(row, spans, src, opaque, m);
}

void blend_row_with(uint32_t* row, const double* cells, uint64_t n, const blend_source& src,
                    bool opaque, row_memos& m) {
#if defined(__x86_64__)
  if (use_wide()) {
    if (opaque) {
      opaque_row_wide(row, cells, n, m.opaque);
    } else {
      general_row_wide(row, cells, n, src, m.general);
    }
    return;
  }
#endif
  if (opaque) {
    opaque_row_plain(row, cells, n, m.opaque);
  } else {
    general_row_plain(row, cells, n, src, m.general);
  }
}

}  // namespace

void canvas_blend_spans(const canvas& c, uint32_t* row, const canvas_spans& spans, uint32_t colour,
                        bool opaque) {
  opaque_source src(colour);
  blend_memo memo;
  span_memo sm;
  row_memos m{src, memo, sm};
  blend_spans_with(row, spans, blend_source(colour, c.blend_mode), opaque, m);
}

void canvas_blend_row(const canvas& c, uint32_t* row, const double* cells, uint64_t n,
                      uint32_t colour, bool opaque) {
  opaque_source src(colour);
  blend_memo memo;
  span_memo sm;
  row_memos m{src, memo, sm};
  blend_row_with(row, cells, n, blend_source(colour, c.blend_mode), opaque, m);
}

namespace {

inline void plot_cell(canvas& c, uint64_t col, uint64_t cy, uint32_t colour, double v) {
  if (v > 0.0 && col < c.width) canvas_plot(c, col, cy, colour, v);
}

// cov_row_is_repeat and cov_row for every row of a composite, without a call per row.
struct raster_rows {
  const cov_raster& r;
  uint64_t band_from, band_rows;  // the repeated rows: y - band_from below band_rows
  explicit raster_rows(const cov_raster& raster)
      : r(raster), band_from(raster.band_from),
        band_rows(raster.band_from < raster.band_to ? raster.band_to - raster.band_from : 0) {}
  bool is_repeat(uint64_t y) const { return y - band_from < band_rows; }
  const double* row(uint64_t y) const {
    return r.cells + (is_repeat(y) ? r.band_source : y) * r.stride;
  }
};

}  // namespace

namespace {

// Both composites; pixels in [hx0, hx1) x [hy0, hy1) that lie wholly inside the clip are left.
void draw_coverage(canvas& c, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour,
                   uint64_t hx0, uint64_t hy0, uint64_t hx1, uint64_t hy1) {
  if (!c.ok) return;
  if (has_gpu(c)) return;
  const uint64_t W = c.width, H = c.height;
  uint64_t ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;  // pixels wholly inside the clip; none with a mask
  if (!current_mask(c)) {
    ix0 = canvas_ceil_in(W, canvas_clip_x0(c));
    ix1 = canvas_floor_in(W, canvas_clip_x1(c));
    iy0 = canvas_ceil_in(H, canvas_clip_y0(c));
    iy1 = canvas_floor_in(H, canvas_clip_y1(c));
  }
  const bool opaque = alpha_of(colour) == 255 && c.blend_mode == BLEND_NORMAL;
  canvas_spans spans;
  spans.count = CANVAS_SPANS_INVALID;
  const blend_source general(colour, c.blend_mode);
  opaque_source src(colour);
  blend_memo memo;
  span_memo sm;
  row_memos memos{src, memo, sm};

  const uint64_t bx0 = cov_box_x0(r), bx1 = cov_box_x1(r);
  const uint64_t by0 = cov_box_y0(r), by1 = cov_box_y1(r);
  // Interior columns in raster coordinates (wide arithmetic: ox may be anything).
  const __int128 lo = static_cast<__int128>(ix0) - ox, hi = static_cast<__int128>(ix1) - ox;
  __int128 a = lo > static_cast<__int128>(bx0) ? lo : static_cast<__int128>(bx0);
  __int128 b = hi < static_cast<__int128>(bx1) ? hi : static_cast<__int128>(bx1);
  if (b < a) b = a;
  if (a > static_cast<__int128>(bx1)) a = b = bx1;
  const uint64_t ia = static_cast<uint64_t>(a), ib = static_cast<uint64_t>(b);

  const raster_rows rows(r);
  for (uint64_t y = by0; y < by1; ++y) {
    const uint64_t cy = static_cast<uint64_t>(oy) + y;  // wraps for negative rows: skipped
    if (cy >= H) continue;
    const double* cells = rows.row(y);
    const uint64_t base = static_cast<uint64_t>(ox);
    if (cy >= iy0 && cy < iy1) {
      for (uint64_t x = bx0; x < ia; ++x) plot_cell(c, base + x, cy, colour, cells[x]);
      for (uint64_t x = ib; x < bx1; ++x) plot_cell(c, base + x, cy, colour, cells[x]);
      if (ia < ib && cy >= hy0 && cy < hy1) {
        // The part left of the hole, then the part right of it, in raster columns.
        const __int128 l = static_cast<__int128>(hx0) - ox, g = static_cast<__int128>(hx1) - ox;
        const uint64_t la = l < static_cast<__int128>(ia) ? ia : l > static_cast<__int128>(ib) ? ib : static_cast<uint64_t>(l);
        const uint64_t ga = g < static_cast<__int128>(la) ? la : g > static_cast<__int128>(ib) ? ib : static_cast<uint64_t>(g);
        uint32_t* px = c.pixels + cy * W + base;
        if (ia < la) blend_row_with(px + ia, cells + ia, la - ia, general, opaque, memos);
        if (ga < ib) blend_row_with(px + ga, cells + ga, ib - ga, general, opaque, memos);
        if (!rows.is_repeat(y) && rows.is_repeat(y + 1)) {
          canvas_row_spans(spans, cells + ia, ib - ia, opaque);
          sm.valid = 0;
        }
      } else if (ia < ib) {
        uint32_t* px = c.pixels + cy * W + (base + ia);
        if (rows.is_repeat(y) && spans.count <= CANVAS_MAX_SPANS) {
          blend_spans_with(px, spans, general, opaque, memos);
        } else {
          blend_row_with(px, cells + ia, ib - ia, general, opaque, memos);
          if (rows.is_repeat(y + 1)) {
            canvas_row_spans(spans, cells + ia, ib - ia, opaque);
            sm.valid = 0;
          }
        }
      }
    } else {
      for (uint64_t x = bx0; x < bx1; ++x) plot_cell(c, base + x, cy, colour, cells[x]);
    }
  }
}

}  // namespace

void canvas_draw_coverage(canvas& c, const cov_raster& r, int64_t ox, int64_t oy, uint32_t colour) {
  draw_coverage(c, r, ox, oy, colour, 0, 0, 0, 0);
}

void canvas_draw_coverage_around(canvas& c, const cov_raster& r, int64_t ox, int64_t oy,
                                 uint32_t colour, uint64_t hx0, uint64_t hy0, uint64_t hx1,
                                 uint64_t hy1) {
  draw_coverage(c, r, ox, oy, colour, hx0, hy0, hx1, hy1);
}

}  // namespace tarn
