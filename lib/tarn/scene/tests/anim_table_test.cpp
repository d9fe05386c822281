#include "tarn/scene/anim_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/tests/anim_fixture.h"
#include "tarn/tests/painted_canvas.h"

namespace tarn {
namespace {

using animation = testing::anim_fixture;

scene_node button(uint32_t id) {
  scene_node n;
  node_init(&n, NODE_BUTTON);
  node_set_id(&n, id);
  return n;
}

uint32_t background(const scene_node& n) { return style_colour_payload(n.style.base.background); }

// Channel-wise between two colours (inclusive).
bool between(uint32_t c, uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t v = (c >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (v < (x < y ? x : y) || v > (x < y ? y : x)) return false;
  }
  return true;
}

TEST_F(animation, a_first_paint_takes_a_slot_and_rests) {
  scene_node n = button(1);
  at(1000);
  EXPECT_EQ(paint(&n), 0u);
  EXPECT_EQ(table.slot_count, 1u);
  EXPECT_EQ(anim_slot_find(&table, &n), 0u);
  EXPECT_FALSE(anim_frame_wanted(&table));
  // The resting look is written into the style.
  EXPECT_EQ(background(n), palette(3));
  EXPECT_EQ(n.style.base.radius, 4);
  EXPECT_EQ(n.style.base.border_width, 1);
  EXPECT_EQ(n.style.base.opacity, 255);
  at(1016);
  EXPECT_EQ(paint(&n), 0u);
  EXPECT_EQ(table.slot_count, 1u);
}

TEST_F(animation, hover_glides_and_asks_for_full_frames_until_it_rests) {
  scene_node n = button(1);
  at(0);
  ASSERT_EQ(paint(&n), 0u);
  node_set_hover(&n, 1);
  std::vector<int64_t> moving;
  for (int64_t t = 16; t <= 208; t += 16) {
    at(t);
    const uint64_t r = paint(&n);
    if (r == 1) moving.push_back(t);
    const anim_frame_request f = anim_table_take_frame(&table);
    EXPECT_EQ(f.wanted, r == 1) << t;
    EXPECT_FALSE(f.partial) << t;  // transitions always repaint the whole window
    EXPECT_TRUE(between(background(n), palette(3), palette(4))) << t;
  }
  // Started at 16, the 120 ms change arrives at 136; the paint at 144 is the first past it and
  // still reports the last move, the one at 160 finds it at rest.
  EXPECT_EQ(moving, (std::vector<int64_t>{16, 32, 48, 64, 80, 96, 112, 128, 144}));
  EXPECT_EQ(background(n), palette(4));
  EXPECT_EQ(n.style.base.radius, 6);
}

TEST_F(animation, the_33rd_node_waits_for_a_slot_idle_over_2000_ms) {
  std::vector<scene_node> nodes;
  for (uint32_t i = 0; i < 33; ++i) nodes.push_back(button(i + 1));
  for (int64_t i = 0; i < 32; ++i) {
    at(i);
    paint(&nodes[i]);
  }
  ASSERT_EQ(table.slot_count, ANIM_SLOTS);
  scene_node& late = nodes[32];
  at(100);
  EXPECT_EQ(paint(&late), 0u);
  EXPECT_EQ(anim_slot_find(&table, &late), ANIM_NO_SLOT);
  EXPECT_EQ(late.style.base.set_flags, 0u);  // painted with its own style
  at(2000);  // slot 0 was last looked up exactly 2000 ms ago: not yet
  paint(&late);
  EXPECT_EQ(anim_slot_find(&table, &late), ANIM_NO_SLOT);
  at(2001);
  EXPECT_EQ(paint(&late), 0u);
  EXPECT_EQ(anim_slot_find(&table, &late), 0u);
  EXPECT_EQ(anim_slot_find(&table, &nodes[0]), ANIM_NO_SLOT);
  EXPECT_EQ(background(late), palette(3));
}

TEST_F(animation, only_animated_kinds_are_touched) {
  struct row {
    int32_t kind;
    bool animated;
  } rows[] = {{NODE_BOX, false},    {NODE_LABEL, false},  {NODE_BUTTON, true},  {NODE_SWITCH, true},
              {NODE_CHECK, false},  {NODE_RADIO, false},  {NODE_TEXT_FIELD, true}, {NODE_SLIDER, false},
              {NODE_LIST, false},   {NODE_TAB, true},     {NODE_CARD, false},   {NODE_ITEM, true},
              {NODE_CHIP, false},   {NODE_GLASS, false},  {99, false}};
  for (const row& r : rows) EXPECT_EQ(anim_kind_animated(r.kind), r.animated) << r.kind;
  for (int32_t kind : {NODE_BOX, NODE_LABEL, NODE_CHECK}) {
    scene_node n;
    node_init(&n, kind);
    node_set_hover(&n, 1);
    at(50);
    EXPECT_EQ(paint(&n), 0u) << kind;
    EXPECT_EQ(n.style.base.set_flags, 0u) << kind;
  }
  EXPECT_EQ(table.slot_count, 0u);
  EXPECT_EQ(anim_table_paint_hook(nullptr, &ctx, nullptr, 0, nullptr), 0u);
}

uintptr_t fixed_key(void*, const scene_node*, void*) { return 0x1000; }

TEST_F(animation, a_remap_to_one_key_shares_one_slot) {
  table.remap = fixed_key;
  table.remap_enabled = 1;
  scene_node a = button(1), b = button(2);
  at(0);
  paint(&a);
  paint(&b);
  EXPECT_EQ(table.slot_count, 1u);
  EXPECT_EQ(anim_slot_find(&table, &a), 0u);
  EXPECT_EQ(anim_slot_find(&table, &b), 0u);
  EXPECT_EQ(anim_table_key(&table, &a), 0x1000u);
  table.remap_enabled = 0;  // keys by address again
  EXPECT_EQ(anim_table_key(&table, &a), reinterpret_cast<uintptr_t>(&a));
}

TEST_F(animation, keys_follow_user_ids_across_a_rebuild_in_place) {
  const auto styled = [](uint32_t id, uint32_t rgb) {
    scene_node n = button(id);
    style_base* b = node_style_base(&n);
    style_with_background(b, b, style_colour_rgb(rgb));
    style_state_with_background(style_state_override(node_style(&n), VISUAL_HOVER),
                                style_colour_rgb(0xFFFFFF));
    return n;
  };
  scene_node n = styled(1, 0xCC0000);
  at(0);
  paint(&n);
  EXPECT_EQ(background(n), 0xCC0000u);

  // Another button rebuilt at the same address does not inherit the first one's style.
  n = styled(2, 0x0000CC);
  at(16);
  EXPECT_EQ(paint(&n), 0u);
  EXPECT_EQ(background(n), 0x0000CCu);
  EXPECT_EQ(table.slot_count, 2u);

  // The same id rebuilt with a new style shows the new style at once.
  n = styled(1, 0x00CC00);
  at(32);
  EXPECT_EQ(paint(&n), 0u);
  EXPECT_EQ(background(n), 0x00CC00u);
  EXPECT_EQ(table.slot_count, 2u);

  // Hovering it starts a change; a rebuild with the same style in the middle keeps the change.
  node_set_hover(&n, 1);
  at(48);
  EXPECT_EQ(paint(&n), 1u);
  at(80);
  EXPECT_EQ(paint(&n), 1u);
  const uint32_t mid = background(n);
  EXPECT_NE(mid, 0x00CC00u);
  n = styled(1, 0x00CC00);
  node_set_hover(&n, 1);
  at(96);
  EXPECT_EQ(paint(&n), 1u);
  EXPECT_TRUE(between(background(n), mid, 0xFFFFFF));
  EXPECT_NE(background(n), mid);
  EXPECT_NE(background(n), 0xFFFFFFu);
}

TEST_F(animation, taking_the_frame_hands_over_and_clears) {
  scene_node n = button(1);
  at(0);
  paint(&n);
  node_set_pressed(&n, 1);
  at(16);
  ASSERT_EQ(paint(&n), 1u);
  anim_frame_request f = anim_table_take_frame(&table);
  EXPECT_TRUE(f.wanted);
  EXPECT_FALSE(f.partial);
  EXPECT_FALSE(anim_frame_wanted(&table));
  EXPECT_EQ(table.full_redraw, 0);
  f = anim_table_take_frame(&table);
  EXPECT_FALSE(f.wanted);

  // A running tween with a damage rectangle asks for that rectangle only.
  tween_set_damage_rect(&ctx, 10, 20, 30, 40);
  at(1000);
  tween_double(&ctx, &n, 1, 150, 0.0);
  at(1010);
  tween_double(&ctx, &n, 1, 150, 1.0);
  tween_clear_damage_rect(&ctx);
  EXPECT_TRUE(anim_partial_ok(&table));
  f = anim_table_take_frame(&table);
  EXPECT_TRUE(f.wanted);
  EXPECT_TRUE(f.partial);
  ASSERT_EQ(f.damage.count, 1u);
  EXPECT_EQ(f.damage.x0[0], 10.0);
  EXPECT_EQ(f.damage.y1[0], 40.0);
  EXPECT_TRUE(input_damage_is_empty(anim_damage(&table)));
  EXPECT_FALSE(anim_partial_ok(&table));
}

// The whole path: a button painted through the node painter with a table attached changes its
// pixels over the frames of a hover change.
struct painted_animation : testing::painted_canvas {
  testing::anim_setup anim;
  void SetUp() override {
    painted_canvas::SetUp();
    make(40, 20, 0);
    anim.attach(&p);
  }
  uint32_t centre() const {  // as 0xRRGGBB from the R, G, B bytes in memory
    const uint32_t w = at(20, 10);
    return (w & 0xFF) << 16 | (w & 0xFF00) | ((w >> 16) & 0xFF);
  }
};

TEST_F(painted_animation, a_hovered_button_glides_on_the_canvas) {
  scene_node n = button(7);
  node_set_rect(&n, 0, 0, 40, 20);
  anim.at(0);
  scenepaint_node(&anim.ctx, &n);
  EXPECT_EQ(centre(), anim.palette(3));
  node_set_hover(&n, 1);
  anim.at(16);
  scenepaint_node(&anim.ctx, &n);
  anim.at(40);
  scenepaint_node(&anim.ctx, &n);
  const uint32_t mid = centre();
  EXPECT_NE(mid, anim.palette(3));
  EXPECT_NE(mid, anim.palette(4));
  EXPECT_TRUE(between(mid, anim.palette(3), anim.palette(4)));
  anim.at(400);
  scenepaint_node(&anim.ctx, &n);
  EXPECT_EQ(centre(), anim.palette(4));
}

}  // namespace
}  // namespace tarn
