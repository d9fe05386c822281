// The node box painter beyond the gallery's look table: which state wins, the elevation shadow's
// layers and their alpha, the box shadow, gradient, highlight and border overrides of the style,
// the focus bar and ring, and the box-suppress flag.
#include "tarn/scene/scenepaint_box.h"

#include <gtest/gtest.h>

#include "tarn/scene/tests/scene_paint_fixture.h"

namespace tarn {
namespace {

using testing::canvas_word;

struct box_painter : testing::scene_paint {
  scene_node node;
  void node_at(int32_t kind, uint32_t flags, double x, double y, double w, double h) {
    node_init(&node, kind);
    node_set_flags(&node, flags);
    node_set_rect(&node, x, y, w, h);
  }
  bool canvas_is(uint32_t rgb) const {
    for (uint64_t i = 0; i < c.width * c.height; ++i)
      if (c.pixels[i] != canvas_word(rgb)) return false;
    return true;
  }
  static bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int s = 0; s < 32; s += 8) {
      const int d = int((a >> s) & 255) - int((b >> s) & 255);
      if (d > tolerance || d < -tolerance) return false;
    }
    return true;
  }
  // The result of blending colour over rgb n times at full coverage, by the canvas's own rule.
  uint32_t blended(uint32_t rgb, uint32_t colour, int n) const {
    uint32_t px = canvas_word(rgb);
    for (int i = 0; i < n; ++i) canvas_blend_word(c, &px, colour, 1.0);
    return px;
  }
};

TEST_F(box_painter, visual_state_priority_picks_the_fill) {
  struct row {
    const char* name;
    int32_t kind;
    uint32_t flags;
    uint32_t palette;
  } rows[] = {
      {"hovered focused field shows hover, which is the field's plain look", NODE_TEXT_FIELD,
       NODE_HOVER | NODE_FOCUSED, 6},
      {"focused field", NODE_TEXT_FIELD, NODE_FOCUSED, 7},
      {"pressed outranks checked", NODE_BUTTON, NODE_PRESSED | NODE_CHECKED, 5},
      {"checked outranks hover", NODE_BUTTON, NODE_CHECKED | NODE_HOVER, 14},
      {"disabled outranks pressed", NODE_TAB, NODE_DISABLED | NODE_PRESSED, 3},
      {"item hover", NODE_ITEM, NODE_HOVER, 4},
      {"card ignores state", NODE_CARD, NODE_HOVER, 2},
  };
  for (const row& r : rows) {
    fill(0xFFFFFF);
    node_at(r.kind, r.flags, 20, 20, 60, 40);
    scenepaint_box(&ctx, &node);
    EXPECT_EQ(at(50, 40), palette(r.palette)) << r.name;
    EXPECT_EQ(scenepaint_background_of(&ctx, &node), theme.palette[r.palette]) << r.name;
  }
}

TEST_F(box_painter, elevation_shadow_layers_and_alpha) {
  struct row {
    const char* name;
    bool dark;
    uint64_t level, opacity;
    uint32_t layer_alpha;  // 0: no shadow
  } rows[] = {
      {"light level 4", false, 4, 255, 88 / 6},
      {"dark level 4: 132 over six layers", true, 4, 255, 22},
      {"level 7 draws like 4", true, 7, 255, 22},
      {"light level 1", false, 1, 255, 40 / 6},
      {"half opacity", false, 4, 128, 44 / 6},
      {"a faint shadow keeps alpha 1 a layer", false, 1, 20, 1},
      {"opacity 0 draws nothing", false, 4, 0, 0},
      {"level 0 draws nothing", false, 0, 255, 0},
  };
  for (const row& r : rows) {
    use_theme(r.dark, 1000);
    fill(0xFFFFFF);
    // Box (100, 30, 20, 20); level 4 grows the six layers by 32 x k / 6 and lowers them by 16.
    scenepaint_shadow(&ctx, r.level, r.opacity, 100, 30, 20, 20, 0);
    const uint32_t black = r.layer_alpha << 24;
    if (r.layer_alpha == 0) {
      EXPECT_TRUE(canvas_is(0xFFFFFF)) << r.name;
      continue;
    }
    const uint64_t grow = r.level >= 4 ? 32 : 4;
    const uint64_t drop = grow / 2;
    // Inside every layer (the box itself), and inside the outermost layer only (level 4 steps
    // its layers more than a pixel apart).
    EXPECT_EQ(at(110, 48), blended(0xFFFFFF, black, 6)) << r.name;
    if (grow == 32) {
      EXPECT_EQ(at(100 - grow, 40 + drop), blended(0xFFFFFF, black, 1)) << r.name;
    }
    EXPECT_EQ(at(100 - grow - 1, 40 + drop), canvas_word(0xFFFFFF)) << r.name;
  }
  use_theme(false, 1000);
  theme.metrics.word[18] = 0;  // shadows switched off in the theme
  fill(0xFFFFFF);
  scenepaint_shadow(&ctx, 4, 255, 100, 30, 20, 20, 0);
  EXPECT_TRUE(canvas_is(0xFFFFFF));
}

