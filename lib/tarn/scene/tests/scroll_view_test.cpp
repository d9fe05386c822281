/*
 * Drives a scroll view through its functions and compares the results with values worked out by
 * hand. Viewport, content size and bar thickness decide which bars show; the bars reduce the
 * visible area, which in turn sets the largest offset, the page step and the thumb length. The
 * offset, the smooth-scroll target and the rubber-band displacement are separate state, and the
 * content position combines the offset with the displacement. A press on a bar either pages or
 * starts a drag, and dragging has an effect only while a drag axis is set. The canvas tests check
 * the clip and the overlay thumb on painted pixels.
 */
#include "tarn/scene/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/ctl_geometry.h"
#include "tarn/tests/painted_canvas.h"

namespace tarn {
namespace {

// The thickness is written straight into its field, while the two setters also clamp the offset.
// It goes first so that both already work with the final bar size. The viewport starts at (0, 0);
// tests that need another origin set it again.
scroll_view make_view(double vw, double vh, double cw, double ch, int64_t thickness) {
  scroll_view v{};
  v.bar_thickness = thickness;
  scroll_set_viewport(&v, 0, 0, vw, vh);
  scroll_set_content_size(&v, cw, ch);
  return v;
}

TEST(scroll_view_bars, which_bars_show_and_the_room_they_take) {
  // Each bar takes room from the other axis. In the first row 300 > 200 brings the vertical bar,
  // which leaves 100 - 10 = 90 for content 100 wide, so the horizontal bar follows and leaves 190
  // in height. The ranges are then 100 - 90 = 10 and 300 - 190 = 110. Content 90 wide still fits
  // exactly, so the second row has one bar. A visible size stops at 0: 5 - 10 gives 0, not -5.
  struct row {
    const char* name;
    double vw, vh, cw, ch;
    int64_t t;
    bool hbar, vbar;
    double visible_w, visible_h, max_x, max_y;
  } rows[] = {
      {"vertical bar pulls in the horizontal one", 100, 200, 100, 300, 10, true, true, 90, 190, 10, 110},
      {"narrow content needs only the vertical bar", 100, 200, 90, 300, 10, false, true, 90, 200, 0, 100},
      {"horizontal bar pulls in the vertical one", 200, 100, 300, 100, 10, true, true, 190, 90, 110, 10},
      {"content that fits shows no bar", 100, 100, 100, 100, 10, false, false, 100, 100, 0, 0},
      {"zero thickness takes no room", 100, 200, 100, 300, 0, false, true, 100, 200, 0, 100},
      {"thicker than the viewport", 5, 200, 1, 300, 10, true, true, 0, 190, 1, 110},
      {"no content", 100, 100, 0, 0, 10, false, false, 100, 100, 0, 0},
      {"negative viewport", -10, -10, 0, 0, 10, true, true, 0, 0, 0, 0},
  };
  for (const row& r : rows) {
    const scroll_view v = make_view(r.vw, r.vh, r.cw, r.ch, r.t);
    EXPECT_EQ(scroll_has_hbar(&v), r.hbar) << r.name;
    EXPECT_EQ(scroll_has_vbar(&v), r.vbar) << r.name;
    EXPECT_EQ(scroll_visible_w(&v), r.visible_w) << r.name;
    EXPECT_EQ(scroll_visible_h(&v), r.visible_h) << r.name;
    EXPECT_EQ(scroll_max_x(&v), r.max_x) << r.name;
    EXPECT_EQ(scroll_max_y(&v), r.max_y) << r.name;
  }
}

TEST(scroll_view_bars, bar_rectangles_fractions_and_values) {
  scroll_view v = make_view(100, 200, 100, 300, 10);
  // Moves the origin to (5, 7) with the size unchanged. The vertical bar then starts at 5 + 100 -
  // 10 = 95 and the horizontal one at 7 + 200 - 10 = 197. Each is as long as the visible area,
  // which leaves the corner to neither.
  scroll_set_viewport(&v, 5, 7, 100, 200);
  double x, y, w, h;
  ASSERT_TRUE(scroll_vbar_rect(&v, &x, &y, &w, &h));
  EXPECT_EQ(x, 95);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 190);
  ASSERT_TRUE(scroll_hbar_rect(&v, &x, &y, &w, &h));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 197);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 10);
  EXPECT_DOUBLE_EQ(scroll_vfraction(&v), 190.0 / 300);
  EXPECT_DOUBLE_EQ(scroll_hfraction(&v), 0.9);
  // Half of each range, 10 across and 110 down. Values are in thousandths of the range, so both
  // read 500.
  scroll_to(&v, 5, 55);
  EXPECT_EQ(scroll_vvalue(&v), 500);
  EXPECT_EQ(scroll_hvalue(&v), 500);
  EXPECT_EQ(scroll_content_x(&v), 0);
  EXPECT_EQ(scroll_content_y(&v), 7 - 55);

  scroll_view fits = make_view(100, 100, 0, 50, 10);
  EXPECT_FALSE(scroll_vbar_rect(&fits, &x, &y, &w, &h));
  // A bar that is not shown still has its outputs written: w held 90 from the call above and must
  // now be 0.
  EXPECT_EQ(w, 0);
  // A content width of 0 counts as fully visible, so the fraction is 1 and not the result of a
  // division by zero.
  EXPECT_EQ(scroll_hfraction(&fits), 1);
  EXPECT_EQ(scroll_vfraction(&fits), 1);
  EXPECT_EQ(scroll_vvalue(&fits), 0);
}

