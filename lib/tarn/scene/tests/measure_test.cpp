// Measure and arrange: fixed sizes at a scale, rounded-up items, basis, bases short of the limits
// their items flex toward, the 64-item limit, the whole-pixel children of a fractional root, scroll
// views, the re-wrap rounds and a tree as deep as the node store.
#include "tarn/scene/measure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tarn/scene/scroll_view.h"
#include "tarn/scene/tests/scene_tree_fixture.h"

namespace tarn {
namespace {

using Measure = testing::scene_tree_paint;

TEST_F(Measure, FixedWidthsAtScale1500) {
  use_theme(false, 1500);
  const uint64_t root = scene_create(&tree, SCENE_NONE, TREE_CONTAINER);
  const uint64_t a = scene_create(&tree, root, TREE_TEXT);
  scene_set_text(&tree, a, "a rather long text that would measure wide", 42);
  scene_set_fixed_size(&tree, a, 100, 0);
  const uint64_t b = scene_create(&tree, root, TREE_TEXT);
  scene_set_text(&tree, b, "x", 1);
  at_index(b)->style.base.fixed_w = 100;
  at_index(b)->style.base.set_flags |= STYLE_FIXED_W;
  const uint64_t both = scene_create(&tree, root, TREE_TEXT);
  at_index(both)->style.base.fixed_w = 100;
  at_index(both)->style.base.set_flags |= STYLE_FIXED_W;
  scene_set_fixed_size(&tree, both, 80, 0);
  // Logical lengths round half up before scaling: 9.5 is 10 units.
  const uint64_t d = fixed(root, 9.5, 0.4);
  scene_measure_pass(&tree, &ctx);
  EXPECT_EQ(tree.stage, STAGE_MEASURED);
  EXPECT_EQ(at_index(a)->measured_w, 150);
  EXPECT_EQ(at_index(a)->node.measured_w, 150);
  EXPECT_EQ(at_index(b)->measured_w, 150);
  EXPECT_EQ(at_index(both)->measured_w, 120);
  EXPECT_EQ(at_index(d)->measured_w, 15);
  EXPECT_EQ(at_index(d)->measured_h, 0);  // 0.4 rounds to 0 units
  EXPECT_EQ(scene_scale_length(&ctx, 0.49), 0);
  EXPECT_EQ(scene_scale_length(&ctx, -3), 0);
}

// Children measured 10.2 and 20 wide: scroll views measure as their viewports, fractions kept.
TEST_F(Measure, RowItemsRoundUpWithGapAndPaddings) {
  scroll_view views[2]{};
  scroll_set_viewport(&views[0], 0, 0, 10.2, 7);
  scroll_set_viewport(&views[1], 0, 0, 20.0, 9.5);
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  scene_set_gaps(&tree, root, 4, 0);
  scene_set_padding(&tree, root, 3, 2, 5, 1);
  for (scroll_view& v : views) at_index(scene_create(&tree, root, TREE_SCROLL))->scroll = &v;
  scene_measure_pass(&tree, &ctx);
  EXPECT_EQ(at_index(1)->measured_w, 10.2);
  EXPECT_EQ(at_index(root)->measured_w, 11 + 4 + 20 + 3 + 5);
  EXPECT_EQ(at_index(root)->measured_h, 10 + 2 + 1);
}

TEST_F(Measure, BasisAndLimitsOfItems) {
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  const uint64_t zero = fixed(root, 30, 10);
  scene_set_basis(&tree, zero, 0);
  scene_set_grow_shrink(&tree, zero, 1000, 1000);
  const uint64_t own = fixed(root, 30, 10);  // basis -1: the measured size
  const uint64_t limited = fixed(root, 30, 10);
  at_index(limited)->min_main = 5;
  at_index(limited)->max_main = 50;
  const uint64_t wrapping = fixed(root, 0, 10, TREE_TEXT);
  at_index(wrapping)->wrap_lines = 2;
  scene_measure_pass(&tree, &ctx);
  flex_item items[FLEX_MAX_ITEMS];
  ASSERT_EQ(scene_collect_items(&tree, &ctx, root, items), 4u);
  EXPECT_EQ(items[0].basis, 0);
  EXPECT_EQ(items[0].grow, 1000);
  EXPECT_EQ(items[1].basis, 30);
  EXPECT_EQ(items[1].min_main, 30);  // never shrunk below its measure
  EXPECT_EQ(items[1].max_main, 0);
  EXPECT_EQ(items[2].min_main, 5);
  EXPECT_EQ(items[2].max_main, 50);
  EXPECT_EQ(items[3].min_main, 0);  // a wrapping text in a row may narrow

  // The zero-basis item starts at 0, below its measured 30, and grows into all the free space.
  scene_arrange_pass(&tree, &ctx, 0, 0, 200, 20);
  EXPECT_EQ(scene_x(&tree, zero), 0);
  EXPECT_EQ(scene_w(&tree, zero), 200 - 30 - 30);
  EXPECT_EQ(scene_x(&tree, own), 140);
  EXPECT_EQ(scene_w(&tree, own), 30);
  EXPECT_EQ(scene_w(&tree, limited), 30);
  EXPECT_EQ(scene_x(&tree, wrapping), 200);
  EXPECT_EQ(scene_w(&tree, wrapping), 0);
}

// Where an item lies along its container's main axis.
struct span {
  int64_t pos, size;
  bool operator==(const span&) const = default;
};
void PrintTo(const span& s, std::ostream* os) { *os << s.size << " at " << s.pos; }

// Children whose basis lies short of the limit they flex toward (their measured size, or a limit
// of their own) grow or shrink from the basis, not from the limit: in a row and a column, with and
// without wrap and gaps.
TEST_F(Measure, BasisShortOfALimitFlexesFromTheBasis) {
  struct child {
    double measured;
    int64_t basis, grow, min, max;  // min and max 0: the measured size is the minimum
  };
  struct basis_case {
    const char* name;
    int64_t main;
    std::vector<child> children;
    std::vector<span> want, gapped;  // gapped: with a main gap of 10
  };
  const basis_case cases[] = {
      {"zero bases under their measured sizes share the space equally", 300, {{30, 0, 1000, 0, 0}, {60, 0, 1000, 0, 0}},
       {{0, 150}, {150, 150}}, {{0, 145}, {155, 145}}},
      {"a basis under its own minimum grows beside a growing sibling", 300,
       {{20, 50, 1000, 80, 0}, {20, 50, 1000, 0, 0}}, {{0, 150}, {150, 150}}, {{0, 145}, {155, 145}}},
      {"a basis over its own maximum shrinks into the box", 60, {{40, 100, 0, 0, 80}}, {{0, 60}}, {{0, 60}}},
      {"a minimum of its own above the share holds and the other takes the rest", 300,
       {{20, 0, 1000, 200, 0}, {30, 0, 1000, 0, 0}}, {{0, 200}, {200, 100}}, {{0, 200}, {210, 90}}},
  };
  struct arrangement {
    const char* name;
    uint32_t direction, wrap;
    int64_t gap;
  };
  const arrangement arrangements[] = {
      {"row", FLEX_ROW, WRAP_NONE, 0},        {"column", FLEX_COLUMN, WRAP_NONE, 0},
      {"wrapping row", FLEX_ROW, WRAP, 0},    {"row with gaps", FLEX_ROW, WRAP_NONE, 10},
      {"wrapping column with gaps", FLEX_COLUMN, WRAP, 10},
  };
  for (const basis_case& c : cases) {
    for (const arrangement& a : arrangements) {
      SCOPED_TRACE(std::string(c.name) + ", " + a.name);
      const bool row = a.direction == FLEX_ROW;
      scene_reset(&tree);
      const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, a.direction, JUSTIFY_START, ALIGN_START);
      at_index(root)->flex.wrap = a.wrap;
      scene_set_gaps(&tree, root, a.gap, 0);
      std::vector<uint64_t> kids;
      for (const child& k : c.children) {
        const uint64_t i = row ? fixed(root, k.measured, 10) : fixed(root, 10, k.measured);
        scene_set_basis(&tree, i, k.basis);
        scene_set_grow_shrink(&tree, i, k.grow, 1000);
        at_index(i)->min_main = k.min;
        at_index(i)->max_main = k.max;
        kids.push_back(i);
      }
      scene_measure_pass(&tree, &ctx);
      const double main = static_cast<double>(c.main);
      scene_arrange_pass(&tree, &ctx, 0, 0, row ? main : 40, row ? 40 : main);
      std::vector<span> got;
      for (uint64_t i : kids)
        got.push_back(row ? span{static_cast<int64_t>(scene_x(&tree, i)), static_cast<int64_t>(scene_w(&tree, i))}
                          : span{static_cast<int64_t>(scene_y(&tree, i)), static_cast<int64_t>(scene_h(&tree, i))});
      EXPECT_EQ(got, a.gap != 0 ? c.gapped : c.want);
    }
  }
}

TEST_F(Measure, SeventyChildrenPlaceSixtyFour) {
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  for (int k = 0; k < 70; ++k) fixed(root, 5, 5);
  scene_measure_pass(&tree, &ctx);
  EXPECT_EQ(tree.flex_overflow, 1u);
  EXPECT_EQ(at_index(root)->measured_w, 64 * 5);
  scene_arrange_pass(&tree, &ctx, 0, 0, 500, 20);
  EXPECT_EQ(tree.flex_overflow, 1u);
  expect_rect(64, 315, 0, 5, 5);
  for (uint64_t i = 65; i <= 70; ++i) expect_rect(i, -1, -1, 0, 0);
  EXPECT_EQ(tree.stage, STAGE_LAID_OUT);
}

TEST_F(Measure, FractionalRootBoxGivesWholePixelChildren) {
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  const uint64_t child = fixed(root, 0, 10);
  scene_set_grow_shrink(&tree, child, 1000, 1000);
  scene_measure_pass(&tree, &ctx);
  scene_arrange_pass(&tree, &ctx, 0.5, 0.5, 100.7, 50.2);
  expect_rect(root, 0.5, 0.5, 100.7, 50.2);
  expect_rect(child, 0, 0, 100, 50);
  EXPECT_EQ(node_x(scene_node_of(&tree, child)), 0);
  EXPECT_EQ(node_w(scene_node_of(&tree, root)), 100.7);
  EXPECT_EQ(tree.remeasure_rounds, 0u);  // no wrapping node: one arrange
}

TEST_F(Measure, ScrollViewMeasuresItsViewportAndShiftsItsContent) {
  scroll_view view{};
  scroll_set_viewport(&view, 0, 0, 60, 40);
  scroll_set_content_size(&view, 300, 400);
  scroll_to(&view, 0, 25);
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_START);
  fixed(root, 10, 10);
  const uint64_t sv = scene_create(&tree, root, TREE_SCROLL);
  at_index(sv)->scroll = &view;
  scene_set_flex(&tree, sv, FLEX_COLUMN, JUSTIFY_START, ALIGN_START);
  const uint64_t inner = fixed(sv, 200, 30);
  scene_measure_pass(&tree, &ctx);
  EXPECT_EQ(at_index(sv)->measured_w, 60);
  EXPECT_EQ(at_index(sv)->measured_h, 40);
  scene_arrange_pass(&tree, &ctx, 0, 0, 300, 300);
  expect_rect(sv, 0, 10, 60, 40);
  EXPECT_EQ(view.viewport_y, 10);
  expect_rect(inner, 0, 10 - 25, 200, 30);
}

