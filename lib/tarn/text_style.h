// How a run of text looks: the value record every measuring and drawing entry reads, and its
// copy-with builders. A builder copies the whole source first, so destination and source may be
// the same record; no builder clears the outline, shadow or gradient flag.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint64_t TEXT_DEFAULT_WEIGHT = 400;
constexpr uint64_t TEXT_BOLD_WEIGHT = 700;  // this weight and more draws synthetic bold
constexpr double TEXT_ITALIC_SHEAR = 0.21;

constexpr uint32_t TEXT_DIRECTION_AUTO = 0, TEXT_DIRECTION_LTR = 1, TEXT_DIRECTION_RTL = 2;

struct text_style {
  double size;
  double letter_spacing;   // after every character that has a next one
  double word_spacing;     // added to the advance of U+0020
  double line_height;      // 0 or less: from the font
  uint64_t kerning;
  uint64_t weight;
  uint64_t italic;
  double outline_width;
  uint32_t outline_colour;  // 0xAARRGGBB
  uint64_t outline;
  double shadow_dx;
  double shadow_dy;
  uint32_t shadow_colour;
  uint64_t shadow;
  uint32_t gradient_colour;  // bottom colour of a vertical gradient; the text colour is the top
  uint64_t gradient;
  uint32_t direction;
};

text_style& text_style_init(text_style& style, double size);
text_style& text_style_with_letter_spacing(text_style& dst, const text_style& src, double v);
text_style& text_style_with_word_spacing(text_style& dst, const text_style& src, double v);
text_style& text_style_with_kerning(text_style& dst, const text_style& src, uint8_t on);
text_style& text_style_with_weight(text_style& dst, const text_style& src, uint64_t weight);
text_style& text_style_with_italic(text_style& dst, const text_style& src, uint64_t italic);
text_style& text_style_with_line_height(text_style& dst, const text_style& src, double v);
text_style& text_style_with_outline(text_style& dst, const text_style& src, uint32_t colour,
                                    double width);
text_style& text_style_with_shadow(text_style& dst, const text_style& src, uint32_t colour,
                                   double dx, double dy);
text_style& text_style_with_direction(text_style& dst, const text_style& src, uint32_t direction);
text_style& text_style_with_gradient(text_style& dst, const text_style& src, uint32_t colour);

}  // namespace tarn
