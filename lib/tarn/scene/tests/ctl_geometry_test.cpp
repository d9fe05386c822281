/*
 * Checks the sizes, positions and mark colours that control painters work from as plain numbers,
 * with no canvas. The fixture supplies a light theme, a context over it and one node, which a test
 * re-initialises when it needs another kind. Table-driven tests then set scale, rectangle, value
 * or flags before each query, because theme and node carry their state from one row to the next.
 */
#include "tarn/scene/ctl_geometry.h"

#include <gtest/gtest.h>

#include "tarn/scene/scene_node.h"

namespace tarn {
namespace {

struct control_geometry : ::testing::Test {
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};
  scene_node node{};
  void SetUp() override {
    theme::scenetheme_init(&theme, false);
    // The context is given the theme's address, so a later scale change reaches the geometry
    // functions without another init. The painter is null because these tests draw nothing.
    scenepaint_init(&ctx, &theme, nullptr);
    node_init(&node, NODE_CHECK);
  }
};

// The mark is 20 pixels at scale 1000 and gives way to the node's height less 2: height 21 gives
// 19. A result under 8 is raised to 8, as for height 6, but a height of 2 or less counts as unset
// and gives the full 20. Neither the 2 nor the 8 scales: at 2000, height 40 gives 38, and at 500,
// height 5 still gives 8.
TEST_F(control_geometry, mark_size_shrinks_to_the_node_and_stops_at_eight_pixels) {
  struct row {
    uint64_t scale;
    double h, want;
  } rows[] = {{1000, 12, 10}, {1000, 6, 8}, {1000, 40, 20}, {1000, 22, 20}, {1000, 21, 19},
              {1000, 0, 20}, {1000, 2, 20}, {2000, 40, 38}, {2000, 100, 40}, {500, 5, 8},
              {500, 100, 10}, {1000, 9, 8}};
  for (const row& r : rows) {
    theme::scenetheme_set_scale(&theme, r.scale);
    node_set_rect(&node, 0, 0, 100, r.h);
    EXPECT_EQ(ctl_control_size(&ctx, &node), r.want) << "scale " << r.scale << " h " << r.h;
  }
}

TEST_F(control_geometry, mark_colour_and_label_offset) {
  EXPECT_EQ(ctl_mark_colour(&ctx, &node, true), theme.palette[13]);
  EXPECT_EQ(ctl_mark_colour(&ctx, &node, false), theme.palette[10]);
  node_set_disabled(&node, 1);
  EXPECT_EQ(ctl_mark_colour(&ctx, &node, true), theme.palette[12]);
  // The gap between mark and label is 8 pixels and scales: at 1500 it is 12, so a mark of 30 puts
  // the label at 42.
  EXPECT_EQ(ctl_label_x(&ctx, 20), 28);
  theme::scenetheme_set_scale(&theme, 1500);
  EXPECT_EQ(ctl_label_x(&ctx, 30), 42);
}

// All the flags go in at once, so a mask that drops a state or lets the secret bit through fails
// the same comparison.
TEST_F(control_geometry, part_nodes_keep_every_state_but_secret) {
  node_set_flags(&node, NODE_HOVER | NODE_PRESSED | NODE_FOCUSED | NODE_DISABLED | NODE_CHECKED |
                            NODE_SECRET);
  EXPECT_EQ(ctl_state_flags(&node), uint32_t(NODE_HOVER | NODE_PRESSED | NODE_FOCUSED |
                                             NODE_DISABLED | NODE_CHECKED));
}

struct thumb_case {
  const char* name;
  double x, y, w, h;
  double measured;  // per mille of visible content along the bar
  int64_t value;
  uint32_t flags;
  double want_x, want_y, want_w, want_h;
};

// The thumb takes its fraction of the track, at least 24 pixels but no more than the track, and
// the value moves it through what is left. Half of 196 is 98, so value 1000 puts it at 2 + 98 =
// 100; 10 per mille is 1.96, raised to 24, which leaves 172 to travel and ends at 174. Across the
// bar it is centred: (10 - 2) / 2 = 4.
TEST_F(control_geometry, scroll_thumb) {
  node_init(&node, NODE_SCROLL_BAR);
  // A vertical track of 200 - 4 = 196 pixels; a third is 65.268.
  const thumb_case cases[] = {
      {"half visible, at the top", 0, 0, 10, 200, 500, 0, 0, 4, 2, 2, 98},
      {"half visible, at the bottom", 0, 0, 10, 200, 500, 1000, 0, 4, 100, 2, 98},
      {"unknown fraction uses a third", 0, 0, 10, 200, 0, 0, 0, 4, 2, 2, 196 * 0.333},
      {"fraction above one uses a third", 0, 0, 10, 200, 2000, 0, 0, 4, 2, 2, 196 * 0.333},
      {"tiny fraction is raised to 24", 0, 0, 10, 200, 10, 1000, 0, 4, 174, 2, 24},
      {"short track keeps the whole track", 0, 0, 10, 20, 10, 500, 0, 4, 2, 2, 16},
      {"value beyond 1000 is clamped", 0, 0, 10, 200, 500, 5000, 0, 4, 100, 2, 98},
      {"negative value is clamped", 0, 0, 10, 200, 500, -5, 0, 4, 2, 2, 98},
      {"hover widens the thumb", 0, 0, 10, 200, 500, 0, NODE_HOVER, 2, 2, 6, 98},
      {"pressed widens the thumb", 0, 0, 10, 200, 500, 0, NODE_PRESSED, 2, 2, 6, 98},
      {"thickness never exceeds the bar", 0, 0, 4, 200, 500, 0, NODE_HOVER, 0, 2, 4, 98},
      {"horizontal bar", 10, 20, 200, 10, 500, 500, 0, 61, 24, 98, 2},
      {"a square bar is horizontal", 0, 0, 50, 50, 500, 0, 0, 2, 24, 24, 2},
  };
  for (const thumb_case& c : cases) {
    node_set_rect(&node, c.x, c.y, c.w, c.h);
    const bool vertical = c.h > c.w;
    // The other axis gets 0, which means an unknown fraction, so reading the wrong one would give
    // a third instead of the case's own fraction.
    node_set_measured(&node, vertical ? 0 : c.measured, vertical ? c.measured : 0);
    node_set_value(&node, c.value);
    node_set_flags(&node, c.flags);
    double x, y, w, h;
    ctl_scroll_thumb(&ctx, &node, &x, &y, &w, &h);
    EXPECT_DOUBLE_EQ(x, c.want_x) << c.name;
    EXPECT_DOUBLE_EQ(y, c.want_y) << c.name;
    EXPECT_DOUBLE_EQ(w, c.want_w) << c.name;
    EXPECT_DOUBLE_EQ(h, c.want_h) << c.name;
  }
}

// The measured size stays unset after node_init, so the thumb takes a third of the track.
TEST_F(control_geometry, scroll_thumb_rect_rounds_half_up) {
  node_init(&node, NODE_SCROLL_BAR);
  node_set_rect(&node, 0, 0, 10, 200);
  node_set_value(&node, 500);  // y = 2 + (196 - 65.268) / 2 = 67.366
  flex_rect r;
  ctl_scroll_thumb_rect(&r, &ctx, &node);
  EXPECT_EQ(r.x, 4);
  EXPECT_EQ(r.y, 67);
  EXPECT_EQ(r.w, 2);
  EXPECT_EQ(r.h, 65);
  node_set_rect(&node, 0, 0.5, 10, 200);  // 67.866 rounds to 68, 65.268 to 65
  ctl_scroll_thumb_rect(&r, &ctx, &node);
  // Truncation would still give 67 here, so this placement is the one that proves rounding.
  EXPECT_EQ(r.y, 68);
}

// The end inset, thickness and minimum length all double. The track is 400 - 8 = 392, of which 10
// per mille is 3.92, raised to 48; the value is still 0, so the thumb sits at the inset.
TEST_F(control_geometry, scroll_thumb_scales_its_lengths) {
  theme::scenetheme_set_scale(&theme, 2000);
  node_init(&node, NODE_SCROLL_BAR);
  node_set_rect(&node, 0, 0, 20, 400);
  node_set_measured(&node, 0, 10);
  double x, y, w, h;
  ctl_scroll_thumb(&ctx, &node, &x, &y, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 48);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(x, 8);
}

// The thumb is a square as wide as the slider's shorter side and travels the rest: halfway is 10 +
// (200 - 20) / 2 = 100. Truncation comes after the sum: 0.9 + 80 * 0.333 = 27.54 gives 27, whereas
// dropping the 0.9 first would give 26.
TEST_F(control_geometry, slider_track_and_thumb) {
  node_init(&node, NODE_SLIDER);
  struct row {
    const char* name;
    double x, y, w, h;
    int64_t value;
    flex_rect track, thumb;
  } rows[] = {
      {"horizontal at the start", 10, 10, 200, 20, 0, {10, 18, 200, 4}, {10, 10, 20, 20}},
      {"horizontal halfway", 10, 10, 200, 20, 500, {10, 18, 200, 4}, {100, 10, 20, 20}},
      {"horizontal beyond the end", 10, 10, 200, 20, 1500, {10, 18, 200, 4}, {190, 10, 20, 20}},
      {"horizontal below zero", 10, 10, 200, 20, -100, {10, 18, 200, 4}, {10, 10, 20, 20}},
      {"vertical", 0, 0, 20, 120, 250, {8, 0, 4, 120}, {0, 25, 20, 20}},
      {"square is horizontal", 0, 0, 30, 30, 1000, {0, 13, 30, 4}, {0, 0, 30, 30}},
      {"fractions truncate", 0.9, 0.9, 101, 21, 333, {0, 9, 101, 4}, {27, 0, 21, 21}},
  };
  for (const row& r : rows) {
    node_set_rect(&node, r.x, r.y, r.w, r.h);
    node_set_value(&node, r.value);
    flex_rect track, thumb;
    ctl_slider_track(&track, &ctx, &node);
    ctl_slider_thumb(&thumb, &ctx, &node);
    EXPECT_EQ(track.x, r.track.x) << r.name;
    EXPECT_EQ(track.y, r.track.y) << r.name;
    EXPECT_EQ(track.w, r.track.w) << r.name;
    EXPECT_EQ(track.h, r.track.h) << r.name;
    EXPECT_EQ(thumb.x, r.thumb.x) << r.name;
    EXPECT_EQ(thumb.y, r.thumb.y) << r.name;
    EXPECT_EQ(thumb.w, r.thumb.w) << r.name;
    EXPECT_EQ(thumb.h, r.thumb.h) << r.name;
  }
}

// A positive value never fills less than the bar's height: 1 per mille of 200 is 0.2, raised to 4,
// while zero and below fill nothing. The bar is centred and cannot be higher than its node. The
// radius does not follow the scale: it stays 2 when the bar grows to 8, and drops to 1 for a bar
// of 3.
TEST_F(control_geometry, progress_bar_and_fill) {
  node_init(&node, NODE_PROGRESS);
  struct row {
    const char* name;
    uint64_t scale;
    double h;
    int64_t value;
    double bar_y, bar_h, fill;
    uint64_t radius;
  } rows[] = {
      {"value 1 fills as wide as the bar is high", 1000, 20, 1, 8, 4, 4, 2},
      {"value 1000 fills the width", 1000, 20, 1000, 8, 4, 200, 2},
      {"half", 1000, 20, 500, 8, 4, 100, 2},
      {"negative value draws no fill", 1000, 20, -5, 8, 4, 0, 2},
      {"zero draws no fill", 1000, 20, 0, 8, 4, 0, 2},
      {"beyond 1000 is clamped", 1000, 20, 9000, 8, 4, 200, 2},
      {"a node lower than the bar", 1000, 3, 1, 0, 3, 3, 1},
      {"scale 2", 2000, 20, 1000, 6, 8, 200, 2},
  };
  for (const row& r : rows) {
    theme::scenetheme_set_scale(&theme, r.scale);
    node_set_rect(&node, 0, 0, 200, r.h);
    node_set_value(&node, r.value);
    const ctl_box bar = ctl_progress_bar(&ctx, &node);
    EXPECT_EQ(bar.y, r.bar_y) << r.name;
    EXPECT_EQ(bar.h, r.bar_h) << r.name;
    EXPECT_EQ(bar.w, 200) << r.name;
    EXPECT_EQ(ctl_progress_fill_w(&ctx, &node), r.fill) << r.name;
    EXPECT_EQ(ctl_progress_radius(&ctx, &node), r.radius) << r.name;
  }
}

}  // namespace
}  // namespace tarn
