// The input dispatcher over a laid-out, painted scene tree, with event times supplied by the test:
// move coalescing and its replay, activation by release and by key, damage from changed nodes
// (rectangles after a culled paint, the whole window otherwise), keys and wheels with and without
// a scroll view, hooks and a grab, the end of a frame with an animation source, and hover
// following long runs of moves with the clock running and stopped.
#include "tarn/scene/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tarn/scene/anim_table.h"
#include "tarn/scene/listeners.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scroll_view.h"
#include "tarn/scene/style_sheet.h"
#include "tarn/scene/tests/scene_paint_fixture.h"

namespace tarn {
namespace {

// What the test's hooks saw.
struct hook_call {
  uint64_t kind;
  double x, y;
};
std::vector<hook_call> g_pointer_calls;
bool g_pointer_answer = true;
bool record_pointer(uint64_t, uint64_t kind, double x, double y, const input_pointer_hook_cell*) {
  g_pointer_calls.push_back({kind, x, y});
  return g_pointer_answer;
}
const input_pointer_hook_cell RECORD_POINTER = {record_pointer};

std::vector<uint64_t> g_grab_keys, g_grab_chars;
bool grab_on(uint64_t, const input_grab_active_cell*) { return true; }
uint64_t grab_key(uint64_t, uint64_t code, uint64_t, uint64_t, const input_grab_key_cell*) {
  g_grab_keys.push_back(code);
  return 0;
}
uint64_t grab_char(uint64_t, uint64_t code, uint64_t, uint64_t, const input_grab_key_cell*) {
  g_grab_chars.push_back(code);
  return 0;
}
const input_grab_active_cell GRAB_ON = {grab_on};
const input_grab_key_cell GRAB_KEY = {grab_key};
const input_grab_key_cell GRAB_CHAR = {grab_char};

std::vector<uint64_t> g_activations;
bool record_activation(uint64_t, uint64_t node, uint32_t source, uint32_t, double, double, double,
                       const input_activate_hook_cell*) {
  g_activations.push_back(node * 10 + source);
  return true;
}
const input_activate_hook_cell RECORD_ACTIVATION = {record_activation};

uint64_t g_listener_calls = 0;
uint64_t handle_activation(uint64_t, input_event*, const input_listener_cell*) {
  g_listener_calls++;
  return INPUT_ANSWER_HANDLED;
}
const input_listener_cell HANDLE_ACTIVATION = {handle_activation};

void hook_paint(uint64_t, scenepaint_ctx*, scene_node*, const scene_paint_hook_cell*) {}
const scene_paint_hook_cell PAINT_HOOK = {hook_paint};

constexpr uint64_t T0 = 5000;  // ms

// A column of controls inside a root container, painted once with culling on:
// 1 button, 2 check box, 3 text field, 4 a text node, 5 button. The right part of the root holds
// no node but the root itself.
struct dispatcher : testing::scene_paint {
  scene_tree tree{};
  style_sheet sheet{};
  input_dispatcher d{};
  uint64_t ok = 0, check = 0, field = 0, label = 0, cancel = 0;

