// Canvas nodes through builds and frames: the table's twelve entries and the thirteenth node that
// draws nothing of its own, the table refilled from entry 0 by a rebuild, nodes that are not laid
// out, a full tree, and the hooks no builder installs, with and without their cells.
#include <vector>

#include "shot_fixture.h"
#include "tarn/form/form_canvas_nodes.h"
#include "tarn/form/form_draw.h"
#include "tarn/scene/scene_frame.h"

namespace {

using form_test::LifeHost;
using form_test::on_screen;
using namespace tarn;

constexpr uint64_t W = 320, H = 480;
constexpr uint64_t ICON_POWER = 0xE0AC;  // a glyph of the demo root's icon font

struct box {
  int64_t x, y, w, h;
  bool operator==(const box&) const = default;
};
void PrintTo(const box& b, std::ostream* os) {
  *os << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}

// A draw callback that keeps the boxes it was called with.
struct recording_draw {
  fnode_draw_cell cell{record};
  std::vector<box> boxes;
  static void record(int64_t x, int64_t y, int64_t w, int64_t h, const fnode_draw_cell* c) {
    const_cast<recording_draw*>(reinterpret_cast<const recording_draw*>(c))->boxes.push_back(
        {x, y, w, h});
  }
};

struct recording_user {
  fnode_user_paint_hook cell{record};
  std::vector<uint64_t> arguments;
  std::vector<box> boxes;
  static void record(uint64_t a, int64_t x, int64_t y, int64_t w, int64_t h,
                     const fnode_user_paint_hook* c) {
    auto* self = const_cast<recording_user*>(reinterpret_cast<const recording_user*>(c));
    self->arguments.push_back(a);
    self->boxes.push_back({x, y, w, h});
  }
};

struct recording_field_box {
  fnode_field_box_hook cell{record};
  std::vector<uint64_t> states;
  std::vector<box> boxes;
  static void record(int64_t x, int64_t y, int64_t w, int64_t h, uint64_t state,
                     const fnode_field_box_hook* c) {
    auto* self = const_cast<recording_field_box*>(reinterpret_cast<const recording_field_box*>(c));
    self->states.push_back(state);
    self->boxes.push_back({x, y, w, h});
  }
};

class CanvasNodes : public LifeHost {
 protected:
  void TearDown() override {
    fnode_forget_for_tests();
    LifeHost::TearDown();
  }
  static box laid_out(uint64_t node) {
    return {static_cast<int64_t>(form_node_x(node)), static_cast<int64_t>(form_node_y(node)),
            static_cast<int64_t>(form_node_w(node)), static_cast<int64_t>(form_node_h(node))};
  }
  static uint32_t pixel(uint64_t x, uint64_t y) {
    return back()[y * frame_width() + x] & FRAME_COLOUR_MASK;
  }
  // Pixels of the box that differ from the colour.
  static uint64_t other_than(uint32_t colour, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
    uint64_t n = 0;
    for (uint64_t py = y; py < y + h; py++)
      for (uint64_t qx = x; qx < x + w; qx++) n += pixel(qx, py) != colour ? 1 : 0;
    return n;
  }
  // A node under the root with that paint hook and argument.
  static uint64_t hooked(const scene_paint_hook_cell* hook, uint64_t argument, double w, double h) {
    const uint64_t i = control(NODE_LABEL, 0, nullptr, w, h);
    scene_set_paint_hook(tree(), i, argument, hook);
    return i;
  }
};

TEST_F(CanvasNodes, TheThirteenthOfABuildIsLaidOutButNeverCallsItsCallback) {
  // The thirteenth node has a callback of its own, so that a call would show.
  recording_draw thirteenth, rest;
  std::vector<uint64_t> nodes;
  build.fn = [&] {
    nodes.clear();
    for (uint64_t k = 0; k < FORM_MAX_CANVAS_NODES + 1; k++) {
      nodes.push_back(fnode_add_canvas(form_content_root(), 500 + k, 100, 20,
                                       k == FORM_MAX_CANVAS_NODES ? &thirteenth.cell : &rest.cell));
    }
  };
  open_app(W, H);
  step_frame();
  ASSERT_EQ(nodes.size(), FORM_MAX_CANVAS_NODES + 1);
  const uint64_t last = nodes.back();
  ASSERT_FALSE(form_is_none(last));
  EXPECT_EQ(scene_id(tree(), last), 500 + FORM_MAX_CANVAS_NODES);
  EXPECT_EQ(form_ctx().canvas_nodes.count, FORM_MAX_CANVAS_NODES);
  EXPECT_GT(form_node_w(last), 0u);
  EXPECT_LT(form_node_y(last), H);
  EXPECT_TRUE(thirteenth.boxes.empty());
  ASSERT_EQ(rest.boxes.size(), FORM_MAX_CANVAS_NODES);
  for (uint64_t k = 0; k < FORM_MAX_CANVAS_NODES; k++) {
    EXPECT_EQ(rest.boxes[k], laid_out(nodes[k])) << k;
  }
}

TEST_F(CanvasNodes, ARebuildFillsTheTableFromEntryZeroAgain) {
  recording_draw drawn;
  uint64_t builds = 0;
  std::vector<uint64_t> nodes;
  build.fn = [&] {
    nodes.clear();
    // Every other build puts a label first, so that the canvas nodes get new indices.
    if (++builds % 2 == 0) control(NODE_LABEL, 0, "Before", 100, 20);
    for (uint64_t k = 0; k < 3; k++) {
      nodes.push_back(fnode_add_canvas(form_content_root(), 600 + k, 80, 20, &drawn.cell));
    }
  };
  open_app(W, H);
  step_frame();
  for (int round = 0; round < 2; round++) {
    form_request_rebuild();
    drawn.boxes.clear();
    step_frame();
    const form_canvas_nodes& t = form_ctx().canvas_nodes;
    EXPECT_EQ(t.count, 3u);
    EXPECT_EQ(t.nodes[0], nodes[0]);
    EXPECT_EQ(*fnode_canvas_cell(0), &drawn.cell);
    EXPECT_EQ(drawn.boxes.size(), 3u);
    EXPECT_EQ(drawn.boxes[0], laid_out(nodes[0]));
  }
  EXPECT_EQ(fnode_canvas_cell(FORM_MAX_CANVAS_NODES), nullptr);
}

TEST_F(CanvasNodes, ANodeNotLaidOutIsNotDrawn) {
  recording_draw drawn;
  uint64_t node = FORM_NONE;
  build.fn = [&] { node = fnode_add_canvas(form_content_root(), 700, 80, 20, &drawn.cell); };
  open_app(W, H);
  step_frame();
  struct row {
    double x, y;
    bool drawn;
  };
  // A scroll moving the node above the canvas, or left of it, counts as not laid out.
  const row rows[] = {{10, -1, false}, {-0.5, 10, false}, {0, 0, true}, {10.9, 20.7, true}};
  scene_node* n = scene_node_of(tree(), node);
  for (const row& r : rows) {
    drawn.boxes.clear();
    n->x = r.x;
    n->y = r.y;
    fnode_paint_canvas(0, frame_painter(), n, &fnode_canvas_hook);
    EXPECT_EQ(drawn.boxes.size(), r.drawn ? 1u : 0u) << r.x << "," << r.y;
  }
  // Truncated toward zero.
  EXPECT_EQ(drawn.boxes.at(0).x, 10);
  EXPECT_EQ(drawn.boxes.at(0).y, 20);
}

TEST_F(CanvasNodes, AFullTreeGivesNoneAndLeavesTheTable) {
  recording_draw drawn;
  uint64_t refused = 0;
  build.fn = [&] {
    while (!form_is_none(scene_create(tree(), form_content_root(), TREE_CONTAINER))) {
    }
    refused = fnode_add_canvas(form_content_root(), 800, 10, 10, &drawn.cell);
  };
  open_app(W, H);
  step_frame();
  EXPECT_EQ(refused, FORM_NONE);
  EXPECT_EQ(form_ctx().canvas_nodes.count, 0u);
  EXPECT_TRUE(drawn.boxes.empty());
}

TEST_F(CanvasNodes, UserAndFieldBoxHooksCallTheirCellsOnlyWhenSet) {
  recording_user user;
  recording_field_box field;
  uint64_t user_node = FORM_NONE, field_node = FORM_NONE;
  build.fn = [&] {
    user_node = hooked(&fnode_user_hook, 42, 100, 30);
    field_node = hooked(&fnode_box_hook, 7, 120, 28);
  };
  open_app(W, H);
  step_frame();  // no cells yet: nothing is called
  *fnode_user_paint_cell() = &user.cell;
  *fnode_field_box_cell() = &field.cell;
  form_request_repaint();
  step_frame();
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.arguments[0], 42u);
  EXPECT_EQ(user.boxes[0], laid_out(user_node));
  ASSERT_EQ(field.boxes.size(), 1u);
  EXPECT_EQ(field.states[0], 0u);
  EXPECT_EQ(field.boxes[0], laid_out(field_node));
}

