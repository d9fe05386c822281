// Glyph outlines: loca lookup, glyph boxes, and the decoding of simple and compound glyphs into
// lines and quadratics. One walker serves every receiver; it is a template so that the raster
// receiver costs no indirect call per segment.
//
// A simple glyph is decoded one of two ways. The word decoding keeps x, y and flags of every point
// in the scratch and maps each point when the contour walk reaches it; it serves receivers that
// look at the decoded glyph, and every glyph the other way declines; its walk (walk_contour) is
// the reference the other's is tested against. The mapped decoding expands the flags a word at a
// time, reads x and y, maps them four at a time into x, y pairs of doubles in the scratch and
// walks them with a walk of its own, reading the font without a test per byte once it has checked
// that the point data lies inside. Where the font holds a few spare bytes after the coordinates it
// reads them without a branch on the flags (the shapes of the points follow no pattern), four
// points at a time in vector lanes where the processor has them; else through integer arrays
// with the plain per-bit tests. Both decodings hand the receiver the same segments with the same
// doubles in the same order.
#include "tarn/text/ttf_outline.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/cpu.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

namespace {

constexpr uint32_t FLAG_ON_CURVE = 0x01;
constexpr uint32_t FLAG_X_SHORT = 0x02;
constexpr uint32_t FLAG_Y_SHORT = 0x04;
constexpr uint32_t FLAG_REPEAT = 0x08;
constexpr uint32_t FLAG_X_SAME = 0x10;  // with X_SHORT: the byte is positive
constexpr uint32_t FLAG_Y_SAME = 0x20;

constexpr uint32_t COMP_ARGS_ARE_WORDS = 0x0001;
constexpr uint32_t COMP_ARGS_ARE_XY = 0x0002;
constexpr uint32_t COMP_SCALE = 0x0008;
constexpr uint32_t COMP_MORE = 0x0020;
constexpr uint32_t COMP_XY_SCALE = 0x0040;
constexpr uint32_t COMP_TWO_BY_TWO = 0x0080;

constexpr uint64_t GLYF_HEADER_BYTES = 10;  // a glyf entry's contour count and bounding box

struct point {
  double x, y;
};

inline point map(const ttf_transform& t, int32_t x, int32_t y) {
  return {t.ox + (t.a * x + t.c * y + t.e) * t.s, t.oy - (t.b * x + t.d * y + t.f) * t.s};
}

inline point mid(point p, point q) { return {(p.x + q.x) * 0.5, (p.y + q.y) * 0.5}; }

inline int32_t as_signed(uint32_t v) { return static_cast<int32_t>(v); }

double f2dot14(const ttf_font* f, uint64_t at) { return ttf_s16(f, at) / 16384.0; }

int32_t s8(const ttf_font* f, uint64_t at) {
  const uint32_t v = ttf_u8(f, at);
  return v > 127 ? static_cast<int32_t>(v) - 256 : static_cast<int32_t>(v);
}

// The per-outline state shared by every level of a compound tree.
template <class Sink>
struct walk {
  const ttf_font* font;
  Sink& sink;
  uint32_t* scratch;
  uint64_t scratch_bytes;
  uint64_t components;
  uint64_t points;
  // Past either bound the rest of the tree is not walked at all.
  bool spent() const { return components > TTF_MAX_OUTLINE_COMPONENTS || points > TTF_MAX_OUTLINE_POINTS; }
};

// One contour of k >= 2 points, at(i) its i-th point in raster space and on(i) whether that
// point lies on the curve: lines and quadratics from the start point round and back to it.
template <class Sink, class At, class On>
void walk_contour(Sink& sink, uint64_t k, At at, On on) {
  const bool first_on = on(0);
  point start;
  if (first_on) start = at(0);
  else if (on(k - 1)) start = at(k - 1);
  else start = mid(at(0), at(k - 1));

  point cur = start, ctrl{};
  bool pending = false;
  auto visit = [&](uint64_t i) {
    const point p = at(i);
    if (on(i)) {
      if (pending) sink.quad(cur, ctrl, p); else sink.line(cur, p);
      cur = p;
      pending = false;
    } else {
      if (pending) {
        const point m = mid(ctrl, p);
        sink.quad(cur, ctrl, m);
        cur = m;
      }
      ctrl = p;
      pending = true;
    }
  };
  // A walk that starts on the first point ends by coming back to it.
  for (uint64_t i = first_on ? 1 : 0; i < k; ++i) visit(i);
  if (first_on) visit(0);
  if (pending) sink.quad(cur, ctrl, start); else sink.line(cur, start);
}

// Word decoding: one contour of k >= 2 points, xyf the x, y, flags triplets of its first point.
template <class Sink>
void contour(Sink& sink, const ttf_transform& t, const uint32_t* xyf, uint64_t k) {
  walk_contour(
      sink, k, [&](uint64_t i) { return map(t, as_signed(xyf[3 * i]), as_signed(xyf[3 * i + 1])); },
      [&](uint64_t i) { return (xyf[3 * i + 2] & FLAG_ON_CURVE) != 0; });
}

// Word decoding: reads the flags and coordinates of the p points into the triplets (the scratch
// holds them), then walks the contours.
template <class Sink>
void word_glyph(walk<Sink>& w, uint64_t glyph, uint64_t n, uint64_t p, const ttf_transform& t) {
  const ttf_font* f = w.font;
  uint32_t* ends = w.scratch;
  uint32_t* xyf = w.scratch + n;
  for (uint64_t i = 0; i < n; ++i) ends[i] = ttf_u16(f, glyph + 10 + 2 * i);

  uint64_t pos = glyph + 12 + 2 * n + ttf_u16(f, glyph + 10 + 2 * n);
  for (uint64_t i = 0; i < p;) {
    const uint32_t flag = ttf_u8(f, pos++);
    xyf[3 * i + 2] = flag;
    ++i;
    if (flag & FLAG_REPEAT) {
      uint64_t repeat = ttf_u8(f, pos++);
      for (; repeat > 0 && i < p; --repeat, ++i) xyf[3 * i + 2] = flag;
    }
  }
  for (uint64_t axis = 0; axis < 2; ++axis) {
    const uint32_t short_bit = axis == 0 ? FLAG_X_SHORT : FLAG_Y_SHORT;
    const uint32_t same_bit = axis == 0 ? FLAG_X_SAME : FLAG_Y_SAME;
    uint32_t v = 0;  // accumulates with 32-bit wrap, read as signed
    for (uint64_t i = 0; i < p; ++i) {
      const uint32_t flag = xyf[3 * i + 2];
      if (flag & short_bit) {
        const uint32_t delta = ttf_u8(f, pos++);
        v = (flag & same_bit) ? v + delta : v - delta;
      } else if (!(flag & same_bit)) {
        v += static_cast<uint32_t>(ttf_s16(f, pos));
        pos += 2;
      }
      xyf[3 * i + axis] = v;
    }
  }

  w.sink.simple(ttf_simple_glyph{static_cast<uint32_t>(n), static_cast<uint32_t>(p), ends, xyf}, t);
  uint64_t start = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t end = ends[i];
    if (end >= start && end < p && end - start + 1 >= 2) {
      contour(w.sink, t, xyf + 3 * start, end - start + 1);
    }
    start = end + 1;
  }
}