  void SetUp() override {
    scene_paint::SetUp();
    g_pointer_calls.clear();
    g_grab_keys.clear();
    g_grab_chars.clear();
    g_activations.clear();
    g_pointer_answer = true;
    make(400, 300, 0xFFFFFF);
    start(nullptr, true);
  }
  // A fresh tree, painted, and a fresh dispatcher bound to it.
  void start(scroll_view* view, bool culling) {
    build(view);
    paint(culling);
    input_init(&d, &tree, &ctx);
    input_bind_scene(&d);
    input_set_event_time(&d, T0);
  }
  uint64_t control(int32_t kind, uint32_t id, const char* text) {
    const uint64_t i = scene_create(&tree, 0, TREE_CONTROL);
    scene_set_control_kind(&tree, i, kind);
    scene_set_id(&tree, i, id);
    scene_set_text(&tree, i, text, std::char_traits<char>::length(text));
    scene_set_fixed_size(&tree, i, 120, 32);
    return i;
  }
  // With a scroll view, the column sits inside a scroll-view node of the root.
  void build(scroll_view* view) {
    scene_reset(&tree);
    const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START,
                                                 ALIGN_START);
    scene_set_padding(&tree, root, 10, 10, 10, 10);
    scene_set_gaps(&tree, root, 12, 0);
    ASSERT_EQ(root, 0u);
    ok = control(NODE_BUTTON, 1, "OK");
    check = control(NODE_CHECK, 2, "Check");
    field = control(NODE_TEXT_FIELD, 3, "Field");
    label = scene_create(&tree, 0, TREE_TEXT);
    scene_set_text(&tree, label, "Label", 5);
    cancel = control(NODE_BUTTON, 5, "Cancel");
    if (view != nullptr) {
      const uint64_t v = scene_create(&tree, 0, TREE_SCROLL);
      scene_set_fixed_size(&tree, v, 200, 60);
      scene_tree_node(&tree, v)->scroll = view;
      scroll_set_content_size(view, 200, 1000);
    }
  }
  void paint(bool culling) {
    scene_set_culling(&tree, culling ? 1 : 0);
    scene_frame(&tree, &ctx, &sheet, 0, 0, 400, 300);
  }
  double cx(uint64_t i) const { return scene_x(&tree, i) + scene_w(&tree, i) / 2; }
  double cy(uint64_t i) const { return scene_y(&tree, i) + scene_h(&tree, i) / 2; }
  static constexpr double GAP_X = 300;  // right of every control, inside the root
  // A frame painted and ended: the redraw flag and the damage start clear.
  void settle() {
    input_end_frame(&d);
    ASSERT_FALSE(input_needs_redraw(&d));
    ASSERT_TRUE(input_damage_is_empty(&d.damage));
  }
  void enable_pointer_hook() {
    d.pointer_hook = &RECORD_POINTER;
    d.hook_enabled = 1;
  }
};

TEST_F(dispatcher, six_moves_per_event_time_are_performed_the_seventh_waits_for_the_press) {
  enable_pointer_hook();
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(input_pointer_move(&d, GAP_X, double(i)), INPUT_HANDLED) << "move " << i;
    EXPECT_EQ(d.pointer_y, double(i));
  }
  EXPECT_EQ(input_pointer_move(&d, cx(ok), cy(ok)), INPUT_IGNORED) << "the seventh is kept";
  EXPECT_EQ(d.pointer_y, 6.0);
  EXPECT_EQ(d.focus.hover, FOCUS_NONE);
  ASSERT_EQ(g_pointer_calls.size(), 6u);

  // The press first performs the kept move (the hook sees it as a move), then presses.
  input_button(&d, 1, cx(check), cy(check));
  ASSERT_EQ(g_pointer_calls.size(), 8u);
  EXPECT_EQ(g_pointer_calls[6].kind, uint64_t(INPUT_MOVE));
  EXPECT_EQ(g_pointer_calls[6].y, cy(ok));
  EXPECT_EQ(g_pointer_calls[7].kind, uint64_t(INPUT_PRESS));
  EXPECT_EQ(d.pointer_y, cy(check));
  EXPECT_EQ(d.deferred, 0);

  // Still the same time: the count keeps growing, so the next move waits again; the end of the
  // batch performs it, once.
  EXPECT_EQ(input_pointer_move(&d, cx(ok), cy(ok)), INPUT_IGNORED);
  EXPECT_NE(input_replay_move(&d), INPUT_IGNORED);
  EXPECT_EQ(d.focus.hover, int64_t(ok));
  EXPECT_EQ(input_replay_move(&d), INPUT_IGNORED) << "nothing left to replay";

  // A new event time performs at once and starts a new count of six.
  input_set_event_time(&d, T0 + 1);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(input_pointer_move(&d, GAP_X, double(i)), INPUT_HANDLED);
  EXPECT_EQ(input_pointer_move(&d, GAP_X, 7), INPUT_IGNORED);
  input_release(&d, 1, GAP_X, 7);
  EXPECT_EQ(d.pointer_y, 7.0) << "a release replays the kept move too";
}

TEST_F(dispatcher, a_leave_drops_the_kept_move) {
  for (int i = 0; i < 6; ++i) input_pointer_move(&d, GAP_X, 5);
  input_pointer_move(&d, cx(ok), cy(ok));
  ASSERT_EQ(d.deferred, 1);
  input_leave(&d);
  EXPECT_EQ(input_replay_move(&d), INPUT_IGNORED);
  EXPECT_EQ(d.focus.hover, FOCUS_NONE);
  EXPECT_EQ(d.inside, 0);
  EXPECT_FALSE(node_is_hovered(scene_node_of(&tree, ok)));
}

