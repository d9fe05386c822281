// The scene frame: stages, ink margins and culling at the clip's edges, paint offsets, opacity and
// hidden subtrees, blob groups, scroll-view clipping, the hit test and the lookups, and a chain as
// deep as the node store.
#include "tarn/scene/scene_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "tarn/layer.h"
#include "tarn/scene/measure.h"
#include "tarn/scene/scroll_view.h"
#include "tarn/scene/tests/scene_tree_fixture.h"

namespace tarn {
namespace {

// What each paint hook call saw: its argument, the node's box and the canvas clip depth.
struct hook_call {
  // The index of the hooked node, because Frame::hook passes the index as the argument.
  uint64_t argument;
  // The box as it stands during the call, so a paint offset that is in force shows here although
  // it is undone after the pass.
  double x, y;
  // Compared with the depth before the pass, this tells whether the hook ran inside a clip pushed
  // during painting.
  uint64_t clip_depth;
};
// Global because the hook is a plain function with no fixture to reach. Calls pile up over paint
// passes, so a test that counts a second pass must clear the list first.
std::vector<hook_call> calls;

void record(uint64_t argument, scenepaint_ctx* ctx, scene_node* node, const scene_paint_hook_cell*) {
  calls.push_back({argument, node->x, node->y, painter_canvas(*ctx->paint)->clip_depth});
}
// One cell serves every hooked node; the argument tells the nodes apart.
const scene_paint_hook_cell record_cell = {record};

constexpr uint32_t RED = 0xFF0000, WHITE = 0xFFFFFF;

// Trees are mostly built by hand with placed(), hook() and background(), then painted with
// scene_paint_pass alone, so no style or layout pass rewrites what a test has set. Tests that need
// the whole path call scene_frame instead.
struct Frame : testing::scene_tree_paint {
  style_sheet sheet{};
  void SetUp() override {
    scene_tree_paint::SetUp();
    // The list outlives the fixture, so calls recorded by an earlier test in the same process
    // would otherwise be counted here.
    calls.clear();
  }
  // A node placed by hand at (x, y, w, h), as the arrange pass would leave it.
  uint64_t placed(uint64_t parent, uint32_t kind, double x, double y, double w, double h) {
    // Coordinates are those of the canvas, not relative to the parent: a child at (20, 20) of a
    // parent at (10, 10) is painted at (20, 20).
    const uint64_t i = scene_create(&tree, parent, kind);
    tree_node* n = at_index(i);
    n->x = x;
    n->y = y;
    n->w = w;
    n->h = h;
    // The box is held twice, in the tree node and in the scene node inside it, and both copies
    // must agree as they would after layout.
    node_set_rect(&n->node, x, y, w, h);
    return i;
  }
  // The margin says how far the hook's ink may reach beyond the node's usual ink. A negative
  // margin means the reach is unknown, which keeps the node and its ancestors from being culled.
  void hook(uint64_t i, double margin) {
    scene_set_paint_hook(&tree, i, i, &record_cell);
    at_index(i)->extra_ink_margin = margin;
  }
  void background(uint64_t i, uint32_t rgb) {
    // This writes the style inside the scene node, which the painter reads. The style pass of
    // scene_frame rewrites it, so a colour set here lasts only until the next full frame.
    style_base& b = at_index(i)->node.style.base;
    b.background = style_colour_rgb(rgb);
    // The colour counts as set only with its flag.
    b.set_flags |= STYLE_BACKGROUND;
  }
  // Node indices in the order their hooks ran, which is also the paint order.
  std::vector<uint64_t> painted() const {
    std::vector<uint64_t> out;
    for (const hook_call& h : calls) out.push_back(h.argument);
    return out;
  }
};

TEST_F(Frame, EmptyTreePaintsNothingAndKeepsItsStage) {
  // With no root there is nothing to lay out or paint: the stage must not advance, and the canvas
  // keeps its white fill.
  scene_frame(&tree, &ctx, &sheet, 0, 0, 200, 100);
  EXPECT_EQ(tree.stage, STAGE_NEW);
  EXPECT_EQ(at(100, 50), testing::canvas_word(WHITE));

  const uint64_t root = scene_create(&tree, SCENE_NONE, TREE_CONTAINER);
  hook(root, 0);
  scene_frame(&tree, &ctx, &sheet, 0, 0, 200, 100);
  EXPECT_EQ(tree.stage, STAGE_PAINTED);
  EXPECT_EQ(painted(), std::vector<uint64_t>{root});
  // The root was created without a box, so this one comes from the rectangle given to the frame.
  expect_rect(root, 0, 0, 200, 100);
}

struct margin_case {
  const char* name;
  uint32_t tree_kind;
  int32_t kind;
  bool hooked;
  // Used only when hooked is true; the -1 in the other rows is never applied.
  double extra;
  uint32_t flags;
  int16_t lift, dx, dy;
  uint16_t blur, outline;
  double want;  // logical units
};

// Each sum spells out what adds up. A lift of -3 counts by its size and a blur of 5 counts twice,
// so the box shadow row wants 32 + 3 + 10 = 45, or 90 at scale 2000. For a text shadow of (-3, 2)
// only the larger distance counts, and the outline of 1 is added: 32 + 3 + 1 = 36.
TEST_F(Frame, InkMargins) {
  const margin_case cases[] = {
      {"button", TREE_CONTROL, NODE_BUTTON, false, -1, 0, 0, 0, 0, 0, 0, 4 + 2},
      {"label", TREE_TEXT, NODE_LABEL, false, -1, 0, 0, 0, 0, 0, 0, 14 + 2 + 16},
      {"hooked button", TREE_CONTROL, NODE_BUTTON, true, -1, 0, 0, 0, 0, 0, 0, 32},
      {"hook margin", TREE_CONTROL, NODE_BUTTON, true, 7, 0, 0, 0, 0, 0, 0, 32 + 7},
      {"box shadow", TREE_CONTROL, NODE_BUTTON, false, -1, STYLE_BOX_SHADOW, -3, 0, 0, 5, 0, 32 + 3 + 10},
      {"text shadow, outline", TREE_TEXT, NODE_LABEL, false, -1, 0, 0, -3, 2, 0, 1, 32 + 3 + 1},
  };
  for (uint64_t scale : {1000u, 2000u}) {
    use_theme(false, scale);
    for (const margin_case& m : cases) {
      SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(scale));
      // Every case starts from an empty tree, so nothing set by the previous case can leak into
      // its margin.
      scene_reset(&tree);
      const uint64_t i = scene_create(&tree, SCENE_NONE, m.tree_kind);
      tree_node* n = at_index(i);
      n->node.kind = m.kind;
      if (m.hooked) hook(i, m.extra);
      // These fields go into the tree node's own style, not into the node.style that background()
      // fills; the expected margins hold only if they are read from here.
      n->style.base.set_flags = m.flags;
      n->style.base.shadow_lift = m.lift;
      n->style.base.shadow_blur = m.blur;
      n->style.base.shadow_dx = m.dx;
      n->style.base.shadow_dy = m.dy;
      n->style.base.outline_width = m.outline;
      EXPECT_EQ(scene_ink_margin(&tree, &ctx, i), m.want * static_cast<double>(scale) / 1000);
    }
  }
}

// A label's ink reaches 32 px past its box; a subtree whose ink only touches the clip is culled.
TEST_F(Frame, CullingAtTouchingEdges) {
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  // The box ends at x = 68 and its ink at 68 + 32 = 100, exactly where the clip begins, so it must
  // be culled. The next node lies a billionth of a pixel further right and must be painted.
  const uint64_t touching = placed(root, TREE_TEXT, 100 - 32 - 20, 10, 20, 20);
  const uint64_t overlapping = placed(root, TREE_TEXT, 100 - 32 - 20 + 1e-9, 40, 20, 20);
  // The same touch on the vertical axis: the ink begins at 132 - 32 = 100, the bottom edge of the
  // clip.
  const uint64_t below = placed(root, TREE_TEXT, 120, 100 + 32, 20, 20);
  const uint64_t inside = placed(root, TREE_TEXT, 150, 50, 20, 20);
  for (uint64_t i : {root, touching, overlapping, below, inside}) hook(i, 0);
  scene_set_culling(&tree, 0x100);  // only the low byte counts
  EXPECT_EQ(tree.culling, 0u);
  scene_set_culling(&tree, 1);
  ASSERT_TRUE(canvas_clip_push(c, 100, 0, 200, 100));
  scene_paint_pass(&tree, &ctx);
  canvas_clip_pop(c);
  EXPECT_EQ(painted(), (std::vector<uint64_t>{root, overlapping, inside}));

  // The rectangle is given as edges, not as a size: left, top, right, bottom. For the touching
  // label the left edge is 48 - 32 = 16 and the right edge 68 + 32 = 100.
  double ink[4] = {};
  ASSERT_TRUE(scene_ink_rect(&tree, touching, ink));
  EXPECT_EQ(ink[0], 100 - 32 - 20 - 32);
  EXPECT_EQ(ink[2], 100);
  ASSERT_TRUE(scene_ink_rect(&tree, root, ink));
  EXPECT_EQ(ink[3], 100 + 32 + 20 + 32);  // the children's ink reaches the root
  // The tree has five nodes, so index 99 is out of range and the call must fail rather than read
  // past them.
  EXPECT_FALSE(scene_ink_rect(&tree, 99, ink));

  // Culling off: nothing culled and no ink rectangles.
  calls.clear();
  scene_set_culling(&tree, 0);
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_FALSE(scene_ink_rect(&tree, touching, ink));
}

TEST_F(Frame, MovingNodesAndTheirAncestorsAreNeverCulled) {
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  // The box itself has no hook and lies far outside the canvas. It still has to be walked, or its
  // child with unknown ink would never be reached.
  const uint64_t far_box = placed(root, TREE_CONTAINER, 1000, 1000, 10, 10);
  const uint64_t hooked = placed(far_box, TREE_CONTROL, 1000, 1000, 10, 10);
  hook(hooked, -1);  // unknown ink
  const uint64_t offset = placed(root, TREE_TEXT, 1000, 0, 10, 10);
  // This rounds to a shift of 0 pixels, yet a nonzero offset alone is enough to exempt the node
  // from culling.
  at_index(offset)->paint_offset_x = 0.25;
  hook(offset, 0);
  const uint64_t plain = placed(root, TREE_TEXT, 1000, 50, 10, 10);
  hook(plain, 0);
  scene_set_culling(&tree, 1);
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(painted(), (std::vector<uint64_t>{hooked, offset}));
  double ink[4] = {};
  // A node exempt from culling has no ink rectangle, and neither has any ancestor, since its own
  // reach cannot be bounded. The plain label was culled but does have one.
  for (uint64_t i : {root, far_box, hooked, offset}) EXPECT_FALSE(scene_ink_rect(&tree, i, ink)) << i;
  EXPECT_TRUE(scene_ink_rect(&tree, plain, ink));
}

TEST_F(Frame, PaintOffsetsRoundAwayFromZeroAndAreUndone) {
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  const uint64_t right = placed(root, TREE_CONTAINER, 10, 10, 50, 50);
  const uint64_t inner = placed(right, TREE_TEXT, 20, 20, 10, 10);
  const uint64_t left = placed(root, TREE_CONTAINER, 100, 10, 50, 50);
  // The offset applies to the whole subtree in whole pixels: 0.5 becomes 1 and 2.4 becomes 2, so
  // the child at (20, 20) is painted at (21, 22). On the other box -0.5 becomes -1, moving it from
  // 100 to 99.
  at_index(right)->paint_offset_x = 0.5;
  at_index(right)->paint_offset_y = 2.4;
  at_index(left)->paint_offset_x = -0.5;
  for (uint64_t i : {inner, left}) hook(i, 0);
  scene_paint_pass(&tree, &ctx);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].x, 21);
  EXPECT_EQ(calls[0].y, 22);
  EXPECT_EQ(calls[1].x, 99);
  // The shift lasts only for the paint. Were it left in place, each pass would move the nodes
  // further and hit tests would miss them.
  expect_rect(inner, 20, 20, 10, 10);
  expect_rect(left, 100, 10, 50, 50);
  // The copy of the box inside the scene node has to be restored too, not only the one in the tree
  // node.
  EXPECT_EQ(node_x(scene_node_of(&tree, inner)), 20);
  EXPECT_EQ(scene_round_px(-2.5), -3);
  EXPECT_EQ(scene_round_px(2.49), 2);
}