TEST_F(Measure, WrappedTextRemeasuresAtItsWidth) {
  const char* text = "one two three four five six seven eight nine ten eleven twelve";
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
  const uint64_t t = scene_create(&tree, root, TREE_TEXT);
  scene_set_text(&tree, t, text, std::strlen(text));
  at_index(t)->wrap_lines = 3;
  scene_measure_pass(&tree, &ctx);
  const double one_line = at_index(t)->measured_h;
  scene_arrange_pass(&tree, &ctx, 0, 0, 120, 400);
  // The first arrange hands it 120 px; one more round measures it there and wraps it.
  EXPECT_EQ(tree.remeasure_rounds, 1u);
  EXPECT_EQ(at_index(t)->last_wrap_width, 120);
  EXPECT_EQ(at_index(t)->line_count, 3u);
  EXPECT_EQ(node_line_count(&at_index(t)->node), 3u);
  EXPECT_GT(at_index(t)->measured_h, 2 * one_line - 1);
  EXPECT_EQ(at_index(t)->measured_w, 120);
}

// The text sits in a padded column that shrinks beside a shrinking sibling, so every round hands
// it a narrower width; the loop stops after three extra rounds.
TEST_F(Measure, RewrapStopsAfterThreeRounds) {
  const char* text = "a text long enough to keep wrapping narrower and narrower every round";
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_ROW, JUSTIFY_START, ALIGN_START);
  const uint64_t col = scene_create_container(&tree, root, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_START);
  scene_set_padding(&tree, col, 10, 0, 10, 0);
  at_index(col)->min_main = 1;
  const uint64_t t = scene_create(&tree, col, TREE_TEXT);
  scene_set_text(&tree, t, text, std::strlen(text));
  at_index(t)->wrap_lines = 2;
  const uint64_t other = fixed(root, 100, 10);
  at_index(other)->min_main = 1;
  scene_measure_pass(&tree, &ctx);
  scene_arrange_pass(&tree, &ctx, 0, 0, 100, 100);
  EXPECT_EQ(tree.remeasure_rounds, SCENE_REWRAP_ROUNDS);
  EXPECT_EQ(tree.stage, STAGE_LAID_OUT);
}