TEST_F(dispatcher, release_over_the_pressed_button_activates_it_once) {
  settle();
  input_pointer_move(&d, cx(ok), cy(ok));
  input_button(&d, 1, cx(ok), cy(ok));
  EXPECT_EQ(input_take_activated(&d), SCENE_NONE) << "a press does not activate";
  const uint64_t bits = input_release(&d, 1, cx(ok), cy(ok));
  EXPECT_TRUE(bits & FOCUS_ACTIVATED);
  EXPECT_TRUE(input_needs_redraw(&d));
  EXPECT_EQ(input_take_activated(&d), ok);
  EXPECT_EQ(input_take_activated(&d), SCENE_NONE);

  // Released away from it: no activation.
  input_button(&d, 1, cx(ok), cy(ok));
  input_release(&d, 1, GAP_X, cy(ok));
  EXPECT_EQ(input_take_activated(&d), SCENE_NONE);
}

TEST_F(dispatcher, press_on_empty_space_with_nothing_focused_repaints_without_damage) {
  settle();
  EXPECT_EQ(input_button(&d, 1, GAP_X, 20), INPUT_HANDLED);
  EXPECT_TRUE(input_needs_redraw(&d));
  EXPECT_TRUE(input_damage_is_empty(&d.damage));
  EXPECT_EQ(input_focused_index(&d), SCENE_NONE);
}

// The damage Tab backwards leaves: the painted bounds of the nodes that changed, when the tree was
// painted with culling on and none of them has a paint hook; the whole window otherwise.
TEST_F(dispatcher, tab_backwards_damages_the_changed_nodes_painted_bounds) {
  struct damage_case {
    const char* name;
    bool culling;
    bool hook_on_field;
    bool rectangles;
  };
  const damage_case cases[] = {
      {"culled paint, no hooks", true, false, true},
      {"culling off", false, false, false},
      {"a paint hook on the field", true, true, false},
  };
  for (const damage_case& k : cases) {
    SCOPED_TRACE(k.name);
    build(nullptr);
    if (k.hook_on_field) scene_set_paint_hook(&tree, field, 0, &PAINT_HOOK);
    paint(k.culling);
    input_init(&d, &tree, &ctx);
    input_bind_scene(&d);
    ASSERT_EQ(focus_set(&d.focus, int64_t(cancel)) & FOCUS_REDRAW, uint64_t(FOCUS_REDRAW));
    int64_t dropped[FOCUS_CHANGED_SLOTS];
    focus_take_changed(&d.focus, dropped);
    settle();

    const uint64_t bits = input_nav_key(&d, INPUT_NAV_TAB, INPUT_MOD_SHIFT);
    EXPECT_TRUE(bits & FOCUS_REDRAW);
    EXPECT_EQ(input_focused_index(&d), field) << "backwards over the text node";
    EXPECT_TRUE(input_needs_redraw(&d));
    if (!k.rectangles) {
      EXPECT_EQ(d.damage.full, 1);
      continue;
    }
    input_damage want{};
    for (const uint64_t i : {cancel, field}) {
      double r[4];
      ASSERT_TRUE(scene_ink_rect(&tree, i, r));
      input_damage_add(&want, r[0], r[1], r[2], r[3]);
    }
    EXPECT_EQ(d.damage.full, 0);
    ASSERT_EQ(d.damage.count, want.count);
    ASSERT_GT(d.damage.count, 0u);
    for (uint64_t i = 0; i < want.count; ++i) {
      EXPECT_EQ(d.damage.x0[i], want.x0[i]);
      EXPECT_EQ(d.damage.y0[i], want.y0[i]);
      EXPECT_EQ(d.damage.x1[i], want.x1[i]);
      EXPECT_EQ(d.damage.y1[i], want.y1[i]);
    }
  }
}