// Mapped decoding (its layout in the scratch: mapped_layout below).

// Coordinate bytes a flag asks for: x in the low word, y in the high word, so that one
// multiply-add counts a whole run of repeated flags.
constexpr uint64_t axis_bytes(uint32_t flag, uint32_t short_bit, uint32_t same_bit) {
  return (flag & short_bit) ? 1 : (flag & same_bit) ? 0 : 2;
}
constexpr std::array<uint64_t, 64> COORD_BYTES = [] {
  std::array<uint64_t, 64> bytes{};
  for (uint32_t flag = 0; flag < 64; ++flag) {
    bytes[flag] = axis_bytes(flag, FLAG_X_SHORT, FLAG_X_SAME) |
                  axis_bytes(flag, FLAG_Y_SHORT, FLAG_Y_SAME) << 32;
  }
  return bytes;
}();

// Bytes past the coordinates that the branch-free decodings may read: the vector one reads
// eight at a time.
constexpr uint64_t SPARE_BYTES = 8;

struct expanded_flags {
  bool inside;       // false: the flags or the coordinates run past the end of the font
  bool spare;        // the font holds SPARE_BYTES more bytes after the coordinates
  uint64_t x_at;     // where the x data begins
  uint64_t x_bytes, y_bytes;  // y_bytes: 0 where it was not needed
  bool x_counted = true;  // false: x_bytes not counted, the font being long enough whatever it is
};

// Expands the flags of p points that begin at `at`, each repeat run cut at the point count. The
// unchecked form is for flags whose greatest possible length lies inside the font.
template <bool Checked>
inline expanded_flags expand_flags(const ttf_font* f, uint64_t at, uint64_t p, uint8_t* flags) {
  const uint8_t* const begin = f->data + at;
  const uint8_t* const end = f->data + f->length;
  const uint8_t* src = begin;
  uint64_t sizes = 0;
  for (uint64_t i = 0; i < p;) {
    if (Checked && src == end) return {false, false, 0, 0, 0};
    const uint8_t flag = *src++;
    const uint64_t bytes = COORD_BYTES[flag & 0x3F];
    flags[i++] = flag;
    sizes += bytes;
    if (flag & FLAG_REPEAT) {
      if (Checked && src == end) return {false, false, 0, 0, 0};
      uint64_t run = *src++;
      if (run > p - i) run = p - i;
      sizes += run * bytes;
      for (; run > 0; --run) flags[i++] = flag;
    }
  }
  return {true, false, at + static_cast<uint64_t>(src - begin), sizes & 0xFFFFFFFF, sizes >> 32};
}

constexpr uint64_t LANES = 0x0101010101010101;

// The bytes of one axis's coordinates that the flags in the byte lanes of v ask for, as
// axis_bytes counts them, over the lanes that `keep` keeps.
template <uint32_t ShortBit, uint32_t SameBit>
inline uint64_t lane_bytes(uint64_t v, uint64_t keep) {
  constexpr int SHORT_AT = std::countr_zero(ShortBit), SAME_AT = std::countr_zero(SameBit);
  const uint64_t is_short = (v >> SHORT_AT) & LANES;
  const uint64_t is_word = ~((v >> SHORT_AT) | (v >> SAME_AT)) & LANES;
  // At most 16 per word: the sum of the lanes lands in the top byte of the product.
  return (((is_short + 2 * is_word) & keep) * LANES) >> 56;
}

// The coordinate bytes of one axis over p expanded flags, which have room for a word past the
// last.
template <uint32_t ShortBit, uint32_t SameBit>
inline uint64_t axis_bytes_of(const uint8_t* flags, uint64_t p) {
  uint64_t bytes = 0, i = 0, v;
  for (; p - i > 8; i += 8) {
    std::memcpy(&v, flags + i, sizeof v);
    bytes += lane_bytes<ShortBit, SameBit>(v, ~uint64_t{0});
  }
  std::memcpy(&v, flags + i, sizeof v);
  return bytes + lane_bytes<ShortBit, SameBit>(v, ~uint64_t{0} >> (64 - 8 * (p - i)));
}