TEST(scroll_view_offsets, clamping_follows_every_change) {
  scroll_view v = make_view(100, 200, 100, 300, 10);
  // Both ends are clamped at once: -50 goes up to 0 and 1000 comes down to 300 - 190 = 110.
  scroll_to(&v, -50, 1000);
  EXPECT_EQ(scroll_offset_x(&v), 0);
  EXPECT_EQ(scroll_offset_y(&v), 110);
  // The range shrinks to 250 - 190 = 60 and takes the offset with it, without a scroll call.
  scroll_set_content_size(&v, 100, 250);
  EXPECT_EQ(scroll_offset_y(&v), 60);
  // At height 400 the vertical bar goes, and with it the need for the horizontal one. Nothing is
  // left to scroll, so the offset drops to 0 and the scroll_by below cannot move it.
  scroll_set_viewport(&v, 0, 0, 100, 400);
  EXPECT_EQ(scroll_offset_y(&v), 0);
  scroll_by(&v, 3, 4);
  EXPECT_EQ(scroll_offset_x(&v), 0);
}

TEST(scroll_view_offsets, commands_move_lines_of_24_pixels_and_pages) {
  // With content 300 by 600 in a 200 by 200 viewport both bars show, so the visible area is 190 by
  // 190 and the ranges are 110 and 410. A page is the visible size: 300 - 190 = 110 for page up. A
  // line right from 100 would reach 124 and stops at 110. The result tells whether the offset
  // moved, so a step at the edge and an unknown command both give false.
  struct row {
    const char* name;
    uint64_t command;
    double from_x, from_y;
    bool changed;
    double x, y;
  } rows[] = {
      {"line down", 2, 0, 0, true, 0, 24},
      {"line up", 1, 0, 50, true, 0, 26},
      {"line up at the top", 1, 0, 0, false, 0, 0},
      {"line right", 4, 0, 0, true, 24, 0},
      {"line right clamps", 4, 100, 0, true, 110, 0},
      {"line left", 3, 30, 0, true, 6, 0},
      {"page down", 6, 0, 0, true, 0, 190},
      {"page up", 5, 0, 300, true, 0, 110},
      {"top", 7, 40, 300, true, 40, 0},
      {"bottom", 8, 40, 0, true, 40, 410},
      {"bottom at the bottom", 8, 0, 410, false, 0, 410},
      {"unknown command", 9, 10, 10, false, 10, 10},
      {"zero command", 0, 10, 10, false, 10, 10},
  };
  for (const row& r : rows) {
    scroll_view v = make_view(200, 200, 300, 600, 10);
    scroll_to(&v, r.from_x, r.from_y);
    EXPECT_EQ(scroll_command(&v, r.command), r.changed) << r.name;
    EXPECT_EQ(scroll_offset_x(&v), r.x) << r.name;
    EXPECT_EQ(scroll_offset_y(&v), r.y) << r.name;
  }
}

