// Scene node: hit test edges, flag priority and the small accessors with a rule of their own.
#include "tarn/scene/scene_node.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// The box spans x from 10 up to 40 and y from 20 up to 60. The left and top edges belong to it and
// the right and bottom ones do not, so two boxes side by side never both claim a point.
TEST(SceneNode, ContainsIsHalfOpenAndFalseWhenDisabled) {
  scene_node n;
  node_init(&n, NODE_BUTTON);
  node_set_rect(&n, 10, 20, 30, 40);
  struct pcase { double x, y; bool in; } cases[] = {
      {10, 20, true}, {39.999, 59.999, true}, {40, 30, false}, {20, 60, false}, {9.999, 30, false}, {20, 19.999, false},
  };
  for (const pcase& c : cases) EXPECT_EQ(node_contains(&n, c.x, c.y), c.in) << c.x << "," << c.y;
  node_set_disabled(&n, 1);
  EXPECT_FALSE(node_contains(&n, 20, 30));
}

// After the first row, which sets all five, the rows pair neighbours in the order disabled,
// pressed, checked, hover, focused, so swapping any two adjacent ones fails a row. The secret flag
// has no look of its own.
TEST(SceneNode, VisualStatePriority) {
  struct vcase { uint32_t flags; uint32_t state; } cases[] = {
      {NODE_DISABLED | NODE_PRESSED | NODE_CHECKED | NODE_HOVER | NODE_FOCUSED, VISUAL_DISABLED},
      {NODE_PRESSED | NODE_CHECKED, VISUAL_PRESSED},
      {NODE_CHECKED | NODE_HOVER, VISUAL_CHECKED},
      {NODE_HOVER | NODE_FOCUSED, VISUAL_HOVER},
      {NODE_FOCUSED, VISUAL_FOCUSED},
      {NODE_SECRET, VISUAL_NORMAL},
      {0, VISUAL_NORMAL},
  };
  scene_node n;
  node_init(&n, NODE_BUTTON);
  for (const vcase& c : cases) {
    // This replaces the whole flag word, so nothing carries over from the previous row.
    node_set_flags(&n, c.flags);
    EXPECT_EQ(node_visual_state(&n), c.state) << "flags " << c.flags;
  }
}

TEST(SceneNode, DisablingDropsHoverAndPressedForGood) {
  scene_node n;
  node_init(&n, NODE_BUTTON);
  node_set_hover(&n, 1);
  node_set_pressed(&n, 1);
  node_set_focused(&n, 1);
  // Disabling clears the hover and pressed bits instead of masking them, so enabling the node
  // again does not bring back a stale press. Focus is left alone.
  node_set_disabled(&n, 1);
  EXPECT_FALSE(node_is_hovered(&n));
  EXPECT_FALSE(node_is_pressed(&n));
  EXPECT_TRUE(node_is_focused(&n));
  node_set_disabled(&n, 0);
  EXPECT_FALSE(node_is_disabled(&n));
  EXPECT_FALSE(node_is_hovered(&n));
  EXPECT_FALSE(node_is_pressed(&n));
}

TEST(SceneNode, FlagSetterTestsOnlyTheLowByte) {
  scene_node n;
  node_init(&n, NODE_CHECK);
  // 0x100 has a zero low byte and reads as off; 0x101 below reads as on.
  node_set_checked(&n, 0x100);
  EXPECT_FALSE(node_is_checked(&n));
  node_set_secret(&n, 0x101);
  EXPECT_TRUE(node_is_secret(&n));
  // The flag argument is a mask: several bits can be set or cleared in one call, and bits outside
  // it, such as secret, keep their value.
  node_set_flag(&n, NODE_HOVER | NODE_CHECKED, 1);
  EXPECT_TRUE(node_is_hovered(&n) && node_is_checked(&n));
  node_set_flag(&n, NODE_HOVER | NODE_CHECKED, 0);
  EXPECT_FALSE(node_is_hovered(&n) || node_is_checked(&n));
  EXPECT_TRUE(node_is_secret(&n));
}

