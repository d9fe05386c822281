/*
 * Checks the transition that moves a node's colour, radius, border, opacity and offset from one
 * look to the next. The tests pass plain millisecond numbers as the time, so progress can be
 * worked out by hand. The first group drives a transition directly through retarget and step; the
 * look_case group works out target looks from a node, its style and the theme, and follows the
 * node's state. The last test writes the current look back into a node's style.
 */
#include "tarn/scene/anim_transition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/style_block.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// All three have full alpha; GREY is the resting colour that the changes start from.
constexpr uint32_t GREY = 0xFF808080, BLUE = 0xFF0000FF, RED = 0xFFFF0000;

// Replaces the ease-out set by init, so that progress is elapsed time over duration: 60 of the
// default 120 ms gives exactly 0.5.
anim_transition linear_at_rest(uint32_t colour) {
  anim_transition t;
  anim_transition_init(&t, colour, 4, 1, 1);
  anim_easing e;
  anim_easing_init(&e);
  anim_transition_set_easing(&t, &e);
  return t;
}

TEST(transition, init_and_setters) {
  anim_transition t;
  anim_transition_init(&t, GREY, 4, 1, 0.5);
  EXPECT_EQ(t.state, 0);
  EXPECT_EQ(t.duration, 120);
  EXPECT_EQ(t.easing.kind, EASE_OUT);
  EXPECT_EQ(t.progress, 1.0);
  EXPECT_EQ(anim_transition_colour(&t), GREY);
  EXPECT_EQ(anim_transition_opacity(&t), 0.5);
  EXPECT_EQ(anim_transition_offset(&t), 0.0);

  struct row {
    int64_t ms, want;
  } durations[] = {{0, 1}, {-5, 1}, {1, 1}, {300, 300}};
  // Zero and negative durations are raised to 1, so a stored duration is never below 1 ms.
  for (const row& r : durations) {
    anim_transition_set_duration(&t, r.ms);
    EXPECT_EQ(t.duration, r.want) << r.ms;
  }
  // The loop above left 300 behind; the fallbacks checked below expect 120.
  anim_transition_set_duration(&t, 120);
  anim_transition_set_state_duration(&t, 2, 200);
  anim_transition_set_state_duration(&t, 6, 500);  // no such state
  anim_transition_set_state_duration(&t, 3, -40);  // stored as 0: the default applies
  EXPECT_EQ(anim_transition_duration_for(&t, 2), 200);
  EXPECT_EQ(anim_transition_duration_for(&t, 3), 120);
  EXPECT_EQ(anim_transition_duration_for(&t, 6), 120);
  EXPECT_EQ(t.state_durations[3], 0);
  anim_transition_set_oklab(&t, 0x100);  // only the low byte counts
  EXPECT_EQ(t.oklab, 0);
  // A low byte other than zero is stored as 1, not as given.
  anim_transition_set_oklab(&t, 0x7);
  EXPECT_EQ(t.oklab, 1);
}

TEST(transition, a_retarget_midway_continues_from_the_look_on_screen) {
  anim_transition t = linear_at_rest(GREY);
  // The look is given as colour, radius, border, opacity and offset, after the time and the state
  // entered.
  anim_transition_retarget(&t, 0, 1, BLUE, 4, 1, 1, -1);
  const anim_step_result half = anim_transition_step(&t, 60);
  EXPECT_TRUE(half.changed);
  EXPECT_EQ(half.progress, 0.5);
  const uint32_t mid = anim_lerp_argb(GREY, BLUE, 0.5);
  // This retarget comes halfway, so the colour on screen becomes the new start and nothing jumps.
  // The offset was on its way from 0 to -1 and restarts from -0.5.
  anim_transition_retarget(&t, 60, 0, RED, 4, 1, 1, 0);
  EXPECT_EQ(t.colour_from, mid);
  EXPECT_EQ(anim_transition_colour(&t), mid);
  EXPECT_EQ(t.offset_from, -0.5);
  // The second change began at 60 and lasts its full 120 ms, so it ends at 180 and not at 120.
  anim_transition_step(&t, 180);
  EXPECT_EQ(anim_transition_colour(&t), RED);
  EXPECT_FALSE(anim_transition_step(&t, 500).changed);  // resting at 1
}

