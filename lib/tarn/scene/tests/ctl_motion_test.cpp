// Control painters with an animation table in the paint context (the tweens run), under a
// transform, and the scroll view's bars painted through the scroll-bar painter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tarn/scene/anim_table.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/ctl_parts.h"
#include "tarn/scene/scroll_view.h"
#include "tarn/scene/tests/ctl_fixture.h"
#include "tarn/scene/xform_stack.h"

namespace tarn {
namespace {

using testing::make_node;

struct control_motion : testing::control_canvas {
  std::unique_ptr<anim_table> table = std::make_unique<anim_table>();
  void SetUp() override {
    control_canvas::SetUp();
    make(200, 60);
    anim_table_init(table.get());
  }
  void animate(uint64_t now) {
    ctx.hook_object = table.get();
    ctx.hook_arg = now;
  }
};

// Mark (10, 15, 20, 20) of a check box (10, 10, 150, 30); (18, 29) is the check's elbow.
TEST_F(control_motion, a_check_box_animates_its_fill_and_mark) {
  scene_node n = make_node(NODE_CHECK, 10, 10, 150, 30);
  animate(1000);
  ctl_paint_check_box(&ctx, &n);  // first sight: the target at once, no frame wanted
  EXPECT_EQ(rgb(20, 18), palette(6));
  EXPECT_FALSE(anim_frame_wanted(table.get()));

  node_set_value(&n, 1);
  animate(2000);
  clear();
  ctl_paint_check_box(&ctx, &n);  // the change starts: still the old fill, no mark yet
  EXPECT_EQ(rgb(20, 18), palette(6));
  EXPECT_EQ(rgb(18, 29), palette(6));
  EXPECT_TRUE(anim_frame_wanted(table.get()));
  // Running tweens damage the control's box grown by 4, not the whole window.
  const input_damage* d = anim_damage(table.get());
  ASSERT_EQ(d->count, 1u);
  EXPECT_EQ(d->x0[0], 6);
  EXPECT_EQ(d->y0[0], 6);
  EXPECT_EQ(d->x1[0], 164);
  EXPECT_EQ(d->y1[0], 44);
  EXPECT_EQ(table->full_redraw, 0);
  EXPECT_EQ(table->damage_rect_set, 0) << "the painter clears the rectangle after its tweens";

  animate(2075);
  clear();
  ctl_paint_check_box(&ctx, &n);  // halfway in time: between the two fills, channel by channel
  EXPECT_NE(rgb(20, 18), palette(6));
  EXPECT_NE(rgb(20, 18), palette(14));
  for (int shift : {0, 8, 16}) {
    const uint32_t v = (rgb(20, 18) >> shift) & 255, a = (palette(6) >> shift) & 255,
                   b = (palette(14) >> shift) & 255;
    EXPECT_GE(v, std::min(a, b)) << shift;
    EXPECT_LE(v, std::max(a, b)) << shift;
  }

  anim_table_take_frame(table.get());
  animate(2150);
  clear();
  ctl_paint_check_box(&ctx, &n);  // done: the whole mark, and no further frame
  EXPECT_EQ(rgb(20, 18), palette(14));
  EXPECT_EQ(rgb(18, 29), palette(13));
  EXPECT_FALSE(anim_frame_wanted(table.get()));
}

TEST_F(control_motion, colours_drawn_opaque_tween_as_opaque_and_stay_so) {
  scene_node n = make_node(NODE_CHECK, 0, 0, 10, 10);
  EXPECT_EQ(ctl_tween_colour(&ctx, &n, 9, 0x123456, 100), 0x123456u) << "no table: the target";
  EXPECT_EQ(ctl_tween_colour(&ctx, &n, 9, 0x80123456, 100), 0x80123456u);
  animate(0);
  EXPECT_EQ(ctl_tween_colour(&ctx, &n, 9, 0x000000, 100), 0x000000u);
  animate(10);
  EXPECT_EQ(ctl_tween_colour(&ctx, &n, 9, 0xFFFFFF, 100), 0x000000u) << "the change starts";
  animate(60);
  const uint32_t mid = ctl_tween_colour(&ctx, &n, 9, 0xFFFFFF, 100);
  EXPECT_EQ(mid >> 24, 0u) << "alpha cleared again";
  EXPECT_GT(mid & 0xFF, 0x40u) << "a mix of opaque colours, not of transparent ones";
  EXPECT_EQ(mid & 0xFF, (mid >> 16) & 0xFF);
  animate(10);
  EXPECT_EQ(ctl_tween_colour(&ctx, &n, 10, 0x40FF0000, 100), 0x40FF0000u);
  animate(20);
  EXPECT_EQ(ctl_tween_colour(&ctx, &n, 10, 0x400000FF, 100) >> 24, 0x40u)
      << "translucent colours keep their alpha";
}

TEST_F(control_motion, switch_knob_travels_with_the_tween) {
  scene_node n = make_node(NODE_SWITCH, 10, 10, 150, 30);
  animate(0);
  ctl_paint_switch(&ctx, &n);
  node_set_value(&n, 1);
  animate(100);
  clear();
  ctl_paint_switch(&ctx, &n);
  EXPECT_EQ(rgb(20, 25), palette(11)) << "the knob starts where it was";
  animate(400);
  clear();
  ctl_paint_switch(&ctx, &n);
  EXPECT_EQ(rgb(40, 25), palette(13));
}

TEST_F(control_motion, only_the_plain_kinds_chips_and_badges_take_a_transform) {
  xform_stack stack;
  xdraw_stack_init(&stack);
  xdraw_translate(&stack, 0, 20);
  struct row {
    int32_t kind;
    bool transformed;
  } rows[] = {{NODE_SLIDER, false}, {NODE_CHECK, false}, {NODE_CHIP, true}, {NODE_BADGE, true},
              {NODE_BUTTON, true}, {NODE_LIST, false}};
  for (const row& r : rows) {
    clear();
    scene_node a = make_node(r.kind, 10, 5, 120, 20);
    node_set_value(&a, 500);
    ctl_paint_any(&ctx, &a);
    const std::vector<uint32_t> plain = pixels();
    clear();
    scene_node b = make_node(r.kind, 10, 5, 120, 20);
    node_set_value(&b, 500);
    ctl_paint_transformed(&ctx, &b, &stack);
    EXPECT_EQ(pixels() == plain, !r.transformed) << r.kind;
    // A badge has no background of its own kind: only its default look, which the transformed
    // path does not apply, gives it one.
    if (r.transformed && r.kind != NODE_BADGE) {
      EXPECT_EQ(rgb(60, 6), palette(0)) << r.kind << " moved down";
      EXPECT_NE(rgb(60, 36), palette(0)) << r.kind << " moved down";
    }
  }
}

TEST_F(control_motion, scroll_views_paint_their_bars_as_scroll_bars) {
  make(120, 120);
  scroll_view v{};
  v.bar_thickness = 10;
  scroll_set_viewport(&v, 0, 0, 100, 100);
  scroll_set_content_size(&v, 400, 200);  // both bars: vertical at x 90, horizontal at y 90
  scroll_to(&v, 0, 110);                  // the vertical thumb at the bottom
  scroll_paint_bars(&ctx, &v);
  // Vertical bar (90, 0, 10, 90): track 86, thumb 43 long from y 45, 2 wide at x 94.
  EXPECT_EQ(rgb(94, 70), palette(11));
  EXPECT_EQ(rgb(94, 30), palette(0));
  // Horizontal bar (0, 90, 90, 10): thumb 24 long at the start, 2 high at y 94.
  EXPECT_EQ(rgb(10, 94), palette(11));
  EXPECT_EQ(rgb(50, 94), palette(0));
  clear();
  scroll_view fits{};
  scroll_set_viewport(&fits, 0, 0, 100, 100);
  scroll_paint_bars(&ctx, &fits);
  EXPECT_EQ(count_near(0, 0, 120, 120, palette(0), 0), 120u * 120);
}

}  // namespace
}  // namespace tarn
