// Glyph outlines: loca lookup, glyph boxes, and the decoding of simple and compound glyphs into
// lines and quadratics. One walker serves every receiver; it is a template so that the raster
// receiver costs no indirect call per segment.
//
// A simple glyph is decoded one of two ways. The word decoding keeps x, y and flags of every point
// in the scratch and maps each point when the contour walk reaches it; it serves receivers that
// look at the decoded glyph, and every glyph the other way declines. The mapped decoding expands
// the flags, reads x and y in one pass and maps each point once into doubles in the scratch,
// reading the font without a test per byte once it has checked that the point data lies inside.
// Both hand the receiver the same segments with the same doubles in the same order.
#include "tarn/text/ttf_outline.h"

#include <array>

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

constexpr uint64_t GLYPH_HEADER_BYTES = 10;

struct point {
  double x, y;
};

inline point map(const ttf_transform& t, int32_t x, int32_t y) {
  return {t.ox + (t.a * x + t.c * y + t.e) * t.s, t.oy - (t.b * x + t.d * y + t.f) * t.s};
}

inline point mid(point p, point q) { return {(p.x + q.x) * 0.5, (p.y + q.y) * 0.5}; }

// A mapped point in the scratch, whose bytes the word decoding uses as u32 words at other times.
struct [[gnu::may_alias]] stored_point {
  double x, y;
};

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

// Mapped decoding. The scratch holds one flag byte per point, then from the next 8-byte boundary
// the mapped points.
inline bool inside(const ttf_font* f, uint64_t offset, uint64_t n) {
  return offset <= f->length && f->length - offset >= n;
}

inline uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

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

struct expanded_flags {
  bool inside;       // false: the flags run past the end of the font
  uint64_t x_at;     // where the x data begins
  uint64_t x_bytes, y_bytes;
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
    if (Checked && src == end) return {false, 0, 0, 0};
    const uint8_t flag = *src++;
    const uint64_t bytes = COORD_BYTES[flag & 0x3F];
    flags[i++] = flag;
    sizes += bytes;
    if (flag & FLAG_REPEAT) {
      if (Checked && src == end) return {false, 0, 0, 0};
      uint64_t run = *src++;
      if (run > p - i) run = p - i;
      sizes += run * bytes;
      for (; run > 0; --run) flags[i++] = flag;
    }
  }
  return {true, at + static_cast<uint64_t>(src - begin), sizes & 0xFFFFFFFF, sizes >> 32};
}

// A flag byte and its repeat count at most: two bytes per point.
inline expanded_flags expand_flags(const ttf_font* f, uint64_t at, uint64_t p, uint8_t* flags) {
  if (at > f->length) return {false, 0, 0, 0};
  if (f->length - at >= 2 * p) return expand_flags<false>(f, at, p, flags);
  return expand_flags<true>(f, at, p, flags);
}

// One coordinate delta in 32-bit wrapping arithmetic; `at` moves past the bytes it used.
inline uint32_t coord_delta(const uint8_t*& at, uint32_t flag, uint32_t short_bit, uint32_t same_bit) {
  if (flag & short_bit) {
    const uint32_t b = *at++;
    return (flag & same_bit) ? b : 0u - b;
  }
  if (flag & same_bit) return 0;
  const uint32_t word = be16(at);
  at += 2;
  return (word ^ 0x8000) - 0x8000;  // the s16, sign-extended
}

// The identity matrix (the glyph provider's) maps a point to ox + x s, oy - y s exactly as `map`
// does: a x + c y + e is then x plus zeros, which leaves x unchanged (a zero x stays +0).
inline bool is_identity(const ttf_transform& t) {
  return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.e == 0 && t.f == 0;
}

// Reads x and y of every point together and stores each point mapped.
template <bool Identity>
void map_points(const uint8_t* xs, const uint8_t* ys, const uint8_t* flags, uint64_t p,
                const ttf_transform& t, stored_point* out) {
  const ttf_transform m = t;  // a local copy stays in registers across the stores
  uint32_t x = 0, y = 0;      // accumulate with 32-bit wrap, read as signed
  for (uint64_t i = 0; i < p; ++i) {
    const uint32_t flag = flags[i];
    x += coord_delta(xs, flag, FLAG_X_SHORT, FLAG_X_SAME);
    y += coord_delta(ys, flag, FLAG_Y_SHORT, FLAG_Y_SAME);
    if (Identity) {
      out[i].x = m.ox + static_cast<double>(as_signed(x)) * m.s;
      out[i].y = m.oy - static_cast<double>(as_signed(y)) * m.s;
    } else {
      const point q = map(m, as_signed(x), as_signed(y));
      out[i].x = q.x;
      out[i].y = q.y;
    }
  }
}

