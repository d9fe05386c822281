// The glyph cache of the classic widget library: a fixed open-addressing table of 512 rendered
// glyphs keyed by font family, pixel size and code point, filled on first use from the glyph
// provider (the font set's render and kerning hooks) or, without one or when it refuses, from the
// host's own glyph raster (calls 1801 and 1802). On top sit the library's text operations on the
// band: draw, measure, caret x, offset under x, ascent, line height and digit width.
//
// Slots are never evicted: a full table makes every new glyph invisible and zero-wide. Coverage
// bytes live in 64 KiB anonymous chunks, 16-byte aligned, never freed.
#pragma once

#include <cstdint>

#include "base/host_calls.h"

namespace tarn {

// glyph_bitmap: six little-endian 64-bit header words, then width x height coverage bytes,
// top row first. The layout is the interface between the cache, the provider and the host.
constexpr uint64_t GLYPH_BITMAP_HEADER_BYTES = base::GLYPH_RECORD_HEADER_BYTES;
enum glyph_header_word : uint64_t {
  GLYPH_WIDTH = 0, GLYPH_HEIGHT = 1, GLYPH_LEFT = 2, GLYPH_TOP = 3, GLYPH_ADVANCE = 4, GLYPH_BYTES = 5,
};
constexpr uint64_t GLYPH_MAX_SIDE = 256;
constexpr uint64_t GLYPH_RENDER_BUFFER = 2048;  // one fill buffer shared by every fill
constexpr uint64_t GLYPH_SLOTS = 512;
constexpr uint64_t GLYPH_ARENA_CHUNK = 65536;
constexpr uint64_t GLYPH_ARENA_ALIGN = 16;

// The host's fallback raster and kerning (base/host_calls.h).
using base::CALL_GLYPH_KERNING;
using base::CALL_GLYPH_RENDER;

// Key fields: the whole size is kept, so sizes above 255 never share a glyph with a small size.
constexpr uint64_t GLYPH_KEY_USED = uint64_t{1} << 63;
constexpr uint64_t GLYPH_KEY_FAMILY_SHIFT = 48;
constexpr uint64_t GLYPH_KEY_SIZE_SHIFT = 24;
constexpr uint64_t GLYPH_KEY_FIELD_MASK = 0xFFFFFF;  // size and code point: 24 bits each
constexpr uint64_t GLYPH_KEY_FAMILY_MASK = 0xFF;

// Fields in order, each a 64-bit word; the widget library's icon painters read them.
struct glyph_slot {
  uint64_t key;  // 0: empty
  uint64_t width;
  uint64_t height;
  int64_t left;
  int64_t top;
  int64_t advance;  // 26.6
  const uint8_t* coverage;  // null when there are no pixels
};

// The provider's hooks, function cells: each gets its cell as the last argument.
struct glyph_render_hook {
  int64_t (*fn)(uint64_t family, uint64_t size, uint64_t code_point, uint8_t* buffer,
                uint64_t capacity, glyph_render_hook* cell);
};
struct glyph_kerning_hook {
  int64_t (*fn)(uint64_t family, uint64_t size, uint64_t left, uint64_t right,
                glyph_kerning_hook* cell);
};

void glyph_set_provider(glyph_render_hook* render, glyph_kerning_hook* kerning);

uint64_t glyph_key(uint64_t family, uint64_t size, uint64_t code_point);
uint64_t glyph_hash(uint64_t key);
// The slot index, filled on first use; -1 when the glyph cannot be had or the table is full.
int64_t glyph_lookup(uint64_t family, uint64_t size, uint64_t code_point);
int64_t glyph_fill(uint64_t slot, uint64_t family, uint64_t size, uint64_t code_point, uint64_t key);
// The slot record; null out of range.
const glyph_slot* glyph_slot_at(int64_t slot);
void* glyph_arena_alloc(uint64_t n);
int64_t glyph_kerning(uint64_t family, uint64_t size, uint64_t left, uint64_t right);

void glyph_draw(int64_t slot, int64_t pen_x, int64_t baseline_y, uint32_t colour);
int64_t glyph_draw_text(uint64_t family, uint64_t size, int64_t x, int64_t baseline_y,
                        const void* text, uint64_t length, uint32_t colour);
int64_t glyph_text_width(uint64_t family, uint64_t size, const void* text, uint64_t length);
int64_t glyph_caret_x(uint64_t family, uint64_t size, const void* text, uint64_t length,
                      uint64_t offset);
// glyph_caret_x of every character in one walk of the text rather than one walk each: visit
// gets each character's byte offset and caret x in order and answers false to stop. The result is
// the text's width as glyph_text_width gives it when the walk was not stopped.
using glyph_caret_visit = bool (*)(uint64_t offset, int64_t x, void* context);
int64_t glyph_caret_walk(uint64_t family, uint64_t size, const void* text, uint64_t length,
                         glyph_caret_visit visit, void* context);
uint64_t glyph_index_at_x(uint64_t family, uint64_t size, const void* text, uint64_t length,
                          int64_t x);
int64_t glyph_ascent(uint64_t family, uint64_t size);
int64_t glyph_line_height(uint64_t size);
int64_t glyph_digit_width(uint64_t size);

// Tests only: back to the start state (no provider, empty table; arena chunks stay mapped).
void glyph_forget_for_tests();

}  // namespace tarn
