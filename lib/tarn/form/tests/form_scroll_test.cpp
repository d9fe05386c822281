// The scroll-container slots: the focus-follow of the step through a chain of containers (which
// slot finds the focused node, the walk's reach, the node remembered), the rebuild forgetting the
// container but not the offset, and the content-size sync of the paint hook.
#include <vector>

#include "life_fixture.h"
#include "tarn/form/form_scroll.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

constexpr uint64_t W = 320, H = 240;
constexpr uint64_t CHAIN = 70;  // nested containers above the focused node
// The view starts scrolled far down, so that showing any node of the build moves it.
constexpr double VIEW_W = 200, VIEW_H = 100, CONTENT_H = 4000, START_Y = 2000;

class FormScroll : public LifeHost {
 protected:
  void SetUp() override {
    LifeHost::SetUp();
    form_scroll_forget_for_tests();
    build.fn = [this] {
      chain.clear();
      uint64_t parent = form_content_root();
      for (uint64_t k = 0; k < CHAIN; k++) {
        parent = scene_create(tree(), parent, TREE_CONTAINER);
        chain.push_back(parent);
      }
      leaf = scene_create(tree(), parent, TREE_CONTROL);
      scene_set_control_kind(tree(), leaf, NODE_BUTTON);
      scene_set_fixed_size(tree(), leaf, 100, 30);
      other = control(NODE_BUTTON, 0, "Other", 100, 30);
    };
    open_app(W, H);
    step_frame();
  }
  void TearDown() override {
    form_scroll_forget_for_tests();
    LifeHost::TearDown();
  }
  // The k-th node above the leaf (1 = its parent).
  uint64_t ancestor(uint64_t k) const { return chain[chain.size() - k]; }
  static scroll_view* view(uint64_t slot) { return fscroll_state(slot); }
  static void start_view(uint64_t slot) {
    scroll_set_viewport(view(slot), 0, 0, VIEW_W, VIEW_H);
    scroll_set_content_size(view(slot), VIEW_W, CONTENT_H);
    scroll_to(view(slot), 0, START_Y);
  }
  static bool repaint_requested() { return dispatcher()->redraw != 0; }
  static void forget_repaint() { dispatcher()->redraw = 0; }

  std::vector<uint64_t> chain;
  uint64_t leaf = FORM_NONE, other = FORM_NONE;
};

TEST_F(FormScroll, OnlyAnEnabledContainerAroundTheFocusedNodeScrollsToIt) {
  enum container_at { NONE, LEAF, ANCESTOR, OTHER };
  enum focused_at { FOCUS_LEAF, FOCUS_NONE, FOCUS_PAST_COUNT };
  struct row {
    const char* name;
    container_at container;
    uint64_t depth;  // of an ancestor
    bool enabled;
    focused_at focused;
    bool scrolls;
  };
  const row rows[] = {
      {"no container", NONE, 0, true, FOCUS_LEAF, false},
      {"not enabled", ANCESTOR, 1, false, FOCUS_LEAF, false},
      {"parent", ANCESTOR, 1, true, FOCUS_LEAF, true},
      {"the focused node itself", LEAF, 0, true, FOCUS_LEAF, true},
      {"64th node of the walk", ANCESTOR, 63, true, FOCUS_LEAF, true},
      {"beyond the walk", ANCESTOR, 64, true, FOCUS_LEAF, false},
      {"a node beside it", OTHER, 0, true, FOCUS_LEAF, false},
      {"nothing focused", ANCESTOR, 1, true, FOCUS_NONE, false},
      {"an index past the count", ANCESTOR, 1, true, FOCUS_PAST_COUNT, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    form_scroll_forget_for_tests();
    start_view(1);
    const uint64_t c = r.container == LEAF       ? leaf
                       : r.container == ANCESTOR ? ancestor(r.depth)
                       : r.container == OTHER    ? other
                                                 : FORM_NONE;
    fscroll_set_container(1, c);
    fscroll_enable(1, r.enabled);
    const uint64_t f = r.focused == FOCUS_LEAF ? leaf
                       : r.focused == FOCUS_NONE ? FORM_NONE
                                                 : scene_node_count(tree());
    forget_repaint();
    fnode_scroll_focus_into_view(f);
    if (r.scrolls) {
      const double top = scene_y(tree(), leaf) - scene_y(tree(), c);
      EXPECT_EQ(scroll_offset_y(view(1)), top);
      EXPECT_TRUE(repaint_requested());
    } else {
      EXPECT_EQ(scroll_offset_y(view(1)), START_Y);
      EXPECT_FALSE(repaint_requested());
    }
    // The other slot has no container and keeps its offset.
    EXPECT_EQ(scroll_offset_y(view(0)), 0);
  }
}

TEST_F(FormScroll, TheNodeShownIsRememberedAndARebuildForgetsTheContainer) {
  start_view(0);
  fscroll_set_container(0, ancestor(1));
  fscroll_enable(0, true);
  fnode_scroll_focus_into_view(leaf);
  const double shown = scroll_offset_y(view(0));
  ASSERT_NE(shown, START_Y);
  // Scrolled away by other means, the same focused node does not pull the view back.
  scroll_to(view(0), 0, START_Y);
  forget_repaint();
  fnode_scroll_focus_into_view(leaf);
  EXPECT_EQ(scroll_offset_y(view(0)), START_Y);
  EXPECT_FALSE(repaint_requested());
  // A rebuild leaves the slot without a container, its offset as it was: the container itself,
  // focused, would otherwise scroll to its top.
  form_rebuild();
  fnode_scroll_focus_into_view(ancestor(1));
  EXPECT_EQ(scroll_offset_y(view(0)), START_Y);
}

TEST_F(FormScroll, PaintSyncKeepsTheContentSizeAndRepaintsOnlyOnAChange) {
  scene_node content;
  node_init(&content, NODE_BOX);
  node_set_rect(&content, 0, 0, 150, 300);
  scroll_set_viewport(view(0), 0, 0, VIEW_W, VIEW_H);
  struct row {
    const char* name;
    double viewport_w, content_h;
    double want_w;
    bool repaint;
  };
  const row rows[] = {
      {"first sync", VIEW_W, 300, VIEW_W - FSCROLL_BAR_ROOM, true},
      {"nothing changed", VIEW_W, 300, VIEW_W - FSCROLL_BAR_ROOM, false},
      {"taller content", VIEW_W, 500, VIEW_W - FSCROLL_BAR_ROOM, true},
      {"viewport narrower than the bar's room", 5, 500, 1, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    scroll_set_viewport(view(0), 0, 0, r.viewport_w, VIEW_H);
    content.h = r.content_h;
    forget_repaint();
    fscroll_paint_sync(0, frame_painter(), &content, &fscroll_sync_hook);
    EXPECT_EQ(scroll_content_w(view(0)), r.want_w);
    EXPECT_EQ(scroll_content_h(view(0)), r.content_h);
    EXPECT_EQ(repaint_requested(), r.repaint);
  }
  // A slot past the two is no slot.
  EXPECT_EQ(fscroll_state(FSCROLL_SLOTS), nullptr);
  forget_repaint();
  fscroll_paint_sync(FSCROLL_SLOTS, frame_painter(), &content, &fscroll_sync_hook);
  EXPECT_FALSE(repaint_requested());
}

}  // namespace
