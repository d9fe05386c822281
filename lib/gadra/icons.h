// Icons of the widget painters: glyphs of the icon font chosen by code point, and small "KSYM"
// symbol records drawn pixel by pixel onto the band. A word handed to a painter may hold either,
// so the library keeps the byte ranges that hold records (the launcher's icon slots, a test's
// fixtures): a word is a record only when it points into one of them at the magic, and a record
// is drawn only when all its claimed pixels lie inside its range, since its header comes from an
// app bundle and may claim 64 x 64 from a slot of 32 x 32.
#pragma once

#include <cstdint>

namespace gadra {

// Enough for the launcher's 24 app icon slots and a few more; a range past this is refused and
// its records are then drawn by no one.
constexpr uint64_t ICON_MAX_RANGES = 32;
// A record pixel becomes at most an 8 x 8 block: a 64 x 64 record then fills 512 x 512.
constexpr uint64_t ICON_MAX_SCALE = 8;

// What a record pixel's top byte means; every other type (1, 6..254) is window-text.
enum icon_pixel_type : uint64_t {
  ICON_PIXEL_CLEAR = 0,
  ICON_PIXEL_MUTED = 2,
  ICON_PIXEL_ACCENT = 3,
  ICON_PIXEL_FOCUS = 4,
  ICON_PIXEL_PANEL = 5,
  ICON_PIXEL_RGB = 0xFF,  // the colour is in the pixel's bytes, red first
};

// The icon font's glyphs at a pixel size. (x, y) is the top-left of an em box of that size.
uint64_t icon_glyph_width(uint64_t code_point, uint64_t size);  // 0 when the glyph cannot be had
bool icon_glyph_draw(uint64_t code_point, int64_t x, int64_t y, uint64_t size, uint32_t colour);
// The bitmap's top at y + (box_height - bitmap height) / 2, or at y when it is as high or higher.
bool icon_glyph_centred(uint64_t code_point, int64_t x, int64_t y, uint64_t box_height,
                        uint64_t size, uint32_t colour);

// The colour of a pixel type, read from the theme's roles when asked, so record pixels follow it.
uint32_t icon_role_colour(uint64_t type);

// The record's own header, read where the pointer points; a caller that is not sure it holds a
// record asks icon_is_record first.
bool icon_record_valid(const void* record);
uint64_t icon_record_width(const void* record);   // 0 without the magic
uint64_t icon_record_height(const void* record);  // 0 without the magic

// Registers bytes that hold records; false for no bytes or a full table. Registering a range
// again takes no second row.
bool icon_register_range(const void* start, uint64_t bytes);
// The word points into a registered range at the magic.
bool icon_is_record(uint64_t word);
// A record icon_draw_record would draw: in a range with its magic, 1..64 a side, and every pixel
// inside that range. The form layer's record painter asks the same.
bool icon_record_drawable(const void* record);
// Each pixel a scale x scale block at (x, y) + its place x scale, written over the band without
// blending; scale 0 is 1, above 8 is 8. False, drawing nothing, for a record it may not draw.
bool icon_draw_record(const void* record, int64_t x, int64_t y, uint64_t scale);

// Tests only: no range registered.
void icon_forget_ranges_for_tests();

}  // namespace gadra
