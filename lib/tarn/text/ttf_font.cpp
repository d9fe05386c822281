// The TrueType reader: reads, table directory, cmap choice and lookup, advances and metrics.
// Font bytes are outside input: every read tests its bounds (overflow-safe), and a read that
// fails the test is done byte by byte with the bytes past the end read as 0, so corrupt offsets
// give glyph 0, advance 0 or empty outlines but never touch memory outside the data.
#include "tarn/text/ttf_font.h"

#include "tarn/text/ttf_kern.h"

namespace tarn {

namespace {

constexpr uint32_t SFNT_VERSION_1 = 0x00010000;
constexpr uint32_t SFNT_VERSION_TRUE = 0x74727565;  // "true"
constexpr uint64_t SFNT_MIN_LENGTH = 12;            // the offset subtable
constexpr uint64_t DIRECTORY_RECORD_BYTES = 16;
constexpr uint64_t CMAP_RECORD_BYTES = 8;
constexpr uint64_t DEFAULT_UNITS_PER_EM = 1000;
constexpr int32_t DEFAULT_ASCENDER = 800;
constexpr int32_t DEFAULT_DESCENDER = 200;

ttf_missing_glyph_hook no_glyph_cell = {ttf_no_glyph};

// Byte i after offset, without letting offset + i wrap around to the start of the data.
inline uint32_t byte_after(const ttf_font* f, uint64_t offset, uint64_t i) {
  return offset > ~uint64_t{0} - i ? 0 : ttf_u8(f, offset + i);
}

bool tag_is(const ttf_font* f, uint64_t at, const char* tag) {
  for (uint64_t i = 0; i < 4; ++i) {
    if (byte_after(f, at, i) != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

// Of `count` records of `size` bytes from `at`, those that lie whole inside the font. The rest
// are not there: read as zeros they would be records of their own, and a count of 65,535 in a
// short file would cost every walk as many reads.
uint64_t records_inside(const ttf_font* f, uint64_t at, uint64_t count, uint64_t size) {
  if (at >= f->length) return 0;
  const uint64_t room = (f->length - at) / size;
  return count < room ? count : room;
}

// The directory walk, also used while parsing (before the parsed flag is set).
ttf_table directory_find(const ttf_font* f, const char* tag) {
  const uint64_t count = records_inside(f, 12, ttf_u16(f, 4), DIRECTORY_RECORD_BYTES);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t rec = 12 + i * DIRECTORY_RECORD_BYTES;
    if (!tag_is(f, rec, tag)) continue;
    const uint64_t offset = ttf_u32(f, rec + 8);
    if (offset >= f->length) return {false, 0, 0};
    return {true, offset, ttf_u32(f, rec + 12)};
  }
  return {false, 0, 0};
}

uint32_t cmap_rank(uint32_t platform, uint32_t encoding, uint32_t format) {
  if (platform == 3 && encoding == 10 && format == 12) return 5;
  if (platform == 0 && format == 12) return 4;
  if (platform == 3 && encoding == 1 && format == 4) return 3;
  if (platform == 0 && format == 4) return 3;
  if (platform == 3 && encoding == 0) return 1;
  return 0;
}

void choose_cmap(ttf_font* f, uint64_t cmap) {
  f->cmap_subtable = 0;
  f->cmap_format = 0;
  uint32_t best = 0;
  // A record of zeros past the end would name the cmap header itself as a subtable.
  const uint64_t count = records_inside(f, cmap + 4, ttf_u16(f, cmap + 2), CMAP_RECORD_BYTES);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t rec = cmap + 4 + CMAP_RECORD_BYTES * i;
    const uint64_t sub = cmap + ttf_u32(f, rec + 4);
    const uint32_t format = ttf_u16(f, sub);
    const uint32_t rank = cmap_rank(ttf_u16(f, rec), ttf_u16(f, rec + 2), format);
    if (rank > best) {
      best = rank;
      f->cmap_subtable = sub;
      f->cmap_format = format;
    }
  }
}

// When the keys lie inside the data (ttf_inside), the searches below read them straight from it
// instead of through the bounds-testing reads.

// The index of the first of n ascending keys that is not below key (n when none is). A plain
// halving with branches: text comes in runs of one script, so successive lookups take the same
// path and the branches predict well.
template <class Key>
uint64_t first_not_below(uint64_t n, uint32_t key, Key key_at) {
  uint64_t lo = 0, hi = n;
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (key_at(mid) < key) lo = mid + 1; else hi = mid;
  }
  return lo;
}

uint32_t cmap_format0(const ttf_font* f, uint64_t sub, uint32_t cp) {
  return cp > 255 ? 0 : ttf_u8(f, sub + 6 + cp);
}

uint32_t cmap_format4(const ttf_font* f, uint64_t sub, uint32_t cp) {
  if (cp > 0xFFFF) return 0;
  const uint64_t seg_x2 = ttf_u16(f, sub + 6);
  const uint64_t segs = seg_x2 / 2;
  uint64_t i;
  if (ttf_inside(f, sub + 14, 2 * segs)) {
    const uint8_t* ends = f->data + sub + 14;
    i = first_not_below(segs, cp, [&](uint64_t k) { return ttf_be16(ends + 2 * k); });
  } else {
    i = first_not_below(segs, cp, [&](uint64_t k) { return ttf_u16(f, sub + 14 + 2 * k); });
  }
  if (i == segs) return 0;
  const uint32_t start = ttf_u16(f, sub + 16 + seg_x2 + 2 * i);
  if (cp < start) return 0;
  const uint32_t delta = ttf_u16(f, sub + 16 + 2 * seg_x2 + 2 * i);
  const uint64_t range_at = sub + 16 + 3 * seg_x2 + 2 * i;
  const uint32_t range = ttf_u16(f, range_at);
  uint32_t g = cp;
  if (range != 0) {
    g = ttf_u16(f, range_at + range + 2 * static_cast<uint64_t>(cp - start));
    if (g == 0) return 0;
  }
  return (delta + g) & 0xFFFF;
}

uint32_t cmap_format6(const ttf_font* f, uint64_t sub, uint32_t cp) {
  const uint32_t first = ttf_u16(f, sub + 6);
  const uint32_t count = ttf_u16(f, sub + 8);
  if (cp < first || cp - first >= count) return 0;
  return ttf_u16(f, sub + 10 + 2 * static_cast<uint64_t>(cp - first));
}

// The first group whose end is not below cp, found by halving; a probe that lands on a group
// holding cp after a group ending below cp is that group already, which ends most searches of
// real text (whose groups are long) early.
template <class Read>
uint32_t format12_search(uint64_t groups, uint32_t cp, Read u32_at) {
  uint64_t lo = 0, hi = groups;
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (u32_at(12 * mid + 4) < cp) {
      lo = mid + 1;
      continue;
    }
    const uint32_t start = u32_at(12 * mid);
    if (start <= cp && (mid == 0 || u32_at(12 * mid - 8) < cp)) return u32_at(12 * mid + 8) + (cp - start);
    hi = mid;
  }
  if (lo == groups) return 0;
  const uint32_t start = u32_at(12 * lo);
  return cp < start ? 0 : u32_at(12 * lo + 8) + (cp - start);
}

uint32_t cmap_format12(const ttf_font* f, uint64_t sub, uint32_t cp) {
  const uint64_t groups = ttf_u32(f, sub + 12);
  const uint64_t base = sub + 16;
  if (ttf_inside(f, base, 12 * groups)) {
    const uint8_t* p = f->data + base;
    return format12_search(groups, cp, [p](uint64_t at) { return ttf_be32(p + at); });
  }
  return format12_search(groups, cp, [f, base](uint64_t at) { return ttf_u32(f, base + at); });
}

uint32_t cmap_read(const ttf_font* f, uint32_t cp) {
  const uint64_t sub = f->cmap_subtable;
  switch (ttf_u16(f, sub)) {
    case 0: return cmap_format0(f, sub, cp);
    case 4: return cmap_format4(f, sub, cp);
    case 6: return cmap_format6(f, sub, cp);
    case 12: return cmap_format12(f, sub, cp);
    default: return 0;
  }
}

// The optional tables: each is cleared when absent so that a record parsed twice keeps nothing
// of the earlier font.
void read_optional_tables(ttf_font* f) {
  const ttf_table kern = directory_find(f, "kern");
  f->kern_offset = kern.found ? kern.offset : 0;
  f->kern_length = kern.found ? kern.length : 0;
  const ttf_table gpos = directory_find(f, "GPOS");
  f->gpos_offset = gpos.found ? gpos.offset : 0;
  f->gpos_length = gpos.found ? gpos.length : 0;
  f->kern_lookup_count = 0;
  if (gpos.found) ttf_gpos_collect(f);
  const ttf_table cmap = directory_find(f, "cmap");
  if (cmap.found) {
    choose_cmap(f, cmap.offset);
  } else {
    f->cmap_subtable = 0;
    f->cmap_format = 0;
  }
}

}  // namespace