TEST(scroll_view_offsets, line_steps_do_not_follow_the_ui_scale) {
  // There is no scale in a scroll view at all: the same 24 pixels at any scale.
  scroll_view v = make_view(100, 100, 100, 1000, 0);
  EXPECT_TRUE(scroll_command(&v, SCROLL_LINE_DOWN));
  EXPECT_EQ(scroll_offset_y(&v), SCROLL_LINE);
  EXPECT_EQ(SCROLL_LINE, 24);
}

TEST(scroll_view_offsets, bottom_then_line_down_reports_no_change) {
  scroll_view v = make_view(100, 200, 100, 300, 10);
  EXPECT_TRUE(scroll_command(&v, SCROLL_BOTTOM));
  // The clamped step leaves the offset where it was, and that has to be reported as no change.
  EXPECT_FALSE(scroll_command(&v, SCROLL_LINE_DOWN));
}

TEST(scroll_view_offsets, into_view) {
  // The rectangle is in content coordinates, the view shows 200 pixels and the range is 1000 - 200
  // = 800. An item at 250 with height 30 ends at 280, so the smallest move that shows it is to 280
  // - 200 = 80. The last row would need 990 + 30 - 200 = 820 and is clamped to 800. An item taller
  // than the view cannot fit, so its top decides.
  struct row {
    const char* name;
    double from_y;
    double y, h;
    bool changed;
    double want_y;
  } rows[] = {
      {"below the view scrolls its bottom in", 0, 250, 30, true, 80},
      {"above the view scrolls its top in", 200, 50, 30, true, 50},
      {"already visible", 100, 120, 30, false, 100},
      {"taller than the view shows its top", 0, 300, 500, true, 300},
      {"taller from below shows its top", 500, 300, 500, true, 300},
      {"beyond the content is clamped", 0, 990, 30, true, 800},
  };
  for (const row& r : rows) {
    scroll_view v = make_view(200, 200, 200, 1000, 0);
    scroll_to(&v, 0, r.from_y);
    EXPECT_EQ(scroll_into_view(&v, 0, r.y, 10, r.h), r.changed) << r.name;
    EXPECT_EQ(scroll_offset_y(&v), r.want_y) << r.name;
    EXPECT_EQ(scroll_offset_x(&v), 0) << r.name;
  }
}

TEST(scroll_view_offsets, smooth_scroll_only_records_a_target) {
  scroll_view v = make_view(100, 100, 100, 400, 0);
  // A leftover tag from an earlier run, there to show that a new smooth scroll replaces it with
  // -1.
  v.smooth_tag = 7;
  scroll_smooth_by(&v, 0, 0, 50);
  EXPECT_EQ(v.smooth_active, 1u);
  EXPECT_EQ(v.smooth_target_y, 50);
  EXPECT_EQ(v.smooth_tag, -1);  // a fresh smooth scroll has no tag yet
  EXPECT_EQ(scroll_offset_y(&v), 0);
  v.smooth_tag = 9;
  scroll_smooth_by(&v, 0, 0, 500);  // re-targeting builds on the target and keeps the tag
  // The step is added to the pending target, not to the offset, which is still 0: 50 + 500 = 550,
  // clamped to 400 - 100 = 300.
  EXPECT_EQ(v.smooth_target_y, 300);
  EXPECT_EQ(v.smooth_tag, 9);
  scroll_smooth_by(&v, 0, -10, -1000);
  EXPECT_EQ(v.smooth_target_x, 0);
  EXPECT_EQ(v.smooth_target_y, 0);
  scroll_by(&v, 0, 10);  // any explicit scroll ends it
  EXPECT_EQ(v.smooth_active, 0u);
}

