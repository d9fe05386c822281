// The scene theme record: palettes, scaling, tagged colour resolution and the colour operations.
#include <gtest/gtest.h>

#include <cstdint>

#include "theme/scenetheme.h"

namespace {

using namespace theme;

// Pins down the scene theme record and its helpers with fixed numbers. A record is filled by
// scenetheme_init, and its palette, metrics and scale then feed the colour lookup and the size
// scaling. The shadow tables, colour_mix_permille and colour_opaque take plain numbers and need no
// record. Tests that use a record make their own, so they share no state.
TEST(SceneTheme, InitPicksPaletteMetricsAndScale) {
  scenetheme t{};
  scenetheme_init(&t, true);
  EXPECT_TRUE(scenetheme_is_dark(&t));
  EXPECT_EQ(scenetheme_get_palette(&t)[0], 0x202020u);
  EXPECT_EQ(scenetheme_get_palette(&t)[19], 0x6CCB5Fu);
  EXPECT_EQ(t.scale, 1000u);
  EXPECT_EQ(scenetheme_get_metrics(&t)->word[0], 8);
  EXPECT_EQ(scenetheme_get_metrics(&t)->word[18], 64);
  EXPECT_EQ(scenetheme_get_metrics(&t)->word[20], 0);
  // The palette starts the record.
  EXPECT_EQ(static_cast<const void*>(scenetheme_get_palette(&t)), static_cast<const void*>(&t));

  // Metrics and scale get values that init does not give, so a reset that refilled the whole
  // record would lose the 99 and the 2000.
  t.metrics.word[0] = 99;
  t.scale = 2000;
  scenetheme_reset_palette(&t, false);  // only the palette and the flag
  EXPECT_FALSE(scenetheme_is_dark(&t));
  EXPECT_EQ(t.palette[10], 0x1B1B1Bu);
  EXPECT_EQ(t.palette[7], 0xE6EFFCu);
  EXPECT_EQ(t.metrics.word[0], 99);
  EXPECT_EQ(t.scale, 2000u);
}

TEST(SceneTheme, ScaleOfLogicalSizes) {
  struct Case {
    uint64_t scale, x, want;
  };
  // The scale is in thousandths and halves round up: 3 at 1500 is 4.5 and gives 5, 1 at 500 is 0.5
  // and gives 1. Zero stays zero at the scales tried.
  const Case cases[] = {
      {1000, 1, 1}, {500, 1, 1}, {500, 3, 2}, {500, 0, 0}, {1000, 0, 0}, {4000, 0, 0},
      {1500, 3, 5}, {1250, 8, 10}, {4000, 7, 28},
  };
  scenetheme t{};
  scenetheme_init(&t, false);
  for (const Case& c : cases) {
    // Written straight into the field, past the limits of scenetheme_set_scale, which are checked
    // separately below.
    t.scale = c.scale;
    EXPECT_EQ(scenetheme_scale(&t, c.x), c.want) << c.x << " at " << c.scale;
  }
  struct Clamp {
    uint64_t given, stored;
  };
  for (const Clamp& c : {Clamp{100, 500}, Clamp{500, 500}, Clamp{2500, 2500}, Clamp{4001, 4000}, Clamp{~0ull, 4000}}) {
    scenetheme_set_scale(&t, c.given);
    EXPECT_EQ(t.scale, c.stored) << c.given;
  }
}

TEST(SceneTheme, PaletteAndTaggedColours) {
  scenetheme t{};
  scenetheme_init(&t, false);
  struct Case {
    uint32_t tagged, want;
  };
  // The top byte is the tag and the low 24 bits are the value. 0x01000013 is tag 1 with index
  // 0x13, which is 19, the last palette entry; index 20 is past the end and falls back to the text
  // word.
  const Case cases[] = {
      {0x00123456, 0x123456},     // literal
      {0x01000000, 0xF3F3F3},     // palette 0
      {0x01000013, 0x0F7B0F},     // palette 19
      {0x01000014, 0x1B1B1B},     // palette 20: the text word
      {0x01FFFFFF, 0x1B1B1B},
      {0x02000000, 0x1B1B1B},     // transparent
      {0x03000000, 0x1B1B1B},     // unset
      {0x03ABCDEF, 0x1B1B1B},
  };
  for (const Case& c : cases) EXPECT_EQ(scenetheme_resolve_colour(&t, c.tagged), c.want) << std::hex << c.tagged;
  // Index 10 is the text word itself, so the two indexes past the end must give the same colour as
  // it does.
  for (uint64_t i : {20ull, 255ull, 10ull}) EXPECT_EQ(scenetheme_palette_colour(&t, i), 0x1B1B1Bu) << i;
}

TEST(SceneTheme, ShadowTables) {
  struct Case {
    uint64_t level, alpha, blur, offset;
  };
  // Level 7 gets the values of level 4, so levels above the last one are held there instead of
  // reading past the tables.
  const Case cases[] = {{0, 0, 0, 0}, {1, 40, 4, 2}, {2, 56, 8, 4}, {3, 72, 16, 8}, {4, 88, 32, 16}, {7, 88, 32, 16}};
  for (const Case& c : cases) {
    EXPECT_EQ(scenetheme_shadow_alpha(c.level), c.alpha) << c.level;
    EXPECT_EQ(scenetheme_shadow_blur(c.level), c.blur) << c.level;
    EXPECT_EQ(scenetheme_shadow_offset(c.level), c.offset) << c.level;
  }
}

TEST(SceneTheme, MixPermilleAndOpaque) {
  struct Case {
    uint64_t a, b, c, want;
  };
  // Each channel is mixed on its own and the top byte is dropped. In the last case red goes from
  // 16 to 48, a quarter of which is 8, giving 24 or 0x18, while blue goes from 48 down to 40 or
  // 0x28.
  const Case cases[] = {
      {0x000000, 0xFFFFFF, 500, 0x808080},  // 127.5 rounds up
      {0xFFFFFF, 0x000000, 500, 0x7F7F7F},  // the same rounding going down
      {0xAB123456, 0xFFFFFF, 0, 0x123456},
      {0x123456, 0xCDABCDEF, 1000, 0xABCDEF},
      {0x123456, 0xABCDEF, 5000, 0xABCDEF},  // capped at 1000
      {0x102030, 0x302010, 250, 0x182028},  // a quarter of the way, up and down
  };
  for (const Case& c : cases) EXPECT_EQ(colour_mix_permille(c.a, c.b, c.c), c.want) << std::hex << c.a << " " << c.b;
  EXPECT_EQ(colour_opaque(0x00123456), 0xFF123456u);
  EXPECT_EQ(colour_opaque(0x7F123456), 0xFF123456u);
}

}  // namespace