TEST_F(Frame, HiddenAndTransparentSubtrees) {
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  const uint64_t hidden = placed(root, TREE_CONTAINER, 0, 0, 100, 100);
  const uint64_t under_hidden = placed(hidden, TREE_CONTROL, 10, 10, 20, 20);
  const uint64_t clear = placed(root, TREE_CONTAINER, 100, 0, 100, 100);
  const uint64_t under_clear = placed(clear, TREE_CONTROL, 110, 10, 20, 20);
  const uint64_t faded = placed(root, TREE_CONTAINER, 0, 0, 200, 100);
  const uint64_t under_faded = placed(faded, TREE_CONTAINER, 150, 50, 40, 40);
  at_index(hidden)->hidden = 1;
  at_index(clear)->group_opacity = 0;
  at_index(faded)->group_opacity = 128;
  background(under_faded, RED);
  for (uint64_t i : {under_hidden, under_clear, under_faded}) hook(i, 0);
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(painted(), std::vector<uint64_t>{under_faded});
  // Each layer opened for a faded group has to be closed again, or later painting would land in
  // the wrong layer.
  EXPECT_EQ(effect_layer_depth(), 0u);
  // The lowest byte of a canvas word is red and the next is green. Red at 128/255 over white
  // leaves green at 255 - 128 = 127, give or take rounding, while red stays at 255.
  const uint32_t px = at(170, 70);
  EXPECT_NEAR(static_cast<double>((px >> 8) & 0xFF), 127, 2);  // red at half over white
  EXPECT_EQ(px & 0xFF, 0xFFu);

  // The hit test skips the hidden subtree but not the transparent one.
  EXPECT_EQ(scene_hit(&tree, 15, 15), faded);
  // The faded box covers the window and is the last sibling, so it takes every hit until it is
  // hidden; only then can the nodes beneath it be tested.
  at_index(faded)->hidden = 1;
  EXPECT_EQ(scene_hit(&tree, 15, 15), root);
  EXPECT_EQ(scene_hit(&tree, 115, 15), under_clear);
}

