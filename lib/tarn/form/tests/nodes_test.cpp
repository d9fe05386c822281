// Node queries and setters over a built scene, and the progress bar's paint hook.
#include "life_fixture.h"
#include "tarn/form/form_draw.h"
#include "tarn/scene/flex.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

// The fixture tests open a 320 by 240 app and run step_frame before they query, because positions
// exist only after a frame has laid the tree out. Tests that need nodes set build.fn before
// open_app, and that builder hangs them under the content root. Focus and hover changes are judged
// by the dispatcher's redraw request as well as by the stored state. The progress test bypasses
// the tree: it hands a node of its own to the paint hook and reads the pixels back.
constexpr uint64_t W = 320, H = 240;
constexpr uint32_t PARENT_ID = 20, BUTTON_ID = 21;

TEST(FormNodes, TextBaselineCentresOneLine) {
  struct baseline_case {
    uint64_t top, height, size, want;
  };
  // Moving the top from 0 to 10 moves the baseline by the same 10, from 19 to 29. With no height
  // and no size the result stays 0.
  for (const baseline_case& k :
       {baseline_case{0, 28, 15, 19}, baseline_case{10, 28, 15, 29}, baseline_case{0, 0, 0, 0}}) {
    EXPECT_EQ(form_text_baseline(k.top, k.height, k.size), k.want) << k.top << " " << k.height;
  }
}

TEST_F(LifeHost, NodesNotLaidOutReadTheSentinel) {
  open_app(W, H, false);
  step_frame();
  // Made after the frame: not laid out.
  const uint64_t late = scene_create(tree(), form_content_root(), TREE_TEXT);
  EXPECT_EQ(form_node_x(late), FORM_UNPLACED);
  EXPECT_EQ(form_node_y(late), FORM_UNPLACED);
  EXPECT_TRUE(form_node_unplaced(scene_node_of(tree(), late)));
  EXPECT_EQ(form_node_w(FORM_NONE), 0u);
  // A point test with the sentinel fails for every canvas point.
  EXPECT_GT(form_node_x(late), uint64_t{0xFFFFFFFF});
  EXPECT_FALSE(form_node_unplaced(scene_node_of(tree(), form_content_root())));
  // A placed node can lie at 0, so 0 could not serve as the mark for a missing position.
  EXPECT_EQ(form_node_x(form_content_root()), 0u);
}

TEST_F(LifeHost, IdAtIsTheDeepestNodesOwnId) {
  build.fn = [] {
    const uint64_t parent = scene_create_container(tree(), form_content_root(), 0, FLEX_ROW,
                                                   JUSTIFY_START, ALIGN_CENTRE);
    scene_set_id(tree(), parent, PARENT_ID);
    scene_set_padding(tree(), parent, 10, 10, 10, 10);
    const uint64_t child = scene_create(tree(), parent, TREE_TEXT);
    scene_set_fixed_size(tree(), child, 50, 20);
  };
  open_app(W, H, false);
  step_frame();
  const uint64_t parent = form_find_node(PARENT_ID);
  // Nodes are numbered in order of creation, so the child made right after the parent has the next
  // index. It has no id to be found by.
  const uint64_t child = parent + 1;
  // The child carries no id, and the answer is 0 rather than its parent's id.
  EXPECT_EQ(form_id_at(form_node_x(child) + 5, form_node_y(child) + 5), 0u);
  // Two pixels in is still within the padding of 10, where only the parent lies.
  EXPECT_EQ(form_id_at(form_node_x(parent) + 2, form_node_y(parent) + 2), PARENT_ID);
  EXPECT_EQ(form_id_at(W + 10, 5), 0u);
  EXPECT_EQ(form_find_node(999), FORM_NONE);
}

