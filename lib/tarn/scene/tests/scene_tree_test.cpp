// Scene tree: building and linking, the node limit, setters and queries at bad indices, lazily
// initialised slots, a failed node array, and the style pass.
#include "tarn/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "base/syscall.h"
#include "host/gate.h"

namespace tarn {
namespace {

// All bits set, used as "no parent" when creating and as a bad index when querying. The tests pass
// SCENE_NONE in both roles too, so creation and queries must take either value without linking to
// or finding a node.
constexpr uint64_t MINUS_ONE = ~uint64_t{0};

// The host entry goes in before the tree is used, because the node array is mapped through it once
// a node is first needed. Tests write literal indices, which hold because nodes are numbered from
// 0 in creation order after the reset.
struct SceneTree : ::testing::Test {
  scene_tree tree{};
  void SetUp() override {
    host::install();
    scene_reset(&tree);
  }
  // Gives the new node's index, or SCENE_NONE when the tree refuses it. A parent that is not an
  // earlier node still yields a node, just an unlinked one.
  uint64_t make(uint64_t parent, uint32_t kind = TREE_CONTAINER) { return scene_create(&tree, parent, kind); }
};

// Indices follow creation order, linked or not: root 0, a 1, stray 2, b 3, self 4, later 5, c 6.
// Adding or removing a make call shifts these numbers, and the literal 4 below would no longer
// name the node being created.
TEST_F(SceneTree, RootAndLinks) {
  const uint64_t root = make(MINUS_ONE);
  const uint64_t a = make(root, TREE_TEXT);
  const uint64_t stray = make(SCENE_NONE);
  const uint64_t b = make(root, TREE_CONTROL);
  const uint64_t self = make(4);          // its own index
  const uint64_t later = make(9);         // not an earlier node
  const uint64_t c = make(a);
  EXPECT_EQ(root, 0u);
  EXPECT_EQ(scene_root(&tree), root);
  // Unlinked nodes take a slot and count as well: four linked (root, a, b, c) plus three unlinked.
  EXPECT_EQ(scene_node_count(&tree), 7u);
  EXPECT_EQ(scene_parent(&tree, root), SCENE_NONE);
  EXPECT_EQ(scene_parent(&tree, a), root);
  EXPECT_EQ(scene_parent(&tree, b), root);
  EXPECT_EQ(scene_parent(&tree, c), a);
  for (uint64_t unlinked : {stray, self, later}) EXPECT_EQ(scene_parent(&tree, unlinked), SCENE_NONE) << unlinked;

  const tree_node* r = scene_tree_node(&tree, root);
  // c hangs under a and the three unlinked nodes are left out, so the root has two children and
  // the sibling chain steps from index 1 straight to 3.
  EXPECT_EQ(r->child_count, 2u);
  EXPECT_EQ(r->first_child, a);
  EXPECT_EQ(r->last_child, b);
  EXPECT_EQ(scene_tree_node(&tree, a)->next_sibling, b);
  EXPECT_EQ(scene_tree_node(&tree, b)->next_sibling, SCENE_NONE);
  // A node linked under itself would put a loop in the child chain, and a walk down the tree would
  // not end.
  EXPECT_EQ(scene_tree_node(&tree, self)->child_count, 0u);

  EXPECT_EQ(scene_kind(&tree, a), TREE_TEXT);
  // The tree kind picks the kind of the embedded scene node. A control starts as a plain box until
  // scene_set_control_kind says otherwise.
  EXPECT_EQ(node_kind_of(scene_node_of(&tree, a)), NODE_LABEL);
  EXPECT_EQ(node_kind_of(scene_node_of(&tree, b)), NODE_BOX);
}

// Reset clears the count, the root and the counters, but keeps the mapped array, the culling
// switch and the wrap width stored in a slot. Code that reuses a slot must therefore not treat
// that width as new.
TEST_F(SceneTree, ResetForgetsTheSceneButKeepsWrapWidths) {
  make(MINUS_ONE);
  const uint64_t t = make(0, TREE_TEXT);
  scene_tree_node(&tree, t)->last_wrap_width = 123.5;
  // Non-zero values in both counters make the zero sum after the reset mean something.
  tree.flex_overflow = tree.depth_overflow = 3;
  tree.culling = 1;
  tree_node* nodes = tree.nodes;
  scene_reset(&tree);
  EXPECT_EQ(scene_node_count(&tree), 0u);
  EXPECT_EQ(scene_root(&tree), SCENE_NONE);
  EXPECT_EQ(tree.flex_overflow + tree.depth_overflow + tree.create_failures, 0u);
  EXPECT_EQ(tree.culling, 1u);
  EXPECT_EQ(tree.nodes, nodes);
  // Repeating the same creation order gives the text node index 1 again, so it lands in the slot
  // whose width was set. The width has to survive both the reset and the second creation.
  make(MINUS_ONE);
  make(0, TREE_TEXT);
  EXPECT_EQ(scene_tree_node(&tree, t)->last_wrap_width, 123.5);
}

// scene_reset is not called on this record, so creation itself has to make node 0 the root. The
// second parentless node gets index 1 but must not take over as root.
TEST_F(SceneTree, ANeverResetRecordStillTakesItsFirstRoot) {
  scene_tree zero{};
  EXPECT_EQ(scene_create(&zero, MINUS_ONE, TREE_CONTAINER), 0u);
  EXPECT_EQ(scene_create(&zero, MINUS_ONE, TREE_CONTAINER), 1u);
  EXPECT_EQ(scene_root(&zero), 0u);
}

// Builds one chain, each node under the one before, so slot 4095 ends up with parent 4094. The
// refused node raises create_failures and leaves the count at the limit.
TEST_F(SceneTree, FullTreeRefusesThe4097thNode) {
  make(MINUS_ONE);
  // ASSERT stops at the first wrong index, where EXPECT could report thousands of follow-on
  // failures.
  for (uint64_t i = 1; i < SCENE_MAX_NODES; ++i) ASSERT_EQ(make(i - 1), i);
  EXPECT_EQ(make(0), SCENE_NONE);
  EXPECT_EQ(scene_node_count(&tree), SCENE_MAX_NODES);
  EXPECT_EQ(tree.create_failures, 1u);
  // Indices past the end must not reach the live last slot.
  scene_set_id(&tree, 4095, 77);
  // scene_tree_node answers an index past the array with the last slot. A query that relied on it
  // without checking the index would return 77 here, and the write of 5 would land in node 4095.
  for (uint64_t bad : {SCENE_MAX_NODES, uint64_t{5000}, SCENE_NONE, MINUS_ONE}) {
    EXPECT_EQ(scene_id(&tree, bad), 0u) << bad;
    EXPECT_EQ(scene_parent(&tree, bad), SCENE_NONE) << bad;
    EXPECT_EQ(scene_node_of(&tree, bad), nullptr) << bad;
    scene_set_id(&tree, bad, 5);
  }
  EXPECT_EQ(scene_id(&tree, 4095), 77u);
  EXPECT_EQ(scene_parent(&tree, 4095), 4094u);
}

// Slot 5 is filled in a first scene of seven nodes, then the tree is reset and given two. Whatever
// the slot still holds must stay hidden, so the answers have to depend on the count and not on the
// slot's contents. The bad indices cover the first free slot, the stale one, the last one and some
// past the array.
TEST_F(SceneTree, QueriesBeyondTheCountAnswerNone) {
  make(MINUS_ONE);
  for (int i = 0; i < 6; ++i) make(0, TREE_CONTROL);
  scene_set_id(&tree, 5, 42);
  scene_add_class(&tree, 5, 9);
  // The rectangle is written by hand since no layout runs here. Without it the position and size
  // checks below could pass on an untouched slot.
  tree_node* stale = scene_tree_node(&tree, 5);
  stale->x = stale->y = 10;
  stale->w = stale->h = 20;
  scene_reset(&tree);
  make(MINUS_ONE);
  make(0);
  for (uint64_t bad : {uint64_t{2}, uint64_t{5}, uint64_t{4095}, uint64_t{9000}, SCENE_NONE, MINUS_ONE}) {
    EXPECT_EQ(scene_parent(&tree, bad), SCENE_NONE) << bad;
    EXPECT_EQ(scene_kind(&tree, bad), 0u) << bad;
    EXPECT_EQ(scene_id(&tree, bad), 0u) << bad;
    EXPECT_FALSE(scene_has_class(&tree, bad, 9)) << bad;
    EXPECT_EQ(scene_node_of(&tree, bad), nullptr) << bad;
    EXPECT_EQ(scene_scroll_view(&tree, bad), nullptr) << bad;
    EXPECT_EQ(scene_x(&tree, bad), -1) << bad;
    EXPECT_EQ(scene_y(&tree, bad), -1) << bad;
    EXPECT_EQ(scene_w(&tree, bad), 0) << bad;
    EXPECT_EQ(scene_h(&tree, bad), 0) << bad;
    // The false result also tells the caller that no class was stored.
    EXPECT_FALSE(scene_add_class(&tree, bad, 3)) << bad;
  }
}

// Position -1 with size 0 is the "not laid out" state. The tree node and its embedded scene node
// hold separate positions, so both have to start negative.
TEST_F(SceneTree, FreshSlotsAreNotLaidOut) {
  const uint64_t n = make(MINUS_ONE);
  EXPECT_EQ(scene_x(&tree, n), -1);
  EXPECT_EQ(scene_y(&tree, n), -1);
  EXPECT_EQ(scene_w(&tree, n), 0);
  EXPECT_LT(node_x(scene_node_of(&tree, n)), 0);
  // Slots are initialised in order up to the one asked for: index 300 brings slots 0 to 300 into
  // shape, which makes 301, although one node was created.
  const tree_node* far = scene_tree_node(&tree, 300);  // reached lazily, never created
  EXPECT_EQ(tree.initialised, 301u);
  EXPECT_EQ(far->x, -1);
  EXPECT_EQ(far->node.y, -1);
  EXPECT_EQ(far->basis, -1);
  EXPECT_EQ(far->shrink, 1000);
  EXPECT_EQ(far->flex.direction, FLEX_COLUMN);
  EXPECT_EQ(far->group_opacity, 255u);
  EXPECT_EQ(far->last_wrap_width, -1.0);
  EXPECT_EQ(far->line_count, 1u);
  EXPECT_EQ(far->paint_hook, &scene_paint_hook_default);
  // An index past the array gives the last slot and not null. Callers that must tell the two apart
  // have to check the index themselves.
  EXPECT_EQ(scene_tree_node(&tree, 100000), scene_tree_node(&tree, 4095));
}

TEST_F(SceneTree, Setters) {
  // The class given at creation takes the first of the node's NODE_CLASSES places, so the loop
  // below has one fewer left to fill.
  const uint64_t n = scene_create_container(&tree, MINUS_ONE, 7, FLEX_ROW, JUSTIFY_CENTRE, ALIGN_CENTRE);
  EXPECT_TRUE(scene_has_class(&tree, n, 7));
  scene_set_id(&tree, n, 31);
  EXPECT_EQ(scene_id(&tree, n), 31u);
  EXPECT_EQ(node_id(scene_node_of(&tree, n)), 31u);
  // Adds tags 101, 102 and so on until the list is full, after which 200 is refused and not
  // stored. Looking up 107 afterwards needs NODE_CLASSES to be at least 8.
  for (uint32_t tag = 1; tag < NODE_CLASSES; ++tag) EXPECT_TRUE(scene_add_class(&tree, n, 100 + tag)) << tag;
  EXPECT_FALSE(scene_add_class(&tree, n, 200));
  EXPECT_TRUE(scene_has_class(&tree, n, 107));
  EXPECT_FALSE(scene_has_class(&tree, n, 200));

  tree_node* t = scene_tree_node(&tree, n);
  EXPECT_EQ(t->flex.direction, FLEX_ROW);
  EXPECT_EQ(t->flex.justify, JUSTIFY_CENTRE);
  EXPECT_EQ(t->flex.align_items, ALIGN_CENTRE);
  scene_set_gaps(&tree, n, 4, 5);
  scene_set_padding(&tree, n, 1, 2, 3, 4);
  // scene_set_flex replaces the whole flex record, so the gaps and paddings set just before go
  // back to 0. Callers have to set gaps and padding after it.
  scene_set_flex(&tree, n, FLEX_COLUMN, JUSTIFY_END, ALIGN_START);
  EXPECT_EQ(t->flex.main_gap + t->flex.cross_gap + t->flex.padding_left + t->flex.padding_bottom, 0);
  EXPECT_EQ(t->flex.direction, FLEX_COLUMN);

  scene_set_grow_shrink(&tree, n, 2000, 0);
  scene_set_basis(&tree, n, 40);
  scene_set_fixed_size(&tree, n, 12.5, 0);
  // Static because the node keeps the pointer: the check below compares addresses, not characters.
  // The buffer must outlive the node's use of it.
  static const char text[] = "hello";
  scene_set_text(&tree, n, text, 5);
  scene_set_control_kind(&tree, n, NODE_SLIDER);
  // The node stores the address of this cell, so the cell has to outlive the node as well.
  static const scene_paint_hook_cell cell = {scene_paint_hook_noop};
  scene_set_paint_hook(&tree, n, 99, &cell);
  EXPECT_EQ(t->grow, 2000);
  EXPECT_EQ(t->shrink, 0);
  EXPECT_EQ(t->basis, 40);
  EXPECT_EQ(t->fixed_w, 12.5);
  EXPECT_EQ(node_text(&t->node), text);
  EXPECT_EQ(node_kind_of(&t->node), NODE_SLIDER);
  EXPECT_EQ(t->paint_hook, &cell);
  EXPECT_EQ(t->hook_argument, 99u);
  EXPECT_EQ(t->hook_set, 1u);
}

// A host that refuses every call, so the node array cannot be mapped.
int64_t refusing_host(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) { return -12; }

// The refusal has to be in place at the first need of the array, so this relies on scene_reset not
// mapping it. Creation and slot lookup both fail, but create_failures rises for the creation
// alone.
TEST(SceneTreeAllocation, FailedNodeArrayRefusesNodesAndAnswersDefaults) {
  scene_tree tree{};
  scene_reset(&tree);
  const base::host_entry_fn previous = base::sys_install_host_entry(refusing_host);
  const uint64_t n = scene_create(&tree, MINUS_ONE, TREE_CONTAINER);
  const tree_node* slot = scene_tree_node(&tree, 0);
  // Put back before the checks, so a failing check cannot leave the refusing host installed for
  // later tests.
  base::sys_install_host_entry(previous);
  EXPECT_EQ(n, SCENE_NONE);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(tree.create_failures, 1u);
  EXPECT_EQ(scene_node_count(&tree), 0u);
  EXPECT_EQ(scene_root(&tree), SCENE_NONE);
  EXPECT_EQ(scene_node_of(&tree, 0), nullptr);
  EXPECT_EQ(scene_x(&tree, 0), -1);
  scene_set_id(&tree, 0, 3);  // ignored, nothing to write
  EXPECT_EQ(scene_id(&tree, 0), 0u);
}

// Style pass fixtures: a sheet on the heap (it is large) and a few rules.
struct SceneStyle : SceneTree {
  std::unique_ptr<style_sheet> sheet = std::make_unique<style_sheet>();
  void SetUp() override {
    SceneTree::SetUp();
    *sheet = style_sheet{};
  }
  // The sheet keeps copies: tests refill the same selector and style for the next rule, and
  // earlier rules still apply with their own values.
  void rule(const style_selector& sel, const style_base& b) { sheet_add_rule(sheet.get(), &sel, &b); }
  // A reference into the node's slot, so a later style pass changes what it shows.
  const style_base& resolved(uint64_t i) { return scene_tree_node(&tree, i)->style.base; }
};

// The tree is root (class 1), row (class 2), then a label and a button with id 50. The rules match
// by class, id, kind with state, and tree kind, so each expected value can be traced to one rule.
TEST_F(SceneStyle, CascadeInheritanceAndTheSceneNodesBase) {
  const uint64_t root = scene_create_container(&tree, MINUS_ONE, 1, FLEX_COLUMN, 0, ALIGN_STRETCH);
  const uint64_t row = scene_create_container(&tree, root, 2, FLEX_ROW, 0, ALIGN_STRETCH);
  const uint64_t label = make(row, TREE_TEXT);
  const uint64_t button = make(row, TREE_CONTROL);
  scene_set_control_kind(&tree, button, NODE_BUTTON);
  scene_set_id(&tree, button, 50);

  style_selector s;
  style_base b;
  style_init(&b);
  // The builders write into their first argument and return it, which allows the nesting. The
  // style is both source and target here, so it needs style_init before each new rule or the
  // previous properties would carry over.
  rule(*sheet_selector_class(&s, 1), *style_with_font(&b, &b, 0, 14));
  style_init(&b);
  rule(*sheet_selector_class(&s, 2), *style_with_text_colour(&b, &b, style_colour_rgb(0x0000FF)));
  style_init(&b);
  rule(*sheet_selector_id(&s, 50), *style_with_font(&b, &b, 3, 20));
  style_init(&b);
  sheet_selector_init(&s)->kind = NODE_BUTTON;
  rule(*sheet_selector_with_state(&s, &s, VISUAL_HOVER), *style_with_radius(&b, &b, 8));
  style_init(&b);
  // Kinds from MATCH_KIND_TREE_BASE up match the tree's kind, lower ones the scene node's kind as
  // in the button rule above.
  sheet_selector_init(&s)->kind = MATCH_KIND_TREE_BASE + TREE_TEXT;
  rule(s, *style_with_background(&b, &b, style_colour_rgb(0x00FF00)));

  // A per-state override set by the builder must survive the pass.
  style_state pressed;
  style_state_init(&pressed);
  style_state_with_background(&pressed, style_colour_rgb(0xFF0000));
  style_set_state_override(node_style(scene_node_of(&tree, button)), VISUAL_PRESSED, &pressed);

  scene_style_pass(&tree, sheet.get());
  EXPECT_EQ(tree.stage, STAGE_STYLED);
  EXPECT_EQ(resolved(label).text_size, 14);                       // from the root, two levels up
  EXPECT_EQ(resolved(label).text_colour, style_colour_rgb(0x0000FF));  // from its row
  EXPECT_EQ(resolved(label).background, style_colour_rgb(0x00FF00));  // by tree kind
  EXPECT_EQ(resolved(button).text_size, 20);                      // its own beats the inherited
  EXPECT_EQ(resolved(button).font_face, 3);
  EXPECT_FALSE(resolved(button).set_flags & STYLE_RADIUS);         // not hovered
  EXPECT_FALSE(resolved(row).set_flags & STYLE_BACKGROUND);
  // The pass also writes the resolved base into the embedded scene node, so the two copies must
  // agree.
  EXPECT_EQ(node_style_base(scene_node_of(&tree, label))->background, style_colour_rgb(0x00FF00));
  EXPECT_EQ(style_background_for_state(node_style(scene_node_of(&tree, button)), VISUAL_PRESSED, 0),
            style_colour_rgb(0xFF0000));

  // State is read while the pass runs. A hover change shows in the resolved style after the next
  // pass.
  node_set_hover(scene_node_of(&tree, button), 1);
  scene_style_pass(&tree, sheet.get());
  EXPECT_EQ(resolved(button).radius, 8);
}

// Node i sits at depth i, so indices 0 to 15 fill the sixteen levels and index 16 is one too deep.
TEST_F(SceneStyle, SeventeenLevelChainStylesSixteen) {
  uint64_t parent = MINUS_ONE;
  for (int i = 0; i < 17; ++i) parent = make(parent);
  style_base b;
  style_init(&b);
  style_with_background(&b, &b, style_colour_rgb(0x111111));
  style_selector s;
  // A freshly initialised selector has no conditions and matches any node, so an unset background
  // on node 16 can come from the depth limit alone.
  rule(*sheet_selector_init(&s), b);
  scene_style_pass(&tree, sheet.get());
  for (uint64_t i = 0; i < 16; ++i) EXPECT_EQ(resolved(i).background, style_colour_rgb(0x111111)) << i;
  EXPECT_EQ(resolved(16).background, COLOUR_UNSET);
  EXPECT_EQ(tree.depth_overflow, 1u);

  // A later pass with another sheet still leaves the deepest node as it was.
  sheet->count = 0;
  style_init(&b);
  rule(s, *style_with_background(&b, &b, style_colour_rgb(0x222222)));
  scene_style_pass(&tree, sheet.get());
  EXPECT_EQ(resolved(15).background, style_colour_rgb(0x222222));
  EXPECT_EQ(resolved(16).background, COLOUR_UNSET);
  // Still 1 after two passes, so the counter describes the latest pass and does not add up.
  EXPECT_EQ(tree.depth_overflow, 1u);
}

// An empty tree keeps its stage. The second parentless node is not reached from the root, so even
// a rule that matches any node leaves it without flags.
TEST_F(SceneStyle, UnlinkedNodesAndEmptyTreesAreNotStyled) {
  scene_style_pass(&tree, sheet.get());
  EXPECT_EQ(tree.stage, STAGE_NEW);
  make(MINUS_ONE);
  const uint64_t stray = make(MINUS_ONE);
  style_base b;
  style_init(&b);
  style_selector s;
  rule(*sheet_selector_init(&s), *style_with_radius(&b, &b, 4));
  scene_style_pass(&tree, sheet.get());
  EXPECT_EQ(resolved(0).radius, 4);
  EXPECT_EQ(resolved(stray).set_flags, 0u);
}

TEST_F(SceneStyle, FluidTextSizeFollowsTheTreesSizeValue) {
  make(MINUS_ONE);
  style_base b;
  style_init(&b);
  b.fluid_floor = 10;
  b.fluid_cap = 40;
  b.fluid_base = 12;
  b.fluid_factor = 1000;
  // Assigned and not or-ed, so fluid is the sole property and the text size can come from nowhere
  // else. The expected value uses size 0, the tree's value after a reset.
  b.set_flags = STYLE_FLUID;
  style_selector s;
  rule(*sheet_selector_init(&s), b);
  scene_style_pass(&tree, sheet.get());
  EXPECT_EQ(resolved(0).text_size, style_fluid_size(&b, 0));
}

// Every field of two resolved styles, padding left out.
void expect_same_base(const style_base& x, const style_base& y, uint64_t node) {
// The macro puts the field's name into the failure message. A field added to style_base has to be
// added to this list, or a difference in it goes unnoticed.
#define SAME(f) EXPECT_EQ(x.f, y.f) << "node " << node << " " #f
  SAME(background); SAME(border_colour); SAME(text_colour); SAME(border_width); SAME(radius);
  SAME(padding_x); SAME(padding_y); SAME(text_size); SAME(weight); SAME(italic); SAME(font_face);
  SAME(align); SAME(opacity); SAME(letter_spacing); SAME(word_spacing); SAME(line_height_factor);
  SAME(line_height); SAME(kerning); SAME(outline_width); SAME(shadow_dx); SAME(shadow_dy);
  SAME(outline_colour); SAME(shadow_colour); SAME(gradient_colour); SAME(fixed_w); SAME(fixed_h);
  SAME(direction); SAME(box_gradient_colour); SAME(gradient_alpha1); SAME(gradient_alpha2);
  SAME(gradient_dx); SAME(gradient_dy); SAME(shadow_lift); SAME(shadow_blur); SAME(shadow_alpha);
  SAME(box_shadow_colour); SAME(highlight_colour); SAME(highlight_cx); SAME(highlight_cy);
  SAME(highlight_rx); SAME(highlight_ry); SAME(highlight_strength); SAME(fluid_floor); SAME(fluid_cap);
  SAME(fluid_base); SAME(fluid_factor); SAME(set_flags);
#undef SAME
}

void expect_same_style(const layout_style& a, const layout_style& b, uint64_t node) {
  expect_same_base(a.base, b.base, node);
  EXPECT_EQ(a.translate_x, b.translate_x) << node;
  EXPECT_EQ(a.scale_y, b.scale_y) << node;
  EXPECT_EQ(a.rotation, b.rotation) << node;
  EXPECT_EQ(a.transform_flags, b.transform_flags) << node;
}

// The shared cascades against every node cascaded afresh: seeded random trees (repeated shapes,
// ids some rules name and many they do not, classes, states, chains past the depth limit, more
// distinct paths than the pass keeps) under random sheets of kind, id, class, state and ancestor
// rules, inherited and fluid properties.
TEST_F(SceneStyle, SharedCascadesStyleAsEachNodeAfresh) {
  // A fixed seed and plain remainders give the same trees on any standard library; the results of
  // the standard distributions may differ between libraries.
  std::mt19937_64 rng(2027);
  auto pick = [&](uint64_t n) { return static_cast<uint64_t>(rng() % n); };
  for (uint64_t round = 0; round < 12; ++round) {
    scene_reset(&tree);
    *sheet = style_sheet{};
    const uint64_t nodes = 40 + pick(400);
    make(MINUS_ONE);
    for (uint64_t i = 1; i < nodes; ++i) {
      // One node in three extends the previous one, which builds chains; the others hang under a
      // random earlier node. The parent is below i in both cases, so the nodes are all linked.
      const uint64_t parent = pick(3) == 0 ? i - 1 : pick(i);  // some long chains
      const uint64_t n = make(parent, pick(2) == 0 ? TREE_CONTAINER : TREE_CONTROL);
      if (scene_kind(&tree, n) == TREE_CONTROL) scene_set_control_kind(&tree, n, int32_t(pick(4)));
      // Half the ids are 1 to 6, which rules can name. The rest are 100 + i, unique in the tree
      // and beyond the 1 to 8 that rules use.
      scene_set_id(&tree, n, pick(2) == 0 ? 1 + pick(6) : 100 + i);
      for (uint64_t c = pick(4); c > 0; --c) scene_add_class(&tree, n, uint32_t(1 + pick(5)));
      scene_node* sn = scene_node_of(&tree, n);
      if (pick(6) == 0) node_set_hover(sn, 1);
      if (pick(9) == 0) node_set_pressed(sn, 1);
      if (pick(12) == 0) node_set_disabled(sn, 1);
    }
    for (uint64_t r = 1 + pick(SHEET_MAX_RULES); r > 0; --r) {
      style_selector s;
      sheet_selector_init(&s);
      if (pick(3) == 0) s.kind = int32_t(pick(4));
      if (pick(5) == 0) s.user_id = int32_t(1 + pick(8));
      for (uint64_t c = pick(3); c > 0; --c) s.classes[s.class_count++] = uint32_t(1 + pick(5));
      if (pick(4) == 0) s.state = uint32_t(pick(4));
      if (pick(3) == 0) {
        s.has_ancestor = 1;
        if (pick(2) == 0) s.ancestor_kind = int32_t(pick(4));
        if (pick(3) == 0) s.ancestor_user_id = int32_t(1 + pick(8));
        if (pick(2) == 0) s.ancestor_class = uint32_t(1 + pick(5));
      }
      layout_style block;
      sheet_block_init(&block);
      style_base& b = block.base;
      if (pick(2) == 0) style_with_background(&b, &b, style_colour_rgb(uint32_t(rng() & 0xFFFFFF)));
      if (pick(2) == 0) style_with_text_colour(&b, &b, style_colour_rgb(uint32_t(rng() & 0xFFFFFF)));
      if (pick(2) == 0) {
        const auto size = 8 + pick(20);  // one draw a statement, in a fixed order
        style_with_font(&b, &b, pick(4), size);
      }
      if (pick(3) == 0) style_with_radius(&b, &b, pick(12));
      if (pick(6) == 0) {
        b.set_flags |= STYLE_FLUID;
        b.fluid_floor = 8, b.fluid_cap = 30, b.fluid_base = int16_t(pick(20)), b.fluid_factor = 500;
      }
      if (pick(5) == 0) block.transform_flags |= XFORM_TRANSLATE, block.translate_x = double(pick(9));
      sheet_add(sheet.get(), &s, &block);
    }
    tree.size_value = pick(2000);
    scene_style_pass_plain(&tree, sheet.get());
    std::vector<layout_style> plain(nodes);
    for (uint64_t i = 0; i < nodes; ++i) plain[i] = scene_tree_node(&tree, i)->style;
    const uint64_t overflow = tree.depth_overflow;
    // Clears what the plain pass wrote, so the shared pass cannot pass by leaving old results in
    // place. Nodes past the depth limit keep this cleared block, which has to equal the style they
    // had when created.
    for (uint64_t i = 0; i < nodes; ++i) sheet_block_init(&scene_tree_node(&tree, i)->style);
    scene_style_pass(&tree, sheet.get());
    EXPECT_EQ(tree.depth_overflow, overflow);
    for (uint64_t i = 0; i < nodes; ++i) {
      expect_same_style(scene_tree_node(&tree, i)->style, plain[i], i);
      expect_same_base(*node_style_base(scene_node_of(&tree, i)), plain[i].base, i);
    }
    // One bad round is enough to go on; later rounds would bury it in output.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace tarn