TEST(scroll_view_rubber_band, steps_slow_down_toward_the_limit_and_never_flip) {
  // The first push from rest moves by half its distance: -20 gives -10.
  double o = scroll_rubber_step(true, false, 0, -20, 60);
  EXPECT_DOUBLE_EQ(o, -10);
  // Resistance grows with the displacement: half of -20 times (1 - 10 / 60) is -8.33, which takes
  // -10 to -18.33.
  o = scroll_rubber_step(true, false, o, -20, 60);
  EXPECT_NEAR(o, -18.333333, 1e-6);
  // Moving back by 30 would pass zero and end at 11.67. It stops at 0, so the displacement never
  // changes side within one step.
  o = scroll_rubber_step(false, false, o, 30, 60);
  EXPECT_EQ(o, 0);
  // A push counts only at the edge it presses against, and it meets resistance; a movement back
  // toward rest is taken in full, so 20 with -5 gives 15. At the limit the resistance is complete.
  // A limit of 0 must give 0 and not divide by it.
  struct row {
    const char* name;
    bool at_start, at_end;
    double o, d, limit, want;
  } rows[] = {
      {"push at the end", false, true, 0, 40, 60, 20},
      {"no push in the middle", false, false, 0, 40, 60, 0},
      {"taking up a displacement", false, false, 20, -5, 60, 15},
      {"at the limit nothing more is given", true, false, -60, -10, 60, -60},
      {"clamped to the limit", false, false, 0, 0, 60, 0},
      {"zero-sized viewport gives nothing", true, false, 0, -20, 0, 0},
  };
  for (const row& r : rows)
    EXPECT_DOUBLE_EQ(scroll_rubber_step(r.at_start, r.at_end, r.o, r.d, r.limit), r.want) << r.name;
}

TEST(scroll_view_rubber_band, switched_off_it_moves_nothing_and_switching_off_resets) {
  scroll_view v = make_view(200, 200, 200, 1000, 0);
  // Still switched off: neither the displacement nor the time of the last push may change.
  scroll_overscroll(&v, 5, 0, -20);
  EXPECT_EQ(scroll_overscroll_y(&v), 0);
  EXPECT_EQ(v.last_overscroll_time, 0u);
  scroll_set_overscroll(&v, true);
  // Stands for a spring already under way; the next push has to drop its tag.
  v.spring_tag = 3;
  scroll_overscroll(&v, 5, 0, -20);
  EXPECT_EQ(scroll_overscroll_y(&v), -10);
  EXPECT_EQ(scroll_content_y(&v), 10);  // drawn displaced while the offset stays at its edge
  EXPECT_EQ(v.spring_tag, -1);
  EXPECT_EQ(v.last_overscroll_time, 5u);
  scroll_overscroll(&v, 6, 30, 0);  // nothing to scroll across: x stays
  EXPECT_EQ(scroll_overscroll_x(&v), 0);
  // Switching off must clear the speed as well as the displacement, so that no movement is left
  // over when it is switched on again.
  v.spring_velocity_y = 4;
  scroll_set_overscroll(&v, false);
  EXPECT_EQ(scroll_overscroll_y(&v), 0);
  EXPECT_EQ(v.spring_velocity_y, 0);
  EXPECT_EQ(v.overscroll_on, 0);
}

// The content is larger than the viewport, so there is a range and the push is at its start. With
// a size of 0 there is no room to give, and the displacement must stay 0 instead of becoming NaN.
TEST(scroll_view_rubber_band, an_empty_viewport_stays_finite) {
  scroll_view v = make_view(0, 0, 100, 100, 0);
  scroll_set_overscroll(&v, true);
  scroll_overscroll(&v, 1, -5, -5);
  EXPECT_EQ(scroll_overscroll_x(&v), 0);
  EXPECT_EQ(scroll_overscroll_y(&v), 0);
  EXPECT_TRUE(std::isfinite(scroll_content_y(&v)));
}

