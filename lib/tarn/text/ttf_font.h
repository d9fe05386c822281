// The TrueType reader: one `ttf_font` record over font file bytes that its owner has already read
// whole into memory. The reader never opens files and never allocates. It offers big-endian reads
// that read every byte past the end as 0, the table directory, the cmap subtable chosen by rank
// (formats 0, 4, 6 and 12), a cache of the glyph ids of code points 0..255, advances and the hhea
// vertical metrics. Glyph outlines (ttf_outline.h) and kerning (ttf_kern.h) use the same record.
//
// Deliberate subset: glyf outlines only (no CFF), no font collections, hhea metrics only.
//
// Glyph ids are 32-bit: bits 0..23 index the font that produced the id, the top byte names the
// font: 0 this one, 1 and 2 its fallback fonts.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint32_t TTF_GLYPH_MASK = 0xFFFFFF;     // glyph index bits of a glyph id
constexpr uint32_t TTF_MAX_CODE_POINT = 0x10FFFF;  // above this nothing maps
constexpr uint64_t TTF_LOW_IDS = 256;              // code points whose glyph ids are cached
constexpr uint64_t TTF_MAX_KERN_LOOKUPS = 16;      // GPOS 'kern' lookups kept per font
constexpr uint32_t TTF_HOOK_MIN_CODE_POINT = 0xA0; // below U+00A0 the missing-glyph hook is not asked

// The missing-glyph hook: a function cell. The font calls fn(code point, units per em, cell) for a
// code point its cmap lacks; the answer is a glyph id (usually with a fallback top byte) or 0.
struct ttf_missing_glyph_hook {
  uint32_t (*fn)(uint32_t code_point, uint32_t units_per_em, ttf_missing_glyph_hook* cell);
};

// Field order is part of the interface: faces (ttf_face.h) copy the record whole and the font set
// keeps records in fixed slots of at most 2048 bytes.
struct ttf_font {
  const uint8_t* data;
  uint64_t length;
  uint64_t parsed;
  uint32_t units_per_em;
  uint32_t glyph_count;
  uint64_t loca_offset, loca_length;  // length 0: the font has no outlines
  uint64_t index_to_loc_format;       // 0 short offsets, else long
  uint64_t glyf_offset, glyf_length;
  uint64_t hmtx_offset, hmtx_length;
  uint32_t hmetric_count;
  uint64_t cmap_subtable;  // absolute file offset of the chosen subtable; 0 = no cmap
  uint32_t cmap_format;
  uint64_t kern_offset, kern_length;  // length 0: no kern table
  uint64_t gpos_offset, gpos_length;
  uint32_t kern_lookups[TTF_MAX_KERN_LOOKUPS];  // ascending, no duplicates
  uint64_t kern_lookup_count;
  int32_t ascender;
  int32_t descender;  // positive below the baseline
  int32_t line_gap;
  uint32_t low_ids[TTF_LOW_IDS];
  uint64_t low_ids_valid;
  ttf_font* fallback1;
  ttf_font* fallback2;
  ttf_missing_glyph_hook* missing_glyph;
  uint64_t hook_set;
};

constexpr uint64_t TTF_FONT_SLOT_BYTES = 2048;  // the font set's slot size
static_assert(sizeof(ttf_font) <= TTF_FONT_SLOT_BYTES, "ttf_font outgrew the font set's slot");

uint32_t ttf_no_glyph(uint32_t code_point, uint32_t units_per_em, ttf_missing_glyph_hook* cell);

ttf_font* ttf_init(ttf_font* font);
bool ttf_parse(ttf_font* font, const void* bytes, uint64_t length);

// Big-endian reads; every byte at or beyond the length reads as 0, so a value that straddles
// the end keeps the bytes that lie inside. Inline: every table walk is made of them.
inline uint32_t ttf_u8(const ttf_font* font, uint64_t offset) {
  return offset < font->length ? font->data[offset] : 0;
}
// The byte-wise path of the wider reads.
uint32_t ttf_read_slow(const ttf_font* font, uint64_t offset, uint64_t n);
// Whether n bytes from offset lie inside the font: the overflow-safe form of offset + n <= length.
// Where they do, a reader may take the words straight from the data with ttf_be16 and ttf_be32.
inline bool ttf_inside(const ttf_font* font, uint64_t offset, uint64_t n) {
  return offset <= font->length && font->length - offset >= n;
}
inline uint32_t ttf_be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
inline uint32_t ttf_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline uint32_t ttf_u16(const ttf_font* font, uint64_t offset) {
  if (ttf_inside(font, offset, 2)) return ttf_be16(font->data + offset);
  return ttf_read_slow(font, offset, 2);
}
inline int32_t ttf_s16(const ttf_font* font, uint64_t offset) {
  return static_cast<int32_t>(ttf_u16(font, offset) ^ 0x8000) - 0x8000;
}
inline uint32_t ttf_u32(const ttf_font* font, uint64_t offset) {
  if (ttf_inside(font, offset, 4)) return ttf_be32(font->data + offset);
  return ttf_read_slow(font, offset, 4);
}

struct ttf_table {
  bool found;
  uint64_t offset;
  uint64_t length;
};
// tag: four bytes, e.g. "glyf". Only answers for a parsed font.
ttf_table ttf_find_table(const ttf_font* font, const char* tag);

void ttf_set_fallbacks(ttf_font* font, ttf_font* fallback1, ttf_font* fallback2,
                       ttf_missing_glyph_hook* hook);
ttf_font* ttf_fallback_font(const ttf_font* font, uint32_t glyph_id);

uint32_t ttf_glyph_index(const ttf_font* font, uint32_t code_point);
uint32_t ttf_cmap_lookup(const ttf_font* font, uint32_t code_point);
// Advances of the font's own glyphs are read inline (a glyph render asks for one); fallback ids
// go through the call.
uint32_t ttf_fallback_advance(const ttf_font* font, uint32_t glyph_id);
inline uint32_t ttf_advance(const ttf_font* f, uint32_t id) {
  if (id > TTF_GLYPH_MASK) return ttf_fallback_advance(f, id);
  if (!f->parsed || f->hmetric_count == 0 || f->hmtx_length == 0) return 0;
  const uint64_t metric = id < f->hmetric_count ? id : f->hmetric_count - 1;
  return ttf_u16(f, f->hmtx_offset + 4 * metric);
}

uint32_t ttf_units_per_em(const ttf_font* font);
int32_t ttf_ascender(const ttf_font* font);
int32_t ttf_descender(const ttf_font* font);

}  // namespace tarn