TEST_F(Frame, HitTests) {
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  const uint64_t a = placed(root, TREE_CONTROL, 10, 10, 50, 50);
  const uint64_t b = placed(root, TREE_CONTROL, 40, 40, 50, 50);
  const uint64_t deep = placed(a, TREE_TEXT, 12, 12, 10, 10);
  struct {
    double x, y;
    uint64_t want;
  } const cases[] = {
      {45, 45, b},           // the later sibling is on top
      {15, 15, deep},        // the deepest node
      {25, 25, a},           // px = x + w of the deep node is outside it
      {22, 15, a},
      {60, 20, root},        // right edge of a
      {20, 60, root},        // bottom edge of a
      {0, 0, root},
      {200, 50, SCENE_NONE},
      {-0.01, 50, SCENE_NONE},
  };
  for (const auto& k : cases) EXPECT_EQ(scene_hit(&tree, k.x, k.y), k.want) << k.x << ", " << k.y;
  // The search is confined to the subtree of the given node, so the sibling lying on top at this
  // point does not count.
  EXPECT_EQ(scene_hit_from(&tree, a, 45, 45), a);
  // An index beyond the node count finds nothing.
  EXPECT_EQ(scene_hit_from(&tree, 77, 45, 45), SCENE_NONE);
  EXPECT_EQ(scene_scroll_view_at(&tree, 15, 15), SCENE_NONE);
}