// expand_flags eight flag bytes at a time: each word of the font is copied whole up to its first
// repeating flag, whose run is then filled in words; the coordinate bytes are counted afterwards
// over the expanded flags, y's only when x's leave it in doubt whether the coordinates lie inside.
// The flags take room for one word past the last point, and the font at least 2p + 8 bytes from
// `at`: a run of whole words from where the flags begin never reads past that (a point takes at
// most two flag bytes).
[[gnu::always_inline]] inline expanded_flags expand_flags_wordwise(const ttf_font* f, uint64_t at, uint64_t p,
                                                                   uint8_t* flags) {
  const uint8_t* const begin = f->data + at;
  const uint8_t* src = begin;
  for (uint64_t i = 0; i < p;) {
    uint64_t v;
    std::memcpy(&v, src, sizeof v);
    std::memcpy(flags + i, &v, sizeof v);  // lanes past this stretch are written again later
    const uint64_t repeats = v & (LANES * FLAG_REPEAT);
    uint64_t take = repeats ? (std::countr_zero(repeats) >> 3) + 1 : 8;
    if (take > p - i) take = p - i;
    src += take;
    i += take;
    const uint8_t flag = src[-1];  // repeats only when the stretch ended at its first repeat
    if (flag & FLAG_REPEAT) {
      uint64_t run = *src++;
      if (run > p - i) run = p - i;
      const uint64_t fill = flag * LANES;
      for (uint64_t k = 0; k < run; k += 8) std::memcpy(flags + i + k, &fill, sizeof fill);
      i += run;
    }
  }
  const uint64_t x_at = at + static_cast<uint64_t>(src - begin);
  // Two bytes an axis at most: the vector decoding, which counts x's bytes as it goes, needs no
  // count before.
  if (ttf_inside(f, x_at, 4 * p + SPARE_BYTES)) return {true, true, x_at, 0, 0, false};
  const uint64_t x_bytes = axis_bytes_of<FLAG_X_SHORT, FLAG_X_SAME>(flags, p);
  if (ttf_inside(f, x_at, x_bytes + 2 * p + SPARE_BYTES)) return {true, true, x_at, x_bytes, 0};
  const uint64_t y_bytes = axis_bytes_of<FLAG_Y_SHORT, FLAG_Y_SAME>(flags, p);
  return {ttf_inside(f, x_at, x_bytes + y_bytes), ttf_inside(f, x_at, x_bytes + y_bytes + SPARE_BYTES), x_at, x_bytes,
          y_bytes};
}

// Expands the flags and checks that the coordinates they ask for lie inside the font. A flag byte
// and its repeat count at most: two bytes per point.
[[gnu::always_inline]] inline expanded_flags expand_flags(const ttf_font* f, uint64_t at, uint64_t p,
                                                          uint8_t* flags) {
  if (at > f->length) return {false, false, 0, 0, 0};
  if (f->length - at >= 2 * p + 8) return expand_flags_wordwise(f, at, p, flags);
  expanded_flags e = expand_flags<true>(f, at, p, flags);
  e.spare = e.inside && ttf_inside(f, e.x_at, e.x_bytes + e.y_bytes + SPARE_BYTES);
  e.inside = e.inside && ttf_inside(f, e.x_at, e.x_bytes + e.y_bytes);
  return e;
}

// One coordinate delta in 32-bit wrapping arithmetic; `at` moves past the bytes it used.
inline uint32_t coord_delta(const uint8_t*& at, uint32_t flag, uint32_t short_bit, uint32_t same_bit) {
  if (flag & short_bit) {
    const uint32_t b = *at++;
    return (flag & same_bit) ? b : 0u - b;
  }
  if (flag & same_bit) return 0;
  const int16_t word = static_cast<int16_t>(ttf_be16(at));  // modulo 2^16, as C++20 defines it
  at += 2;
  return static_cast<uint32_t>(int32_t{word});
}

// Reads x and y of every point together into signed 32-bit coordinates; p >= 1. Tests on the
// flag bits rather than a jump on all four of them: the tests, though more instructions, run
// faster (they predict better than one computed jump per point).
[[gnu::always_inline]] inline void decode_points(const uint8_t* xs, const uint8_t* ys, const uint8_t* flags,
                                                 uint64_t p, int32_t* xi, int32_t* yi) {
  uint32_t x = 0, y = 0;  // accumulate with 32-bit wrap, read as signed
  // One index counts up from -p to 0 for all three arrays, read from their ends.
  const uint8_t* const flags_end = flags + p;
  int32_t* const xi_end = xi + p;
  int32_t* const yi_end = yi + p;
  int64_t k = -static_cast<int64_t>(p);
  do {
    const uint32_t flag = flags_end[k];
    x += coord_delta(xs, flag, FLAG_X_SHORT, FLAG_X_SAME);
    y += coord_delta(ys, flag, FLAG_Y_SHORT, FLAG_Y_SAME);
    xi_end[k] = as_signed(x);
    yi_end[k] = as_signed(y);
  } while (++k != 0);
}