TEST_F(box_painter, with_alpha_never_gives_the_opaque_zero) {
  struct row {
    uint64_t alpha;
    uint32_t want;
  } rows[] = {{0, 0x01123456}, {1, 0x01123456}, {77, 0x4D123456}, {255, 0xFF123456},
              {256, 0xFF123456}, {1000, 0xFF123456}};
  for (const row& r : rows) EXPECT_EQ(scenepaint_with_alpha(0xAB123456, r.alpha), r.want) << r.alpha;
}

TEST_F(box_painter, style_effects) {
  // Box shadow: alpha 0 draws nothing even with the flag; with alpha it shades below the box.
  node_at(NODE_BOX, 0, 40, 20, 60, 30);
  node.style.base.set_flags |= STYLE_BOX_SHADOW;
  node.style.base.box_shadow_colour = style_colour_rgb(0x000000);
  node.style.base.shadow_blur = 8;
  node.style.base.shadow_lift = 4;
  scenepaint_box(&ctx, &node);
  EXPECT_TRUE(canvas_is(0xFFFFFF)) << "shadow alpha 0";
  node.style.base.shadow_alpha = 200;
  scenepaint_box(&ctx, &node);
  EXPECT_NE(at(70, 52), canvas_word(0xFFFFFF)) << "shadow below a transparent box";

  // Highlight: strength 1 rounds to alpha 0 and draws nothing; full strength lights the centre.
  fill(0x000000);
  node_at(NODE_BOX, 0, 40, 20, 60, 30);
  node.style.base.set_flags |= STYLE_HIGHLIGHT;
  node.style.base.highlight_colour = style_colour_rgb(0xFFFFFF);
  node.style.base.highlight_strength = 1;
  scenepaint_box(&ctx, &node);
  EXPECT_TRUE(canvas_is(0x000000)) << "highlight strength 1";
  node.style.base.highlight_strength = 1000;
  scenepaint_box(&ctx, &node);
  EXPECT_NE(at(70, 35), canvas_word(0x000000)) << "full highlight";

  // Gradient from the background to a second colour, top to bottom, at pixel centres.
  fill(0xFFFFFF);
  node_at(NODE_BOX, 0, 40, 20, 60, 30);
  style_with_background(&node.style.base, &node.style.base, style_colour_rgb(0x0000FF));
  style_with_radius(&node.style.base, &node.style.base, 0);
  node.style.base.set_flags |= STYLE_BOX_GRADIENT;
  node.style.base.box_gradient_colour = style_colour_rgb(0xFF0000);
  scenepaint_box(&ctx, &node);
  EXPECT_TRUE(near(at(70, 20), canvas_word(0x0000FF), 5)) << std::hex << at(70, 20);
  EXPECT_TRUE(near(at(70, 49), canvas_word(0xFF0000), 5)) << std::hex << at(70, 49);
  EXPECT_TRUE(near(at(70, 35), canvas_word(0x80007F), 5)) << std::hex << at(70, 35);
  // Alpha 0 at one end draws with alpha 1, not opaque.
  fill(0xFFFFFF);
  node.style.base.gradient_alpha1 = 0;
  node.style.base.gradient_alpha2 = 0;
  scenepaint_box(&ctx, &node);
  EXPECT_TRUE(near(at(70, 20), blended(0xFFFFFF, 0x010000FF, 1), 1)) << std::hex << at(70, 20);
  EXPECT_NE(at(70, 20), canvas_word(0xFFFFFF)) << "alpha 1 still blends";
}

