// Style blocks: defaults, builders, per-state colour and opacity resolution, fluid text size.
#include <gtest/gtest.h>

#include <cstdint>

#include "tarn/scene/style_block.h"

namespace {

using namespace tarn;

// A colour word keeps its tag in the top byte and its payload in the low 24 bits. Building an RGB
// or palette colour overwrites whatever the caller left in the top byte, so 0xFF123456 loses its
// FF and 0xFF000007 becomes 0x01000007.
TEST(TaggedColour, WordsAndTags) {
  EXPECT_EQ(style_colour_rgb(0xFF123456), 0x00123456u);
  EXPECT_EQ(style_colour_palette(0x01000005), 0x01000005u);
  EXPECT_EQ(style_colour_palette(0xFF000007), 0x01000007u);
  EXPECT_EQ(style_colour_none(), 0x02000000u);
  EXPECT_EQ(style_colour_unset(), 0x03000000u);
  struct Case {
    tagged_colour c;
    uint32_t tag;
    bool set;
  };
  // Tags 0 and 1 count as set, 2 and 3 do not. By the first row an all-zero word is an RGB black
  // that counts as given, so zeroing a colour field does not unset it.
  const Case cases[] = {{0x00000000, 0, true}, {0x01000003, 1, true}, {0x02000000, 2, false}, {0x03000000, 3, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(style_colour_tag(c.c), c.tag) << std::hex << c.c;
    EXPECT_EQ(style_colour_is_set(c.c), c.set) << std::hex << c.c;
  }
  EXPECT_EQ(style_colour_payload(0x01ABCDEF), 0xABCDEFu);
}

TEST(StyleBase, DefaultsGiveNothing) {
  style_block b;
  style_block_init(&b);
  EXPECT_EQ(b.base.set_flags, 0u);
  EXPECT_EQ(b.base.background, COLOUR_UNSET);
  EXPECT_EQ(b.base.highlight_colour, COLOUR_UNSET);
  EXPECT_EQ(b.base.opacity, 255);
  EXPECT_EQ(b.base.kerning, 1);
  EXPECT_EQ(b.base.gradient_dy, 1000);
  EXPECT_EQ(b.base.highlight_rx, 500);
  // States with an override are numbered from 1 to 5. Without flags, the 255 stored in each has no
  // effect when a state is resolved.
  for (uint64_t s = 1; s <= 5; s++) {
    EXPECT_EQ(style_state_override(&b, s)->flags, 0) << s;
    EXPECT_EQ(style_state_override(&b, s)->opacity, 255) << s;
  }
  EXPECT_EQ(style_base_of(&b), &b.base);
  EXPECT_EQ(style_direction(&b.base), 0u);
  EXPECT_FALSE(style_has_fixed_w(&b.base));
}

// Each builder copies the source into the destination and adds the bits of its own fields. That
// lets the later calls pass one object as both and pile up flags without losing earlier ones.
TEST(StyleBase, BuildersCopyAndAddTheirBits) {
  style_base src;
  style_init(&src);
  style_base dst;
  style_with_border(&dst, &src, style_colour_rgb(0x112233), 0);  // width 0 still given
  EXPECT_EQ(dst.set_flags, STYLE_BORDER_COLOUR | STYLE_BORDER_WIDTH);
  EXPECT_EQ(src.set_flags, 0u);  // the source is untouched

  style_with_opacity(&dst, &dst, 300);  // in place; capped
  EXPECT_EQ(dst.opacity, 255);
  // 0x10005 is 65541, and keeping its low 16 bits leaves 5.
  style_with_padding(&dst, &dst, 0x10005, 7);  // stored in 16 bits
  EXPECT_EQ(dst.padding_x, 5);
  EXPECT_EQ(dst.padding_y, 7);
  style_with_font(&dst, &dst, 2, 18);
  style_with_align(&dst, &dst, 1);
  style_with_radius(&dst, &dst, 6);
  style_with_background(&dst, &dst, style_colour_palette(3));
  style_with_text_colour(&dst, &dst, style_colour_rgb(0xFFFFFF));
  style_with_border_width(&dst, &dst, 3);
  EXPECT_EQ(dst.set_flags, STYLE_BORDER_COLOUR | STYLE_BORDER_WIDTH | STYLE_OPACITY | STYLE_PADDING_X |
                               STYLE_PADDING_Y | STYLE_FONT_FACE | STYLE_TEXT_SIZE | STYLE_ALIGN |
                               STYLE_RADIUS | STYLE_BACKGROUND | STYLE_TEXT_COLOUR);
  EXPECT_EQ(dst.border_width, 3);
  EXPECT_EQ(dst.border_colour, 0x112233u);
  // A pick returns the field if its flag is set and the fallback otherwise: the radius was given
  // as 6, so 99 is ignored, while the weight was not given and yields 400.
  EXPECT_EQ(style_pick(&dst, STYLE_RADIUS, dst.radius, 99), 6);
  EXPECT_EQ(style_pick_value(&dst, STYLE_WEIGHT, dst.weight, 400), 400);
}

TEST(StyleBlock, ColourForStateResolution) {
  const tagged_colour BASE = style_colour_rgb(0x111111), HOVER = style_colour_rgb(0x222222),
                      FALLBACK = style_colour_rgb(0x999999);
  struct Case {
    const char* name;
    bool base_given;
    tagged_colour base;
    uint64_t override_state;
    uint8_t override_flags;
    tagged_colour override_colour;
    uint64_t asked_state;
    tagged_colour want;
  };
  // Resolution tries the asked state's override, then the base, then the fallback. The first two
  // need both their flag and a colour other than COLOUR_UNSET. COLOUR_NONE passes that check, so
  // an override can make one state transparent.
  const Case cases[] = {
      {"nothing given", false, BASE, 1, 0, HOVER, 1, FALLBACK},
      {"base only", true, BASE, 1, 0, HOVER, 1, BASE},
      {"hover override", true, BASE, 1, STATE_BACKGROUND, HOVER, 1, HOVER},
      {"other state's override", true, BASE, 1, STATE_BACKGROUND, HOVER, 2, BASE},
      {"state 0 ignores overrides", true, BASE, 1, STATE_BACKGROUND, HOVER, 0, BASE},
      {"flag on but colour unset", true, BASE, 3, STATE_BACKGROUND, COLOUR_UNSET, 3, BASE},
      {"transparent override wins", true, BASE, 1, STATE_BACKGROUND, COLOUR_NONE, 1, COLOUR_NONE},
      {"base flag with unset colour", true, COLOUR_UNSET, 1, 0, HOVER, 1, FALLBACK},
      {"colour without its flag", false, BASE, 1, STATE_TEXT_COLOUR, HOVER, 1, FALLBACK},
      {"state 6 reads state 1", true, BASE, 1, STATE_BACKGROUND, HOVER, 6, HOVER},
  };
  for (const Case& c : cases) {
    style_block b;
    style_block_init(&b);
    // The base colour is written even when the case withholds its flag, so the rows without
    // STYLE_BACKGROUND prove that the flag decides and not the stored word.
    b.base.background = c.base;
    if (c.base_given) b.base.set_flags |= STYLE_BACKGROUND;
    style_state o;
    style_state_init(&o);
    o.background = c.override_colour;
    o.flags = c.override_flags;
    style_set_state_override(&b, c.override_state, &o);
    EXPECT_EQ(style_background_for_state(&b, c.asked_state, FALLBACK), c.want) << c.name;
  }
}

TEST(StyleBlock, BorderTextAndOpacityUseTheirOwnFlags) {
  style_block b;
  style_block_init(&b);
  style_with_border(&b.base, &b.base, style_colour_rgb(0x010101), 1);
  style_state o;
  style_state_init(&o);
  o.text_colour = style_colour_rgb(0x020202);
  // No border bit is raised here, so the border of state 2 comes from the base while its text
  // colour and opacity come from the override.
  o.flags = STATE_TEXT_COLOUR | STATE_OPACITY;
  o.opacity = 40;
  style_set_state_override(&b, 2, &o);
  EXPECT_EQ(style_border_for_state(&b, 2, 0x999999), 0x010101u);
  EXPECT_EQ(style_text_colour_for_state(&b, 2, 0x999999), 0x020202u);
  EXPECT_EQ(style_opacity_for_state(&b, 2), 40u);
  EXPECT_EQ(style_opacity_for_state(&b, 0), 255u);  // state 0 ignores every override
  style_with_opacity(&b.base, &b.base, 100);
  EXPECT_EQ(style_opacity_for_state(&b, 0), 100u);
  // State 1 has no override, so it reads the base opacity just as state 0 does.
  EXPECT_EQ(style_opacity_for_state(&b, 1), 100u);
  style_state_with_background(&o, COLOUR_NONE);
  EXPECT_EQ(o.flags, STATE_TEXT_COLOUR | STATE_OPACITY | STATE_BACKGROUND);
}

TEST(StyleBlock, StateOverridesOutsideOneToFive) {
  style_block b;
  style_block_init(&b);
  style_state o;
  style_state_init(&o);
  o.flags = STATE_OPACITY;
  // Writes outside 1 to 5 are dropped, while reading is laxer and answers state 0 with the slot of
  // state 1. Had a write been moved into range instead, the loop below would find its flag.
  for (uint64_t s : {0ull, 6ull, 255ull}) style_set_state_override(&b, s, &o);
  for (uint64_t s = 1; s <= 5; s++) EXPECT_EQ(style_state_override(&b, s)->flags, 0) << s;
  style_set_state_override(&b, 5, &o);
  // State n lives at index n - 1, so state 5 is the last slot.
  EXPECT_EQ(b.state[4].flags, STATE_OPACITY);
  EXPECT_EQ(style_state_override(&b, 0), &b.state[0]);
}

TEST(StyleBlock, FluidSize) {
  struct Case {
    int64_t floor, base, factor, cap, e, want;
  };
  // The size is base + factor * e / 1000, raised to the floor and then cut to the cap: e = 1000
  // gives 10 + 20 = 30, and e = 2000 gives 50, cut to 40. An e of 0 skips this and returns the
  // cap, 40, where the formula would end at the floor, 12.
  const Case cases[] = {
      {12, 10, 20, 40, 0, 40},    {12, 10, 20, 40, 100, 12}, {12, 10, 20, 40, 1000, 30},
      {12, 10, 20, 40, 2000, 40}, {50, 10, 20, 40, 100, 40},  // a floor above the cap loses
      {0, -10, 3, 40, -1000, 0},  // negative growth truncates toward zero, then the floor
  };
  for (const Case& c : cases)
    EXPECT_EQ(style_scaled_size(c.floor, c.base, c.factor, c.cap, c.e), c.want) << "e=" << c.e;
  // The four fluid fields are used although no bit of set_flags is raised for them.
  style_base s;
  style_init(&s);
  s.fluid_floor = 12;
  s.fluid_base = 10;
  s.fluid_factor = 20;
  s.fluid_cap = 40;
  EXPECT_EQ(style_fluid_size(&s, 1000), 30);
}

}  // namespace