TEST(scroll_view_hits, content_points_exclude_the_bars_and_the_inset) {
  scroll_view v = make_view(100, 200, 100, 300, 10);
  // The visible area is 90 by 190 from (10, 20). With the inset of 2 points count as content in x
  // 12..98 and y 22..208, near edges included and far edges not. The inset narrows the hit area
  // but does not shift the result: (12, 22) maps to 12 - 10 + 5 = 7 and 22 - 20 + 30 = 32.
  scroll_set_viewport(&v, 10, 20, 100, 200);
  v.inset = 2;
  scroll_to(&v, 5, 30);
  struct row {
    double px, py;
    bool hit;
    double cx, cy;
  } rows[] = {{12, 22, true, 7, 32},  {11.9, 50, false, 0, 0}, {97.9, 50, true, 92.9, 60},
              {98, 50, false, 0, 0}, {50, 207.9, true, 45, 217.9}, {50, 208, false, 0, 0},
              {105, 50, false, 0, 0}};
  for (const row& r : rows) {
    double cx = -1, cy = -1;
    EXPECT_EQ(scroll_hit_content(&v, &cx, &cy, r.px, r.py), r.hit) << r.px << "," << r.py;
    if (r.hit) {
      EXPECT_DOUBLE_EQ(cx, r.cx);
      EXPECT_DOUBLE_EQ(cy, r.cy);
    }
  }
  EXPECT_EQ(scroll_bar_hit(&v, 100, 20), SCROLL_AXIS_VERTICAL);
  EXPECT_EQ(scroll_bar_hit(&v, 109.9, 209.9), SCROLL_AXIS_VERTICAL);
  EXPECT_EQ(scroll_bar_hit(&v, 100, 210), SCROLL_AXIS_NONE);  // the corner belongs to neither
  EXPECT_EQ(scroll_bar_hit(&v, 10, 210), SCROLL_AXIS_HORIZONTAL);
  EXPECT_EQ(scroll_bar_hit(&v, 50, 50), SCROLL_AXIS_NONE);
}

// The view here shows 200 of 800 pixels, so the range is 600 and the thumb takes a quarter of the
// 196 pixel track, which is 49.
struct scroll_drag : ::testing::Test {
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};
  scroll_view v{};
  void SetUp() override {
    theme::scenetheme_init(&theme, false);
    scenepaint_init(&ctx, &theme, nullptr);
    v = make_view(100, 200, 90, 800, 10);  // vertical bar only: x 90..100, track 196
  }
  // Computed from the current offset on every call, so a rectangle taken before a scroll is out of
  // date and has to be fetched again.
  flex_rect thumb() {
    flex_rect r;
    scroll_thumb_rect(&r, &ctx, &v, SCROLL_AXIS_VERTICAL);
    return r;
  }
};

TEST_F(scroll_drag, bar_nodes_describe_the_bars) {
  scene_node bar;
  scroll_bar_node(&bar, &v, true, 321);
  EXPECT_EQ(bar.kind, NODE_SCROLL_BAR);
  EXPECT_EQ(bar.x, 90);
  EXPECT_EQ(bar.h, 200);
  // The visible share in thousandths: 200 / 800 gives 250. The value 321 is simply handed through
  // and has nothing to do with the offset, which is 0 here.
  EXPECT_EQ(bar.measured_h, 250);
  EXPECT_EQ(bar.measured_w, 0);
  EXPECT_EQ(bar.value, 321);
  scroll_bar_node(&bar, &v, false, 321);  // not shown: left as initialised
  EXPECT_EQ(bar.w, 0);
  EXPECT_EQ(bar.value, 0);
  EXPECT_EQ(bar.kind, NODE_SCROLL_BAR);
}

TEST_F(scroll_drag, a_press_on_the_track_pages_toward_the_click) {
  EXPECT_FALSE(scroll_bar_press(&ctx, &v, 50, 50));
  const flex_rect t = thumb();  // at the top: y 2, 49 long
  EXPECT_EQ(t.y, 2);
  EXPECT_EQ(t.h, 49);
  // The thumb covers y 2..51, so 150 is below it and the view moves down one page of 200. A page
  // step does not start a drag, and the axis stays 0.
  EXPECT_TRUE(scroll_bar_press(&ctx, &v, 95, 150));
  EXPECT_EQ(scroll_offset_y(&v), 200);
  EXPECT_EQ(scroll_drag_axis(&v), 0u);
  const flex_rect t2 = thumb();
  // One pixel above the thumb at its new place, which pages back up.
  EXPECT_TRUE(scroll_bar_press(&ctx, &v, 95, double(t2.y) - 1));
  EXPECT_EQ(scroll_offset_y(&v), 0);
}