// The walk of `contour` over mapped points.
template <class Sink>
void mapped_contour(Sink& sink, const stored_point* pts, const uint8_t* flags, uint64_t k) {
  walk_contour(
      sink, k, [&](uint64_t i) { return point{pts[i].x, pts[i].y}; },
      [&](uint64_t i) { return (flags[i] & FLAG_ON_CURVE) != 0; });
}

// Decodes and draws the glyph the mapped way; false, with nothing drawn, when the scratch cannot
// hold its layout or the point data does not lie inside the font (the word decoding then reads
// it with the bytes past the end as 0).
template <class Sink>
bool mapped_glyph(walk<Sink>& w, uint64_t glyph, uint64_t n, uint64_t p, const ttf_transform& t) {
  const ttf_font* f = w.font;
  uint8_t* const flags = reinterpret_cast<uint8_t*>(w.scratch);
  const uint64_t points_at = (-(reinterpret_cast<uintptr_t>(flags) + p) & 7) + p;
  if (w.scratch_bytes < points_at || (w.scratch_bytes - points_at) / sizeof(stored_point) < p) return false;
  if (!inside(f, glyph + 10, 2 * n + 2)) return false;
  const uint8_t* const ends = f->data + glyph + 10;

  const expanded_flags e = expand_flags(f, glyph + 12 + 2 * n + be16(ends + 2 * n), p, flags);
  if (!e.inside || !inside(f, e.x_at, e.x_bytes + e.y_bytes)) return false;
  stored_point* const pts = reinterpret_cast<stored_point*>(flags + points_at);
  const uint8_t* const xs = f->data + e.x_at;
  if (is_identity(t)) map_points<true>(xs, xs + e.x_bytes, flags, p, t, pts);
  else map_points<false>(xs, xs + e.x_bytes, flags, p, t, pts);

  uint64_t start = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t end = be16(ends + 2 * i);
    if (end >= start && end < p && end - start + 1 >= 2) {
      mapped_contour(w.sink, pts + start, flags + start, end - start + 1);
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
  uint64_t pos = glyph + GLYPH_HEADER_BYTES;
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
      if (w.components > TTF_MAX_OUTLINE_COMPONENTS) return false;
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

// Adapts a function-cell sink to the walker. A sink that looks at the decoded glyphs gets the
// word decoding, which keeps them; so does one that asks for it.
struct cell_sink {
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
  walk<Sink> w{f, sink, scratch, scratch ? bytes : 0, 0};
  return outline(w, f, id, depth, t);
}

}  // namespace

ttf_glyph_loc ttf_glyph_location(const ttf_font* f, uint32_t index) {
  if (!f->parsed || index >= f->glyph_count || f->loca_length == 0) return {false, 0, 0};
  uint64_t start, end;
  if (f->index_to_loc_format != 0) {
    start = ttf_u32(f, f->loca_offset + 4 * uint64_t{index});
    end = ttf_u32(f, f->loca_offset + 4 * uint64_t{index} + 4);
  } else {
    start = 2 * uint64_t{ttf_u16(f, f->loca_offset + 2 * uint64_t{index})};
    end = 2 * uint64_t{ttf_u16(f, f->loca_offset + 2 * uint64_t{index} + 2)};
  }
  if (start >= end) return {false, 0, 0};
  return {true, f->glyf_offset + start, end - start};
}

ttf_glyph_ref ttf_glyph_find(const ttf_font* f, uint32_t id) {
  if (id > TTF_GLYPH_MASK) {
    f = ttf_fallback_font(f, id);
    if (f == nullptr) return {nullptr, {false, 0, 0}};
  }
  return {f, ttf_glyph_location(f, id & TTF_GLYPH_MASK)};
}

ttf_bbox ttf_glyph_ref_bbox(const ttf_glyph_ref& g) {
  if (g.font == nullptr || !g.loc.found) return {false, 0, 0, 0, 0};
  const uint64_t at = g.loc.offset;
  return {true, ttf_s16(g.font, at + 2), ttf_s16(g.font, at + 4), ttf_s16(g.font, at + 6),
          ttf_s16(g.font, at + 8)};
}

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
  walk<raster_sink> w{g.font, sink, scratch, scratch ? bytes : 0, 0};
  const bool ok = located_glyph(w, g.loc.offset, 0, ttf_transform{ox, oy, s, 1, 0, 0, 1, 0, 0});
  sink.draw();
  return ok;
}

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