TEST_F(box_painter, border_width_from_the_style) {
  node_at(NODE_BUTTON, 0, 20, 20, 60, 30);
  scenepaint_box(&ctx, &node);
  EXPECT_EQ(at(20, 35), palette(8)) << "default button border";
  fill(0xFFFFFF);
  style_with_border_width(&node.style.base, &node.style.base, 0);
  scenepaint_box(&ctx, &node);
  EXPECT_EQ(at(20, 35), palette(3)) << "width 0 removes it";
  fill(0xFFFFFF);
  style_with_border(&node.style.base, &node.style.base, style_colour_rgb(0x00FF00), 3);
  scenepaint_box(&ctx, &node);
  EXPECT_EQ(at(22, 35), canvas_word(0x00FF00));
  EXPECT_EQ(at(23, 35), palette(3));
  fill(0xFFFFFF);
  style_with_border(&node.style.base, &node.style.base, COLOUR_NONE, 3);
  scenepaint_box(&ctx, &node);
  EXPECT_EQ(at(20, 35), palette(3)) << "a transparent border paints nothing";
}

TEST_F(box_painter, focus_indicator_and_ring) {
  node_at(NODE_TEXT_FIELD, NODE_FOCUSED, 20, 20, 60, 30);
  scenepaint_focus(&ctx, &node);
  EXPECT_EQ(at(50, 49), palette(14)) << "bar along the bottom";
  EXPECT_EQ(at(50, 47), canvas_word(0xFFFFFF)) << "two pixels high";
  EXPECT_EQ(at(23, 49), canvas_word(0xFFFFFF)) << "between the corners";
  EXPECT_EQ(at(24, 49), palette(14));

  // A radius wider than half the field leaves the bar a negative width: nothing.
  fill(0xFFFFFF);
  node_at(NODE_TEXT_FIELD, NODE_FOCUSED, 20, 20, 10, 30);
  style_with_radius(&node.style.base, &node.style.base, 8);
  scenepaint_focus(&ctx, &node);
  EXPECT_TRUE(canvas_is(0xFFFFFF));

  node_at(NODE_BUTTON, NODE_FOCUSED | NODE_DISABLED, 20, 20, 60, 30);
  scenepaint_focus(&ctx, &node);
  scenepaint_focus_ring(&ctx, &node, 100, 20, 20, 20, 4);
  EXPECT_TRUE(canvas_is(0xFFFFFF)) << "disabled nodes show no focus";

  node_at(NODE_SWITCH, NODE_FOCUSED, 20, 20, 60, 30);
  scenepaint_focus_ring(&ctx, &node, 100, 20, 20, 20, 4);
  EXPECT_EQ(at(98, 30), palette(14)) << "ring two pixels out";
  EXPECT_EQ(at(99, 30), palette(14));
  EXPECT_EQ(at(100, 30), canvas_word(0xFFFFFF));
  EXPECT_EQ(at(97, 30), canvas_word(0xFFFFFF));
}

TEST_F(box_painter, box_suppress_paints_nothing) {
  node_at(NODE_BUTTON, NODE_FOCUSED, 20, 20, 60, 30);
  ctx.box_suppress = 1;
  scenepaint_box(&ctx, &node);
  EXPECT_TRUE(canvas_is(0xFFFFFF));
}

}  // namespace
}  // namespace tarn
