// Theme colours for an app's own drawing: colour codes that name a palette word of the drawing
// bridge's scene theme, so that app drawings follow light and dark themes, the fills and outlines
// that take them, and fills in the app's own 0xRRGGBB colours. Everything draws with the frame's
// painter in canvas pixels; integer arguments become the painter's doubles.
#pragma once

#include <cstdint>

namespace tarn {

// Theme colour codes; every other code (0, 7, ...) is the input background.
enum form_colour_code_name : uint64_t {
  FORM_COLOUR_BORDER = 1,
  FORM_COLOUR_ACCENT = 2,
  FORM_COLOUR_SUCCESS = 3,
  FORM_COLOUR_TEXT = 4,
  FORM_COLOUR_MUTED = 5,
  FORM_COLOUR_PANEL = 6,
  FORM_COLOUR_WARNING = 8,
  FORM_COLOUR_DANGER = 9,
};

// The palette word of the code, opaque, as the painter takes it.
uint32_t form_colour_code(uint64_t code);

// Nothing when w or h is not positive.
void form_fill_rect(int64_t x, int64_t y, int64_t w, int64_t h, uint64_t code);
// A radius of 0 or less gives a plain rectangle.
void form_fill_rounded(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius, uint64_t code);
// One pixel wide, inside the box.
void form_stroke_rounded(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                         uint64_t code);
// colour 0xRRGGBB as an app names it.
void form_fill_rounded_rgb(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                           uint64_t colour);
// The low byte of alpha counts; 0 is drawn opaque, as the painter draws it.
void form_fill_rounded_rgba(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                            uint64_t colour, uint64_t alpha);

// The painter's colour word of an app colour 0xRRGGBB at that alpha (the low byte counts):
// red and blue exchanged, alpha on top.
uint32_t form_rgba_word(uint64_t colour, uint64_t alpha);
// The painter's colour word, opaque, of an icon word's own colour (red in bits 32..39, green in
// 40..47, blue in 48..55).
uint32_t form_icon_word_colour(uint64_t icon);

}  // namespace tarn