TEST_F(LifeHost, FocusByIdRepaintsOnlyWhenFound) {
  build.fn = [&] { control(NODE_BUTTON, BUTTON_ID, "Go", 80, 28); };
  open_app(W, H, false);
  step_frame();
  // The unknown id goes first, while no redraw is pending; after a successful focus the request
  // would already be set.
  form_focus_id(999);
  EXPECT_FALSE(input_needs_redraw(dispatcher()));
  EXPECT_EQ(form_focused_id(), 0u);
  form_focus_id(BUTTON_ID);
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
  EXPECT_EQ(form_focused_id(), BUTTON_ID);
}

TEST_F(LifeHost, SettersShapeTheLayout) {
  uint64_t row = 0, a = 0, b = 0;
  build.fn = [&] {
    row = scene_create_container(tree(), form_content_root(), 0, FLEX_ROW, JUSTIFY_START,
                                 ALIGN_CENTRE);
    form_node_set_padding(row, 5);
    form_node_set_gap(row, 6);
    form_node_set_size(row, 0, 40);
    a = scene_create(tree(), row, TREE_TEXT);
    b = scene_create(tree(), row, TREE_TEXT);
    form_node_set_grow(a, 1);
    form_node_set_grow(b, 3);
  };
  open_app(W, H, false);
  step_frame();
  EXPECT_EQ(form_node_h(row), 40u);
  EXPECT_EQ(form_node_x(a), form_node_x(row) + 5);
  EXPECT_EQ(form_node_x(b), form_node_x(a) + form_node_w(a) + 6);
  // Shares 1 and 3 of the room from a basis of 0.
  const uint64_t room = form_node_w(row) - 10 - 6;
  // The 10 is the padding on both sides and the 6 the single gap. A row 320 wide would leave 304,
  // shared as 76 and 228; one pixel is allowed for rounding.
  EXPECT_NEAR(double(form_node_w(a)), room / 4.0, 1.0);
  EXPECT_NEAR(double(form_node_w(b)), room * 3 / 4.0, 1.0);
}

TEST_F(LifeHost, ResetHoverClearsListHoverAndRepaints) {
  open_app(W, H, false);
  step_frame();
  form_ctx().lists.hover_list = 1;
  form_ctx().lists.hover_row = 3;
  form_reset_hover();
  EXPECT_EQ(form_ctx().lists.hover_list, 0u);
  EXPECT_EQ(form_ctx().lists.hover_row, 0u);
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
}

TEST_F(LifeHost, ProgressFillIsAtLeastAsWideAsHigh) {
  open_app(W, H, false);
  step_frame();
  struct progress_case {
    int64_t value;
    uint64_t want_fill;  // pixels of accent along the middle row
  };
  // The bar is 200 by 10. A value of 3 would give 6 pixels and is raised to the height of 10, 250
  // is capped at the full 200, and 0 or less draws no fill.
  for (const progress_case& k :
       {progress_case{3, 10}, progress_case{50, 100}, progress_case{250, 200}, progress_case{0, 0},
        progress_case{-5, 0}}) {
    SCOPED_TRACE(k.value);
    frame_clear();
    scene_node bar;
    node_init(&bar, NODE_PROGRESS);
    node_set_rect(&bar, 20, 20, 200, 10);
    node_set_value(&bar, k.value);
    form_progress_hook.fn(0, frame_painter(), &bar, &form_progress_hook);
    const uint32_t* row = back() + 25 * W;
    // Without a fill this samples the empty track, so those cases compare two points of the row
    // instead of counting.
    const uint32_t accent = row[20 + 4] & FRAME_COLOUR_MASK;
    uint64_t fill = 0;
    for (uint64_t x = 21; x < 219; x++) fill += (row[x] & FRAME_COLOUR_MASK) == accent;
    // The outline's pixel at each end is not counted.
    if (k.want_fill)
      EXPECT_NEAR(double(fill), double(k.want_fill - 2), 2.0);
    else
      EXPECT_EQ(row[24] & FRAME_COLOUR_MASK, row[120] & FRAME_COLOUR_MASK);
  }
}

}  // namespace