TEST_F(dispatcher, activation_by_key_and_by_space) {
  struct activation_case {
    const char* name;
    uint64_t node;
    bool by_space;
    uint64_t modifiers;
    bool activates, full;
  };
  const activation_case cases[] = {
      {"check box by Enter", 2, false, 0, true, true},
      {"check box by Space", 2, true, 0, true, true},
      {"Space with bit 4", 2, true, INPUT_MOD_NO_SPACE, false, false},
      {"button by Space", 1, true, 0, true, true},
  };
  for (const activation_case& k : cases) {
    SCOPED_TRACE(k.name);
    start(nullptr, true);
    focus_set(&d.focus, int64_t(k.node));
    int64_t dropped[FOCUS_CHANGED_SLOTS];
    focus_take_changed(&d.focus, dropped);
    settle();
    const int64_t before = node_value(scene_node_of(&tree, k.node));
    const uint64_t chars = d.unhandled_chars;
    const uint64_t r = k.by_space ? input_char(&d, INPUT_CHAR_SPACE, k.modifiers)
                                  : input_nav_key(&d, INPUT_NAV_ACTIVATE, k.modifiers);
    EXPECT_EQ(d.unhandled_chars, chars + (k.by_space ? 1 : 0));
    EXPECT_EQ((r & FOCUS_ACTIVATED) != 0, k.activates);
    EXPECT_EQ(input_take_activated(&d), k.activates ? k.node : SCENE_NONE);
    EXPECT_EQ(d.damage.full, k.full ? 1 : 0);
    EXPECT_EQ(input_needs_redraw(&d), k.activates);
    if (k.node == check) {
      EXPECT_EQ(node_value(scene_node_of(&tree, k.node)) != before, k.activates);
    }
  }
}

TEST_F(dispatcher, keys_without_a_scroll_view_that_no_control_takes_give_nothing) {
  focus_set(&d.focus, int64_t(ok));
  settle();
  for (uint64_t code = INPUT_NAV_UP; code <= INPUT_NAV_END; ++code)
    EXPECT_EQ(input_nav_key(&d, code, 0), INPUT_IGNORED) << "code " << code;
  EXPECT_EQ(input_nav_key(&d, 14, 0), INPUT_IGNORED);
  EXPECT_EQ(input_nav_key(&d, INPUT_NAV_CONTEXT_SHIFT, 0), INPUT_IGNORED) << "needs the modifier";
  EXPECT_FALSE(input_needs_redraw(&d));
}

TEST_F(dispatcher, a_wheel_with_no_view_goes_to_the_pointer_hook) {
  EXPECT_EQ(input_wheel(&d, 50, 50, 0, 1), INPUT_IGNORED) << "hook disabled";
  enable_pointer_hook();
  EXPECT_EQ(input_wheel(&d, 50, 50, -1, 2), INPUT_HANDLED);
  ASSERT_EQ(g_pointer_calls.size(), 1u);
  EXPECT_EQ(g_pointer_calls[0].kind, uint64_t(INPUT_WHEEL));
  EXPECT_EQ(g_pointer_calls[0].x, -1.0) << "the hook gets the steps";
  EXPECT_EQ(g_pointer_calls[0].y, 2.0);
  g_pointer_answer = false;
  EXPECT_EQ(input_button(&d, 5, 50, 50), INPUT_IGNORED) << "button 5 turns the wheel down";
  ASSERT_EQ(g_pointer_calls.size(), 2u);
  EXPECT_EQ(g_pointer_calls[1].y, 1.0);
}

TEST_F(dispatcher, wheel_and_keys_scroll_a_scroll_view) {
  scroll_view view{};
  start(&view, true);
  const uint64_t v = scene_node_count(&tree) - 1;
  ASSERT_GT(scroll_max_y(&view), 200.0);
  settle();
  const double px = scene_x(&tree, v) + 20, py = scene_y(&tree, v) + 20;
  EXPECT_EQ(input_wheel(&d, px, py, 0, 1), INPUT_REPAINT);
  EXPECT_EQ(scroll_offset_y(&view), 72.0);
  EXPECT_EQ(d.last_scroll_view, v);
  EXPECT_EQ(d.damage.full, 1);
  settle();
  EXPECT_EQ(input_nav_key(&d, INPUT_NAV_DOWN, 0), INPUT_REPAINT) << "nothing focused takes it";
  EXPECT_EQ(scroll_offset_y(&view), 96.0);
  EXPECT_EQ(input_nav_key(&d, INPUT_NAV_HOME, 0), INPUT_REPAINT);
  EXPECT_EQ(scroll_offset_y(&view), 0.0);
  settle();
  EXPECT_EQ(input_nav_key(&d, INPUT_NAV_UP, 0), INPUT_IGNORED) << "already at the top";
  EXPECT_EQ(input_wheel(&d, px, py, 0, -1), INPUT_IGNORED);
  EXPECT_FALSE(input_needs_redraw(&d));

  // At UI scale 2000 a wheel step is 144 pixels.
  use_theme(false, 2000);
  EXPECT_EQ(input_wheel(&d, px, py, 0, 1), INPUT_REPAINT);
  EXPECT_EQ(scroll_offset_y(&view), 144.0);
}

