// The font set: the system's TrueType fonts from "/lib" in eight fixed slots, the six font
// families mapped onto slots with fallbacks, and two ways of serving them: the glyph provider of
// the classic library's glyph cache (a render hook writing glyph_bitmap records and a kerning
// hook), and one ttf_face per family for the scene painter, with the symbols and emoji fonts
// attached as fallbacks for code points the family lacks.
//
// Fonts and mappings live until exit; a slot that failed is never retried, and a set that failed
// to start stays failed. Its four "tarnglyph: " lines are written whenever they occur.
#pragma once

#include <cstdint>

#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_font.h"

namespace tarn {

struct cov_raster;

constexpr uint64_t FONT_SLOTS = 8;
constexpr uint64_t FONT_FAMILIES = 6;
constexpr uint64_t FONT_FILE_MAX = 4194304;       // larger files (colour-bitmap emoji) are skipped
constexpr uint64_t FONT_RASTER_BYTES = 65536;     // coverage cells of one glyph
constexpr uint64_t FONT_SCRATCH_BYTES = 16384;    // outline points of one glyph
constexpr uint64_t FONT_MAX_SIZE = 200;           // larger glyphs come from the host

enum font_family : uint64_t {
  FAMILY_SANS = 0, FAMILY_MONO = 1, FAMILY_ICONS = 2, FAMILY_BOLD = 3, FAMILY_SERIF = 4,
  FAMILY_SERIF_BOLD = 5,
};
enum font_slot : uint64_t {
  SLOT_SANS = 0, SLOT_MONO = 1, SLOT_ICONS = 2, SLOT_BOLD = 3, SLOT_SERIF = 4, SLOT_SERIF_BOLD = 5,
  SLOT_SYMBOLS = 6, SLOT_EMOJI = 7,
};

bool font_init();
bool font_set_load();
ttf_face* font_face(uint64_t family);
int64_t font_render_glyph(uint64_t family, uint64_t size, uint64_t code_point, uint8_t* buffer,
                          uint64_t capacity);
int64_t font_kerning_hook(uint64_t family, uint64_t size, uint64_t left, uint64_t right);
uint32_t font_missing_glyph(uint32_t code_point, uint32_t units_per_em, ttf_missing_glyph_hook* cell);
int64_t font_fallback_slot(uint64_t family, uint64_t code_point);
bool font_is_zero_width(uint64_t code_point);
int64_t font_family_slot(uint64_t family);
uint64_t font_scale16(const ttf_font* font, uint64_t size);

// The outline, raster and coverage path of the render hook for one glyph of one font: writes
// the glyph_bitmap and returns its bytes, or 0 (too large for the capacity or a side above 256,
// or the outline failed). The raster must be attached to a buffer large enough for the glyph.
int64_t font_render_outline(const ttf_font* font, uint32_t glyph, uint64_t size, uint8_t* buffer,
                            uint64_t capacity, cov_raster& raster, uint32_t* scratch,
                            uint64_t scratch_bytes);

// The slot's font record and loaded flag (tests and diagnostics); null out of range.
const ttf_font* font_slot_font(uint64_t slot);
bool font_slot_loaded(uint64_t slot);

// Tests only: back to "not tried" (mapped fonts stay mapped).
void font_set_forget_for_tests();

}  // namespace tarn
