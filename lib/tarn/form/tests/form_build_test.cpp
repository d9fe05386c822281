// The builders of rows, boxes, separators, labels and buttons: the nodes they make, where the
// layout puts them, and what they answer on a full tree or without a parent.
#include <cstring>

#include "life_fixture.h"
#include "tarn/form/form_build.h"

namespace {

using form_test::LifeHost;
using namespace tarn;

constexpr uint64_t W = 320, H = 240;

const tree_node* slot(uint64_t node) { return scene_tree_node(form_tree(), node); }

TEST_F(LifeHost, BuildersMakeTheirNodes) {
  static const char label_text[] = "Name";
  static const char button_text[] = "Run";
  uint64_t row = FORM_NONE, box = FORM_NONE, sep = FORM_NONE, label = FORM_NONE,
           button = FORM_NONE;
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
  EXPECT_EQ(slot(sep)->fixed_w, 0);
  EXPECT_EQ(slot(sep)->fixed_h, 1);

  // Texts are the caller's bytes, not copies.
  EXPECT_EQ(slot(label)->tree_kind, TREE_TEXT);
  EXPECT_EQ(slot(label)->node.text, label_text);
  EXPECT_EQ(slot(label)->node.text_len, 4u);
  EXPECT_EQ(slot(label)->fixed_h, 24);

  EXPECT_EQ(slot(button)->tree_kind, TREE_CONTROL);
  EXPECT_EQ(slot(button)->node.kind, NODE_BUTTON);
  EXPECT_EQ(slot(button)->node.text, button_text);
  EXPECT_EQ(form_find_node(9), button);

  // The row lays its children out left to right in call order, centred across; the separator
  // spans the column below it.
  EXPECT_EQ(scene_parent(form_tree(), box), row);
  EXPECT_EQ(form_node_x(box), 8u);
  EXPECT_EQ(form_node_w(box), 30u);
  EXPECT_GE(form_node_x(label), form_node_x(box) + 30);
  EXPECT_GT(form_node_x(button), form_node_x(label));
  EXPECT_EQ(form_node_w(sep), W - 16);
  EXPECT_EQ(form_node_h(sep), 1u);
  EXPECT_GT(form_node_y(sep), form_node_y(box));
}

TEST_F(LifeHost, SmallLabelFlagMakesLabelsTwentyHigh) {
  uint64_t label = FORM_NONE;
  build.fn = [&] { label = form_add_label(form_content_root(), "x"); };
  open_app(W, H);
  form_ctx().small_labels = 1;
  step_frame();
  EXPECT_EQ(slot(label)->fixed_h, 20);
}

TEST_F(LifeHost, NullLabelTextMakesAnEmptyLabel) {
  uint64_t label = FORM_NONE;
  build.fn = [&] { label = form_add_label(form_content_root(), nullptr); };
  open_app(W, H);
  step_frame();
  ASSERT_FALSE(form_is_none(label));
  EXPECT_EQ(slot(label)->node.text_len, 0u);
}

// Every builder, with the arguments that matter least.
struct builder_case {
  const char* what;
  uint64_t (*make)(uint64_t parent);
};

const builder_case BUILDERS[] = {
    {"row", [](uint64_t p) { return form_add_row(p); }},
    {"box", [](uint64_t p) { return form_add_box(p, 10, 10); }},
    {"separator", [](uint64_t p) { return form_add_separator(p); }},
    {"label", [](uint64_t p) { return form_add_label(p, "a"); }},
    {"button", [](uint64_t p) { return form_add_button(p, "a", 3); }},
};

TEST_F(LifeHost, BuildersAnswerNoneOnAFullTree) {
  uint64_t rules_before = 0;
  build.fn = [&] {
    while (!scene_is_none(scene_create(form_tree(), form_content_root(), TREE_CONTAINER))) {
    }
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

TEST_F(LifeHost, BuildersWithoutParentMakeUnattachedNodes) {
  build.fn = [&] {
    for (const builder_case& c : BUILDERS) {
      const uint64_t node = c.make(FORM_NONE);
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
