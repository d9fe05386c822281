// Style sheet: specificity, matching, the stable cascade, block merging, inheritance and the
// transform builder.
#include "tarn/scene/style_sheet.h"

#include "tarn/scene/scene_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarn {
namespace {

// Zeroing the entry starts class_count at 0, so each class goes to the next free index. The list
// length is not compared with the array size; callers must keep it within that size.
style_path_entry level(int32_t kind, int32_t id, std::initializer_list<uint32_t> classes, uint32_t state = 0) {
  style_path_entry e{};
  e.match_kind = kind;
  e.user_id = id;
  for (uint32_t c : classes) e.classes[e.class_count++] = c;
  e.state = state;
  return e;
}

// The selector comes in by value, so the caller's own copy gains no ancestor part. A kind of -1,
// an id of 0 and a class of 0 each leave that condition out.
style_selector with_ancestor(style_selector s, int32_t kind, int32_t id, uint32_t cls) {
  s.has_ancestor = 1;
  s.ancestor_kind = kind;
  s.ancestor_user_id = id;
  s.ancestor_class = cls;
  return s;
}

// An id weighs 10000, a class or a state 100 and a kind 1, and the ancestor part adds to the sum
// on the same scale. Class 3 under ancestor id 5 therefore weighs 100 + 10000 = 10100.
TEST(StyleSheet, Specificity) {
  // Both are scratch objects. Each row dereferences the returned pointer and so copies the
  // selector before the next row rebuilds it; braced initializers run from left to right, which
  // makes this reuse well defined.
  style_selector s, t;
  struct scase { const char* name; style_selector sel; uint64_t weight; } cases[] = {
      {"any", *sheet_selector_init(&s), 0},
      {"id", *sheet_selector_id(&s, 7), 10000},
      {"class", *sheet_selector_class(&s, 3), 100},
      {"class with state", *sheet_selector_with_state(&t, sheet_selector_class(&s, 3), VISUAL_HOVER), 200},
      {"kind only", [&] { sheet_selector_init(&s)->kind = NODE_BUTTON; return s; }(), 1},
      {"class with ancestor id", with_ancestor(*sheet_selector_class(&s, 3), -1, 5, 0), 10100},
      {"ancestor class and kind", with_ancestor(*sheet_selector_init(&s), 1001, 0, 4), 101},
      {"ancestor fields without has-ancestor", [&] {
         // The ancestor fields keep 1001, 5 and 4 after has_ancestor is cleared, so a weight of 0
         // shows that the switch alone decides whether they count.
         style_selector a = with_ancestor(*sheet_selector_init(&s), 1001, 5, 4);
         a.has_ancestor = 0;
         return a;
       }(), 0},
  };
  for (const scase& c : cases) EXPECT_EQ(sheet_specificity(&c.sel), c.weight) << c.name;
}

// A path runs from the root to the node, and the depth says how many of its levels count; the last
// of those is the node being matched. Depth 3 asks about the button, depth 2 about the level with
// class 8 and the root as its one ancestor, and depth 1 about the root, which has no ancestor.
TEST(StyleSheet, Matching) {
  const style_path_entry path[] = {level(1001, 0, {}), level(1001, 5, {8}), level(NODE_BUTTON, 9, {1, 2}, VISUAL_HOVER)};
  style_selector s;
  style_rule r{};
  // Conditions add up: the button holds classes 1 and 2, so a selector for class 2 matches but one
  // for 1 and 3 does not. Ancestor conditions must be met together by a single level, as kind 1001
  // and class 8 are by the middle one.
  struct mcase { const char* name; style_selector sel; uint64_t depth; bool match; } cases[] = {
      {"any matches", *sheet_selector_init(&s), 3, true},
      {"empty path matches nothing", *sheet_selector_init(&s), 0, false},
      {"id", *sheet_selector_id(&s, 9), 3, true},
      {"other id", *sheet_selector_id(&s, 8), 3, false},
      {"class present", *sheet_selector_class(&s, 2), 3, true},
      {"class absent", *sheet_selector_class(&s, 3), 3, false},
      {"every class must be there", [&] { sheet_selector_class(&s, 1); s.classes[1] = 3; s.class_count = 2; return s; }(),
       3, false},
      {"any state", *sheet_selector_with_state(&s, sheet_selector_class(&s, 1), STATE_ANY), 3, true},
      {"normal state only", *sheet_selector_with_state(&s, sheet_selector_class(&s, 1), VISUAL_NORMAL), 3, false},
      {"hover state", *sheet_selector_with_state(&s, sheet_selector_class(&s, 1), VISUAL_HOVER), 3, true},
      {"kind", [&] { sheet_selector_init(&s)->kind = NODE_BUTTON; return s; }(), 3, true},
      {"other kind", [&] { sheet_selector_init(&s)->kind = NODE_LABEL; return s; }(), 3, false},
      {"ancestor at any distance", with_ancestor(*sheet_selector_init(&s), 1001, 0, 0), 3, true},
      {"ancestor by id", with_ancestor(*sheet_selector_init(&s), -1, 5, 0), 3, true},
      {"ancestor by class", with_ancestor(*sheet_selector_init(&s), -1, 0, 8), 3, true},
      {"the node is not its own ancestor", with_ancestor(*sheet_selector_init(&s), -1, 9, 0), 3, false},
      {"all ancestor conditions on one level", with_ancestor(*sheet_selector_init(&s), 1001, 0, 8), 3, true},
      {"ancestor conditions split over levels", with_ancestor(*sheet_selector_init(&s), 1001, 0, 9), 3, false},
      {"blank ancestor part needs an ancestor", with_ancestor(*sheet_selector_init(&s), -1, 0, 0), 2, true},
      {"blank ancestor part never matches the root", with_ancestor(*sheet_selector_init(&s), -1, 0, 0), 1, false},
  };
  for (const mcase& c : cases) {
    r.selector = c.sel;
    EXPECT_EQ(sheet_rule_matches(&r, path, c.depth), c.match) << c.name;
  }
}

struct StyleSheetRules : ::testing::Test {
  std::unique_ptr<style_sheet> sheet = std::make_unique<style_sheet>();
  void SetUp() override { *sheet = style_sheet{}; }
  // The block is a local that is gone once this returns, yet the cascade reads its colour later,
  // so the sheet has to hold a copy. The result is the new rule's index, or SHEET_MAX_RULES if it
  // was refused.
  uint64_t add(const style_selector& sel, uint32_t background) {
    style_base b;
    style_init(&b);
    style_with_background(&b, &b, style_colour_rgb(background));
    return sheet_add_rule(sheet.get(), &sel, &b);
  }
  uint32_t cascade(const style_path_entry* path, uint64_t depth) {
    layout_style out;
    // The cascade writes only what matching rules give, so the block needs its defaults first;
    // otherwise the flag test below could read leftover bits. 0xDEAD stands for no background
    // given and is not a colour in the cases.
    sheet_block_init(&out);
    sheet_cascade(sheet.get(), path, depth, &out);
    return (out.base.set_flags & STYLE_BACKGROUND) ? out.base.background : 0xDEAD;
  }
};

// Matching rules are applied from the lowest weight to the highest, ties in the order they were
// added, so the last one written wins. A class with an ancestor id weighs 10100 and is applied
// after a plain id of 10000, even though it was added first.
TEST_F(StyleSheetRules, CascadeOrdersBySpecificityThenRuleOrder) {
  const style_path_entry path[] = {level(1001, 5, {8}), level(NODE_BUTTON, 9, {1}, VISUAL_HOVER)};
  style_selector s, t;
  struct ccase { const char* name; std::vector<std::pair<style_selector, uint32_t>> rules; uint32_t want; } cases[] = {
      {"id beats class added later", {{*sheet_selector_id(&s, 9), 1}, {*sheet_selector_class(&s, 1), 2}}, 1},
      {"class with state beats plain class",
       {{*sheet_selector_with_state(&t, sheet_selector_class(&s, 1), VISUAL_HOVER), 1}, {*sheet_selector_class(&s, 1), 2}},
       1},
      {"equal weight: the later wins", {{*sheet_selector_class(&s, 1), 1}, {*sheet_selector_class(&s, 1), 2}}, 2},
      {"class with ancestor id beats plain id",
       {{with_ancestor(*sheet_selector_class(&s, 1), -1, 5, 0), 1}, {*sheet_selector_id(&s, 9), 2}}, 1},
      {"kind weighs above nothing", {{[&] { sheet_selector_init(&s)->kind = NODE_BUTTON; return s; }(), 1},
                                     {*sheet_selector_init(&s), 2}}, 1},
      {"rules that do not match are skipped", {{*sheet_selector_id(&s, 8), 1}, {*sheet_selector_init(&s), 2}}, 2},
      {"no rule leaves the default", {{*sheet_selector_id(&s, 8), 1}}, 0xDEAD},
  };
  for (const ccase& c : cases) {
    // Resetting the count is enough to empty the sheet for the next case; rules stored beyond it
    // take no part in the cascade.
    sheet->count = 0;
    for (const auto& [sel, colour] : c.rules) add(sel, colour);
    EXPECT_EQ(cascade(path, 2), c.want) << c.name;
  }
}

// Valid indices end at 63, so a returned SHEET_MAX_RULES can only mean refusal. The refusal is
// also recorded in overflow, and the count stays at 64.
TEST_F(StyleSheetRules, SixtyFifthRuleIsRefused) {
  style_selector s;
  sheet_selector_init(&s);
  for (uint64_t i = 0; i < SHEET_MAX_RULES; ++i) ASSERT_EQ(add(s, static_cast<uint32_t>(i)), i);
  EXPECT_EQ(add(s, 0xABCDEF), SHEET_MAX_RULES);
  EXPECT_EQ(sheet->overflow, 1u);
  EXPECT_EQ(sheet_count(sheet.get()), SHEET_MAX_RULES);
  // Rule i got the colour i, so a 63 here shows that the refused 0xABCDEF did not overwrite the
  // last rule.
  EXPECT_EQ(sheet_rule_block(sheet.get(), 63)->base.background, 63u);
  EXPECT_EQ(sheet_rule_at(sheet.get(), 64), nullptr);
  const style_path_entry path[] = {level(1001, 0, {})};
  // An index past the last rule and a path of depth 0 both give no match. The third check uses the
  // same empty selector with both in range and does match.
  EXPECT_FALSE(sheet_rule_matches_at(sheet.get(), 64, path, 1));
  EXPECT_FALSE(sheet_rule_matches_at(sheet.get(), 0, path, 0));
  EXPECT_TRUE(sheet_rule_matches_at(sheet.get(), 63, path, 1));
}

TEST(StyleSheet, ApplyBlockCopiesOnlyGivenFieldsAndBorderWidthWithColour) {
  layout_style target, block;
  sheet_block_init(&target);
  style_with_radius(&target.base, &target.base, 3);
  style_with_border_width(&target.base, &target.base, 1);
  sheet_block_init(&block);
  block.base.border_colour = style_colour_rgb(0x00FF00);
  block.base.border_width = 5;
  block.base.radius = 99;  // not flagged: not copied
  // Only the colour is flagged, yet the width 5 comes along and replaces the target's 1. The
  // STYLE_BORDER_WIDTH bit expected at the end was already in the target before the merge.
  block.base.set_flags = STYLE_BORDER_COLOUR;
  sheet_apply_block(&target, &block);
  EXPECT_EQ(target.base.border_colour, style_colour_rgb(0x00FF00));
  EXPECT_EQ(target.base.border_width, 5);
  EXPECT_EQ(target.base.radius, 3);
  EXPECT_EQ(target.base.set_flags, STYLE_RADIUS | STYLE_BORDER_WIDTH | STYLE_BORDER_COLOUR);

  block.translate_x = 4;
  block.scale_x = 2;
  // Transform fields go by their own flag word: the translation is flagged and copied, while the
  // scale of 2 is not and the target keeps 1.0. The last argument of layout_style_has picks the
  // word to test, true for transform_flags and false for the base flags.
  block.transform_flags = XFORM_TRANSLATE;
  sheet_apply_block(&target, &block);
  EXPECT_EQ(target.translate_x, 4);
  EXPECT_EQ(target.scale_x, 1.0);
  EXPECT_TRUE(layout_style_has(&target, XFORM_TRANSLATE, true));
  EXPECT_FALSE(layout_style_has(&target, XFORM_SCALE, true));
  EXPECT_TRUE(layout_style_has(&target, STYLE_RADIUS, false));
}

// A text property is taken from the parent only where the child lacks its flag. The child has its
// own size 11, so the parent's 18 is ignored, and the background stays behind because it is not a
// text property.
TEST(StyleSheet, InheritanceTakesOnlyTheFiveTextProperties) {
  style_base parent, child;
  style_init(&parent);
  style_with_font(&parent, &parent, 2, 18);
  style_with_text_colour(&parent, &parent, style_colour_palette(4));
  style_with_background(&parent, &parent, style_colour_rgb(0x112233));
  parent.line_height = 30;
  parent.line_height_factor = 1200;
  parent.direction = 2;
  // The line height factor has no bit of its own set here; it travels with STYLE_LINE_HEIGHT.
  parent.set_flags |= STYLE_LINE_HEIGHT | STYLE_DIRECTION;
  style_init(&child);
  child.text_size = 11;
  child.set_flags = STYLE_TEXT_SIZE;
  sheet_inherit(&child, &parent);
  EXPECT_EQ(child.text_size, 11);  // its own stays
  EXPECT_EQ(child.font_face, 2);
  EXPECT_EQ(child.text_colour, style_colour_palette(4));
  EXPECT_EQ(child.line_height, 30);
  EXPECT_EQ(child.line_height_factor, 1200);
  EXPECT_EQ(child.direction, 2);
  EXPECT_EQ(child.background, COLOUR_UNSET);
  EXPECT_EQ(child.set_flags,
            STYLE_TEXT_SIZE | STYLE_FONT_FACE | STYLE_TEXT_COLOUR | STYLE_LINE_HEIGHT | STYLE_DIRECTION);

  // Inheriting also sets the flags on the child, and that is what lets a value go down another
  // level. A parent must be resolved before its children: the size reaching this block is the
  // child's 11, not the 18 further up.
  style_base grandchild;
  style_init(&grandchild);
  sheet_inherit(&grandchild, &child);
  EXPECT_EQ(grandchild.text_size, 11);
  EXPECT_EQ(grandchild.font_face, 2);
}

TEST(StyleSheet, TransformBuilderMovesLastAndScalesFirst) {
  layout_style st;
  sheet_block_init(&st);
  xform_stack s;
  xdraw_stack_init(&s);
  EXPECT_FALSE(layout_style_apply_transform(&st, &s, 0, 0));
  // A flag word holding only the reserved bit counts as no transform, so the call still returns
  // false.
  st.transform_flags = XFORM_RESERVED;
  EXPECT_FALSE(layout_style_apply_transform(&st, &s, 0, 0));

  st.translate_x = 100;
  st.rotation = 90;
  st.scale_x = st.scale_y = 2;
  st.transform_flags = XFORM_TRANSLATE | XFORM_ROTATE | XFORM_SCALE;
  // The last two arguments are the centre for scaling and turning. Moving has to come last for the
  // point: done first, the 100 would be doubled and turned as well, and (11, 10) would land at
  // (10, 212).
  ASSERT_TRUE(layout_style_apply_transform(&st, &s, 10, 10));
  base::xform m;
  xdraw_stack_top(&m, &s);
  // (11, 10): scaled about the centre to (12, 10), turned to (10, 12), moved to (110, 12).
  EXPECT_NEAR(base::xform_apply_x(&m, 11, 10), 110, 1e-9);
  EXPECT_NEAR(base::xform_apply_y(&m, 11, 10), 12, 1e-9);
}

// The scale factors start at 1, the neutral value; a 0 would flatten whatever is drawn once
// scaling is flagged.
TEST(StyleSheet, BlockDefaults) {
  layout_style st;
  sheet_block_init(&st);
  EXPECT_EQ(st.scale_x, 1.0);
  EXPECT_EQ(st.scale_y, 1.0);
  EXPECT_EQ(st.transform_flags, 0u);
  EXPECT_EQ(st.base.opacity, 255);
  EXPECT_EQ(layout_style_base(&st), &st.base);
}

}  // namespace
}  // namespace tarn