// The branch-free form of a point's step: per flag shape and axis, the bytes it takes and how the
// delta comes out of a big-endian 16-bit read at the pointer, which is made whatever the shape.
// Masked and multiplied (modulo 2^32), the read's delta lands in the upper 16 bits, which an
// arithmetic shift brings down: a word times 2^16 as signed, a positive byte times 2^8 with the
// byte after it below bit 16, a negative one alone times -2^8, and a repeated value times 0.
struct axis_step {
  uint32_t mask, factor;
  uint64_t bytes;  // as wide as the pointer it moves
};
struct point_step {
  axis_step x, y;  // 32 bytes: the index scales in one shift
};
constexpr axis_step step_of(uint32_t flag, uint32_t short_bit, uint32_t same_bit) {
  if (flag & short_bit) return (flag & same_bit) ? axis_step{0xFFFF, 1u << 8, 1} : axis_step{0xFF00, 0u - (1u << 8), 1};
  if (flag & same_bit) return {0, 0, 0};
  return {0xFFFF, 1u << 16, 2};
}
constexpr std::array<point_step, 64> POINT_STEPS = [] {
  std::array<point_step, 64> steps{};
  for (uint32_t flag = 0; flag < 64; ++flag) {
    steps[flag] = {step_of(flag, FLAG_X_SHORT, FLAG_X_SAME), step_of(flag, FLAG_Y_SHORT, FLAG_Y_SAME)};
  }
  return steps;
}();

// coord_delta without a branch on the flag. It reads the two bytes at `at` whatever the step
// takes, and the two before them (flags or coordinates: the coordinates never begin a font) so
// that one four-byte read and a byte swap give the 16-bit read in the low half; the mask clears
// the upper one.
inline uint32_t stepped_delta(const uint8_t*& at, const axis_step& step) {
  uint32_t four;
  std::memcpy(&four, at - 2, sizeof four);
  if constexpr (std::endian::native == std::endian::little) four = __builtin_bswap32(four);
  const uint32_t scaled = (four & step.mask) * step.factor;
  at += step.bytes;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled) >> 16);
}

// decode_points without branches on the flags, for coordinates that the font follows by spare
// bytes: a step reads two bytes even where it takes fewer, and the last y step may begin at the
// end of the y data.
[[gnu::always_inline]] inline void decode_points_stepped(const uint8_t* xs, const uint8_t* ys,
                                                         const uint8_t* flags, uint64_t p, int32_t* xi,
                                                         int32_t* yi) {
  uint32_t x = 0, y = 0;
  const uint8_t* const flags_end = flags + p;
  int32_t* const xi_end = xi + p;
  int32_t* const yi_end = yi + p;
  int64_t k = -static_cast<int64_t>(p);
  do {
    const point_step& step = POINT_STEPS[flags_end[k] & 0x3F];
    x += stepped_delta(xs, step.x);
    y += stepped_delta(ys, step.y);
    xi_end[k] = as_signed(x);
    yi_end[k] = as_signed(y);
  } while (++k != 0);
}

// Four points at a time: the conversions and products of `map`, lane by lane, in its order.
using int_quad = int32_t __attribute__((vector_size(16)));
using double_quad = double __attribute__((vector_size(32)));

// A mapped coordinate in the scratch, whose bytes the word decoding uses as u32 words at other
// times.
typedef double __attribute__((may_alias)) stored_double;

// The mapped points as x, y pairs, one after the other, padded to whole quads: the contour walk
// reads a point in one load.
using mapped_points = stored_double*;

// Four points mapped lane by lane as `map` maps one, stored as pairs at xy. The identity matrix
// (the glyph provider's) maps a point to ox + x s, oy - y s exactly as `map` does: a x + c y + e
// is then x plus zeros, which leaves x unchanged (a zero x stays +0).
template <bool Identity>
[[gnu::always_inline]] inline void map_quad(const ttf_transform& m, const double_quad& x,
                                            const double_quad& y, stored_double* xy) {
  double_quad qx, qy;
  if (Identity) {
    qx = m.ox + x * m.s;
    qy = m.oy - y * m.s;
  } else {
    qx = m.ox + (m.a * x + m.c * y + m.e) * m.s;
    qy = m.oy - (m.b * x + m.d * y + m.f) * m.s;
  }
  // Within each half, then the halves: one shuffle each way.
  const double_quad even = __builtin_shufflevector(qx, qy, 0, 4, 2, 6);
  const double_quad odd = __builtin_shufflevector(qx, qy, 1, 5, 3, 7);
  const double_quad first = __builtin_shufflevector(even, odd, 0, 1, 4, 5);
  const double_quad second = __builtin_shufflevector(even, odd, 2, 3, 6, 7);
  std::memcpy(xy, &first, sizeof first);
  std::memcpy(xy + 4, &second, sizeof second);
}

template <bool Identity>
[[gnu::always_inline]] inline void map_quads(const int32_t* xi, const int32_t* yi, uint64_t quads,
                                             const ttf_transform& t, mapped_points out) {
  const ttf_transform m = t;  // a local copy stays in registers across the stores
  for (uint64_t i = 0; i < 4 * quads; i += 4) {
    int_quad xq, yq;
    std::memcpy(&xq, xi + i, sizeof xq);
    std::memcpy(&yq, yi + i, sizeof yq);
    const double_quad x = __builtin_convertvector(xq, double_quad);
    const double_quad y = __builtin_convertvector(yq, double_quad);
    map_quad<Identity>(m, x, y, out + 2 * i);
  }
}

template <bool Identity>
void map_quads_plain(const int32_t* xi, const int32_t* yi, uint64_t quads, const ttf_transform& t,
                     mapped_points out) {
  map_quads<Identity>(xi, yi, quads, t, out);
}

#if defined(__x86_64__)
template <bool Identity>
[[gnu::target("avx2")]] void map_quads_wide(const int32_t* xi, const int32_t* yi, uint64_t quads,
                                            const ttf_transform& t, mapped_points out) {
  map_quads<Identity>(xi, yi, quads, t, out);
}

