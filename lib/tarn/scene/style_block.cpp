// Style blocks, their builders and the per-state resolution of colours and opacity.
#include "tarn/scene/style_block.h"

namespace tarn {
namespace {

// Builds style records and resolves them into the colours, opacity and sizes to use. Initialisers
// put a record into a state where nothing counts as given, and each builder then stores a value
// together with its set_flags bit. The per-state getters look first at the state's override, then
// at the base, then use a default, so a value written without its flag is passed over by them. The
// builders change only the record passed as destination and return it, which lets calls be
// chained.
constexpr uint64_t OPACITY_MAX = 255;

// The colour of one field for visual state s: the state's override when it gives one, else the
// base's when given, else the caller's default. Transparent counts as given at either level.
tagged_colour colour_for_state(const style_block* block, uint64_t s, uint8_t state_flag,
                               tagged_colour style_state::*state_field, uint32_t base_flag,
                               tagged_colour style_base::*base_field, tagged_colour fallback) {
  // State 0 is the base itself and has no override slot. Any other number outside 1..5 is resolved
  // with the state-1 override, because style_state_override falls back to that slot.
  if (s != 0) {
    const style_state* o = style_state_override(block, s);
    // Both tests are needed: a flagged field holding COLOUR_UNSET still falls through to the base,
    // while COLOUR_NONE is returned and so hides the base colour.
    if ((o->flags & state_flag) && style_colour_tag(o->*state_field) != TAG_UNSET) return o->*state_field;
  }
  const style_base& b = block->base;
  if ((b.set_flags & base_flag) && style_colour_tag(b.*base_field) != TAG_UNSET) return b.*base_field;
  return fallback;
}

// Returns dst so a builder can assign its first field in the same expression. When dst and src are
// the same record the copy is skipped and the builder edits in place.
style_base* copy_of(style_base* dst, const style_base* src) {
  if (dst != src) *dst = *src;
  return dst;
}

}  // namespace

tagged_colour style_colour_rgb(uint32_t rgb) { return rgb & 0xFFFFFF; }
// The mask keeps a large index from spilling into the tag byte; index 5 gives 0x01000005.
tagged_colour style_colour_palette(uint32_t i) { return (TAG_PALETTE << 24) | (i & 0xFFFFFF); }
tagged_colour style_colour_none() { return COLOUR_NONE; }
tagged_colour style_colour_unset() { return COLOUR_UNSET; }
uint32_t style_colour_tag(tagged_colour c) { return c >> 24; }
uint32_t style_colour_payload(tagged_colour c) { return c & 0xFFFFFF; }
// True only for tags that carry a colour. COLOUR_NONE gives false here, although colour_for_state
// treats it as given.
bool style_colour_is_set(tagged_colour c) {
  const uint32_t tag = style_colour_tag(c);
  return tag == TAG_RGB || tag == TAG_PALETTE;
}

void style_init(style_base* base) {
  *base = style_base{};
  // The colours need explicit values after the zero fill, since a zero word has tag 0 and would
  // read as literal black.
  base->background = base->border_colour = base->text_colour = COLOUR_UNSET;
  base->outline_colour = base->shadow_colour = base->gradient_colour = COLOUR_UNSET;
  base->box_gradient_colour = base->box_shadow_colour = base->highlight_colour = COLOUR_UNSET;
  base->opacity = 255;
  base->kerning = 1;
  base->gradient_alpha1 = base->gradient_alpha2 = 255;
  base->gradient_dy = 1000;
  base->highlight_cx = base->highlight_cy = 500;
  base->highlight_rx = base->highlight_ry = 500;
}

void style_state_init(style_state* override_) {
  override_->background = override_->border_colour = override_->text_colour = COLOUR_UNSET;
  override_->opacity = 255;
  override_->flags = 0;
}

void style_block_init(style_block* block) {
  style_init(&block->base);
  for (style_state& s : block->state) style_state_init(&s);
}

style_base* style_with_background(style_base* dst, const style_base* src, tagged_colour c) {
  copy_of(dst, src)->background = c;
  dst->set_flags |= STYLE_BACKGROUND;
  return dst;
}

// Sets colour and width together, so a caller changing only the colour must pass the current width
// again. The width must fit in 16 bits, as the cast keeps only the low ones.
style_base* style_with_border(style_base* dst, const style_base* src, tagged_colour c, uint64_t width) {
  copy_of(dst, src)->border_colour = c;
  dst->border_width = static_cast<uint16_t>(width);
  dst->set_flags |= STYLE_BORDER_COLOUR | STYLE_BORDER_WIDTH;
  return dst;
}

style_base* style_with_text_colour(style_base* dst, const style_base* src, tagged_colour c) {
  copy_of(dst, src)->text_colour = c;
  dst->set_flags |= STYLE_TEXT_COLOUR;
  return dst;
}

style_base* style_with_radius(style_base* dst, const style_base* src, uint64_t radius) {
  copy_of(dst, src)->radius = static_cast<uint16_t>(radius);
  dst->set_flags |= STYLE_RADIUS;
  return dst;
}

style_base* style_with_border_width(style_base* dst, const style_base* src, uint64_t width) {
  copy_of(dst, src)->border_width = static_cast<uint16_t>(width);
  dst->set_flags |= STYLE_BORDER_WIDTH;
  return dst;
}

style_base* style_with_padding(style_base* dst, const style_base* src, uint64_t x, uint64_t y) {
  copy_of(dst, src)->padding_x = static_cast<uint16_t>(x);
  dst->padding_y = static_cast<uint16_t>(y);
  dst->set_flags |= STYLE_PADDING_X | STYLE_PADDING_Y;
  return dst;
}

style_base* style_with_font(style_base* dst, const style_base* src, uint64_t face, uint64_t size) {
  copy_of(dst, src)->font_face = static_cast<uint16_t>(face);
  dst->text_size = static_cast<uint16_t>(size);
  dst->set_flags |= STYLE_FONT_FACE | STYLE_TEXT_SIZE;
  return dst;
}

style_base* style_with_align(style_base* dst, const style_base* src, uint64_t align) {
  copy_of(dst, src)->align = static_cast<uint8_t>(align);
  dst->set_flags |= STYLE_ALIGN;
  return dst;
}

style_base* style_with_opacity(style_base* dst, const style_base* src, uint64_t opacity) {
  // Clamped before narrowing: 300 becomes 255, where a bare cast would give 44.
  copy_of(dst, src)->opacity = static_cast<uint8_t>(opacity > OPACITY_MAX ? OPACITY_MAX : opacity);
  dst->set_flags |= STYLE_OPACITY;
  return dst;
}

// Edits the override in place, with no source record to copy from, unlike the style_base builders.
style_state* style_state_with_background(style_state* override_, tagged_colour c) {
  override_->background = c;
  override_->flags |= STATE_BACKGROUND;
  return override_;
}

// Never returns null. For state 0 or a number above 5 the pointer is to the state-1 slot, so
// writing through it changes state 1; style_set_state_override ignores such numbers instead.
style_state* style_state_override(style_block* block, uint64_t state) {
  return &block->state[state >= 1 && state <= STYLE_STATES ? state - 1 : 0];
}

const style_state* style_state_override(const style_block* block, uint64_t state) {
  return &block->state[state >= 1 && state <= STYLE_STATES ? state - 1 : 0];
}

void style_set_state_override(style_block* block, uint64_t state, const style_state* override_) {
  if (state >= 1 && state <= STYLE_STATES) block->state[state - 1] = *override_;
}

style_base* style_base_of(style_block* block) { return &block->base; }

// With several bits in mask, one set bit is enough to choose value.
int64_t style_pick(const style_base* base, uint32_t mask, int64_t value, int64_t fallback) {
  return (base->set_flags & mask) ? value : fallback;
}

int64_t style_pick_value(const style_base* base, uint32_t mask, int64_t value, int64_t fallback) {
  return style_pick(base, mask, value, fallback);
}

uint64_t style_direction(const style_base* base) {
  return (base->set_flags & STYLE_DIRECTION) ? base->direction : 0;
}
// Returns the stored number without checking its flag; style_has_fixed_w tells a given 0 from a
// width that was not given.
uint64_t style_fixed_w(const style_base* base) { return base->fixed_w; }
uint64_t style_fixed_h(const style_base* base) { return base->fixed_h; }
bool style_has_fixed_w(const style_base* base) { return (base->set_flags & STYLE_FIXED_W) != 0; }
bool style_has_fixed_h(const style_base* base) { return (base->set_flags & STYLE_FIXED_H) != 0; }

tagged_colour style_background_for_state(const style_block* block, uint64_t state, tagged_colour fallback) {
  return colour_for_state(block, state, STATE_BACKGROUND, &style_state::background, STYLE_BACKGROUND,
                          &style_base::background, fallback);
}

tagged_colour style_border_for_state(const style_block* block, uint64_t state, tagged_colour fallback) {
  return colour_for_state(block, state, STATE_BORDER_COLOUR, &style_state::border_colour,
                          STYLE_BORDER_COLOUR, &style_base::border_colour, fallback);
}

tagged_colour style_text_colour_for_state(const style_block* block, uint64_t state, tagged_colour fallback) {
  return colour_for_state(block, state, STATE_TEXT_COLOUR, &style_state::text_colour, STYLE_TEXT_COLOUR,
                          &style_base::text_colour, fallback);
}

// An override replaces the base opacity and is not multiplied with it: base 128 with a flagged
// override of 200 gives 200.
uint64_t style_opacity_for_state(const style_block* block, uint64_t state) {
  if (state != 0) {
    const style_state* o = style_state_override(block, state);
    if (o->flags & STATE_OPACITY) return o->opacity;
  }
  if (block->base.set_flags & STYLE_OPACITY) return block->base.opacity;
  return 255;
}

// Does not test STYLE_FLUID. After style_init the four fluid fields are zero, so the result is 0
// for any e. The argument order differs from the field order in style_base, where the cap comes
// second.
int64_t style_fluid_size(const style_base* base, int64_t e) {
  return style_scaled_size(base->fluid_floor, base->fluid_base, base->fluid_factor, base->fluid_cap, e);
}

int64_t style_scaled_size(int64_t floor, int64_t base, int64_t factor, int64_t cap, int64_t e) {
  // Zero skips the formula and gives the cap, even when base alone would be smaller.
  if (e == 0) return cap;
  // factor counts thousandths of e, and adding 500 rounds a non-negative product to nearest. With
  // floor 16, base 8, factor 25 and cap 40, e = 800 gives 8 + 20 = 28, e = 200 gives 13 and is
  // lifted to 16, and e = 1600 gives 48 and is cut to 40.
  const int64_t v = base + (factor * e + 500) / 1000;
  const int64_t lifted = v < floor ? floor : v;
  return lifted < cap ? lifted : cap;  // a floor above the cap loses to the cap
}

}  // namespace tarn