// A head start dates the change back: with 30 ms, a retarget at 1000 starts at 970. It is not
// given when the look stays the same or when a change is already running.
TEST(transition, head_start_only_for_a_change_from_rest) {
  struct row {
    const char* name;
    bool running;     // a change is under way when the retarget comes
    uint32_t colour;  // new target colour; GREY is the resting look
    int64_t want_start;
  } rows[] = {{"from rest to a new look", false, BLUE, 970},
              {"from rest to the same look", false, GREY, 1000},
              {"while running", true, BLUE, 1000}};
  for (const row& r : rows) {
    anim_transition t = linear_at_rest(GREY);
    t.head_start = 30;
    if (r.running) {
      anim_transition_retarget(&t, 900, 1, RED, 4, 1, 1, 0);
      anim_transition_step(&t, 960);
      // Makes sure the row tests what it says: 60 of 120 ms have passed, so the change is still
      // under way.
      ASSERT_LT(t.progress, 0.999);
    }
    anim_transition_retarget(&t, 1000, 1, r.colour, 4, 1, 1, 0);
    EXPECT_EQ(t.start, r.want_start) << r.name;
  }
  anim_transition t = linear_at_rest(GREY);
  t.head_start = 30;
  anim_transition_retarget(&t, 1000, 1, BLUE, 4, 1, 1, 0);
  // The change is dated 30 ms back, and 30 of 120 ms is 0.25.
  EXPECT_EQ(anim_transition_step(&t, 1000).progress, 0.25);  // the first step already moves
}

TEST(transition, the_entered_state_sets_the_duration) {
  anim_transition t = linear_at_rest(GREY);
  anim_transition_set_state_duration(&t, VISUAL_PRESSED, 200);
  // Pressed has its own 200 ms, so 100 ms is half of it.
  anim_transition_retarget(&t, 0, VISUAL_PRESSED, BLUE, 4, 1, 1, 1);
  EXPECT_EQ(anim_transition_step(&t, 100).progress, 0.5);
  EXPECT_EQ(anim_transition_step(&t, 200).progress, 1.0);
  anim_transition_retarget(&t, 1000, VISUAL_NORMAL, GREY, 4, 1, 1, 0);
  // Normal has no duration of its own and takes the default 120. Had the state being left counted,
  // 60 ms would give 0.3 here.
  EXPECT_EQ(anim_transition_step(&t, 1060).progress, 0.5);
  EXPECT_EQ(anim_transition_step(&t, 1120).progress, 1.0);
}

struct look_case : ::testing::Test {
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};
  void SetUp() override {
    theme::scenetheme_init(&theme, false);
    // The theme is filled before the context gets it. There is no painter, because these tests
    // work out looks and draw nothing.
    scenepaint_init(&ctx, &theme, nullptr);
  }
  // Palette entries are compared as opaque colours, so their top byte is replaced by full alpha.
  uint32_t p(uint64_t i) const { return 0xFF000000 | (theme.palette[i] & 0xFFFFFF); }
};

// Hover adds 2 to the radius (4 to 6) and pressing takes 2 off (4 to 2), but a radius of 0 stays
// 0. Focus adds 2 to the border, so 1 becomes 3 and a style's own 5 becomes 7.
TEST_F(look_case, targets_follow_style_and_kind_defaults) {
  enum tweak { PLAIN, RADIUS_0, BORDER_5, HOVER_OPACITY_128, LITERAL_BG, NONE_BG };
  struct row {
    const char* name;
    int32_t kind;
    uint32_t flags;
    tweak style;
    uint32_t colour;
    double radius, border, opacity, offset;
  } rows[] = {
      {"button", NODE_BUTTON, 0, PLAIN, p(3), 4, 1, 1, 0},
      {"button hover", NODE_BUTTON, NODE_HOVER, PLAIN, p(4), 6, 1, 1, -1},
      {"button pressed", NODE_BUTTON, NODE_PRESSED, PLAIN, p(5), 2, 1, 1, 1},
      {"button focused", NODE_BUTTON, NODE_FOCUSED, PLAIN, p(3), 4, 3, 1, 0},
      {"button checked", NODE_BUTTON, NODE_CHECKED, PLAIN, p(14), 4, 1, 1, 0},
      {"pressed radius 0 stays 0", NODE_BUTTON, NODE_PRESSED, RADIUS_0, p(5), 0, 1, 1, 1},
      {"style border and focus", NODE_BUTTON, NODE_FOCUSED, BORDER_5, p(3), 4, 7, 1, 0},
      {"hover opacity", NODE_BUTTON, NODE_HOVER, HOVER_OPACITY_128, p(4), 6, 1, 128.0 / 255, -1},
      {"literal background", NODE_ITEM, 0, LITERAL_BG, 0xFF123456, 4, 0, 1, 0},
      {"transparent background", NODE_BUTTON, 0, NONE_BG, 0, 4, 1, 1, 0},
      {"text field focused", NODE_TEXT_FIELD, NODE_FOCUSED, PLAIN, p(7), 4, 3, 1, 0},
      {"text field", NODE_TEXT_FIELD, 0, PLAIN, p(6), 4, 1, 1, 0},
      {"switch has no background", NODE_SWITCH, 0, PLAIN, 0, 4, 0, 1, 0},
      {"tab has no border", NODE_TAB, NODE_HOVER, PLAIN, p(4), 6, 0, 1, -1},
  };
  for (const row& r : rows) {
    // A fresh node for each row keeps one row's style change out of the next.
    scene_node n;
    node_init(&n, r.kind);
    node_set_flags(&n, r.flags);
    style_base* b = node_style_base(&n);
    switch (r.style) {
      case RADIUS_0: style_with_radius(b, b, 0); break;
      case BORDER_5: style_with_border_width(b, b, 5); break;
      case HOVER_OPACITY_128: {
        style_state* o = style_state_override(node_style(&n), VISUAL_HOVER);
        o->opacity = 128;
        // The override holds the value and a flag that marks it as given, so both are set.
        o->flags |= STATE_OPACITY;
        break;
      }
      case LITERAL_BG: style_with_background(b, b, style_colour_rgb(0x123456)); break;
      case NONE_BG: style_with_background(b, b, style_colour_none()); break;
      case PLAIN: break;
    }
    const anim_look look = anim_target_look(&ctx, &n, node_visual_state(&n));
    EXPECT_EQ(look.colour, r.colour) << r.name;
    EXPECT_EQ(look.radius, r.radius) << r.name;
    EXPECT_EQ(look.border, r.border) << r.name;
    // 128 / 255 has no exact binary form, hence the tolerant comparison; the radius, border and
    // offset are whole numbers and compare exactly.
    EXPECT_DOUBLE_EQ(look.opacity, r.opacity) << r.name;
    EXPECT_EQ(look.offset, r.offset) << r.name;
  }
}