// A point belongs to one node at most: the hit test picks the deepest node there, and the focus
// manager accepts it only if it is an enabled control. Any other node asked about the same point
// is refused, even when its box contains it.
TEST_F(Frame, TreeHitHookTakesOnlyTheDeepestEnabledControl) {
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  const uint64_t outer = placed(root, TREE_CONTROL, 10, 10, 80, 80);
  const uint64_t inner = placed(outer, TREE_CONTROL, 20, 20, 20, 20);
  const uint64_t label = placed(root, TREE_TEXT, 100, 10, 50, 20);
  const uint64_t off = placed(root, TREE_CONTROL, 100, 50, 50, 20);
  node_set_disabled(scene_node_of(&tree, off), 1);
  focus_manager m;
  focus_init(&m);
  scene_bind_focus(&tree, &m);
  // Every node of the tree is counted, not just the controls, so positions in the focus manager
  // equal tree indices.
  EXPECT_EQ(m.count, 5u);
  // The scene nodes sit inside larger tree nodes, so the focus manager has to step by the size of
  // the outer struct.
  EXPECT_EQ(m.stride, sizeof(tree_node));
  EXPECT_EQ(m.nodes, scene_node_of(&tree, 0));
  EXPECT_EQ(m.hit_object, &tree);
  auto hit = [&](uint64_t i, double x, double y) { return focus_hit(&m, scene_node_of(&tree, i), x, y); };
  EXPECT_TRUE(hit(inner, 25, 25));
  EXPECT_FALSE(hit(outer, 25, 25));  // inner is deeper
  EXPECT_TRUE(hit(outer, 60, 60));
  EXPECT_FALSE(hit(label, 110, 15));
  EXPECT_FALSE(hit(off, 110, 55));
  EXPECT_FALSE(hit(inner, 60, 60));
  // Its box contains the point, but it is not in the tree, so the tree's hit test can never return
  // it.
  scene_node stray{};
  node_set_rect(&stray, 0, 0, 200, 100);
  EXPECT_FALSE(focus_hit(&m, &stray, 25, 25));
  EXPECT_EQ(focus_pointer_move(&m, 25, 25), FOCUS_REDRAW);
  EXPECT_EQ(m.hover, static_cast<int64_t>(inner));
}