// The branch-free decoding four points at a time in vector lanes, for the build with byte
// shuffles. An axis's shape of each point (short | same << 1: 0 a word, 1 a negative byte, 2 a
// repeated value, 3 a positive byte) makes two bits of a key per four points; the key's
// shuffle moves the bytes the four points take (at most eight, read at once) into their lanes
// as decode_points_stepped's masked products would hold them (a word's bytes on top, a byte
// below it), an arithmetic shift brings them down, the negative bytes take their sign, and a
// sum across the lanes adds up the deltas.
// One 32-byte record a key: a single scaled index reaches all three.
struct quad_key_step {
  uint8_t shuffle[16];  // per lane its bytes, lowest first; 0x80 gives 0
  int8_t sign[4];       // -1 in the lanes of a negative byte, else 1
  uint8_t bytes;
  uint8_t unused[11];
};
static_assert(sizeof(quad_key_step) == 32);
constexpr std::array<quad_key_step, 256> QUAD_KEY_STEPS = [] {
  std::array<quad_key_step, 256> steps{};
  for (uint32_t key = 0; key < 256; ++key) {
    uint8_t at = 0;
    for (uint32_t lane = 0; lane < 4; ++lane) {
      const uint32_t shape = (key >> (2 * lane)) & 3;
      uint8_t* b = steps[key].shuffle + 4 * lane;
      b[0] = b[1] = b[2] = b[3] = 0x80;
      steps[key].sign[lane] = shape == 1 ? -1 : 1;
      if (shape == 0) {
        b[3] = at, b[2] = static_cast<uint8_t>(at + 1);
        at += 2;
      } else if (shape != 2) {
        b[2] = at++;
      }
    }
    steps[key].bytes = at;
  }
  return steps;
}();

// The flags of the lanes past the last point: a repeated value on both axes (nothing read,
// nothing added).
constexpr uint32_t PAST_LAST_FLAGS = (FLAG_X_SAME | FLAG_Y_SAME) * 0x01010101u;

// The key of an axis for the four flags in the bytes of `four`. The shapes' bits gather in the
// top byte of one product: each lands at bit 24 + 2 lane, and the other terms stay clear of
// that byte without a carry into it.
template <uint32_t ShortBit, uint32_t SameBit>
inline uint32_t quad_key(uint32_t four) {
  constexpr int SHORT_AT = std::countr_zero(ShortBit), SAME_AT = std::countr_zero(SameBit);
  const uint32_t shapes = ((four >> SHORT_AT) & 0x01010101u) | ((four >> (SAME_AT - 1)) & 0x02020202u);
  return (shapes * ((1u << 24) | (1u << 18) | (1u << 12) | (1u << 6))) >> 24;
}

[[gnu::target("avx2")]] inline __m128i quad_deltas(const uint8_t*& at, uint32_t key) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
  const quad_key_step& step = QUAD_KEY_STEPS[key];
  const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step.shuffle));
  int32_t signs;
  std::memcpy(&signs, step.sign, sizeof signs);
  at += step.bytes;
  const __m128i placed = _mm_srai_epi32(_mm_shuffle_epi8(bytes, shuffle), 16);
  return _mm_sign_epi32(placed, _mm_cvtepi8_epi32(_mm_cvtsi32_si128(signs)));
}

// Running sums across the four lanes, after the sum carried in from the quads before.
[[gnu::target("avx2")]] inline __m128i running_sums(__m128i deltas, __m128i& carried) {
  __m128i v = _mm_add_epi32(deltas, _mm_slli_si128(deltas, 4));
  v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
  v = _mm_add_epi32(v, carried);
  carried = _mm_shuffle_epi32(v, 0xFF);
  return v;
}

[[gnu::target("avx2")]] inline double_quad as_doubles(__m128i v) {
  const __m256d d = _mm256_cvtepi32_pd(v);
  double_quad q;
  std::memcpy(&q, &d, sizeof q);
  return q;
}

// Decodes the p points and maps them as map_quads does, without the integer arrays; the flags
// have room for a word past the last point (written here), and the font SPARE_BYTES after the
// coordinates. x goes first, into `xs` (a quad-padded scratch array): where its bytes end, y's
// begin.
template <bool Identity>
[[gnu::target("avx2")]] void decode_map_wide(const uint8_t* coords, uint8_t* flags, uint64_t p,
                                             const ttf_transform& t, stored_double* xs, mapped_points out) {
  std::memcpy(flags + p, &PAST_LAST_FLAGS, sizeof PAST_LAST_FLAGS);
  const uint8_t* at = coords;
  __m128i sum = _mm_setzero_si128();
  for (uint64_t i = 0; i < p; i += 4) {
    uint32_t four;
    std::memcpy(&four, flags + i, sizeof four);
    const double_quad x = as_doubles(running_sums(quad_deltas(at, quad_key<FLAG_X_SHORT, FLAG_X_SAME>(four)), sum));
    std::memcpy(xs + i, &x, sizeof x);
  }
  const ttf_transform m = t;
  sum = _mm_setzero_si128();
  for (uint64_t i = 0; i < p; i += 4) {
    uint32_t four;
    std::memcpy(&four, flags + i, sizeof four);
    const double_quad y = as_doubles(running_sums(quad_deltas(at, quad_key<FLAG_Y_SHORT, FLAG_Y_SAME>(four)), sum));
    double_quad x;
    std::memcpy(&x, xs + i, sizeof x);
    map_quad<Identity>(m, x, y, out + 2 * i);
  }
}
#endif

// Off only in tests, which compare both builds of the point mapping.
bool wide_allowed = true;
// Off only in tests, which compare the branch-free coordinate decoding with the plain one.
bool stepped_allowed = true;

[[gnu::always_inline]] inline bool wide_maps() {
#if defined(__x86_64__)
  return wide_allowed && base::cpu_has_wide_vectors();
#else
  return false;
#endif
}