TEST_F(dispatcher, dragging_a_scroll_bar_thumb) {
  scroll_view view{};
  view.bar_thickness = 12;
  start(&view, true);
  const uint64_t v = scene_node_count(&tree) - 1;
  flex_rect t;
  scroll_thumb_rect(&t, &ctx, &view, SCROLL_AXIS_VERTICAL);
  const double px = double(t.x) + double(t.w) / 2, py = double(t.y) + 2;
  ASSERT_EQ(scroll_bar_hit(&view, px, py), uint32_t(SCROLL_AXIS_VERTICAL));
  settle();
  EXPECT_EQ(input_button(&d, 1, px, py), INPUT_REPAINT);
  EXPECT_EQ(d.bar_drag, v);
  EXPECT_EQ(d.damage.full, 1);
  EXPECT_EQ(input_refresh_hover(&d), INPUT_IGNORED) << "no hover during a bar drag";
  settle();
  EXPECT_EQ(input_pointer_move(&d, px, py + 10), INPUT_REPAINT);
  EXPECT_GT(scroll_offset_y(&view), 0.0);
  EXPECT_EQ(d.damage.full, 1);
  EXPECT_EQ(input_release(&d, 1, px, py + 10), INPUT_HANDLED);
  EXPECT_EQ(d.bar_drag, SCENE_NONE);
  EXPECT_EQ(scroll_drag_axis(&view), uint32_t(SCROLL_AXIS_NONE));

  // A rebuild without the view in the middle of a drag: the next move is an ordinary one.
  EXPECT_EQ(input_button(&d, 1, px, py + 10), INPUT_REPAINT);
  ASSERT_EQ(d.bar_drag, v);
  build(nullptr);
  paint(true);
  input_bind_scene(&d);
  input_pointer_move(&d, cx(ok), cy(ok));
  EXPECT_EQ(d.bar_drag, SCENE_NONE);
  EXPECT_EQ(d.focus.hover, int64_t(ok));
}

TEST_F(dispatcher, an_active_grab_takes_keys_and_characters) {
  d.grab_enabled = 1;
  d.grab_active = &GRAB_ON;
  d.grab_key = &GRAB_KEY;
  d.grab_char = &GRAB_CHAR;
  const uint64_t want[] = {4117, 4114, 4123, 4124, 4125, 4126, 4121,
                           4122, 4119, 4120, 4115, 4118, 4106, 0};
  for (uint64_t code = 1; code <= 14; ++code) {
    settle();
    EXPECT_EQ(input_nav_key(&d, code, 0), INPUT_HANDLED);
    EXPECT_EQ(d.damage.full, 1);
  }
  EXPECT_EQ(g_grab_keys, std::vector<uint64_t>(std::begin(want), std::end(want)));
  EXPECT_EQ(input_char(&d, ' ', 0), INPUT_HANDLED);
  EXPECT_EQ(input_char(&d, 'a', 0), INPUT_HANDLED);
  EXPECT_EQ(g_grab_keys.back(), 32u);
  EXPECT_EQ(g_grab_chars, std::vector<uint64_t>{'a'});
  EXPECT_EQ(d.unhandled_chars, 0u);
}

