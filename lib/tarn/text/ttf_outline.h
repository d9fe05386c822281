// Glyph outlines: finds a glyph through loca, reads its box, and decodes simple and compound
// glyphs into lines and quadratic curves that go straight into a coverage rasterizer, mapped by
// an affine matrix, scaled and flipped so that font y (up) becomes raster y (down). No path
// object is built and nothing is allocated: the points live in the caller's scratch words.
// Hinting instructions are skipped.
//
// A font-unit point (x, y) lands at X = ox + (a x + c y + e) s, Y = oy - (b x + d y + f) s.
#pragma once

#include <cstdint>

#include "tarn/text/ttf_font.h"

namespace tarn {

struct cov_raster;

constexpr uint32_t TTF_MAX_OUTLINE_DEPTH = 6;         // compound nesting below the top glyph
constexpr uint64_t TTF_MAX_OUTLINE_COMPONENTS = 4096;  // components per outline, all levels:
                                                       // nesting alone lets a small file demand
                                                       // exponentially many
// Points per outline, all components together: the maximum profile counts a compound glyph's
// points in 16 bits, so no valid font needs more, while a few thousand components over a large
// leaf would walk millions. The leaf that would pass it is not drawn and the outline fails.
constexpr uint64_t TTF_MAX_OUTLINE_POINTS = 65535;
// Scratch bytes a simple glyph of p points and n contours needs: the n contour ends, then
// x, y and flags of every point.
constexpr uint64_t ttf_scratch_bytes(uint64_t points, uint64_t contours) {
  return 12 * points + 4 * contours;
}

struct ttf_glyph_loc {
  bool found;
  uint64_t offset;
  uint64_t length;
};
// Inline, with the lookups below: a glyph render begins with them.
[[gnu::always_inline]] inline ttf_glyph_loc ttf_glyph_location(const ttf_font* f, uint32_t index) {
  if (!f->parsed || index >= f->glyph_count || f->loca_length == 0) return {false, 0, 0};
  uint64_t start, end;
  const bool long_offsets = f->index_to_loc_format != 0;
  const uint64_t at = f->loca_offset + (long_offsets ? 4 : 2) * uint64_t{index};
  const uint64_t pair = long_offsets ? 8 : 4;
  if (ttf_inside(f, at, pair)) {  // both entries read straight
    const uint8_t* p = f->data + at;
    if (long_offsets) {
      start = ttf_be32(p);
      end = ttf_be32(p + 4);
    } else {
      start = 2 * uint64_t{ttf_be16(p)};
      end = 2 * uint64_t{ttf_be16(p + 2)};
    }
  } else if (long_offsets) {
    start = ttf_u32(f, at);
    end = ttf_u32(f, at + 4);
  } else {
    start = 2 * uint64_t{ttf_u16(f, at)};
    end = 2 * uint64_t{ttf_u16(f, at + 2)};
  }
  if (start >= end) return {false, 0, 0};
  return {true, f->glyf_offset + start, end - start};
}

struct ttf_bbox {
  bool found;
  int32_t x_min, y_min, x_max, y_max;
};
ttf_bbox ttf_glyph_bbox(const ttf_font* font, uint32_t glyph_id);

// A top-level glyph looked up once for its box and its outline: the font that holds it (a
// fallback id resolved; null when that font is missing) and its place in glyf.
struct ttf_glyph_ref {
  const ttf_font* font;
  ttf_glyph_loc loc;
};
[[gnu::always_inline]] inline ttf_glyph_ref ttf_glyph_find(const ttf_font* f, uint32_t id) {
  if (id > TTF_GLYPH_MASK) {
    f = ttf_fallback_font(f, id);
    if (f == nullptr) return {nullptr, {false, 0, 0}};
  }
  return {f, ttf_glyph_location(f, id & TTF_GLYPH_MASK)};
}
// The box words follow the contour count; a header that lies whole inside the font is read
// straight, one that does not through the reads that see 0 past the end.
[[gnu::always_inline]] inline ttf_bbox ttf_glyph_ref_bbox(const ttf_glyph_ref& g) {
  if (g.font == nullptr || !g.loc.found) return {false, 0, 0, 0, 0};
  const ttf_font* f = g.font;
  const uint64_t at = g.loc.offset;
  if (ttf_inside(f, at, 10)) {
    const uint8_t* p = f->data + at;
    auto s16 = [p](uint64_t i) { return int32_t{static_cast<int16_t>(ttf_be16(p + i))}; };
    return {true, s16(2), s16(4), s16(6), s16(8)};
  }
  return {true, ttf_s16(f, at + 2), ttf_s16(f, at + 4), ttf_s16(f, at + 6), ttf_s16(f, at + 8)};
}

// The points and the components an outline of the glyph walks, all levels together, read from
// the glyph headers alone: its work before it is drawn, for a caller that budgets many outlines.
// The counts stop where the outline would (depth, components, points); points past
// TTF_MAX_OUTLINE_POINTS mean the outline fails on them.
struct ttf_outline_size {
  uint64_t points, components;
};
ttf_outline_size ttf_outline_measure(const ttf_font* font, uint32_t glyph_id);

// The nine doubles of the mapping above.
struct ttf_transform {
  double ox, oy, s;
  double a, b, c, d, e, f;
};

// False means the outline is incomplete (nesting too deep, scratch too small for a simple glyph
// of the tree, too many components or points); what was drawn so far stays in the raster.
bool ttf_outline(const ttf_font* font, uint32_t glyph_id, cov_raster& raster, uint32_t* scratch,
                 uint64_t scratch_bytes, uint32_t depth, double ox, double oy, double s, double a,
                 double b, double c, double d, double e, double f);
bool ttf_outline_at(const ttf_font* font, uint32_t glyph_id, cov_raster& raster, uint32_t* scratch,
                    uint64_t scratch_bytes, uint32_t depth, double ox, double oy, double s);
// ttf_outline_at of a glyph already found, at depth 0.
bool ttf_outline_ref_at(const ttf_glyph_ref& glyph, cov_raster& raster, uint32_t* scratch,
                        uint64_t scratch_bytes, double ox, double oy, double s);

// Whether the point mapping may take its build for processors with 32-byte vectors, where the
// processor has them (the default). Both builds give the same doubles; the tests compare them.
void ttf_outline_use_wide_vectors(bool on);
// Whether the coordinates may be decoded without branches on their flags where the font leaves
// room for it (the default); off, every glyph takes the plain decoding. Tests compare the two.
void ttf_outline_use_stepped_points(bool on);

// A simple glyph as decoded into the scratch, with the mapping it is drawn under.
struct ttf_simple_glyph {
  uint32_t contours;
  uint32_t points;
  const uint32_t* ends;    // contour end indices, as stored
  const uint32_t* points_xyf;  // x, y (signed 32-bit) and flags per point
};

// The same decoding into any receiver instead of a raster (used by ttfdump and by the tests that
// compare outlines with another reader). A function cell: each callback gets the sink itself.
// `simple`, when not null, sees every simple glyph of the tree before its contours are drawn.
// Every entry hands its receiver the same segments with the same doubles.
struct ttf_outline_sink {
  void (*line)(double x0, double y0, double x1, double y1, ttf_outline_sink* sink);
  void (*quad)(double x0, double y0, double x1, double y1, double x2, double y2,
               ttf_outline_sink* sink);
  void (*simple)(const ttf_simple_glyph& glyph, const ttf_transform& t, ttf_outline_sink* sink);
};
bool ttf_outline_to(const ttf_font* font, uint32_t glyph_id, ttf_outline_sink* sink,
                    uint32_t* scratch, uint64_t scratch_bytes, uint32_t depth,
                    const ttf_transform& t);
// ttf_outline_to through the plain decoding that keeps every point's x, y and flags (the one a
// sink with `simple` gets): the reference the tests hold the raster's decoding against.
bool ttf_outline_words_to(const ttf_font* font, uint32_t glyph_id, ttf_outline_sink* sink,
                          uint32_t* scratch, uint64_t scratch_bytes, uint32_t depth,
                          const ttf_transform& t);

}  // namespace tarn
