/*
 * Checks values that glide to a new target over time, with the clock set by hand through at(). A
 * call names a node, a property and a target: the first call for a pair stores the target as the
 * current value, a later call with another target starts a change, and repeated calls read its
 * progress. The tests of running changes therefore prime a pair before changing it. All pairs of a
 * test share one table, which also collects the frame request and the areas to repaint.
 */
#include "tarn/scene/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "tarn/scene/tests/anim_fixture.h"

namespace tarn {
namespace {

using tweens = testing::anim_fixture;

TEST(tween_without_table, returns_targets_and_touches_nothing) {
  theme::scenetheme theme{};
  theme::scenetheme_init(&theme, false);
  scenepaint_ctx ctx;
  scenepaint_init(&ctx, &theme, nullptr);
  // A recognisable value is planted here to show that setting and clearing a damage rectangle
  // leaves it alone when there is no table.
  ctx.hook_arg = 500;
  scene_node n;
  node_init(&n, NODE_SWITCH);
  tween_set_damage_rect(&ctx, 0, 0, 10, 10);
  EXPECT_EQ(tween_double(&ctx, &n, 1, 150, 0.0), 0.0);
  EXPECT_EQ(tween_double(&ctx, &n, 1, 150, 1.0), 1.0);
  EXPECT_EQ(tween_colour(&ctx, &n, 2, 0xFF112233, 150), 0xFF112233u);
  EXPECT_EQ(tween_colour(&ctx, &n, 2, 0xFF445566, 150), 0xFF445566u);
  tween_clear_damage_rect(&ctx);
  EXPECT_EQ(ctx.hook_object, nullptr);
  EXPECT_EQ(ctx.hook_arg, 500u);
}

TEST_F(tweens, first_value_is_the_target_without_a_frame) {
  scene_node n;
  node_init(&n, NODE_SWITCH);
  at(100);
  EXPECT_EQ(tween_double(&ctx, &n, 3, 83, 12.5), 12.5);
  EXPECT_EQ(tween_colour(&ctx, &n, 2, 0xFF00FF00, 167), 0xFF00FF00u);
  EXPECT_FALSE(anim_frame_wanted(&table));
  // The number and the colour take one slot each, because a slot belongs to a node and property
  // pair.
  EXPECT_EQ(table.tweens.count, 2u);
}

TEST_F(tweens, a_change_follows_the_curve_for_its_duration) {
  scene_node n;
  node_init(&n, NODE_CHECK);
  anim_easing curve;
  anim_easing_tween(&curve);
  at(0);
  tween_double(&ctx, &n, 1, 150, 0.0);
  const int64_t T = 1000;
  for (int64_t dt : {0, 1, 10, 50, 75, 120, 149, 150, 151, 400}) {
    at(T + dt);
    const double v = tween_double(&ctx, &n, 1, 150, 1.0);
    // Taking the frame also clears the request, so each pass sees only what its own call asked
    // for.
    const bool wanted = anim_table_take_frame(&table).wanted;
    if (dt == 0) {
      EXPECT_EQ(v, 0.0);
    } else if (dt < 150) {
      const double e = anim_ease(&curve, dt / 150.0);
      // The curve can reach 1 before the time is up. Progress is then held at 0.999999, so the
      // value stays short of the target until dt reaches 150.
      EXPECT_EQ(v, e >= 1 ? 0.999999 : e) << dt;
    } else {
      EXPECT_EQ(v, 1.0) << dt;
    }
    EXPECT_EQ(wanted, dt < 150) << dt;  // every call before T + 150 asks for a frame
  }
}

TEST_F(tweens, a_new_target_midway_continues_from_the_current_value) {
  scene_node n;
  node_init(&n, NODE_SWITCH);
  at(0);
  tween_double(&ctx, &n, 3, 100, 10.0);
  at(1000);
  tween_double(&ctx, &n, 3, 100, 20.0);
  at(1030);
  const double mid = tween_double(&ctx, &n, 3, 100, 20.0);
  ASSERT_GT(mid, 10.0);
  ASSERT_LT(mid, 20.0);
  // A new duration with an unchanged target leaves the running change alone.
  at(1040);
  // Progress is 40 / 100 = 0.4. Had the 5000 been adopted, it would be only 0.008.
  const double later = tween_double(&ctx, &n, 3, 5000, 20.0);
  anim_easing curve;
  anim_easing_tween(&curve);
  EXPECT_DOUBLE_EQ(later, 10.0 + 10.0 * anim_ease(&curve, 0.4));
  // Retargeting at 1040 starts from the value on screen, not from 10.
  const double again = tween_double(&ctx, &n, 3, 100, 0.0);
  // The new change starts at progress 0 from the value just shown and runs its own 100 ms, which
  // is why it ends at 1140.
  EXPECT_DOUBLE_EQ(again, later);
  at(1140);
  EXPECT_EQ(tween_double(&ctx, &n, 3, 100, 0.0), 0.0);
}

TEST_F(tweens, duration_zero_jumps_without_a_frame) {
  scene_node n;
  node_init(&n, NODE_SWITCH);
  at(0);
  tween_double(&ctx, &n, 1, 0, 0.0);
  anim_table_take_frame(&table);
  at(20);
  EXPECT_EQ(tween_double(&ctx, &n, 1, 0, 1.0), 1.0);
  // A negative duration jumps to the target just like 0.
  EXPECT_EQ(tween_colour(&ctx, &n, 2, 0xFF000000, -5), 0xFF000000u);
  EXPECT_EQ(tween_colour(&ctx, &n, 2, 0xFFFFFFFF, -5), 0xFFFFFFFFu);
  EXPECT_FALSE(anim_frame_wanted(&table));
}

TEST_F(tweens, colours_mix_premultiplied) {
  scene_node n;
  node_init(&n, NODE_SWITCH);
  at(0);
  tween_colour(&ctx, &n, 4, 0x00000000, 100);
  // The change begins at 10, so 60 is its midpoint and 110 its end.
  at(10);
  EXPECT_EQ(tween_colour(&ctx, &n, 4, 0xFFFF0000, 100), 0x00000000u);
  at(60);
  anim_easing curve;
  anim_easing_tween(&curve);
  const uint32_t c = tween_colour(&ctx, &n, 4, 0xFFFF0000, 100);
  EXPECT_EQ(c, anim_lerp_argb(0, 0xFFFF0000, anim_ease(&curve, 0.5)));
  EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u);  // the transparent start adds no black
  at(110);
  EXPECT_EQ(tween_colour(&ctx, &n, 4, 0xFFFF0000, 100), 0xFFFF0000u);
}

TEST_F(tweens, the_49th_pair_waits_for_a_slot_idle_over_2000_ms) {
  // Node addresses are part of the slot keys, so the vector gets its full size at once and does
  // not move its elements later.
  std::vector<scene_node> nodes(25);
  for (scene_node& n : nodes) node_init(&n, NODE_SWITCH);
  // 48 pairs: 24 nodes with two properties each, looked up at times 0..47.
  for (int64_t i = 0; i < 48; ++i) {
    at(i);
    tween_double(&ctx, &nodes[i / 2], static_cast<int32_t>(1 + i % 2), 100, 5.0);
  }
  ASSERT_EQ(table.tweens.count, TWEEN_SLOTS);
  scene_node& late = nodes[24];
  at(100);
  tween_double(&ctx, &late, 1, 100, 0.0);
  EXPECT_EQ(tween_double(&ctx, &late, 1, 100, 1.0), 1.0);  // no slot: the target at once
  EXPECT_FALSE(anim_frame_wanted(&table));
  at(2000);
  // The slot last used at time 0 has been idle for exactly 2000 ms here, which is not yet over the
  // limit. At 2001 it is the only one that qualifies, since the next was used at time 1, so index
  // 0 is the one taken over.
  EXPECT_EQ(tween_slot(&table, 2000, reinterpret_cast<uintptr_t>(&late), 1), nullptr);
  at(2001);
  EXPECT_EQ(tween_double(&ctx, &late, 1, 100, 3.0), 3.0);  // reused; the first value is the target
  EXPECT_EQ(table.tweens.keys[0], reinterpret_cast<uintptr_t>(&late));
  at(2010);
  EXPECT_LT(tween_double(&ctx, &late, 1, 100, 4.0), 4.0);  // and it animates from there
  EXPECT_TRUE(anim_frame_wanted(&table));
}

TEST_F(tweens, a_damage_rect_replaces_the_full_repaint) {
  scene_node n;
  node_init(&n, NODE_SLIDER);
  at(0);
  tween_double(&ctx, &n, 5, 83, 4.0);
  // The rectangle is given by its corners: the recorded right edge is 50, not 6 + 50.
  tween_set_damage_rect(&ctx, 6, 6, 50, 30);
  at(10);
  tween_double(&ctx, &n, 5, 83, 8.0);
  EXPECT_TRUE(anim_frame_wanted(&table));
  EXPECT_EQ(table.full_redraw, 0);
  ASSERT_EQ(table.damage.count, 1u);
  EXPECT_EQ(table.damage.x1[0], 50.0);
  tween_clear_damage_rect(&ctx);
  at(20);
  // The change that began at 10 is still running, so this call asks for another frame, and with
  // the rectangle cleared that means repainting everything.
  tween_double(&ctx, &n, 5, 83, 8.0);
  EXPECT_EQ(table.full_redraw, 1);
  EXPECT_FALSE(anim_partial_ok(&table));
}

}  // namespace
}  // namespace tarn