TEST_F(CanvasNodes, CardIsTheRaisedColourInsideItsBorder) {
  uint64_t card = FORM_NONE;
  build.fn = [&] { card = hooked(&fnode_card_hook, 0, 120, 60); };
  open_app(W, H);
  step_frame();
  const box b = laid_out(card);
  const uint64_t mid_y = static_cast<uint64_t>(b.y + b.h / 2);
  EXPECT_EQ(pixel(static_cast<uint64_t>(b.x + b.w / 2), mid_y), on_screen(theme::SCENE_RAISED));
  EXPECT_EQ(pixel(static_cast<uint64_t>(b.x), mid_y), on_screen(theme::SCENE_BORDER));
  EXPECT_EQ(pixel(static_cast<uint64_t>(b.x + b.w - 1), mid_y), on_screen(theme::SCENE_BORDER));
}

// The icon at the left; the text only for an argument inside the icon-row table that holds one.
TEST_F(CanvasNodes, IconRowDrawsItsTextOnlyForAnArgumentInsideTheTable) {
  *fnode_icon_row_text(0) = "Settings";
  *fnode_icon_row_text(FNODE_ICON_ROW_TEXTS - 1) = "Last";
  struct row {
    uint64_t argument;
    bool text;
  };
  const row rows[] = {
      {2, true},
      {FNODE_ICON_ROW_TEXTS + 1, true},
      {3, false},  // an entry without a text
      {0, false},
      {1, false},
      {FNODE_ICON_ROW_TEXTS + 2, false},
      {~uint64_t{0}, false},
  };
  std::vector<uint64_t> nodes;
  build.fn = [&] {
    nodes.clear();
    for (const row& r : rows) {
      nodes.push_back(hooked(&fnode_icon_row_hook, r.argument, 200, 32));
      node_set_value(scene_node_of(tree(), nodes.back()), ICON_POWER);
    }
  };
  open_app(W, H);
  step_frame();
  const uint32_t window = on_screen(theme::SCENE_WINDOW);
  for (uint64_t k = 0; k < std::size(rows); k++) {
    const box b = laid_out(nodes[k]);
    const uint64_t x = static_cast<uint64_t>(b.x), y = static_cast<uint64_t>(b.y);
    const uint64_t h = static_cast<uint64_t>(b.h);
    SCOPED_TRACE(rows[k].argument);
    EXPECT_GT(other_than(window, x + 8, y + (h - 18) / 2, 18, 18), 0u);
    const uint64_t text_x = x + 8 + 18 + 6;
    const uint64_t text = other_than(window, text_x, y, static_cast<uint64_t>(b.w) - 32, h);
    if (rows[k].text) {
      EXPECT_GT(text, 0u);
    } else {
      EXPECT_EQ(text, 0u);
    }
  }
}

}  // namespace