TEST_F(look_case, follow_starts_a_change_only_on_a_new_state) {
  scene_node n;
  node_init(&n, NODE_BUTTON);
  anim_transition t;
  anim_transition_init(&t, p(3), 4, 1, 1);
  // The node is in its normal state, the one init recorded, so nothing starts and progress stays
  // at 1.
  EXPECT_EQ(anim_transition_follow(&t, &ctx, &n, 10), 0);
  EXPECT_EQ(t.progress, 1.0);
  node_set_hover(&n, 1);
  EXPECT_EQ(anim_transition_follow(&t, &ctx, &n, 20), 1);
  EXPECT_EQ(t.state, static_cast<int32_t>(VISUAL_HOVER));
  EXPECT_EQ(t.colour_to, p(4));
  EXPECT_EQ(t.start, 20);
  EXPECT_EQ(t.progress, 0.0);
  // The hover state is already recorded, so a further call leaves the change running. Restarting
  // it on each call would hold progress at 0.
  EXPECT_EQ(anim_transition_follow(&t, &ctx, &n, 30), 0);
}

TEST(transition, apply_writes_the_current_look) {
  struct row {
    const char* name;
    uint32_t colour;
    // Sizes round to the nearest whole number (3.6 to 4, 0.4 to 0) and negative ones become 0.
    // Opacity is cut instead: 0.5 * 255 = 127.5 is written as 127.
    double radius, border, opacity;
    // The background carries no alpha. That of 0x80FF0000 goes into the node's opacity instead,
    // giving 128.
    uint32_t background;  // tagged, as written
    uint16_t want_radius, want_border;
    uint8_t want_opacity;
  } rows[] = {
      {"opaque", 0xFF336699, 4, 1, 1, 0x336699, 4, 1, 255},
      {"rounding", 0xFF336699, 3.6, 0.4, 0.5, 0x336699, 4, 0, 127},
      {"negative sizes", 0xFF336699, -3, -1, 1, 0x336699, 0, 0, 255},
      {"half alpha fades the node", 0x80FF0000, 4, 1, 1, 0xFF0000, 4, 1, 128},
      {"transparent both ends", 0, 4, 1, 1, 0, 4, 1, 0},
      {"NaN opacity writes 0", 0xFF336699, 4, 1, std::nan(""), 0x336699, 4, 1, 0},
  };
  for (const row& r : rows) {
    anim_transition t;
    anim_transition_init(&t, r.colour, r.radius, r.border, r.opacity);
    scene_node n;
    node_init(&n, NODE_BUTTON);
    anim_transition_apply(&t, &n);
    const style_base& b = n.style.base;
    EXPECT_EQ(b.background, r.background) << r.name;
    EXPECT_EQ(b.radius, r.want_radius) << r.name;
    EXPECT_EQ(b.border_width, r.want_border) << r.name;
    EXPECT_EQ(b.opacity, r.want_opacity) << r.name;
    // Each of the four flags must be set along with its value; other flags are not checked.
    const uint32_t written = STYLE_BACKGROUND | STYLE_RADIUS | STYLE_BORDER_WIDTH | STYLE_OPACITY;
    EXPECT_EQ(b.set_flags & written, written) << r.name;
  }
}

}  // namespace
}  // namespace tarn
