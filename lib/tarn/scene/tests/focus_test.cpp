// Focus and pointer manager: scenarios over a scene tree's nodes (pointer, Tab, keys, radio runs,
// slider drags, activation), the changed list, binding, the Tab order and values from a point.
#include "tarn/scene/focus.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "base/page_alloc.h"
#include "host/gate.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {
namespace {

// A child of the root: a control of the given kind, or a text node when kind is NODE_LABEL.
struct child {
  int32_t kind;
  bool disabled;
  int64_t value;
};
constexpr child label{NODE_LABEL, false, 0};
constexpr child button{NODE_BUTTON, false, 0};
constexpr child off_button{NODE_BUTTON, true, 0};
constexpr child field{NODE_TEXT_FIELD, false, 0};
constexpr child radio{NODE_RADIO, false, 0};
constexpr child off_radio{NODE_RADIO, true, 0};
constexpr child check5{NODE_CHECK, false, 5};
constexpr child slider995{NODE_SLIDER, false, 995};
constexpr child slider0{NODE_SLIDER, false, 0};

// Children sit side by side, 100 x 20 each, 10 apart, inside a 10 px margin of the root.
constexpr double CHILD_W = 100, CHILD_H = 20, PITCH = 110, TOP = 10;
double left_of(int64_t i) { return 10 + PITCH * static_cast<double>(i - 1); }
double mid_x(int64_t i) { return left_of(i) + CHILD_W / 2; }
constexpr double MID_Y = TOP + CHILD_H / 2;
constexpr double GAP_X = 5;  // inside the root, outside every child

enum op_kind { TAB, BACKTAB, KEY, PRESS, RELEASE, MOVE, LEAVE, CANCEL, SET, ACTIVATE };

struct step {
  op_kind op;
  int64_t arg;     // KEY: code, SET: index
  double x, y;     // pointer operations
  uint64_t want;   // result bits
  int64_t focus;   // focused index afterwards
  int64_t node;    // when not FOCUS_NONE: check this node's value and flags afterwards
  int64_t value;
  uint32_t flags;  // expected (flags & (HOVER | PRESSED | FOCUSED | CHECKED))
};

step at_node(step s, int64_t node, int64_t value, uint32_t flags) {
  s.node = node;
  s.value = value;
  s.flags = flags;
  return s;
}
step op(op_kind o, uint64_t want, int64_t focus, int64_t arg = 0) {
  return {o, arg, 0, 0, want, focus, FOCUS_NONE, 0, 0};
}
step ptr(op_kind o, double x, double y, uint64_t want, int64_t focus) {
  return {o, 0, x, y, want, focus, FOCUS_NONE, 0, 0};
}

struct scenario {
  const char* name;
  std::vector<child> children;
  std::vector<step> steps;
};

constexpr uint32_t H = NODE_HOVER, P = NODE_PRESSED, F = NODE_FOCUSED, C = NODE_CHECKED;
constexpr uint32_t WATCHED = H | P | F | C;

const std::vector<scenario>& scenarios() {
  static const std::vector<scenario> table = {
      {"TabSkipsLabelAndDisabledAndWraps",
       {label, button, off_button, field},
       {op(TAB, 9, 2), op(TAB, 9, 4), op(TAB, 9, 2)}},
      {"ShiftTabWithoutFocusStartsFromTheLast",
       {label, button, off_button, field},
       {op(BACKTAB, 9, 4), op(BACKTAB, 9, 2), op(BACKTAB, 9, 4)}},
      {"SingleFocusableKeepsFocusOnTab", {label, button}, {op(TAB, 9, 2), op(TAB, 0, 2)}},
      {"FocusOnDisabledClearsFocus",
       {button, off_button},
       {op(SET, 9, 1, 1), op(SET, 9, FOCUS_NONE, 2), op(SET, 0, FOCUS_NONE, FOCUS_NONE)}},
      {"RadioRightWrapsOverDisabled",
       {radio, off_radio, radio},
       {op(SET, 9, 1, 1), at_node(op(KEY, 11, 3, FOCUS_KEY_RIGHT), 3, 1, F | C),
        at_node(op(KEY, 11, 1, FOCUS_KEY_RIGHT), 3, 0, 0), at_node(op(KEY, 11, 3, FOCUS_KEY_LEFT), 1, 0, 0)}},
      {"RadioRightOnLastWrapsToFirst",
       {radio, radio, radio},
       {op(SET, 9, 3, 3), at_node(op(KEY, 11, 1, FOCUS_KEY_RIGHT), 1, 1, F | C), op(KEY, 0, 1, FOCUS_KEY_HOME)}},
      {"RadioAmongDisabledStays",
       {off_radio, off_radio, radio},
       {op(SET, 9, 3, 3), at_node(op(KEY, 0, 3, FOCUS_KEY_RIGHT), 3, 0, F),
        at_node(op(KEY, 0, 3, FOCUS_KEY_DOWN), 3, 0, F)}},
      {"SliderRightStopsAtTheTop",
       {slider995},
       {op(SET, 9, 1, 1), at_node(op(KEY, 3, 1, FOCUS_KEY_RIGHT), 1, 1000, F),
        at_node(op(KEY, 0, 1, FOCUS_KEY_RIGHT), 1, 1000, F)}},
      {"SliderPressAtSixtyDragsAndReleases",
       {label, slider0},
       {at_node(ptr(PRESS, left_of(2) + 60, MID_Y, 11, 2), 2, 625, P | F),
        at_node(ptr(MOVE, left_of(2) + 5, MID_Y, 3, 2), 2, 0, P | F),
        at_node(ptr(MOVE, left_of(2) + 500, MID_Y, 3, 2), 2, 1000, P | F),
        at_node(ptr(RELEASE, left_of(2) + 500, MID_Y, 1, 2), 2, 1000, F)}},
      {"HoverFollowsControlsOnly",
       {label, button},
       {at_node(ptr(MOVE, mid_x(2), MID_Y, 1, FOCUS_NONE), 2, 0, H), ptr(MOVE, mid_x(2) + 1, MID_Y, 0, FOCUS_NONE),
        at_node(ptr(MOVE, mid_x(1), MID_Y, 1, FOCUS_NONE), 2, 0, 0), ptr(MOVE, GAP_X, MID_Y, 0, FOCUS_NONE),
        at_node(ptr(MOVE, mid_x(2), MID_Y, 1, FOCUS_NONE), 2, 0, H), at_node(op(LEAVE, 1, FOCUS_NONE), 2, 0, 0),
        op(LEAVE, 0, FOCUS_NONE)}},
      {"PressOnLabelOrGapTakesNothing",
       {label, button},
       {ptr(PRESS, mid_x(1), MID_Y, 1, FOCUS_NONE), ptr(RELEASE, mid_x(1), MID_Y, 0, FOCUS_NONE),
        at_node(ptr(PRESS, mid_x(2), MID_Y, 9, 2), 2, 0, P | F), ptr(RELEASE, mid_x(2), MID_Y, 5, 2),
        at_node(ptr(PRESS, GAP_X, MID_Y, 9, FOCUS_NONE), 2, 0, 0)}},
      {"PressedFlagFollowsThePointerAndReleaseActivates",
       {label, check5},
       {ptr(MOVE, mid_x(2), MID_Y, 1, FOCUS_NONE), at_node(ptr(PRESS, mid_x(2), MID_Y, 9, 2), 2, 5, H | P | F),
        at_node(ptr(MOVE, mid_x(1), MID_Y, 1, 2), 2, 5, F), at_node(ptr(MOVE, mid_x(2), MID_Y, 1, 2), 2, 5, H | P | F),
        at_node(ptr(RELEASE, mid_x(2), MID_Y, 7, 2), 2, 0, H | F)}},
      {"ReleaseOutsideDoesNotActivate",
       {label, check5},
       {ptr(PRESS, mid_x(2), MID_Y, 9, 2), at_node(ptr(RELEASE, mid_x(1), MID_Y, 1, 2), 2, 5, F)}},
      {"LeaveKeepsThePressedNode",
       {button},
       {ptr(MOVE, mid_x(1), MID_Y, 1, FOCUS_NONE), ptr(PRESS, mid_x(1), MID_Y, 9, 1),
        at_node(op(LEAVE, 1, 1), 1, 0, F), at_node(ptr(MOVE, mid_x(1), MID_Y, 1, 1), 1, 0, H | P | F),
        at_node(op(CANCEL, 1, 1), 1, 0, H | F), ptr(RELEASE, mid_x(1), MID_Y, 0, 1)}},
      {"SpaceActivatesTheFocusedCheckBox",
       {check5, off_button},
       {op(ACTIVATE, 0, FOCUS_NONE), op(SET, 9, 1, 1), at_node(op(ACTIVATE, 7, 1), 1, 0, F),
        at_node(op(ACTIVATE, 7, 1), 1, 1, F | C)}},
  };
  return table;
}

// A failing case names itself rather than printing its bytes.
void PrintTo(const scenario& c, std::ostream* os) { *os << c.name; }

struct FocusScenario : ::testing::TestWithParam<scenario> {
  scene_tree tree{};
  focus_manager m{};
  void TearDown() override { base::page_free(tree.nodes, SCENE_MAX_NODES * sizeof(tree_node)); }
  void SetUp() override {
    host::install();
    scene_reset(&tree);
    const uint64_t root = scene_create(&tree, SCENE_NONE, TREE_CONTAINER);
    place(root, 0, 0, 1000, 100);
    int64_t i = 1;
    for (const child& c : GetParam().children) {
      const uint64_t k = scene_create(&tree, root, c.kind == NODE_LABEL ? TREE_TEXT : TREE_CONTROL);
      if (c.kind != NODE_LABEL) scene_set_control_kind(&tree, k, c.kind);
      scene_node* n = scene_node_of(&tree, k);
      place(k, left_of(i++), TOP, CHILD_W, CHILD_H);
      node_set_disabled(n, c.disabled);
      node_set_value(n, c.value);
    }
    focus_init(&m);
    scene_bind_focus(&tree, &m);
  }
  // The laid-out rectangle the tree's hit test reads and the node box the manager reads.
  void place(uint64_t i, double x, double y, double w, double h) {
    tree_node* n = scene_tree_node(&tree, i);
    n->x = x;
    n->y = y;
    n->w = w;
    n->h = h;
    node_set_rect(&n->node, x, y, w, h);
  }
  uint64_t run(const step& s) {
    switch (s.op) {
      case TAB: return focus_next(&m, false);
      case BACKTAB: return focus_next(&m, true);
      case KEY: return focus_key(&m, static_cast<uint64_t>(s.arg));
      case PRESS: return focus_press(&m, s.x, s.y);
      case RELEASE: return focus_release(&m, s.x, s.y);
      case MOVE: return focus_pointer_move(&m, s.x, s.y);
      case LEAVE: return focus_leave(&m);
      case CANCEL: return focus_cancel(&m);
      case SET: return focus_set(&m, s.arg);
      case ACTIVATE: return focus_activate(&m);
    }
    return ~uint64_t{0};
  }
};

TEST_P(FocusScenario, Steps) {
  int k = 0;
  for (const step& s : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(k++));
    EXPECT_EQ(run(s), s.want);
    EXPECT_EQ(focus_focused(&m), s.focus);
    // The focused flag sits on the focused node and nowhere else.
    for (uint64_t i = 0; i < scene_node_count(&tree); ++i)
      EXPECT_EQ(node_is_focused(scene_node_of(&tree, i)), static_cast<int64_t>(i) == s.focus) << "node " << i;
    if (s.node != FOCUS_NONE) {
      const scene_node* n = scene_node_of(&tree, static_cast<uint64_t>(s.node));
      EXPECT_EQ(node_value(n), s.value);
      EXPECT_EQ(node_flags(n) & WATCHED, s.flags);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Focus, FocusScenario, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<scenario>& p) { return std::string(p.param.name); });

// Plain scene nodes for the cases that need no tree.
struct FocusArray : ::testing::Test {
  scene_node nodes[8];
  focus_manager m{};
  void SetUp() override {
    for (scene_node& n : nodes) node_init(&n, NODE_BUTTON);
    focus_init(&m);
    focus_bind(&m, nodes, 8);
  }
};

TEST_F(FocusArray, ChangedListOverflowsAtTheSeventhDistinctNode) {
  int64_t out[FOCUS_CHANGED_SLOTS];
  for (int64_t i : std::vector<int64_t>{0, 1, 1, 2, 3, FOCUS_NONE, 4, 5, 0}) focus_note_changed(&m, i);
  ASSERT_EQ(focus_take_changed(&m, out), 6u);
  EXPECT_EQ(std::vector<int64_t>(out, out + 6), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(focus_take_changed(&m, out), 0u);

  for (int64_t i = 0; i < 7; ++i) focus_note_changed(&m, i);
  focus_note_changed(&m, 0);  // nothing changes while overflowed
  EXPECT_EQ(m.changed_count, FOCUS_CHANGED_OVERFLOW);
  EXPECT_EQ(focus_take_changed(&m, out), FOCUS_CHANGED_OVERFLOW);
  EXPECT_EQ(focus_take_changed(&m, out), 0u);
  focus_note_changed(&m, 6);
  EXPECT_EQ(focus_take_changed(&m, out), 1u);
  EXPECT_EQ(out[0], 6);
}

TEST_F(FocusArray, TabAroundManyNodesOverflowsTheChangedList) {
  // Each Tab notes the old and the new focus: the first notes one node, each later one adds one.
  int64_t out[FOCUS_CHANGED_SLOTS];
  for (int k = 0; k < 5; ++k) EXPECT_EQ(focus_next(&m, false), 9u);
  EXPECT_EQ(m.changed_count, 5u);
  EXPECT_EQ(focus_next(&m, false), 9u);
  EXPECT_EQ(m.changed_count, 6u);
  EXPECT_EQ(focus_next(&m, false), 9u);
  EXPECT_EQ(focus_take_changed(&m, out), FOCUS_CHANGED_OVERFLOW);
}

TEST_F(FocusArray, BindDropsAFocusBeyondTheNewCount) {
  EXPECT_EQ(focus_set(&m, 5), 9u);
  m.hover = m.pressed = m.dragged = 3;
  focus_note_changed(&m, 7);
  focus_bind(&m, nodes, 6);
  EXPECT_EQ(m.focused, 5);  // still a node of the array
  EXPECT_EQ(m.hover, FOCUS_NONE);
  EXPECT_EQ(m.pressed, FOCUS_NONE);
  EXPECT_EQ(m.dragged, FOCUS_NONE);
  EXPECT_EQ(m.changed_count, 2u);  // 5 from the focus, 7
  focus_bind(&m, nodes, 5);
  EXPECT_EQ(m.focused, FOCUS_NONE);  // the node it named is gone
  EXPECT_EQ(focus_key(&m, FOCUS_KEY_RIGHT), 0u);
  EXPECT_EQ(focus_activate(&m), 0u);
  // Tab now starts from the first node, not after the stale index.
  EXPECT_EQ(focus_next(&m, false), 9u);
  EXPECT_EQ(m.focused, 0);
}

TEST_F(FocusArray, IndicesNamingNoNodeAreLeftAlone) {
  EXPECT_EQ(focus_node(&m, 8), nullptr);
  EXPECT_EQ(focus_node(&m, FOCUS_NONE), nullptr);
  EXPECT_EQ(focus_node(&m, 2), &nodes[2]);
  EXPECT_EQ(focus_set(&m, 8), 0u);  // no node there: stays unfocused
  EXPECT_EQ(focus_set(&m, 0xFFFFFFFF), 0u);
  EXPECT_EQ(m.focused, FOCUS_NONE);
  EXPECT_EQ(focus_drag_start(&m, 9, 0, 0), 0u);
  EXPECT_EQ(focus_drag_end(&m), 0u);
  EXPECT_EQ(focus_radio_neighbour(&m, 40, true), 40);
}

TEST_F(FocusArray, TabOrderListSkipsUnknownAndUnfocusable) {
  nodes[2].kind = NODE_LABEL;
  const uint64_t order[] = {6, 2, 99, 3, 6};
  m.tab_order = order;
  m.tab_order_len = 5;
  EXPECT_EQ(focus_next(&m, false), 9u);
  EXPECT_EQ(m.focused, 6);
  // 6 is looked up at its last position, so the walk goes on at position 0, which names 6 again:
  // a listed duplicate takes the focus it already has.
  EXPECT_EQ(focus_next(&m, false), 0u);
  EXPECT_EQ(m.focused, 6);
  // Without the duplicate: 2 is a label and 99 no node, so 3 comes next; backwards 6 again.
  m.tab_order_len = 4;
  EXPECT_EQ(focus_next(&m, false), 9u);
  EXPECT_EQ(m.focused, 3);
  EXPECT_EQ(focus_next(&m, true), 9u);
  EXPECT_EQ(m.focused, 6);
}

TEST_F(FocusArray, CanFocusByKind) {
  const int32_t never[] = {NODE_BOX, NODE_LABEL, NODE_PROGRESS, NODE_SEPARATOR, NODE_GROUP_BOX, NODE_CHIP,
                           NODE_BADGE, NODE_GLASS};
  for (int32_t kind = NODE_BOX; kind <= NODE_GLASS; ++kind) {
    node_init(&nodes[0], kind);
    bool expected = true;
    for (int32_t k : never) expected = expected && k != kind;
    EXPECT_EQ(focus_can_focus(&nodes[0]), expected) << "kind " << kind;
    node_set_disabled(&nodes[0], 1);
    EXPECT_FALSE(focus_can_focus(&nodes[0])) << "disabled kind " << kind;
  }
}

TEST_F(FocusArray, ActivationEffects) {
  struct activation_case {
    int32_t kind;
    int64_t before, after;
    bool checked;
    uint64_t want;
  };
  const activation_case cases[] = {
      {NODE_CHECK, 5, 0, false, 2}, {NODE_CHECK, 0, 1, true, 2}, {NODE_SWITCH, -3, 0, false, 2},
      {NODE_SWITCH, 0, 1, true, 2}, {NODE_RADIO, 0, 1, true, 2},  {NODE_TAB, 7, 7, true, 2},
      {NODE_BUTTON, 4, 4, false, 0}, {NODE_SLIDER, 4, 4, false, 0},
  };
  for (const activation_case& c : cases) {
    node_init(&nodes[0], c.kind);
    nodes[0].value = c.before;
    EXPECT_EQ(focus_activate_node(&nodes[0]), c.want) << "kind " << c.kind;
    EXPECT_EQ(nodes[0].value, c.after) << "kind " << c.kind;
    EXPECT_EQ(node_is_checked(&nodes[0]), c.checked) << "kind " << c.kind;
  }
}

TEST_F(FocusArray, SliderAndScrollBarKeys) {
  struct key_case {
    int32_t kind;
    int64_t before;
    uint64_t code;
    int64_t after;
    uint64_t want;
  };
  const key_case cases[] = {
      {NODE_SLIDER, 500, FOCUS_KEY_LEFT, 490, 3},     {NODE_SLIDER, 500, FOCUS_KEY_DOWN, 490, 3},
      {NODE_SLIDER, 500, FOCUS_KEY_RIGHT, 510, 3},    {NODE_SLIDER, 500, FOCUS_KEY_UP, 510, 3},
      {NODE_SLIDER, 500, FOCUS_KEY_HOME, 0, 3},       {NODE_SLIDER, 500, FOCUS_KEY_END, 1000, 3},
      {NODE_SLIDER, 500, FOCUS_KEY_PAGE_UP, 600, 3},  {NODE_SLIDER, 500, FOCUS_KEY_PAGE_DOWN, 400, 3},
      {NODE_SLIDER, 5, FOCUS_KEY_LEFT, 0, 3},         {NODE_SLIDER, 0, FOCUS_KEY_LEFT, 0, 0},
      {NODE_SLIDER, 950, FOCUS_KEY_PAGE_UP, 1000, 3}, {NODE_SLIDER, 500, 7, 500, 0},
      {NODE_SCROLL_BAR, 1000, FOCUS_KEY_END, 1000, 0},
      {NODE_SCROLL_BAR, 0, FOCUS_KEY_PAGE_DOWN, 0, 0},
      // Values outside the range come back into it; the far ends cannot overflow.
      {NODE_SCROLL_BAR, 5000, FOCUS_KEY_LEFT, 1000, 3},
      {NODE_SCROLL_BAR, INT64_MAX, FOCUS_KEY_PAGE_UP, 1000, 3},
      {NODE_SCROLL_BAR, INT64_MIN, FOCUS_KEY_PAGE_DOWN, 0, 3},
      {NODE_BUTTON, 500, FOCUS_KEY_RIGHT, 500, 0},
  };
  for (const key_case& c : cases) {
    node_init(&nodes[1], c.kind);
    nodes[1].value = c.before;
    focus_set(&m, 1);
    EXPECT_EQ(focus_key(&m, c.code), c.want) << "kind " << c.kind << " value " << c.before << " code " << c.code;
    EXPECT_EQ(nodes[1].value, c.after) << "kind " << c.kind << " value " << c.before << " code " << c.code;
  }
  node_set_disabled(&nodes[1], 1);  // a disabled node keeps the focus index only through a direct write
  m.focused = 1;
  EXPECT_EQ(focus_key(&m, FOCUS_KEY_HOME), 0u);
}

TEST(FocusValue, ValueFromAPoint) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
  struct value_case {
    double x, y, w, h, px, py;
    int64_t want;
  };
  const value_case cases[] = {
      {10, 10, 100, 20, 70, 0, 625},    // (60 - 10) x 1000 / 80
      {10, 10, 100, 20, 20, 0, 0},      // the thumb's centre at its start
      {10, 10, 100, 20, 100, 0, 1000},  // and at its end
      {10, 10, 100, 20, 19, 0, 0},      // before the start: clamped
      {10, 10, 100, 20, 500, 0, 1000},
      {10, 10, 100, 20, 20.07, 0, 0},   // 0.875 truncates to 0
      {10, 10, 100, 20, 20.1, 0, 1},    // 1.25 truncates to 1
      {0, 0, 20, 120, 999, 60, 500},    // taller than wide: vertical, px ignored
      {0, 0, 20, 120, 0, 5, 0},
      {0, 0, 30, 30, 29, 29, 0},        // square: horizontal with no track
      {0, 0, 10, 5, 100, 0, 1000},
      {0, 0, 100, 20, INF, 0, 1000},
      {0, 0, 100, 20, -INF, 0, 0},
      {0, 0, 100, 20, NOT_A_NUMBER, 0, 0},  // a point without a place gives the start
  };
  for (const value_case& c : cases) {
    scene_node n;
    node_init(&n, NODE_SLIDER);
    node_set_rect(&n, c.x, c.y, c.w, c.h);
    EXPECT_EQ(focus_slider_value_at(&n, c.px, c.py), c.want)
        << c.w << "x" << c.h << " at (" << c.px << ", " << c.py << ")";
  }
}

}  // namespace
}  // namespace tarn