TEST_F(Measure, AltTextIsMeasuredAndPutBack) {
  const uint64_t root = scene_create_container(&tree, SCENE_NONE, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_START);
  const uint64_t a = scene_create(&tree, root, TREE_TEXT);
  const uint64_t b = scene_create(&tree, root, TREE_TEXT);
  scene_set_text(&tree, a, "i", 1);
  scene_set_text(&tree, b, "i", 1);
  at_index(b)->alt_text = "WWWWWWWW";
  at_index(b)->alt_text_len = 8;
  scene_measure_pass(&tree, &ctx);
  EXPECT_GT(at_index(b)->measured_w, at_index(a)->measured_w + 40);
  EXPECT_STREQ(node_text(&at_index(b)->node), "i");
  EXPECT_EQ(node_text_len(&at_index(b)->node), 1u);
}

TEST_F(Measure, NothingWithoutRootOrValidIndex) {
  scene_measure_pass(&tree, &ctx);
  scene_arrange_pass(&tree, &ctx, 0, 0, 10, 10);
  EXPECT_EQ(tree.stage, STAGE_NEW);
  fixed(SCENE_NONE, 5, 5);
  scene_measure_node(&tree, &ctx, 7);
  scene_arrange_node(&tree, &ctx, SCENE_NONE, 0, 0, 1, 1);
  EXPECT_EQ(scene_w(&tree, 0), 0);
}

// A chain as deep as the store: every walk runs along links, whatever the build's frame sizes.
TEST_F(Measure, ChainAsDeepAsTheStore) {
  uint64_t parent = SCENE_NONE;
  for (uint64_t k = 0; k < SCENE_MAX_NODES; ++k) {
    parent = scene_create_container(&tree, parent, 0, FLEX_COLUMN, JUSTIFY_START, ALIGN_STRETCH);
    ASSERT_FALSE(scene_is_none(parent));
    if (k + 1 < SCENE_MAX_NODES) scene_set_padding(&tree, parent, k % 2, 0, 0, 0);
  }
  scene_set_fixed_size(&tree, parent, 3, 4);
  scene_measure_pass(&tree, &ctx);
  constexpr double PADDED = (SCENE_MAX_NODES - 1) / 2;  // the odd levels above the last
  EXPECT_EQ(at_index(0)->measured_w, 3 + PADDED);
  EXPECT_EQ(at_index(0)->measured_h, 4);
  scene_arrange_pass(&tree, &ctx, 0, 0, 5000, 10);
  expect_rect(parent, PADDED, 0, 5000 - PADDED, 4);
}

}  // namespace
}  // namespace tarn