// Compared as bits, which is cheaper than six floating-point tests: a and d exactly 1, the other
// four zeros of either sign (the shift drops the sign bit).
inline bool is_identity(const ttf_transform& t) {
  constexpr uint64_t ONE = std::bit_cast<uint64_t>(1.0);
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  const uint64_t zeros = bits(t.b) | bits(t.c) | bits(t.e) | bits(t.f);
  return ((bits(t.a) ^ ONE) | (bits(t.d) ^ ONE) | (zeros << 1)) == 0;
}

[[gnu::always_inline]] inline void map_points(const int32_t* xi, const int32_t* yi, uint64_t quads,
                                              const ttf_transform& t, mapped_points out) {
  const bool identity = is_identity(t);
#if defined(__x86_64__)
  if (wide_maps()) {
    if (identity) map_quads_wide<true>(xi, yi, quads, t, out);
    else map_quads_wide<false>(xi, yi, quads, t, out);
    return;
  }
#endif
  if (identity) map_quads_plain<true>(xi, yi, quads, t, out);
  else map_quads_plain<false>(xi, yi, quads, t, out);
}

// The coordinates of the p points decoded and mapped into `out`: in vector lanes where the
// processor has them and the font leaves spare bytes, else into the integer arrays (branch-free
// where the bytes are spare) and mapped from there.
[[gnu::always_inline]] inline void decode_and_map(const uint8_t* coords, const expanded_flags& e, uint8_t* flags,
                                                  uint64_t p, bool spare, int32_t* xi, int32_t* yi, uint64_t quads,
                                                  const ttf_transform& t, mapped_points out) {
#if defined(__x86_64__)
  if (spare && wide_maps()) {
    // The integer arrays, unused here, hold x meanwhile.
    stored_double* const xs = reinterpret_cast<stored_double*>(xi);
    if (is_identity(t)) decode_map_wide<true>(coords, flags, p, t, xs, out);
    else decode_map_wide<false>(coords, flags, p, t, xs, out);
    return;
  }
#endif
  const uint8_t* const xs = coords;
  const uint8_t* const ys = coords + (e.x_counted ? e.x_bytes : axis_bytes_of<FLAG_X_SHORT, FLAG_X_SAME>(flags, p));
  // The last quad zeroed first, so that the lanes past the last point convert zeros.
  const int_quad zeros{};
  std::memcpy(xi + 4 * quads - 4, &zeros, sizeof zeros);
  std::memcpy(yi + 4 * quads - 4, &zeros, sizeof zeros);
  if (spare) decode_points_stepped(xs, ys, flags, p, xi, yi);
  else decode_points(xs, ys, flags, p, xi, yi);
  map_points(xi, yi, quads, t, out);
}

// The walk of `walk_contour` over one contour of k >= 2 mapped points, the same segments in the
// same order, with the walk's state kept in where the loop is rather than in a pending flag: a
// control point is followed at once by the point that ends its curve. The contour runs from its
// start point through points lo..hi-1 and back to the start; when the start is itself one of the
// contour's on-curve points the walk ends, as walk_contour's does, with a line from it to itself.
//
// A point is held as one pair of lanes, as the decoding stores it; the midpoint is mid's, lane by
// lane.
using point_pair = double __attribute__((vector_size(16)));

inline point as_point(point_pair v) { return {v[0], v[1]}; }

template <class Sink>
void mapped_contour(Sink& sink, const stored_double* xy, const uint8_t* flags, uint64_t k) {
  auto at = [&](uint64_t i) {
    point_pair v;
    std::memcpy(&v, xy + 2 * i, sizeof v);
    return v;
  };
  auto on = [&](uint64_t i) { return (flags[i] & FLAG_ON_CURVE) != 0; };
  auto line = [&](point_pair p, point_pair q) { sink.line(as_point(p), as_point(q)); };
  auto quad = [&](point_pair p, point_pair c, point_pair q) { sink.quad(as_point(p), as_point(c), as_point(q)); };
  uint64_t lo = 0, hi = k;
  bool start_on = true;
  point_pair start;
  if (on(0)) {
    start = at(0);
    lo = 1;
  } else if (on(k - 1)) {
    start = at(k - 1);
    hi = k - 1;
  } else {
    start = (at(0) + at(k - 1)) * 0.5;
    start_on = false;
  }
  // The points lo..hi-1 through a cursor on each array (a pair is too wide to be indexed).
  const uint8_t* flag = flags + lo;
  const uint8_t* const end = flags + hi;
  const stored_double* pt = xy + 2 * lo;
  auto next = [&](point_pair& v) {
    std::memcpy(&v, pt, sizeof v);
    pt += 2;
    return (*flag++ & FLAG_ON_CURVE) != 0;
  };
  point_pair cur = start;
  while (flag != end) {
    point_pair ctrl;
    if (next(ctrl)) {
      line(cur, ctrl);
      cur = ctrl;
      continue;
    }
    for (;;) {  // ctrl is a control point: its curve ends at the next point or midway to it
      if (flag == end) {
        quad(cur, ctrl, start);
        if (start_on) line(start, start);
        return;
      }
      point_pair q;
      if (next(q)) {
        quad(cur, ctrl, q);
        cur = q;
        break;
      }
      const point_pair m = (ctrl + q) * 0.5;
      quad(cur, ctrl, m);
      cur = m;
      ctrl = q;
    }
  }
  line(cur, start);
  if (start_on) line(start, start);
}

// Bytes of the mapped layout: the flag bytes with room for whole-word stores past the last,
// then from a 32-byte boundary the x, y pairs of the mapped points and the decoded coordinates,
// each array padded to whole quads.
struct mapped_layout {
  uint64_t points_at;  // bytes from the start of the scratch
  uint64_t quads;
  uint64_t bytes;
};

