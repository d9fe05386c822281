// The builders: the nodes they make, where the layout puts them, the accent button's rule and
// focus ring, and what every builder answers on a full tree or without a parent.
#include "build_fixture.h"

namespace {

using form_test::BuildHost;
using namespace tarn;

// The layout checks work from this size: with 8 units kept free at each side, the content column
// is 320 - 16 = 304 wide.
constexpr uint64_t W = 320, H = 240;

// Gives the tree's record around a scene node, so that a test can read the layout fields and the
// paint hook beside the node itself.
const tree_node* slot(uint64_t node) { return scene_tree_node(form_tree(), node); }

TEST_F(BuildHost, BuildersMakeTheirNodes) {
  // Static, so that each text has one address that outlives the build callback; the checks below
  // compare these addresses.
  static const char label_text[] = "Name";
  static const char button_text[] = "Run";
  uint64_t row = FORM_NONE, box = FORM_NONE, sep = FORM_NONE, label = FORM_NONE,
           button = FORM_NONE;
  // The callback hands the node numbers out through the captured locals, so they are read only
  // after step_frame.
  build.fn = [&] {
    row = form_add_row(form_content_root());
    box = form_add_box(row, 30, 20);
    label = form_add_label(row, label_text);
    button = form_add_button(row, button_text, 9);
    sep = form_add_separator(form_content_root());
  };
  open_app(W, H);
  step_frame();

  const tree_node* r = slot(row);
  EXPECT_EQ(r->tree_kind, TREE_CONTAINER);
  EXPECT_EQ(r->flex.direction, FLEX_ROW);
  EXPECT_EQ(r->flex.justify, JUSTIFY_START);
  EXPECT_EQ(r->flex.align_items, ALIGN_CENTRE);
  EXPECT_EQ(r->class_count, 0u);
  EXPECT_EQ(r->fixed_w, 0);
  EXPECT_EQ(r->fixed_h, 0);

  EXPECT_EQ(slot(box)->tree_kind, TREE_CONTAINER);
  EXPECT_EQ(slot(box)->fixed_w, 30);
  EXPECT_EQ(slot(box)->fixed_h, 20);

  EXPECT_EQ(slot(sep)->tree_kind, TREE_CONTROL);
  EXPECT_EQ(slot(sep)->node.kind, NODE_SEPARATOR);
  // A fixed size of 0 leaves that side to the layout, which stretches the line to the column; only
  // the height is pinned.
  EXPECT_EQ(slot(sep)->fixed_w, 0);
  EXPECT_EQ(slot(sep)->fixed_h, 1);

  // Texts are the caller's bytes, not copies.
  EXPECT_EQ(slot(label)->tree_kind, TREE_TEXT);
  // Both sides are pointers, so this compares addresses: a copy with the same letters would fail.
  EXPECT_EQ(slot(label)->node.text, label_text);
  EXPECT_EQ(slot(label)->node.text_len, 4u);
  EXPECT_EQ(slot(label)->fixed_h, 24);

  EXPECT_EQ(slot(button)->tree_kind, TREE_CONTROL);
  EXPECT_EQ(slot(button)->node.kind, NODE_BUTTON);
  EXPECT_EQ(slot(button)->node.text, button_text);
  // 9 is the id given to the builder, while button is the tree's own node number; the lookup leads
  // from one to the other.
  EXPECT_EQ(form_find_node(9), button);

  // The row lays its children out left to right in call order, centred across; the separator
  // spans the column below it.
  EXPECT_EQ(scene_parent(form_tree(), box), row);
  EXPECT_EQ(form_node_x(box), 8u);
  EXPECT_EQ(form_node_w(box), 30u);
  // At least 8 + 30 = 38; the bound leaves room for a gap between the row's children.
  EXPECT_GE(form_node_x(label), form_node_x(box) + 30);
  EXPECT_GT(form_node_x(button), form_node_x(label));
  EXPECT_EQ(form_node_w(sep), W - 16);
  EXPECT_EQ(form_node_h(sep), 1u);
  EXPECT_GT(form_node_y(sep), form_node_y(box));
}

TEST_F(BuildHost, SmallLabelFlagMakesLabelsTwentyHigh) {
  uint64_t label = FORM_NONE;
  build.fn = [&] { label = form_add_label(form_content_root(), "x"); };
  open_app(W, H);
  // Set before step_frame, whose build reads the flag; without it a label is 24 high.
  form_ctx().small_labels = 1;
  step_frame();
  EXPECT_EQ(slot(label)->fixed_h, 20);
}

TEST_F(BuildHost, NullLabelTextMakesAnEmptyLabel) {
  uint64_t label = FORM_NONE;
  build.fn = [&] { label = form_add_label(form_content_root(), nullptr); };
  open_app(W, H);
  step_frame();
  // Stops the test before slot would be asked for a node that was not made.
  ASSERT_FALSE(form_is_none(label));
  EXPECT_EQ(slot(label)->node.text_len, 0u);
}

TEST_F(BuildHost, CheckedButtonsAddARuleEachAndRingsForEightAtMost) {
  // Two past the limit, so both sides of it are seen: ten rules, but rings for ids 20 to 27 only.
  constexpr uint64_t BUTTONS = FORM_MAX_FOCUS_RINGS + 2;
  uint64_t first = FORM_NONE;
  build.fn = [&] {
    for (uint64_t i = 0; i < BUTTONS; i++) {
      const uint64_t node = form_add_checked_button(form_content_root(), "Go", 20 + i);
      if (i == 0) first = node;
    }
  };
  open_app(W, H * 2);
  step_frame();
  const style_sheet* sheet = form_style_sheet();
  // Has to hold before the loop, which indexes the sheet by button number; rules lie in call
  // order, one for each id.
  ASSERT_EQ(sheet_count(sheet), BUTTONS);
  for (uint64_t i = 0; i < BUTTONS; i++) {
    const style_rule* rule = sheet_rule_at(sheet, i);
    EXPECT_EQ(rule->selector.user_id, static_cast<int32_t>(20 + i));
    EXPECT_EQ(rule->block.base.text_colour, style_colour_palette(theme::SCENE_TEXT_ON_ACCENT));
  }
  const form_context& c = form_ctx();
  ASSERT_EQ(c.focus_ring_count, FORM_MAX_FOCUS_RINGS);
  for (uint64_t i = 0; i < FORM_MAX_FOCUS_RINGS; i++) EXPECT_EQ(c.focus_ring_ids[i], 20 + i);
  // The ninth and tenth keep their checked look without a ring.
  EXPECT_TRUE(node_is_checked(scene_node_of(form_tree(), first)));
  EXPECT_TRUE(node_is_checked(&slot(form_find_node(20 + BUTTONS - 1))->node));
  // The node's resolved style, not the rule: it shows that the rule for id 29 reached its button.
  EXPECT_EQ(slot(form_find_node(20 + BUTTONS - 1))->node.style.base.text_colour,
            style_colour_palette(theme::SCENE_TEXT_ON_ACCENT));
}

TEST_F(BuildHost, IconButtonKeepsItsCodePointAndName) {
  static const char name[] = "Power";
  uint64_t plain = FORM_NONE, accent = FORM_NONE;
  build.fn = [&] {
    plain = form_add_icon_button(form_content_root(), 0xE0AC, name, 4);
    // The flag counts at the moment a button is added: plain, made before it, keeps hook argument
    // 0, and accent gets 1.
    form_set_accent_icon_buttons(true);
    accent = form_add_icon_button(form_content_root(), 0xE0AD, name, 5);
    form_set_accent_icon_buttons(false);
  };
  open_app(W, H);
  step_frame();
  EXPECT_EQ(slot(plain)->node.kind, NODE_BUTTON);
  EXPECT_EQ(slot(plain)->node.value, 0xE0AC);
  EXPECT_EQ(slot(plain)->node.text, name);  // still its name for the accessibility export
  EXPECT_EQ(slot(plain)->paint_hook, &form_icon_button_hook);
  EXPECT_EQ(slot(plain)->hook_argument, 0u);
  EXPECT_EQ(slot(accent)->hook_argument, 1u);
}

// Every builder, with the arguments that matter least.
struct builder_case {
  const char* what;
  // A plain function pointer, which the lambdas below convert to only because they capture
  // nothing.
  uint64_t (*make)(uint64_t parent);
};

// At namespace scope, so that the capture-free lambdas can pass its address and it outlives the
// nodes made with it.
const form_paint_hook no_paint{[](uint64_t, int64_t, int64_t, int64_t, int64_t, uint64_t,
                                  const form_paint_hook*) {}};

// Both tests below walk this table, so a builder is covered by them once it has a row here.
// Several rows share id 3, which is why the tests go by the returned node and not by
// form_find_node.
const builder_case BUILDERS[] = {
    {"row", [](uint64_t p) { return form_add_row(p); }},
    {"box", [](uint64_t p) { return form_add_box(p, 10, 10); }},
    {"separator", [](uint64_t p) { return form_add_separator(p); }},
    {"label", [](uint64_t p) { return form_add_label(p, "a"); }},
    {"button", [](uint64_t p) { return form_add_button(p, "a", 3); }},
    {"checked button", [](uint64_t p) { return form_add_checked_button(p, "a", 3); }},
    {"icon button", [](uint64_t p) { return form_add_icon_button(p, 0xE0AC, "a", 3); }},
    {"canvas widget",
     [](uint64_t p) { return form_add_canvas_widget(p, 3, "a", 10, 10, 0, &no_paint); }},
    {"tile", [](uint64_t p) { return form_add_tile(p, 3, "a", 10, 10, 0, &no_paint); }},
};

TEST_F(BuildHost, BuildersAnswerNoneOnAFullTree) {
  uint64_t rules_before = 0;
  build.fn = [&] {
    // Fills the tree until creation is refused, however many nodes it held at the start.
    while (!scene_is_none(scene_create(form_tree(), form_content_root(), TREE_CONTAINER))) {
    }
    // Counted once the tree is full, so a difference later can only come from the refused
    // builders, such as the checked button with its rule.
    rules_before = sheet_count(form_style_sheet());
    for (const builder_case& c : BUILDERS)
      EXPECT_EQ(c.make(form_content_root()), FORM_NONE) << c.what;
  };
  open_app(W, H);
  step_frame();
  EXPECT_EQ(scene_node_count(form_tree()), SCENE_MAX_NODES);
  // Nothing further happened for the refused nodes: no rules, no focus rings.
  EXPECT_EQ(sheet_count(form_style_sheet()), rules_before);
  EXPECT_EQ(form_ctx().focus_ring_count, 0u);
}

TEST_F(BuildHost, BuildersWithoutParentMakeUnattachedNodes) {
  build.fn = [&] {
    for (const builder_case& c : BUILDERS) {
      const uint64_t node = c.make(FORM_NONE);
      // A failed ASSERT leaves only this callback, not the test: the checks after step_frame still
      // run.
      ASSERT_FALSE(form_is_none(node)) << c.what;
      EXPECT_TRUE(scene_is_none(scene_parent(form_tree(), node))) << c.what;
    }
  };
  open_app(W, H);
  step_frame();
  // None of them was laid out.
  for (uint64_t i = form_content_root() + 1; i < scene_node_count(form_tree()); i++)
    EXPECT_EQ(form_node_x(i), FORM_UNPLACED) << i;
}

}  // namespace