TEST(SceneNode, InitClearsEverything) {
  scene_node n;
  node_init(&n, NODE_SLIDER);
  static const char text[] = "abc";
  node_set_text(&n, text, 3);
  node_set_value(&n, 500);
  node_set_id(&n, 9);
  node_set_rect(&n, 1, 2, 3, 4);
  node_set_measured(&n, 5, 6);
  node_set_flags(&n, 0x3F);
  node_set_content_size(&n, 7, 8);
  node_set_icon_tint(&n, 0x123456);
  node_style_base(&n)->set_flags = STYLE_BACKGROUND;
  // The second init has to wipe every field filled above, so a node can be reused without traces
  // of its earlier life.
  node_init(&n, NODE_LABEL);
  EXPECT_EQ(node_kind_of(&n), NODE_LABEL);
  EXPECT_EQ(node_text(&n), nullptr);
  EXPECT_EQ(node_text_len(&n), 0u);
  EXPECT_EQ(node_value(&n), 0);
  EXPECT_EQ(node_flags(&n), 0u);
  // The values left over would all be positive, 3 + 1 + 5, so the sum is zero only if each one was
  // cleared.
  EXPECT_EQ(node_w(&n) + node_x(&n) + node_measured_w(&n), 0);
  EXPECT_EQ(node_content_w(&n), 0);
  EXPECT_EQ(node_icon_tint(&n), 0u);
  EXPECT_EQ(node_style_base(&n)->set_flags, 0u);
  // The per-state overrides must go back to unset, not to a colour that would count as chosen.
  EXPECT_EQ(node_style(&n)->state[0].background, COLOUR_UNSET);
}

TEST(SceneNode, LineCountZeroReadsAsOne) {
  scene_node n;
  node_init(&n, NODE_LABEL);
  EXPECT_EQ(node_line_count(&n), 1u);
  node_set_line_count(&n, 3);
  EXPECT_EQ(node_line_count(&n), 3u);
}

TEST(SceneNode, ContentNeedsATypeAndAPointer) {
  scene_node n;
  node_init(&n, NODE_BOX);
  EXPECT_FALSE(node_has_content(&n));
  // The type is recorded even for a null image, so the type alone does not prove that there is
  // something to draw.
  node_set_image(&n, nullptr);
  EXPECT_EQ(node_content_type(&n), CONTENT_IMAGE);
  EXPECT_FALSE(node_has_content(&n));
  // It only lends a non-null address; the accessors tested here must not read through it.
  int pixels = 0;
  node_set_decoded_image(&n, reinterpret_cast<const decoded_image*>(&pixels));
  EXPECT_EQ(node_content_type(&n), CONTENT_DECODED);
  EXPECT_TRUE(node_has_content(&n));
}

TEST(SceneNode, StyleBaseCopyKeepsTheOverrides) {
  scene_node n;
  node_init(&n, NODE_BUTTON);
  style_state hover;
  style_state_init(&hover);
  style_state_with_background(&hover, style_colour_rgb(0xFF0000));
  style_set_state_override(node_style(&n), VISUAL_HOVER, &hover);
  style_base b;
  style_init(&b);
  style_with_radius(&b, &b, 6);
  // Only the base part is replaced; the hover override set earlier in the node's full style has to
  // survive.
  node_set_style_base(&n, &b);
  EXPECT_EQ(node_style_base(&n)->radius, 6);
  EXPECT_EQ(style_background_for_state(node_style(&n), VISUAL_HOVER, 0), style_colour_rgb(0xFF0000));
  // The base sits at the very start of the full style, so both pointers hold the same address.
  EXPECT_EQ(static_cast<void*>(node_style(&n)), static_cast<void*>(node_style_base(&n)));
}

}  // namespace
}  // namespace tarn