uint32_t ttf_no_glyph(uint32_t, uint32_t, ttf_missing_glyph_hook*) { return 0; }

ttf_font* ttf_init(ttf_font* font) {
  *font = ttf_font{};
  font->units_per_em = DEFAULT_UNITS_PER_EM;
  font->ascender = DEFAULT_ASCENDER;
  font->descender = DEFAULT_DESCENDER;
  font->missing_glyph = &no_glyph_cell;
  return font;
}

// A corrupt offset mostly points past the end altogether: that read is 0 without a look at the
// bytes. A read that straddles the end takes the bytes inside and shifts in zeros for the rest
// (n <= 4, so offset + i cannot wrap where offset lies inside).
uint32_t ttf_read_slow(const ttf_font* f, uint64_t offset, uint64_t n) {
  if (offset >= f->length) return 0;
  const uint64_t inside = f->length - offset < n ? f->length - offset : n;
  uint32_t v = 0;
  for (uint64_t i = 0; i < inside; ++i) v = (v << 8) | f->data[offset + i];
  return v << (8 * (n - inside));
}

ttf_table ttf_find_table(const ttf_font* font, const char* tag) {
  if (!font->parsed) return {false, 0, 0};
  return directory_find(font, tag);
}

bool ttf_parse(ttf_font* f, const void* bytes, uint64_t length) {
  f->data = static_cast<const uint8_t*>(bytes);
  f->length = bytes ? length : 0;
  f->parsed = 0;
  f->low_ids_valid = 0;
  if (f->length < SFNT_MIN_LENGTH) return false;
  const uint32_t version = ttf_u32(f, 0);
  if (version != SFNT_VERSION_1 && version != SFNT_VERSION_TRUE) return false;

  const ttf_table head = directory_find(f, "head");
  if (!head.found) return false;
  f->units_per_em = ttf_u16(f, head.offset + 18);
  if (f->units_per_em == 0) f->units_per_em = DEFAULT_UNITS_PER_EM;
  f->index_to_loc_format = ttf_s16(f, head.offset + 50) != 0;

  const ttf_table hhea = directory_find(f, "hhea");
  if (!hhea.found) return false;
  f->ascender = ttf_s16(f, hhea.offset + 4);
  f->descender = -ttf_s16(f, hhea.offset + 6);
  f->line_gap = ttf_s16(f, hhea.offset + 8);
  f->hmetric_count = ttf_u16(f, hhea.offset + 34);

  const ttf_table maxp = directory_find(f, "maxp");
  if (!maxp.found) return false;
  f->glyph_count = ttf_u16(f, maxp.offset + 4);

  const ttf_table hmtx = directory_find(f, "hmtx");
  if (!hmtx.found) return false;
  f->hmtx_offset = hmtx.offset;
  f->hmtx_length = hmtx.length;

  const ttf_table loca = directory_find(f, "loca");
  const ttf_table glyf = directory_find(f, "glyf");
  f->loca_offset = loca.offset;
  f->loca_length = loca.length;
  f->glyf_offset = glyf.offset;
  f->glyf_length = glyf.length;
  if (!loca.found || !glyf.found) {
    // A colour-bitmap font: metrics and cmap work, every outline is empty.
    if (!directory_find(f, "CBDT").found) return false;
    f->loca_length = 0;
    f->glyf_length = 0;
  }

  read_optional_tables(f);

  f->parsed = 1;
  // Pure cmap results, even when a hook was set on this record before.
  for (uint32_t cp = 0; cp < TTF_LOW_IDS; ++cp) f->low_ids[cp] = ttf_cmap_lookup(f, cp);
  f->low_ids_valid = 1;
  return true;
}

