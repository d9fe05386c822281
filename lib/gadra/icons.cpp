// Icon-font glyphs through the band's glyph cache and symbol records through the band raster;
// neither goes through the drawing bridge. Owns the table of registered record ranges.
#include "gadra/icons.h"

#include "base/symbol_image.h"
#include "tarn/text/band_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// [start, end) of each range, as addresses.
struct record_range {
  uintptr_t start;
  uintptr_t end;
};

record_range ranges[ICON_MAX_RANGES];
uint64_t range_count = 0;

// How many bytes from at onwards lie in one registered range, the longest run when ranges
// overlap; 0 when at is in none.
uint64_t bytes_in_range(uintptr_t at) {
  uint64_t room = 0;
  for (uint64_t i = 0; i < range_count; ++i) {
    const record_range& r = ranges[i];
    if (at >= r.start && at < r.end && r.end - at > room) room = r.end - at;
  }
  return room;
}

bool has_magic(const uint8_t* p) {
  for (uint64_t i = 0; i < base::SYMBOL_IMAGE_MAGIC_BYTES; ++i) {
    if (p[i] != base::SYMBOL_IMAGE_MAGIC[i]) return false;
  }
  return true;
}

const uint8_t* bytes_of(const void* record) { return static_cast<const uint8_t*>(record); }

// The glyph cache's slot of a glyph with pixels to draw, or -1.
int64_t drawable_glyph(uint64_t code_point, uint64_t size) {
  const int64_t slot = tarn::glyph_lookup(tarn::FAMILY_ICONS, size, code_point);
  const tarn::glyph_slot* g = tarn::glyph_slot_at(slot);
  if (g == nullptr || g->width == 0 || g->height == 0 || g->coverage == nullptr) return -1;
  return slot;
}

// The colour of a pixel that is not clear.
uint32_t pixel_colour(uint32_t p) {
  const uint64_t type = p >> 24;
  if (type != ICON_PIXEL_RGB) return icon_role_colour(type);
  // The record's bytes are red, green, blue: byte 0 of the little-endian word is red.
  return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}

}  // namespace

uint64_t icon_glyph_width(uint64_t code_point, uint64_t size) {
  const int64_t slot = tarn::glyph_lookup(tarn::FAMILY_ICONS, size, code_point);
  const tarn::glyph_slot* g = tarn::glyph_slot_at(slot);
  return g == nullptr ? 0 : g->width;
}

bool icon_glyph_draw(uint64_t code_point, int64_t x, int64_t y, uint64_t size, uint32_t colour) {
  const int64_t slot = drawable_glyph(code_point, size);
  if (slot < 0) return false;
  tarn::glyph_draw(slot, x, y + static_cast<int64_t>(size), colour);
  return true;
}

bool icon_glyph_centred(uint64_t code_point, int64_t x, int64_t y, uint64_t box_height,
                        uint64_t size, uint32_t colour) {
  const int64_t slot = drawable_glyph(code_point, size);
  if (slot < 0) return false;
  const tarn::glyph_slot* g = tarn::glyph_slot_at(slot);
  const uint64_t spare = box_height > g->height ? box_height - g->height : 0;
  const int64_t top = y + static_cast<int64_t>(spare / 2);
  // The glyph's rows start at baseline - top bearing.
  tarn::glyph_draw(slot, x, top + g->top, colour);
  return true;
}

uint32_t icon_role_colour(uint64_t type) {
  uint64_t role = theme::ROLE_WINDOW_TEXT;
  switch (type) {
    case ICON_PIXEL_MUTED: role = theme::ROLE_TEXT_MUTED; break;
    case ICON_PIXEL_ACCENT: role = theme::ROLE_ACCENT; break;
    case ICON_PIXEL_FOCUS: role = theme::ROLE_FOCUS_RING; break;
    case ICON_PIXEL_PANEL: role = theme::ROLE_PANEL_BG; break;
    default: break;
  }
  return static_cast<uint32_t>(theme::role_get_colour(role) & tarn::BAND_RGB_MASK);
}

bool icon_record_valid(const void* record) {
  return record != nullptr && has_magic(bytes_of(record));
}

uint64_t icon_record_width(const void* record) {
  if (!icon_record_valid(record)) return 0;
  return base::symbol_image_u32(bytes_of(record) + base::SYMBOL_IMAGE_WIDTH_OFFSET);
}

uint64_t icon_record_height(const void* record) {
  if (!icon_record_valid(record)) return 0;
  return base::symbol_image_u32(bytes_of(record) + base::SYMBOL_IMAGE_HEIGHT_OFFSET);
}

bool icon_register_range(const void* start, uint64_t bytes) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(start);
  if (start == nullptr || bytes == 0 || bytes > UINTPTR_MAX - at) return false;
  for (uint64_t i = 0; i < range_count; ++i) {
    if (ranges[i].start == at && ranges[i].end == at + bytes) return true;
  }
  if (range_count == ICON_MAX_RANGES) return false;
  ranges[range_count++] = {at, at + bytes};
  return true;
}

bool icon_is_record(uint64_t word) {
  const uintptr_t at = static_cast<uintptr_t>(word);
  return bytes_in_range(at) >= base::SYMBOL_IMAGE_MAGIC_BYTES &&
         has_magic(reinterpret_cast<const uint8_t*>(at));
}

bool icon_record_drawable(const void* record) {
  const uint64_t room = bytes_in_range(reinterpret_cast<uintptr_t>(record));
  if (room < base::SYMBOL_IMAGE_HEADER_BYTES || !has_magic(bytes_of(record))) return false;
  const uint64_t w = icon_record_width(record), h = icon_record_height(record);
  return base::symbol_image_side_ok(w) && base::symbol_image_side_ok(h) &&
         base::symbol_image_bytes(w, h) <= room;
}

bool icon_draw_record(const void* record, int64_t x, int64_t y, uint64_t scale) {
  if (!icon_record_drawable(record)) return false;
  const uint64_t w = icon_record_width(record), h = icon_record_height(record);
  const uint64_t s = scale == 0 ? 1 : scale > ICON_MAX_SCALE ? ICON_MAX_SCALE : scale;
  const uint8_t* pixel = bytes_of(record) + base::SYMBOL_IMAGE_HEADER_BYTES;
  for (uint64_t i = 0; i < h; ++i) {
    for (uint64_t j = 0; j < w; ++j, pixel += base::SYMBOL_IMAGE_PIXEL_BYTES) {
      const uint32_t p = base::symbol_image_u32(pixel);
      if (p >> 24 == ICON_PIXEL_CLEAR) continue;
      const uint32_t colour = pixel_colour(p);
      // Off-band and negative places arrive as huge unsigned numbers, which the band drops.
      const uint64_t bx = static_cast<uint64_t>(x) + j * s, by = static_cast<uint64_t>(y) + i * s;
      for (uint64_t dy = 0; dy < s; ++dy) {
        for (uint64_t dx = 0; dx < s; ++dx) tarn::band_put_pixel(bx + dx, by + dy, colour);
      }
    }
  }
  return true;
}

void icon_forget_ranges_for_tests() { range_count = 0; }

}  // namespace gadra