TEST_F(Frame, IndexOfAndFindId) {
  // The ids of nodes 0 to 3 are 7, 0, 9 and 7; the repeated 7 shows that a lookup returns the
  // first match.
  for (uint32_t id : {7u, 0u, 9u, 7u}) scene_set_id(&tree, scene_create(&tree, 0, TREE_CONTAINER), id);
  const char* base = reinterpret_cast<const char*>(scene_node_of(&tree, 0));
  EXPECT_EQ(scene_index_of(&tree, base), 0u);
  EXPECT_EQ(scene_index_of(&tree, scene_node_of(&tree, 3)), 3u);
  // A pointer into the middle of a node still resolves to that node, here 8 bytes into node 2.
  EXPECT_EQ(scene_index_of(&tree, base + 2 * sizeof(tree_node) + 8), 2u);
  EXPECT_EQ(scene_index_of(&tree, base - 1), SCENE_NONE);
  // One past the last created node is outside, even though the store has room for more.
  EXPECT_EQ(scene_index_of(&tree, base + 4 * sizeof(tree_node)), SCENE_NONE);
  EXPECT_EQ(scene_find_id(&tree, 7), 0u);
  EXPECT_EQ(scene_find_id(&tree, 9), 2u);
  EXPECT_EQ(scene_find_id(&tree, 5), SCENE_NONE);
}

// Sixteen shapes fill a blob group; the seventeenth child paints its own box. A child whose
// background is not a colour to paint adds no shape, so it does not show up in the text colour.
TEST_F(Frame, BlobGroups) {
  // The default canvas of 200 is too narrow: the seventeenth box spans 5 + 22 * 16 = 357 to 377.
  make(400, 100, WHITE);
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 400, 100);
  at_index(root)->blob = 4;
  // Being the first child, it would push the sixteenth red box out of the group if it took up a
  // shape.
  const uint64_t clear = placed(root, TREE_CONTAINER, 5, 60, 30, 30);
  std::vector<uint64_t> kids;
  for (int k = 0; k < 17; ++k) {
    kids.push_back(placed(root, TREE_CONTAINER, 5 + 22.0 * k, 10, 20, 20));
    background(kids.back(), RED);
  }
  at_index(clear)->box_suppress = 1;  // rewritten at every paint of the parent
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(at_index(clear)->box_suppress, 0u);
  EXPECT_EQ(at(20, 75), testing::canvas_word(WHITE));
  // A set flag keeps the child from painting its own box, since the group paints the shape for it.
  for (uint64_t k = 0; k < 16; ++k) EXPECT_EQ(at_index(kids[k])->box_suppress, 1u) << k;
  EXPECT_EQ(at_index(kids[16])->box_suppress, 0u);
  EXPECT_EQ(at(15, 20), testing::canvas_word(RED));
  // This pixel at x = 367 is red only because the seventeenth child painted its own box.
  EXPECT_EQ(at(5 + 22 * 16 + 10, 20), testing::canvas_word(RED));

  // Without the blob word the flags are left as they were.
  at_index(root)->blob = 0;
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(at_index(kids[0])->box_suppress, 1u);
}