TEST_F(scroll_drag, dragging_the_thumb_maps_its_travel_onto_the_range) {
  const flex_rect t = thumb();
  EXPECT_TRUE(scroll_bar_press(&ctx, &v, 95, double(t.y)));  // the top edge belongs to the thumb
  EXPECT_EQ(scroll_drag_axis(&v), 1u);
  // The travel is the track minus the thumb, 196 - 49 = 147 pixels for a range of 600. The press
  // was on the thumb's top edge, so moving the pointer down by half the travel gives offset 300.
  const double travel = scroll_thumb_travel(&ctx, &v, SCROLL_AXIS_VERTICAL);
  EXPECT_DOUBLE_EQ(travel, 196 - 49);
  EXPECT_TRUE(scroll_bar_drag(&ctx, &v, 95, double(t.y) + travel / 2));
  EXPECT_DOUBLE_EQ(scroll_offset_y(&v), 300);
  // The pointer has left the bar sideways and gone past its end. The drag goes on, follows only y,
  // and stops at 600; going further reports no change.
  EXPECT_TRUE(scroll_bar_drag(&ctx, &v, 0, 1000));
  EXPECT_EQ(scroll_offset_y(&v), 600);
  EXPECT_FALSE(scroll_bar_drag(&ctx, &v, 0, 2000));
  scroll_end_drag(&v);
  EXPECT_FALSE(scroll_bar_drag(&ctx, &v, 95, 0));
  EXPECT_EQ(scroll_offset_y(&v), 600);
}

TEST_F(scroll_drag, a_drag_over_no_travel_does_nothing) {
  scroll_view tiny = make_view(100, 20, 90, 800, 10);  // track 16, thumb fills it
  // Set by hand instead of through a press, so the drag runs with no travel at all. Mapping the
  // pointer onto the range would otherwise divide by zero.
  tiny.drag_axis = SCROLL_AXIS_VERTICAL;
  EXPECT_EQ(scroll_thumb_travel(&ctx, &tiny, SCROLL_AXIS_VERTICAL), 0);
  EXPECT_FALSE(scroll_bar_drag(&ctx, &tiny, 95, 100));
  EXPECT_EQ(scroll_offset_y(&tiny), 0);
}

TEST_F(scroll_drag, horizontal_press_and_drag) {
  scroll_view h = make_view(200, 100, 800, 90, 10);  // horizontal bar only: y 90..100
  flex_rect t;
  scroll_thumb_rect(&t, &ctx, &h, SCROLL_AXIS_HORIZONTAL);
  EXPECT_TRUE(scroll_bar_press(&ctx, &h, 150, 95));
  // The press is to the right of the thumb and pages by the visible width of 200. The offset moves
  // the thumb, so its rectangle is fetched again before the press that grabs it.
  EXPECT_EQ(scroll_offset_x(&h), 200);
  scroll_thumb_rect(&t, &ctx, &h, SCROLL_AXIS_HORIZONTAL);
  EXPECT_TRUE(scroll_bar_press(&ctx, &h, double(t.x), 95));
  EXPECT_EQ(scroll_drag_axis(&h), 2u);
  EXPECT_TRUE(scroll_bar_drag(&ctx, &h, -1000, 0));
  EXPECT_EQ(scroll_offset_x(&h), 0);
}

// An own name for the shared canvas fixture, so that these tests form their own suite.
struct scroll_canvas : testing::painted_canvas {};

