// Text style builders: each works on a local copy so that dst and src may alias.
#include "tarn/text_style.h"

namespace tarn {

// Builds style records by value, starting from one where zero means no extra spacing, line height
// from the font, automatic direction and no effects. The builders then change one aspect at a time
// and return dst, so calls can be nested or chained on a single record. Numbers are stored as
// given, with no range check.
text_style& text_style_init(text_style& style, double size) {
  text_style s{};
  s.size = size;
  s.kerning = 1;
  s.weight = TEXT_DEFAULT_WEIGHT;
  style = s;
  return style;
}

// Ends in a return, so it must be the last thing in a body. Assignments are separated by
// semicolons because a bare comma would start a second macro argument.
#define TEXT_STYLE_WITH(assignments) \
  text_style s = src;                \
  assignments;                       \
  dst = s;                           \
  return dst

text_style& text_style_with_letter_spacing(text_style& dst, const text_style& src, double v) {
  TEXT_STYLE_WITH(s.letter_spacing = v);
}
text_style& text_style_with_word_spacing(text_style& dst, const text_style& src, double v) {
  TEXT_STYLE_WITH(s.word_spacing = v);
}
// Any nonzero value is stored as 1.
text_style& text_style_with_kerning(text_style& dst, const text_style& src, uint8_t on) {
  TEXT_STYLE_WITH(s.kerning = on != 0 ? 1 : 0);
}
text_style& text_style_with_weight(text_style& dst, const text_style& src, uint64_t weight) {
  TEXT_STYLE_WITH(s.weight = weight);
}
text_style& text_style_with_italic(text_style& dst, const text_style& src, uint64_t italic) {
  TEXT_STYLE_WITH(s.italic = italic);
}
text_style& text_style_with_line_height(text_style& dst, const text_style& src, double v) {
  TEXT_STYLE_WITH(s.line_height = v);
}
// Sets the flag whatever the width, so a width of 0 still leaves outline at 1.
text_style& text_style_with_outline(text_style& dst, const text_style& src, uint32_t colour,
                                    double width) {
  TEXT_STYLE_WITH(s.outline_width = width; s.outline_colour = colour; s.outline = 1);
}
text_style& text_style_with_shadow(text_style& dst, const text_style& src, uint32_t colour,
                                   double dx, double dy) {
  TEXT_STYLE_WITH(s.shadow_dx = dx; s.shadow_dy = dy; s.shadow_colour = colour; s.shadow = 1);
}
text_style& text_style_with_direction(text_style& dst, const text_style& src, uint32_t direction) {
  TEXT_STYLE_WITH(s.direction = direction);
}
text_style& text_style_with_gradient(text_style& dst, const text_style& src, uint32_t colour) {
  TEXT_STYLE_WITH(s.gradient_colour = colour; s.gradient = 1);
}

#undef TEXT_STYLE_WITH

}  // namespace tarn