TEST_F(Frame, ScrollViewClipsItsChildrenAndHooksInsideTheClip) {
  scroll_view view{};
  scroll_set_content_size(&view, 400, 400);
  const uint64_t root = placed(SCENE_NONE, TREE_CONTAINER, 0, 0, 200, 100);
  const uint64_t sv = placed(root, TREE_SCROLL, 20, 20, 60, 60);
  at_index(sv)->scroll = &view;
  // No layout pass runs here, so the viewport is set by hand to the box of the view's node.
  scroll_set_viewport(&view, 20, 20, 60, 60);
  // Far larger than the view, so red anywhere outside 20 to 80 would mean that the clip failed.
  const uint64_t big = placed(sv, TREE_CONTAINER, 0, 0, 200, 100);
  background(big, RED);
  hook(sv, 0);
  hook(big, 0);
  const uint64_t depth = c.clip_depth;
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(painted(), (std::vector<uint64_t>{sv, big}));
  // The view's own hook already runs with the clip pushed, one level deeper than before the pass.
  EXPECT_EQ(calls[0].clip_depth, depth + 1);
  // The clip has to be popped when the view is done, or whatever is painted next would stay
  // clipped.
  EXPECT_EQ(c.clip_depth, depth);
  EXPECT_EQ(at(30, 30), testing::canvas_word(RED));
  EXPECT_EQ(at(10, 10), testing::canvas_word(WHITE));
  EXPECT_EQ(at(150, 50), testing::canvas_word(WHITE));
  EXPECT_EQ(scene_scroll_view_at(&tree, 30, 30), sv);
  EXPECT_EQ(scene_hit(&tree, 30, 30), big);
  EXPECT_EQ(scene_hit(&tree, 150, 50), root);  // big's rectangle, outside the view's content area
  EXPECT_EQ(scene_scroll_view_at(&tree, 150, 50), SCENE_NONE);
}

// The frame of a chain as deep as the store: styled, laid out, painted and hit without a frame
// per level.
TEST_F(Frame, ChainAsDeepAsTheStore) {
  uint64_t parent = SCENE_NONE;
  for (uint64_t k = 0; k < SCENE_MAX_NODES; ++k) {
    // Growing along the column and stretching across it makes each node fill its parent, so the
    // deepest one ends up at the full 200 by 100.
    parent = scene_create_container(&tree, parent, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
    scene_set_grow_shrink(&tree, parent, 1000, 1000);
  }
  background(parent, RED);
  // An offset near the top has to carry down the whole chain: column 0 stays white because the red
  // box at the bottom is shifted right by one pixel.
  at_index(1)->paint_offset_x = 1;
  scene_set_culling(&tree, 1);
  scene_frame(&tree, &ctx, &sheet, 0, 0, 200, 100);
  background(parent, RED);  // the style pass rewrote it; paint again
  scene_paint_pass(&tree, &ctx);
  EXPECT_EQ(tree.stage, STAGE_PAINTED);
  EXPECT_EQ(scene_hit(&tree, 50, 50), parent);
  EXPECT_EQ(at(0, 50), testing::canvas_word(WHITE));  // shifted by one pixel
  EXPECT_EQ(at(50, 50), testing::canvas_word(RED));
  expect_rect(parent, 0, 0, 200, 100);
  // Shifting the root has to move every descendant, checked here at the far end of the chain.
  scene_shift_subtree(&tree, 0, 3, 4);
  expect_rect(parent, 3, 4, 200, 100);
}

}  // namespace
}  // namespace tarn
