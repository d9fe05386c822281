// Style blocks: the look of a scene node field by field, with a flag word saying which fields
// were given, plus five per-state overrides (hover, pressed, focused, disabled, checked) for the
// colours and the opacity. A field whose flag is off takes the node kind's default in the
// painters. Styles are values, built with copy-with builders.
//
// Colours are tagged words: top byte 0 literal 0xRRGGBB, 1 palette index of the scene theme,
// 2 transparent (given, nothing painted), 3 unset (the default applies).
#pragma once

#include <cstdint>

namespace tarn {

using tagged_colour = uint32_t;

enum colour_tag : uint32_t { TAG_RGB = 0, TAG_PALETTE = 1, TAG_NONE = 2, TAG_UNSET = 3 };

constexpr tagged_colour COLOUR_NONE = 0x02000000;
constexpr tagged_colour COLOUR_UNSET = 0x03000000;

tagged_colour style_colour_rgb(uint32_t rgb);
tagged_colour style_colour_palette(uint32_t i);
tagged_colour style_colour_none();
tagged_colour style_colour_unset();
uint32_t style_colour_tag(tagged_colour c);
uint32_t style_colour_payload(tagged_colour c);
bool style_colour_is_set(tagged_colour c);

// Set-flag bits of a style base.
enum style_flag : uint32_t {
  STYLE_BACKGROUND = 1u << 0, STYLE_BORDER_COLOUR = 1u << 1, STYLE_TEXT_COLOUR = 1u << 2,
  STYLE_BORDER_WIDTH = 1u << 3, STYLE_RADIUS = 1u << 4, STYLE_PADDING_X = 1u << 5,
  STYLE_PADDING_Y = 1u << 6, STYLE_TEXT_SIZE = 1u << 7, STYLE_WEIGHT = 1u << 8,
  STYLE_ITALIC = 1u << 9, STYLE_ALIGN = 1u << 10, STYLE_OPACITY = 1u << 11,
  STYLE_FONT_FACE = 1u << 12, STYLE_LETTER_SPACING = 1u << 13, STYLE_WORD_SPACING = 1u << 14,
  STYLE_LINE_HEIGHT = 1u << 15, STYLE_KERNING = 1u << 16, STYLE_OUTLINE = 1u << 17,
  STYLE_TEXT_SHADOW = 1u << 18, STYLE_TEXT_GRADIENT = 1u << 19, STYLE_FIXED_W = 1u << 20,
  STYLE_FIXED_H = 1u << 21, STYLE_DIRECTION = 1u << 22, STYLE_BOX_GRADIENT = 1u << 23,
  STYLE_BOX_SHADOW = 1u << 24, STYLE_HIGHLIGHT = 1u << 25, STYLE_FLUID = 1u << 26,
};

// Override flags of a style_state.
enum style_state_flag : uint8_t {
  STATE_BACKGROUND = 1, STATE_BORDER_COLOUR = 2, STATE_TEXT_COLOUR = 4, STATE_OPACITY = 8,
};

constexpr uint64_t STYLE_STATES = 5;  // visual states 1..5 have overrides; 0 is the base

// Field order follows the style layout; sizes are the stored widths.
struct style_base {
  tagged_colour background;
  tagged_colour border_colour;
  tagged_colour text_colour;
  uint16_t border_width;
  uint16_t radius;
  uint16_t padding_x;
  uint16_t padding_y;
  uint16_t text_size;
  uint16_t weight;
  uint16_t italic;
  uint16_t font_face;
  uint8_t align;
  uint8_t opacity;
  int16_t letter_spacing;
  int16_t word_spacing;
  uint16_t line_height_factor;
  uint16_t line_height;
  uint8_t kerning;
  uint16_t outline_width;
  int16_t shadow_dx, shadow_dy;
  tagged_colour outline_colour;
  tagged_colour shadow_colour;
  tagged_colour gradient_colour;
  uint16_t fixed_w, fixed_h;
  uint8_t direction;
  tagged_colour box_gradient_colour;
  uint8_t gradient_alpha1, gradient_alpha2;
  int16_t gradient_dx, gradient_dy;
  int16_t shadow_lift;
  uint16_t shadow_blur;
  uint8_t shadow_alpha;
  tagged_colour box_shadow_colour;
  tagged_colour highlight_colour;
  int16_t highlight_cx, highlight_cy;
  uint16_t highlight_rx, highlight_ry;
  uint16_t highlight_strength;
  uint16_t fluid_floor, fluid_cap;
  int16_t fluid_base;
  uint16_t fluid_factor;
  uint32_t set_flags;
};

struct style_state {
  tagged_colour background;
  tagged_colour border_colour;
  tagged_colour text_colour;
  uint8_t opacity;
  uint8_t flags;
};

struct style_block {
  style_base base;
  style_state state[STYLE_STATES];  // visual states 1..5
};

void style_init(style_base* base);
void style_state_init(style_state* override_);
void style_block_init(style_block* block);

style_base* style_with_background(style_base* dst, const style_base* src, tagged_colour c);
style_base* style_with_border(style_base* dst, const style_base* src, tagged_colour c, uint64_t width);
style_base* style_with_text_colour(style_base* dst, const style_base* src, tagged_colour c);
style_base* style_with_radius(style_base* dst, const style_base* src, uint64_t radius);
style_base* style_with_border_width(style_base* dst, const style_base* src, uint64_t width);
style_base* style_with_padding(style_base* dst, const style_base* src, uint64_t x, uint64_t y);
style_base* style_with_font(style_base* dst, const style_base* src, uint64_t face, uint64_t size);
style_base* style_with_align(style_base* dst, const style_base* src, uint64_t align);
style_base* style_with_opacity(style_base* dst, const style_base* src, uint64_t opacity);
style_state* style_state_with_background(style_state* override_, tagged_colour c);

// The override of state 1..5; any other state gives the state-1 override.
style_state* style_state_override(style_block* block, uint64_t state);
const style_state* style_state_override(const style_block* block, uint64_t state);
// Writes the override of state 1..5; other state numbers change nothing.
void style_set_state_override(style_block* block, uint64_t state, const style_state* override_);
style_base* style_base_of(style_block* block);

int64_t style_pick(const style_base* base, uint32_t mask, int64_t value, int64_t fallback);
int64_t style_pick_value(const style_base* base, uint32_t mask, int64_t value, int64_t fallback);
uint64_t style_direction(const style_base* base);
uint64_t style_fixed_w(const style_base* base);
uint64_t style_fixed_h(const style_base* base);
bool style_has_fixed_w(const style_base* base);
bool style_has_fixed_h(const style_base* base);

tagged_colour style_background_for_state(const style_block* block, uint64_t state, tagged_colour fallback);
tagged_colour style_border_for_state(const style_block* block, uint64_t state, tagged_colour fallback);
tagged_colour style_text_colour_for_state(const style_block* block, uint64_t state, tagged_colour fallback);
uint64_t style_opacity_for_state(const style_block* block, uint64_t state);

int64_t style_fluid_size(const style_base* base, int64_t e);
int64_t style_scaled_size(int64_t floor, int64_t base, int64_t factor, int64_t cap, int64_t e);

}  // namespace tarn