inline mapped_layout layout_for(const void* scratch, uint64_t p) {
  const uint64_t flag_bytes = p + 8;
  const uint64_t points_at = (-(reinterpret_cast<uintptr_t>(scratch) + flag_bytes) & 31) + flag_bytes;
  const uint64_t quads = (p + 3) / 4;
  return {points_at, quads, points_at + quads * 4 * (8 + 8 + 4 + 4)};
}

// Decodes and draws the glyph the mapped way; false, with nothing drawn, when the scratch cannot
// hold its layout or the point data does not lie inside the font (the word decoding then reads
// it with the bytes past the end as 0).
template <class Sink>
bool mapped_glyph(walk<Sink>& w, uint64_t glyph, uint64_t n, uint64_t p, const ttf_transform& t) {
  const ttf_font* f = w.font;
  uint8_t* const flags = reinterpret_cast<uint8_t*>(w.scratch);
  // p < 2^16: no product below overflows.
  const mapped_layout l = layout_for(flags, p);
  if (w.scratch_bytes < l.bytes) return false;
  if (!ttf_inside(f, glyph + 10, 2 * n + 2)) return false;
  const uint8_t* const ends = f->data + glyph + 10;

  const expanded_flags e = expand_flags(f, glyph + 12 + 2 * n + ttf_be16(ends + 2 * n), p, flags);
  if (!e.inside) return false;
  const uint64_t padded = 4 * l.quads;
  stored_double* const xy = reinterpret_cast<stored_double*>(flags + l.points_at);
  int32_t* const xi = reinterpret_cast<int32_t*>(xy + 2 * padded);
  int32_t* const yi = xi + padded;
  const uint8_t* const coords = f->data + e.x_at;
  decode_and_map(coords, e, flags, p, e.spare && stepped_allowed, xi, yi, l.quads, t, xy);

  uint64_t start = 0;
  for (const uint8_t* at = ends; at != ends + 2 * n; at += 2) {
    const uint64_t end = ttf_be16(at);
    if (end >= start && end < p && end - start + 1 >= 2) {
      mapped_contour(w.sink, xy + 2 * start, flags + start, end - start + 1);
    }
    start = end + 1;
  }
  return true;
}

// Returns false only when the scratch is too small for the word layout.
template <class Sink>
bool simple_glyph(walk<Sink>& w, uint64_t glyph, uint64_t n, const ttf_transform& t) {
  if (n == 0) return true;
  const uint64_t p = 1 + uint64_t{ttf_u16(w.font, glyph + 10 + 2 * (n - 1))};
  w.points += p;
  if (w.points > TTF_MAX_OUTLINE_POINTS) return false;
  if constexpr (Sink::COUNTS_ONLY) return true;
  if (w.scratch_bytes < ttf_scratch_bytes(p, n)) return false;
  if (!w.sink.wants_words() && mapped_glyph(w, glyph, n, p, t)) return true;
  word_glyph(w, glyph, n, p, t);
  return true;
}

template <class Sink>
bool outline(walk<Sink>& w, const ttf_font* f, uint32_t id, uint32_t depth, const ttf_transform& t);
template <class Sink>
bool located_glyph(walk<Sink>& w, uint64_t glyph, uint32_t depth, const ttf_transform& t);

template <class Sink>
bool compound_glyph(walk<Sink>& w, uint64_t glyph, uint32_t depth, const ttf_transform& t) {
  const ttf_font* f = w.font;
  uint64_t pos = glyph + GLYF_HEADER_BYTES;
  bool ok = true;
  uint32_t flags;
  do {
    if (++w.components > TTF_MAX_OUTLINE_COMPONENTS) return false;
    flags = ttf_u16(f, pos);
    const uint32_t index = ttf_u16(f, pos + 2);
    pos += 4;
    int32_t arg1, arg2;
    if (flags & COMP_ARGS_ARE_WORDS) {
      arg1 = ttf_s16(f, pos);
      arg2 = ttf_s16(f, pos + 2);
      pos += 4;
    } else {
      arg1 = s8(f, pos);
      arg2 = s8(f, pos + 1);
      pos += 2;
    }
    double xscale = 1, scale01 = 0, scale10 = 0, yscale = 1;
    if (flags & COMP_SCALE) {
      xscale = yscale = f2dot14(f, pos);
      pos += 2;
    } else if (flags & COMP_XY_SCALE) {
      xscale = f2dot14(f, pos);
      yscale = f2dot14(f, pos + 2);
      pos += 4;
    } else if (flags & COMP_TWO_BY_TWO) {
      xscale = f2dot14(f, pos);
      scale01 = f2dot14(f, pos + 2);
      scale10 = f2dot14(f, pos + 4);
      yscale = f2dot14(f, pos + 6);
      pos += 8;
    }
    // Point-matched placement (arguments as point numbers) is not supported: no offset.
    const double dx = (flags & COMP_ARGS_ARE_XY) ? arg1 : 0;
    const double dy = (flags & COMP_ARGS_ARE_XY) ? arg2 : 0;
    ttf_transform c = t;
    c.a = t.a * xscale + t.c * scale01;
    c.b = t.b * xscale + t.d * scale01;
    c.c = t.a * scale10 + t.c * yscale;
    c.d = t.b * scale10 + t.d * yscale;
    c.e = t.e + t.a * dx + t.c * dy;
    c.f = t.f + t.b * dx + t.d * dy;
    if (!outline(w, f, index, depth + 1, c)) {
      ok = false;
      if (w.spent()) return false;
    }
  } while (flags & COMP_MORE);
  return ok;
}

