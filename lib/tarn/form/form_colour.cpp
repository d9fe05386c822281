// Colour codes and the helpers that draw with them.
#include "tarn/form/form_colour.h"

#include "tarn/form/form_draw.h"
#include "tarn/form/frame.h"
#include "tarn/painter.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Turns theme codes and app colours into the painter's colour word and passes boxes on to the
// current frame's painter. A code is looked up in a small table at each call and no colour is kept
// here, so the theme has one source. The fills in a code, in an app colour and in an app colour
// with alpha meet in one rounded fill.
constexpr uint64_t OPAQUE = 0xFF;
// In canvas pixels and not multiplied by the UI scale.
constexpr double OUTLINE_WIDTH = 1;

struct code_word {
  uint64_t code;
  uint64_t palette;
};
// A new code needs a row here, or it draws as the fallback.
constexpr code_word CODE_WORDS[] = {
    {FORM_COLOUR_BORDER, theme::SCENE_BORDER},    {FORM_COLOUR_ACCENT, theme::SCENE_ACCENT},
    {FORM_COLOUR_SUCCESS, theme::SCENE_SUCCESS},  {FORM_COLOUR_TEXT, theme::SCENE_TEXT},
    {FORM_COLOUR_MUTED, theme::SCENE_TEXT_SECONDARY}, {FORM_COLOUR_PANEL, theme::SCENE_PANEL},
    {FORM_COLOUR_WARNING, theme::SCENE_WARNING},  {FORM_COLOUR_DANGER, theme::SCENE_DANGER},
};
constexpr uint64_t CODE_FALLBACK = theme::SCENE_FIELD;

// Both pointers are followed unchecked, so the drawing helpers need a frame that has a painter.
painter& app_painter() { return *frame_painter()->paint; }

double d(int64_t v) { return static_cast<double>(v); }

void fill_rounded_word(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                       uint32_t colour) {
  // The painter draws a radius of 0 or less as a plain rectangle.
  painter_fill_rrect(app_painter(), colour, d(x), d(y), d(w), d(h), d(radius));
}

}  // namespace

uint32_t form_colour_code(uint64_t code) {
  for (const code_word& c : CODE_WORDS) {
    if (c.code == code) return form_palette_opaque(c.palette);
  }
  return form_palette_opaque(CODE_FALLBACK);
}

void form_fill_rect(int64_t x, int64_t y, int64_t w, int64_t h, uint64_t code) {
  // Sizes are signed, so a caller's subtraction may go below zero. The rounded helpers have no
  // such test and pass their box on as it is.
  if (w <= 0 || h <= 0) return;
  painter_fill_rect(app_painter(), form_colour_code(code), d(x), d(y), d(w), d(h));
}

void form_fill_rounded(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                       uint64_t code) {
  fill_rounded_word(x, y, w, h, radius, form_colour_code(code));
}

void form_stroke_rounded(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                         uint64_t code) {
  painter_stroke_rrect(app_painter(), form_colour_code(code), d(x), d(y), d(w), d(h), d(radius),
                       OUTLINE_WIDTH);
}

void form_fill_rounded_rgb(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                           uint64_t colour) {
  fill_rounded_word(x, y, w, h, radius, form_rgba_word(colour, OPAQUE));
}

void form_fill_rounded_rgba(int64_t x, int64_t y, int64_t w, int64_t h, int64_t radius,
                            uint64_t colour, uint64_t alpha) {
  fill_rounded_word(x, y, w, h, radius, form_rgba_word(colour, alpha));
}

uint32_t form_rgba_word(uint64_t colour, uint64_t alpha) {
  // Colour 0x112233 at alpha 0x80 becomes 0x80332211: green keeps its place, and bits above the
  // low 24 of the colour are dropped.
  return static_cast<uint32_t>((alpha & 0xFF) << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) |
                               (colour >> 16 & 0xFF));
}

uint32_t form_icon_word_colour(uint64_t icon) {
  const uint64_t red = icon >> 32 & 0xFF, green = icon >> 40 & 0xFF, blue = icon >> 48 & 0xFF;
  return static_cast<uint32_t>(OPAQUE << 24 | red << 16 | green << 8 | blue);
}

}  // namespace tarn