void ttf_set_fallbacks(ttf_font* font, ttf_font* fallback1, ttf_font* fallback2,
                       ttf_missing_glyph_hook* hook) {
  font->fallback1 = fallback1;
  font->fallback2 = fallback2;
  font->missing_glyph = hook;
  font->hook_set = 1;
}

ttf_font* ttf_fallback_font(const ttf_font* font, uint32_t glyph_id) {
  switch (glyph_id >> 24) {
    case 1: return font->fallback1;
    case 2: return font->fallback2;
    default: return nullptr;
  }
}

uint32_t ttf_cmap_lookup(const ttf_font* f, uint32_t cp) {
  if (!f->parsed || f->cmap_subtable == 0 || cp > TTF_MAX_CODE_POINT) return 0;
  if (cp < TTF_LOW_IDS && f->low_ids_valid) return f->low_ids[cp];
  return cmap_read(f, cp);
}

uint32_t ttf_glyph_index(const ttf_font* f, uint32_t cp) {
  if (cp > TTF_MAX_CODE_POINT) return 0;
  const uint32_t g = ttf_cmap_lookup(f, cp);
  if (g != 0 || !f->hook_set || cp < TTF_HOOK_MIN_CODE_POINT || f->missing_glyph == nullptr) return g;
  return f->missing_glyph->fn(cp, f->units_per_em, f->missing_glyph);
}

uint32_t ttf_fallback_advance(const ttf_font* f, uint32_t id) {
  const ttf_font* fb = ttf_fallback_font(f, id);
  return fb ? ttf_advance(fb, id & TTF_GLYPH_MASK) : 0;
}

uint32_t ttf_units_per_em(const ttf_font* font) { return font->units_per_em; }
int32_t ttf_ascender(const ttf_font* font) { return font->ascender; }
int32_t ttf_descender(const ttf_font* font) { return font->descender; }

}  // namespace tarn