template <class Sink>
bool outline(walk<Sink>& w, const ttf_font* f, uint32_t id, uint32_t depth, const ttf_transform& t) {
  if (depth > TTF_MAX_OUTLINE_DEPTH) return false;
  if (id > TTF_GLYPH_MASK) {
    const ttf_font* fb = ttf_fallback_font(f, id);
    if (fb == nullptr) return true;
    const ttf_font* saved = w.font;
    w.font = fb;
    const bool ok = outline(w, fb, id & TTF_GLYPH_MASK, depth, t);
    w.font = saved;
    return ok;
  }
  const ttf_glyph_loc loc = ttf_glyph_location(f, id);
  if (!loc.found) return true;
  return located_glyph(w, loc.offset, depth, t);
}

template <class Sink>
bool located_glyph(walk<Sink>& w, uint64_t glyph, uint32_t depth, const ttf_transform& t) {
  const int32_t n = ttf_s16(w.font, glyph);
  if (n < 0) return compound_glyph(w, glyph, depth, t);
  return simple_glyph(w, glyph, static_cast<uint64_t>(n), t);
}

// Walks the tree and decodes nothing: the walk's counts are all it is for.
struct count_sink {
  static constexpr bool COUNTS_ONLY = true;
  void line(point, point) {}
  void quad(point, point, point) {}
  void simple(const ttf_simple_glyph&, const ttf_transform&) {}
  bool wants_words() const { return false; }
};

// Adapts a function-cell sink to the walker. A sink that looks at the decoded glyphs gets the
// word decoding, which keeps them; so does one that asks for it.
struct cell_sink {
  static constexpr bool COUNTS_ONLY = false;
  ttf_outline_sink* cell;
  bool words;
  void line(point p, point q) { cell->line(p.x, p.y, q.x, q.y, cell); }
  void quad(point p, point c, point q) { cell->quad(p.x, p.y, c.x, c.y, q.x, q.y, cell); }
  void simple(const ttf_simple_glyph& g, const ttf_transform& t) {
    if (cell->simple) cell->simple(g, t, cell);
  }
  bool wants_words() const { return words || cell->simple != nullptr; }
};

// Gathers the glyph's pieces and hands them to the raster in batches; draw() hands over the
// last one.
struct raster_sink {
  static constexpr bool COUNTS_ONLY = false;
  cov_raster& r;
  cov_batch batch;
  explicit raster_sink(cov_raster& raster) : r(raster) {}
  void line(point p, point q) { cov_batch_line(r, batch, p.x, p.y, q.x, q.y); }
  void quad(point p, point c, point q) { cov_batch_quad(r, batch, p.x, p.y, c.x, c.y, q.x, q.y); }
  void draw() { cov_draw_batch(r, batch); }
  void simple(const ttf_simple_glyph&, const ttf_transform&) {}
  bool wants_words() const { return false; }
};

template <class Sink>
bool run(const ttf_font* f, uint32_t id, Sink& sink, uint32_t* scratch, uint64_t bytes,
         uint32_t depth, const ttf_transform& t) {
  walk<Sink> w{f, sink, scratch, scratch ? bytes : 0, 0, 0};
  return outline(w, f, id, depth, t);
}

}  // namespace

ttf_bbox ttf_glyph_bbox(const ttf_font* f, uint32_t id) { return ttf_glyph_ref_bbox(ttf_glyph_find(f, id)); }

bool ttf_outline(const ttf_font* f, uint32_t id, cov_raster& raster, uint32_t* scratch,
                 uint64_t bytes, uint32_t depth, double ox, double oy, double s, double a, double b,
                 double c, double d, double e, double f_) {
  raster_sink sink(raster);
  const bool ok = run(f, id, sink, scratch, bytes, depth, ttf_transform{ox, oy, s, a, b, c, d, e, f_});
  sink.draw();
  return ok;
}

bool ttf_outline_at(const ttf_font* f, uint32_t id, cov_raster& raster, uint32_t* scratch,
                    uint64_t bytes, uint32_t depth, double ox, double oy, double s) {
  return ttf_outline(f, id, raster, scratch, bytes, depth, ox, oy, s, 1, 0, 0, 1, 0, 0);
}

bool ttf_outline_ref_at(const ttf_glyph_ref& g, cov_raster& raster, uint32_t* scratch, uint64_t bytes,
                        double ox, double oy, double s) {
  if (g.font == nullptr || !g.loc.found) return true;
  raster_sink sink(raster);
  walk<raster_sink> w{g.font, sink, scratch, scratch ? bytes : 0, 0, 0};
  const bool ok = located_glyph(w, g.loc.offset, 0, ttf_transform{ox, oy, s, 1, 0, 0, 1, 0, 0});
  sink.draw();
  return ok;
}

ttf_outline_size ttf_outline_measure(const ttf_font* f, uint32_t id) {
  count_sink sink;
  walk<count_sink> w{f, sink, nullptr, 0, 0, 0};
  outline(w, f, id, 0, ttf_transform{0, 0, 1, 1, 0, 0, 1, 0, 0});
  return {w.points, w.components};
}

void ttf_outline_use_wide_vectors(bool on) { wide_allowed = on; }
void ttf_outline_use_stepped_points(bool on) { stepped_allowed = on; }

bool ttf_outline_to(const ttf_font* f, uint32_t id, ttf_outline_sink* sink, uint32_t* scratch,
                    uint64_t bytes, uint32_t depth, const ttf_transform& t) {
  cell_sink s{sink, false};
  return run(f, id, s, scratch, bytes, depth, t);
}

bool ttf_outline_words_to(const ttf_font* f, uint32_t id, ttf_outline_sink* sink, uint32_t* scratch,
                          uint64_t bytes, uint32_t depth, const ttf_transform& t) {
  cell_sink s{sink, true};
  return run(f, id, s, scratch, bytes, depth, t);
}

}  // namespace tarn
