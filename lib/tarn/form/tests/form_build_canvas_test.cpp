// Canvas widgets and tiles: their nodes, the six style rules a build adds however many it makes
// (again after a rebuild and after a new start), the one callback cell they share, and the
// states each hook reports.
#include <vector>

#include "build_fixture.h"
#include "tarn/form/form_life.h"

namespace {

using namespace tarn;

constexpr uint64_t W = 400, H = 300;

struct paint_call {
  uint64_t value;
  int64_t x, y, w, h;
  uint64_t state;
  const form_paint_hook* cell;
};

// A paint callback cell that writes down its calls.
struct recorder : form_paint_hook {
  // Passed wherever a paint cell is wanted. Builds capture it by reference, so it has to live as
  // long as frames are painted through it.
  std::vector<paint_call> calls;
  recorder() : form_paint_hook{note} {}
  static void note(uint64_t value, int64_t x, int64_t y, int64_t w, int64_t h, uint64_t state,
                   const form_paint_hook* cell) {
    // The hook receives only its cell, so the recorder is reached by casting back from it. That
    // holds because this function is installed only in recorders, and the tests declare them
    // non-const.
    auto* self = const_cast<recorder*>(static_cast<const recorder*>(cell));
    self->calls.push_back({value, x, y, w, h, state, cell});
  }
};

class CanvasWidgets : public form_test::BuildHost {
 protected:
  static void rebuild_and_paint() {
    // The request only marks the work; the frame that follows does the build and the painting.
    form_request_rebuild();
    step_frame();
  }
};

// The rules of the sheet that select the class, as (state, rule) pairs.
std::vector<const style_rule*> rules_of(uint32_t tag) {
  // Keeps the order of the sheet, which the tests rely on when they index the result: any state,
  // then hover, then pressed.
  std::vector<const style_rule*> out;
  const style_sheet* sheet = form_style_sheet();
  for (uint64_t i = 0; i < sheet_count(sheet); i++) {
    const style_rule* r = sheet_rule_at(sheet, i);
    // Only rules naming this single class count; one that combined it with another class would be
    // left out.
    if (r->selector.class_count == 1 && r->selector.classes[0] == tag) out.push_back(r);
  }
  return out;
}

TEST_F(CanvasWidgets, TenTilesAddSixRulesInEveryBuild) {
  recorder cell;
  build.fn = [&] {
    const uint64_t row = form_add_row(form_content_root());
    // The value passed is the loop index, while the id starts at 100, so the check at the end can
    // tell the two apart.
    for (uint64_t i = 0; i < 10; i++) form_add_tile(row, 100 + i, "Tile", 30, 30, i, &cell);
  };
  open_app(W, H);
  for (int build_number = 1; build_number <= 3; build_number++) {
    SCOPED_TRACE(build_number);
    if (build_number == 1) step_frame();
    else rebuild_and_paint();
    // Three rules for the canvas widget class and three for the tile class. Adding them per tile
    // would give far more, and keeping those of earlier builds would make the count grow from
    // round to round.
    EXPECT_EQ(sheet_count(form_style_sheet()), 6u);

    const std::vector<const style_rule*> widget = rules_of(FORM_CLASS_CANVAS_WIDGET);
    ASSERT_EQ(widget.size(), 3u);
    EXPECT_EQ(widget[0]->selector.state, STATE_ANY);
    EXPECT_EQ(widget[0]->block.base.background, COLOUR_NONE);
    EXPECT_EQ(widget[0]->block.base.text_colour, COLOUR_NONE);
    EXPECT_EQ(widget[1]->selector.state, VISUAL_HOVER);
    EXPECT_EQ(widget[1]->block.base.background, style_colour_palette(theme::SCENE_FACE_HOVER));
    EXPECT_EQ(widget[2]->selector.state, VISUAL_PRESSED);
    EXPECT_EQ(widget[2]->block.base.background, style_colour_palette(theme::SCENE_FACE_PRESSED));

    const std::vector<const style_rule*> tile = rules_of(FORM_CLASS_TILE);
    ASSERT_EQ(tile.size(), 3u);
    const uint32_t states[] = {STATE_ANY, VISUAL_HOVER, VISUAL_PRESSED};
    for (uint64_t i = 0; i < 3; i++) {
      EXPECT_EQ(tile[i]->selector.state, states[i]);
      // A width of 0 could also mean that nothing was set, so the flag is checked to show that the
      // rule really removes the border.
      EXPECT_TRUE(tile[i]->block.base.set_flags & STYLE_BORDER_WIDTH);
      EXPECT_EQ(tile[i]->block.base.border_width, 0u);
    }
    EXPECT_EQ(tile[1]->block.base.background, style_colour_palette(theme::SCENE_FACE_HOVER));
    EXPECT_EQ(tile[2]->block.base.background, style_colour_palette(theme::SCENE_FACE_PRESSED));
  }
  // Every tile painted through the cell, with its own value.
  ASSERT_GE(cell.calls.size(), 10u);
  // The recorder still holds the calls of the earlier rounds, so only the last ten are compared,
  // in the order the tiles were added.
  for (uint64_t i = 0; i < 10; i++) EXPECT_EQ(cell.calls[cell.calls.size() - 10 + i].value, i);
}

TEST_F(CanvasWidgets, AWindowStartedAgainGetsTheRulesInItsFirstBuild) {
  recorder cell;
  build.fn = [&] { form_add_tile(form_content_root(), 7, "Tile", 30, 30, 0, &cell); };
  open_app(W, H);
  step_frame();
  ASSERT_EQ(sheet_count(form_style_sheet()), 6u);
  // The counter starts again at 0, where the stamps were set a moment ago.
  ASSERT_TRUE(form_start(&build));
  step_frame();
  EXPECT_EQ(form_ctx().build_count, 1u);
  EXPECT_EQ(sheet_count(form_style_sheet()), 6u);
}

TEST_F(CanvasWidgets, NodesCarryTheirSizeClassesValueAndHook) {
  recorder cell;
  static const char name[] = "Files";
  // Filled in by the build, so they mean nothing until the first frame has run.
  uint64_t widget = FORM_NONE, tile = FORM_NONE;
  build.fn = [&] {
    widget = form_add_canvas_widget(form_content_root(), 8, name, 120, 32, 77, &cell);
    tile = form_add_tile(form_content_root(), 9, name, 64, 64, 78, &cell);
  };
  open_app(W, H);
  step_frame();
  scene_tree* tree = form_tree();
  const tree_node* w = scene_tree_node(tree, widget);
  EXPECT_EQ(w->node.kind, NODE_BUTTON);
  EXPECT_EQ(w->node.text, name);
  EXPECT_EQ(w->fixed_w, 120);
  EXPECT_EQ(w->fixed_h, 32);
  EXPECT_EQ(w->paint_hook, &form_canvas_widget_hook_cell);
  EXPECT_EQ(w->hook_argument, 77u);
  // A tile is a canvas widget with a second class, so it takes both sets of rules, while a plain
  // widget takes only the first.
  EXPECT_TRUE(scene_has_class(tree, widget, FORM_CLASS_CANVAS_WIDGET));
  EXPECT_FALSE(scene_has_class(tree, widget, FORM_CLASS_TILE));
  EXPECT_TRUE(scene_has_class(tree, tile, FORM_CLASS_CANVAS_WIDGET));
  EXPECT_TRUE(scene_has_class(tree, tile, FORM_CLASS_TILE));
  EXPECT_EQ(form_find_node(9), tile);
  // Painted at its laid-out box, in whole pixels.
  ASSERT_EQ(cell.calls.size(), 2u);
  const paint_call& c = cell.calls[0];
  EXPECT_EQ(c.value, 77u);
  EXPECT_EQ(c.x, static_cast<int64_t>(form_node_x(widget)));
  EXPECT_EQ(c.y, static_cast<int64_t>(form_node_y(widget)));
  EXPECT_EQ(c.w, static_cast<int64_t>(form_node_w(widget)));
  EXPECT_EQ(c.h, 32);
  EXPECT_EQ(c.state, 0u);
  EXPECT_EQ(c.cell, &cell);
}

// Painting starts after the build has finished, when the second widget has already replaced the
// shared cell. The first recorder therefore gets nothing, yet each node keeps its own value.
TEST_F(CanvasWidgets, TheCellGivenLastServesEveryWidget) {
  recorder first, last;
  build.fn = [&] {
    form_add_canvas_widget(form_content_root(), 1, "a", 40, 20, 1, &first);
    form_add_canvas_widget(form_content_root(), 2, "b", 40, 20, 2, &last);
  };
  open_app(W, H);
  step_frame();
  EXPECT_TRUE(first.calls.empty());
  ASSERT_EQ(last.calls.size(), 2u);
  EXPECT_EQ(last.calls[0].value, 1u);
  EXPECT_EQ(last.calls[1].value, 2u);
}

// The node's flags and what each hook reports for them.
struct state_case {
  const char* what;
  uint32_t flags;
  uint64_t builder_hook, full_hook;
};

// Hover is 2, pressed 4 and focused 8, so all three give 14. The full and boxed hooks add 1 for
// checked and 0x10 for disabled, which the builder's hook leaves out.
TEST_F(CanvasWidgets, HooksReportTheNodesState) {
  const state_case cases[] = {
      {"plain", 0, 0, 0},
      {"hovered", NODE_HOVER, 2, 2},
      {"pressed", NODE_PRESSED, 4, 4},
      {"focused", NODE_FOCUSED, 8, 8},
      {"hovered, pressed and focused", NODE_HOVER | NODE_PRESSED | NODE_FOCUSED, 14, 14},
      {"checked", NODE_CHECKED, 0, 1},
      {"disabled", NODE_DISABLED, 0, 0x10},
  };
  recorder cell;
  // This widget is there to set the shared cell; the hooks below are then called directly on a
  // node outside the tree.
  build.fn = [&] { form_add_canvas_widget(form_content_root(), 1, "a", 40, 20, 5, &cell); };
  open_app(W, H);
  step_frame();
  const scene_paint_hook_cell* full_family[] = {&form_canvas_widget_full_hook_cell,
                                                &form_canvas_widget_boxed_hook_cell};
  for (const state_case& c : cases) {
    SCOPED_TRACE(c.what);
    scene_node node;
    node_init(&node, NODE_BUTTON);
    // The fractions show that coordinates are cut, not rounded: 10.7 gives 10 and 50.9 gives 50,
    // where rounding would give 11 and 51.
    node_set_rect(&node, 10.7, 20.2, 50.9, 30.5);
    node_set_flags(&node, c.flags);
    cell.calls.clear();
    // The builder's hook goes first, then the full and the boxed one, which fixes the meaning of
    // calls 0, 1 and 2.
    form_canvas_widget_hook_cell.fn(5, frame_painter(), &node, &form_canvas_widget_hook_cell);
    for (const scene_paint_hook_cell* hook : full_family) hook->fn(5, frame_painter(), &node, hook);
    ASSERT_EQ(cell.calls.size(), 3u);
    EXPECT_EQ(cell.calls[0].state, c.builder_hook);
    EXPECT_EQ(cell.calls[1].state, c.full_hook);
    EXPECT_EQ(cell.calls[2].state, c.full_hook);
    for (const paint_call& call : cell.calls) {
      EXPECT_EQ(call.value, 5u);
      EXPECT_EQ(call.x, 10);
      EXPECT_EQ(call.y, 20);
      EXPECT_EQ(call.w, 50);
      EXPECT_EQ(call.h, 30);
    }
  }
}

TEST_F(CanvasWidgets, HooksSkipANodeThatIsNotLaidOut) {
  recorder cell;
  // With no parent the widget is never placed in the window, so the frame has nothing to paint for
  // it.
  build.fn = [&] { form_add_canvas_widget(FORM_NONE, 1, "a", 40, 20, 5, &cell); };
  open_app(W, H);
  step_frame();
  EXPECT_TRUE(cell.calls.empty());
  scene_node node;
  node_init(&node, NODE_BUTTON);
  // Only the x is negative; the y and the size are valid, so the x alone has to make each hook
  // skip the node.
  node_set_rect(&node, -1, 20, 50, 30);
  for (const scene_paint_hook_cell* hook :
       {&form_canvas_widget_hook_cell, &form_canvas_widget_full_hook_cell,
        &form_canvas_widget_boxed_hook_cell})
    hook->fn(5, frame_painter(), &node, hook);
  EXPECT_TRUE(cell.calls.empty());
}

TEST_F(CanvasWidgets, HooksAppsInstallThemselvesPaintThroughTheCell) {
  recorder cell;
  build.fn = [&] {
    // A canvas widget sets the cell; the other nodes take the app's own hooks.
    form_add_canvas_widget(form_content_root(), 1, "a", 40, 20, 5, &cell);
    const uint64_t full = form_add_button(form_content_root(), "full", 2);
    // The argument differs from the button's id, 2, so the value 6 seen later must come from here.
    scene_set_paint_hook(form_tree(), full, 6, &form_canvas_widget_full_hook_cell);
    const uint64_t boxed = form_add_button(form_content_root(), "boxed", 3);
    scene_set_paint_hook(form_tree(), boxed, 7, &form_canvas_widget_boxed_hook_cell);
    // Set on every build, since a rebuild makes the node anew. The boxed hook reports it as state
    // 1; the builder's hook would report 0.
    node_set_checked(scene_node_of(form_tree(), boxed), 1);
  };
  open_app(W, H);
  step_frame();
  // Calls come in the order the nodes were added: the canvas widget, the full button, then the
  // boxed one.
  ASSERT_EQ(cell.calls.size(), 3u);
  EXPECT_EQ(cell.calls[1].value, 6u);
  EXPECT_EQ(cell.calls[1].state, 0u);
  EXPECT_EQ(cell.calls[2].value, 7u);
  EXPECT_EQ(cell.calls[2].state, 1u);
}

}  // namespace