TEST_F(dispatcher, context_activation_goes_to_the_hook) {
  d.activate_hook = &RECORD_ACTIVATION;
  d.activate_enabled = 1;
  EXPECT_EQ(input_button(&d, 3, cx(field), cy(field)), INPUT_HANDLED);
  focus_set(&d.focus, int64_t(check));
  EXPECT_EQ(input_nav_key(&d, INPUT_NAV_CONTEXT, 0), INPUT_HANDLED);
  EXPECT_EQ(input_nav_key(&d, INPUT_NAV_CONTEXT_SHIFT, INPUT_MOD_SHIFT), INPUT_HANDLED);
  EXPECT_EQ(g_activations, (std::vector<uint64_t>{field * 10 + 1, check * 10 + 4, check * 10 + 5}));
  EXPECT_EQ(d.damage.full, 1);

  // A listener table that handles the field's activations ends them before the hook.
  input_listener_table table;
  input_listeners_init(&table);
  ASSERT_TRUE(input_listeners_add(&table, 3, input_event_type_bit(INPUT_EVENT_ACTIVATE), false,
                                  &HANDLE_ACTIVATION, 0));
  d.listeners = &table;
  g_listener_calls = 0;
  EXPECT_EQ(input_button(&d, 3, cx(field), cy(field)), INPUT_IGNORED);
  EXPECT_EQ(g_listener_calls, 1u);
  EXPECT_EQ(input_button(&d, 3, cx(ok), cy(ok)), INPUT_HANDLED) << "no listener on the button";
  EXPECT_EQ(g_listener_calls, 1u);
  EXPECT_EQ(g_activations.size(), 4u);
  EXPECT_EQ(g_activations.back(), ok * 10 + 1);
}

TEST_F(dispatcher, end_of_frame_takes_the_animation_damage_once) {
  auto table = std::make_unique<anim_table>();
  anim_table_init(table.get());
  d.animation = table.get();
  input_set_event_time(&d, 1000);
  input_end_frame(&d);
  EXPECT_EQ(d.frames, 1u);
  EXPECT_EQ(d.clock.started, 1u);
  EXPECT_EQ(d.clock.deadline, 1000 * 1000 + 16666);
  EXPECT_FALSE(input_needs_redraw(&d)) << "no animation asked for a frame";

  table->frame_wanted = 1;
  input_damage_add(&table->damage, 10, 10, 20, 20);
  input_end_frame(&d);
  EXPECT_TRUE(input_needs_redraw(&d));
  EXPECT_EQ(d.damage.full, 0);
  ASSERT_EQ(d.damage.count, 1u);
  EXPECT_EQ(d.damage.x1[0], 20.0);
  EXPECT_FALSE(anim_frame_wanted(table.get())) << "taking the frame clears the request";
  input_end_frame(&d);
  EXPECT_FALSE(input_needs_redraw(&d));
  EXPECT_TRUE(input_damage_is_empty(&d.damage));

  table->frame_wanted = 1;
  table->full_redraw = 1;
  input_end_frame(&d);
  EXPECT_EQ(d.damage.full, 1);
  EXPECT_EQ(table->full_redraw, 0);
  input_end_frame(&d);
  EXPECT_FALSE(input_needs_redraw(&d));
  EXPECT_EQ(d.frames, 5u);
}

// Hover over a run of 100 moves that walk across the controls, one move per batch of events: with
// the clock running every move is performed at once; with the clock stopped all but the first six
// wait, and the replay at the end of each batch keeps the hover right.
TEST_F(dispatcher, hover_follows_one_hundred_moves_with_the_clock_running_and_stopped) {
  const uint64_t targets[] = {ok, check, field, label, cancel, 0};
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "clock running" : "clock stopped");
    input_init(&d, &tree, &ctx);
    input_bind_scene(&d);
    for (uint64_t i = 0; i < 100; ++i) {
      input_set_event_time(&d, running ? T0 + i : T0);
      const uint64_t t = targets[i % 6];
      const double x = t == 0 ? GAP_X : cx(t) + double(i % 7), y = t == 0 ? 20 : cy(t);
      input_pointer_move(&d, x, y);
      input_replay_move(&d);
      const int64_t want = t == 0 || t == label ? FOCUS_NONE : int64_t(t);
      ASSERT_EQ(d.focus.hover, want) << "move " << i;
      for (const uint64_t n : {ok, check, field, cancel})
        ASSERT_EQ(node_is_hovered(scene_node_of(&tree, n)), int64_t(n) == want) << "move " << i;
      input_end_frame(&d);
    }
    EXPECT_EQ(d.moves, running ? 1u : 100u);
  }
}

}  // namespace
}  // namespace tarn