TEST_F(scroll_canvas, the_clip_is_the_visible_area_inside_the_inset) {
  make(64, 64, 0);
  theme::scenetheme theme{};
  theme::scenetheme_init(&theme, false);
  scenepaint_ctx ctx{};
  scenepaint_init(&ctx, &theme, &p);
  // The bar is 8 wide, which leaves 32 by 40 visible, and content 30 wide needs no horizontal bar.
  // Taking the inset of 1 off each side gives a clip of x 11..41 and y 11..49.
  scroll_view v = make_view(40, 40, 30, 100, 8);
  scroll_set_viewport(&v, 10, 10, 40, 40);
  v.inset = 1;
  ASSERT_TRUE(scroll_clip_push(&ctx, &v));
  // Covers the whole canvas, so any pixel still 0 was held back by the clip. The pop must follow
  // the push, and the depth of 0 at the end confirms the pair.
  painter_fill_rect(p, 0xFF0000, 0, 0, 64, 64);
  scroll_clip_pop(&ctx, &v);
  EXPECT_EQ(at(11, 11) >> 24, 255u);
  EXPECT_EQ(at(40, 48) >> 24, 255u);
  EXPECT_EQ(at(10, 10), 0u);
  EXPECT_EQ(at(41, 20), 0u);  // the bar column 42..50 and the inset before it stay clear
  EXPECT_EQ(at(20, 49), 0u);
  EXPECT_EQ(c.clip_depth, 0u);
}

TEST(scroll_view_overlay, thumb_length_and_position) {
  // A share of 10 in 100 would be 20 pixels and is raised to the minimum of 24.
  EXPECT_EQ(scroll_thumb_length(200, 10, 100, 24), 24u);
  // The start follows the room left beside the thumb: (200 - 24) * 90 / (100 - 10) = 176, so the
  // last position ends exactly at the track's end.
  EXPECT_EQ(scroll_thumb_pos(200, 24, 90, 100, 10), 176u);
  EXPECT_EQ(scroll_thumb_length(200, 50, 100, 24), 100u);
  // The track is shorter than the minimum, so the track length wins.
  EXPECT_EQ(scroll_thumb_length(10, 1, 100, 24), 10u);
  EXPECT_EQ(scroll_thumb_pos(200, 100, 25, 100, 50), 50u);
  // As many items fit as there are, which leaves no range to divide by; the position is 0. In the
  // same way an empty list below gets a thumb as long as the track.
  EXPECT_EQ(scroll_thumb_pos(200, 24, 5, 10, 10), 0u);
  EXPECT_EQ(scroll_thumb_length(200, 0, 0, 24), 200u);
}

using overlay_canvas = scroll_canvas;

TEST_F(overlay_canvas, draws_a_thin_thumb_at_the_right_edge) {
  make(40, 220, 0);
  scroll_draw_overlay_thumb(p, 100, 10, 90, 0x99FF0000, false, 0, 10, 40, 200, 1);
  // x 34..38, y 10 + 176 .. 10 + 200
  EXPECT_NE(at(35, 195), 0u);
  // The canvas began fully transparent, so the thumb's own alpha has to arrive unchanged.
  EXPECT_EQ(at(35, 195) >> 24, 0x99u);
  EXPECT_EQ(at(35, 180), 0u);
  EXPECT_EQ(at(39, 195), 0u);
  EXPECT_EQ(at(33, 195), 0u);
}

TEST_F(overlay_canvas, active_thumbs_are_wider_and_fitting_lists_draw_nothing) {
  make(40, 220, 0);
  scroll_draw_overlay_thumb(p, 100, 10, 0, 0xFF00FF00, true, 0, 0, 40, 200, 1);
  EXPECT_NE(at(32, 5), 0u);  // x 32..38
  EXPECT_EQ(at(31, 5), 0u);
  // Clears the thumb drawn above; otherwise its pixels would hide whether the two calls below draw
  // anything. One has a list that fits exactly, the other has no visible rows.
  for (uint64_t i = 0; i < 40 * 220; ++i) c.pixels[i] = 0;
  scroll_draw_overlay_thumb(p, 10, 10, 0, 0xFF00FF00, true, 0, 0, 40, 200, 1);
  scroll_draw_overlay_thumb(p, 10, 0, 0, 0xFF00FF00, true, 0, 0, 40, 200, 1);
  for (uint64_t i = 0; i < 40 * 220; ++i) ASSERT_EQ(c.pixels[i], 0u);
}

}  // namespace
}  // namespace tarn
