// The pointer handlers over windows of the emulated host, with the host's ticks answered by the
// test: hit testing, canvases, buttons, lists and tables, text fields, popup menus, the pointer
// shape and drag and drop.
#include <string>
#include <vector>

#include "gadra/events.h"
#include "gadra/paint_image.h"
#include "gadra/paint_list.h"
#include "gadra/paint_tabs.h"
#include "gadra/popup.h"
#include "gadra_fixture.h"
#include "host/drag.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

// Number of the host call that asks for ticks. ticking() answers it when its first argument is 0.
// The double click test shows the unit: a gap of 100 ticks is one second.
constexpr uint64_t CALL_TIME = 1002;
// Number of the host call that sets the pointer shape. Its first argument is compared with the
// shape numbers below.
constexpr uint64_t CALL_SHAPE = 1806;
// Buttons and modifiers share one word, so a press passes them or-ed, as in PRIMARY | TOGGLE.
// RANGE extends a selection from the anchor and TOGGLE flips a single row.
constexpr uint64_t PRIMARY = 0x1, SECONDARY = 0x2, RANGE = 0x8, TOGGLE = 0x10;
constexpr uint64_t ARROW = 0, TEXT_BEAM = 1, HAND = 2;

struct box {
  uint64_t x, y, w, h;
};

// The turn's activation.
struct posted {
  uint64_t widget, code, value;
  bool operator==(const posted&) const = default;
};

// Each test gets a fresh 400 by 300 window, puts widgets on it with make(), sends presses, moves,
// wheels and releases in window coordinates, and reads the result back from the widget words, from
// last() or from the recorded host calls. Wheel steps and buttons go in as the raw words a handler
// receives.
class Pointer : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    // The handlers keep state between events, such as the tick and row of the last press. It would
    // carry over from one test to the next, so it is dropped before the window exists and again in
    // TearDown.
    events_forget_for_tests();
    window = win_create(10, 20, 400, 300, "pointer", WTYPE_NORMAL);
    ASSERT_FALSE(win_is_none(window));
  }
  void TearDown() override {
    events_forget_for_tests();
    // RowMetricZeroDividesByNothing sets the row metric to 0. Without this reset the tests after
    // it would compute their row positions from that metric.
    theme::metric_defaults();
    GadraHostTest::TearDown();
  }
  // A widget of the window at a place of its own (without a container nothing places it).
  uint64_t make(uint64_t kind, box b, uint64_t flags = 0, const char* text = nullptr) {
    // The flags apply to the next widget created, so this call has to come before widget_create.
    widget_set_next_flags(flags);
    const uint64_t id = widget_create(kind, text, b.w, b.h, false);
    widget_set(id, WD_X, b.x);
    widget_set(id, WD_Y, b.y);
    widget_set(id, WD_W, b.w);
    widget_set(id, WD_H, b.h);
    return id;
  }
  // Five rows "a" to "e" with a bit set over them.
  uint64_t list_with_bits(box b, uint8_t* bytes) {
    const uint64_t list = make(KIND_LIST, b, 0, "a\nb\nc\nd\ne\n");
    widget_set(list, WD_LINES, 5);
    // The list holds the address of the caller's bytes, and presses write straight into them, so
    // the array must outlive the list's use. Row n is bit n counted from the lowest: row 1 alone
    // gives 0x02. Five bits fit in one byte.
    widget_set(list, WD_SELECTION, base::sys_word(bytes));
    widget_set(list, WD_SELECTION_BITS, 5);
    return list;
  }
  // The host's tick answer for what follows.
  gate_recorder ticking() {
    // The lambda captures the fixture and reads tick at the time of each call, so a test moves the
    // clock by changing tick, without a new recorder. Calls other than this one pass on to the
    // emulated host.
    return gate_recorder([this](const test::host_call& c) {
      return c.nr == CALL_TIME && c.a[0] == 0 ? int64_t(tick) : test::PASS_ON;
    });
  }
  // Reads the three parts of the activation without clearing it. A test that expects NOTHING after
  // an earlier activation therefore calls wevent_clear_activation first.
  static posted last() {
    return {wevent_activation_widget(), wevent_last_code(), wevent_activation_value()};
  }
  static canvas_event take(uint64_t id) {
    // Zeroed first, so that when no event is queued the failed expectation is followed by
    // comparisons with zeros and not with stray memory.
    canvas_event e{};
    EXPECT_TRUE(wevent_take_for(id, &e));
    return e;
  }
  uint64_t window = WIN_NONE;
  uint64_t tick = 1;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as posted.
void PrintTo(const posted& p, std::ostream* os) {
  *os << "{widget " << p.widget << ", code " << p.code << ", value " << p.value << "}";
}

// What last() returns when no activation is waiting.
constexpr posted NOTHING{WIDGET_NONE, 0, 0};

// The first two buttons overlap from (50, 20) to (109, 49), and there the one created first wins.
// Boxes are half open: with x 10 and width 100 the first button holds x 109, while 110 already
// belongs to the second. Disabled and removed buttons, separators and cards are passed over.
TEST_F(Pointer, HitsGoToTheFirstCreatedLiveWidgetOfTheWindow) {
  const uint64_t first = make(KIND_BUTTON, {10, 10, 100, 40});
  make(KIND_BUTTON, {50, 20, 100, 40});
  make(KIND_BUTTON, {200, 10, 50, 50}, WF_DISABLED);
  make(KIND_BUTTON, {260, 10, 50, 50}, WF_REMOVED);
  make(KIND_SEPARATOR, {10, 100, 300, 4});
  make(KIND_CARD, {10, 120, 300, 60});
  struct point {
    // The literal 1 among the expected hits is the id of the second button.
    uint64_t x, y, hit;
  } points[] = {
      {60, 30, first}, {10, 10, first},           {109, 49, first},  {110, 30, 1},
      {149, 59, 1},    {150, 30, WIDGET_NONE},    {220, 30, WIDGET_NONE},
      {270, 30, WIDGET_NONE}, {50, 101, WIDGET_NONE}, {50, 150, WIDGET_NONE},
  };
  for (const point& p : points) {
    EXPECT_EQ(widget_hit_test(window, p.x, p.y), p.hit) << p.x << ", " << p.y;
  }
  // The same point asked of another window id finds nothing: a hit needs the widget's own window.
  EXPECT_EQ(widget_hit_test(window + 1, 60, 30), WIDGET_NONE);
  // After a new init the button at this point is no longer found.
  ASSERT_TRUE(wconf_init(true, false));
  EXPECT_EQ(widget_hit_test(window, 60, 30), WIDGET_NONE);
}

// A canvas event packs the position relative to the canvas as x << 16 | y: the press at (50, 35)
// on a canvas at (40, 30) gives 10 << 16 | 5. Events come out in the order they went in. They
// travel through the canvas's own queue and leave the activation untouched.
TEST_F(Pointer, CanvasGetsRelativePositionsAndClampedReleases) {
  const uint64_t canvas = make(KIND_CANVAS, {40, 30, 200, 100});
  wevent_press(window, 50, 35, PRIMARY);
  wevent_move(window, 60, 40, PRIMARY);
  wevent_wheel_vertical(window, 41, 31, 0xfffe);
  wevent_wheel_horizontal(window, 300, 31, 1);  // beside the canvas
  wevent_wheel_horizontal(window, 239, 129, 1);
  // The release lies left of and above the canvas, yet the canvas that took the press receives it,
  // with both coordinates clamped to 0.
  wevent_release(window, 5, 2);
  const uint64_t types[] = {CANVAS_PRESS, CANVAS_MOVE, CANVAS_WHEEL_V, CANVAS_WHEEL_H,
                            CANVAS_RELEASE};
  const uint64_t values[] = {10 << 16 | 5, 20 << 16 | 10, 1 << 16 | 1, 199 << 16 | 99, 0};
  // Buttons for a press or a move, the wheel step unchanged for a wheel event, and 0 for the
  // release.
  const uint64_t flags[] = {PRIMARY, PRIMARY, 0xfffe, 1, 0};
  for (int i = 0; i < 5; ++i) {
    const canvas_event e = take(canvas);
    EXPECT_EQ(e.type, types[i]) << i;
    EXPECT_EQ(e.value, values[i]) << i;
    EXPECT_EQ(e.flags, flags[i]) << i;
  }
  // An empty queue after five events shows that the wheel turn at x 300 was not delivered: the
  // canvas ends at x 239.
  EXPECT_EQ(wevent_count_for(canvas), 0u);
  EXPECT_EQ(last(), NOTHING);
}

// The button spans x 10 to 89, so x 30 releases over it and x 200 beside it. The pressed flag goes
// away in both cases, but the activation is posted just for the first.
TEST_F(Pointer, ButtonActivatesOnlyWhenReleasedOverItself) {
  const uint64_t button = make(KIND_BUTTON, {10, 10, 80, 30});
  for (const bool over : {true, false}) {
    SCOPED_TRACE(over);
    wevent_clear_activation();
    wevent_press(window, 20, 20, PRIMARY);
    EXPECT_TRUE(widget_get(button, WD_FLAGS) & WF_PRESSED);
    wevent_release(window, over ? 30 : 200, 20);
    EXPECT_FALSE(widget_get(button, WD_FLAGS) & WF_PRESSED);
    EXPECT_EQ(last(), over ? (posted{button, WCODE_BUTTON, 0}) : NOTHING);
  }
}

TEST_F(Pointer, SecondPressOnTheSameRowWithinOneSecondIsADoubleClick) {
  const uint64_t list = make(KIND_LIST, {10, 10, 200, 204}, 0, "a\nb\nc\nd\n");
  widget_set(list, WD_LINES, 4);
  struct gap_case {
    uint64_t ticks;
    posted want;
  } cases[] = {{99, {list, WCODE_ROW, 1}}, {100, NOTHING}};
  for (const gap_case& c : cases) {
    SCOPED_TRACE(c.ticks);
    // Forgets the press of the previous case, which could otherwise pair with the first press of
    // this one.
    events_forget_for_tests();
    gate_recorder gate = ticking();
    tick = 500;
    // The height is the list's top 10 plus an edge of 2, one row of 20 and 5 pixels into the next.
    // Other tests build their row positions the same way.
    wevent_press(window, 50, 12 + 20 + 5, PRIMARY);  // row 1
    EXPECT_EQ(widget_get(list, WD_VALUE), 1u);
    EXPECT_EQ(last(), NOTHING);
    tick += c.ticks;
    wevent_press(window, 50, 12 + 20 + 5, PRIMARY);
    EXPECT_EQ(last(), c.want);
  }
  // The tick is forgotten after the activation: a third press starts over.
  events_forget_for_tests();
  gate_recorder gate = ticking();
  wevent_press(window, 50, 37, PRIMARY);
  wevent_clear_activation();
  tick += 1;
  wevent_press(window, 50, 37, PRIMARY);
  EXPECT_EQ(last(), (posted{list, WCODE_ROW, 1}));
  wevent_clear_activation();
  // Just one tick after the second press, but that press already completed a pair, so this one
  // counts as a first press and posts nothing.
  tick += 1;
  wevent_press(window, 50, 37, PRIMARY);
  EXPECT_EQ(last(), NOTHING);
}

// With WF_SINGLE_CLICK the first press posts the row, while a plain list needs the second one. A
// secondary press posts its own code at once, with the row as its value.
TEST_F(Pointer, RowPressesBySwitchAndButton) {
  gate_recorder gate = ticking();
  const uint64_t single = make(KIND_LIST, {10, 10, 150, 104}, WF_SINGLE_CLICK, "a\nb\nc\n");
  widget_set(single, WD_LINES, 3);
  const uint64_t plain = make(KIND_LIST, {200, 10, 150, 104}, 0, "a\nb\nc\n");
  widget_set(plain, WD_LINES, 3);
  wevent_press(window, 20, 12 + 40, PRIMARY);
  EXPECT_EQ(last(), (posted{single, WCODE_ROW, 2}));
  wevent_press(window, 210, 12, SECONDARY);
  EXPECT_EQ(last(), (posted{plain, WCODE_SECONDARY, 0}));
  // Below the last row nothing is pressed.
  wevent_clear_activation();
  // Height 72 would be row 3, and the list has rows 0 to 2. The press neither posts nor changes
  // the list's current row.
  wevent_press(window, 210, 12 + 60, PRIMARY);
  EXPECT_EQ(last(), NOTHING);
  EXPECT_EQ(widget_get(plain, WD_VALUE), 0u);
}

TEST_F(Pointer, BitSetTogglesAnchorsAndSelectsRangesWithinItsBits) {
  gate_recorder gate = ticking();
  std::string rows;
  for (int i = 0; i < 50; ++i) rows += "row\n";
  // The height 1004 is 50 rows of 20 plus two edges of 2, so row 40 can be pressed without
  // scrolling. Its height, 817, is below the window's 300: hits are measured against the widget's
  // box.
  const uint64_t list = make(KIND_LIST, {10, 10, 200, 1004}, 0, rows.c_str());
  widget_set(list, WD_LINES, 50);
  // The set covers ten bits, which end in the second byte. The two 0xAA bytes behind it are guards
  // that show a write past the set.
  uint8_t bytes[4] = {0, 0, 0xAA, 0xAA};
  widget_set(list, WD_SELECTION, base::sys_word(bytes));
  widget_set(list, WD_SELECTION_BITS, 10);
  const auto row_y = [](uint64_t row) { return 12 + 20 * row + 5; };
  wevent_press(window, 20, row_y(5), PRIMARY);
  EXPECT_EQ(bytes[0], 0x20);
  // TOGGLE adds row 3 to row 5, giving 0x08 | 0x20 = 0x28, and moves the anchor to row 3. The
  // range press below starts from there.
  wevent_press(window, 20, row_y(3), PRIMARY | TOGGLE);
  EXPECT_EQ(bytes[0], 0x28);
  EXPECT_EQ(wpaint_sel_anchor(list), 3u);
  // The range runs from anchor 3 to row 40, but bits are written up to row 9 at most. The current
  // row still becomes 40, since the list itself has 50 rows.
  wevent_press(window, 20, row_y(40), PRIMARY | RANGE);
  EXPECT_EQ(bytes[0], 0xF8);  // 3..7
  EXPECT_EQ(bytes[1], 0x03);  // 8, 9: the rest lies past the set
  EXPECT_EQ(bytes[2], 0xAA);
  EXPECT_EQ(bytes[3], 0xAA);
  EXPECT_EQ(widget_get(list, WD_VALUE), 40u);
  // A secondary press leaves the set alone.
  wevent_press(window, 20, row_y(1), SECONDARY | TOGGLE);
  EXPECT_EQ(bytes[0], 0xF8);
}

TEST_F(Pointer, ScrollBarStripSetsTheFirstRowByThePressHeight) {
  std::string rows;
  for (int i = 0; i < 40; ++i) rows += "row\n";
  // 10 rows of 20 fit between the 2-pixel edges.
  const uint64_t list = make(KIND_LIST, {10, 10, 200, 204}, 0, rows.c_str());
  widget_set(list, WD_LINES, 40);
  // The strip is the rightmost 16 pixels, x 194 to 209. A press at 153 of the 204 pixels is three
  // quarters of the way down, which is row 30 of 40.
  wevent_press(window, 10 + 200 - 16, 10 + 153, PRIMARY);
  EXPECT_EQ(widget_get(list, WD_FIRST_ROW), 30u);
  // The lowest pixel would map to a row near 39, but with 10 rows visible the first row may be 40
  // - 10 = 30 at most, so the last page stays full.
  wevent_press(window, 10 + 200 - 1, 10 + 203, PRIMARY);
  EXPECT_EQ(widget_get(list, WD_FIRST_ROW), 30u);  // at most count - visible
  // Left of the strip is a row.
  wevent_press(window, 10 + 200 - 17, 12, PRIMARY);
  EXPECT_EQ(widget_get(list, WD_VALUE), 30u);
}

// A row height of 0 would be a divisor in the strip, row and scroll calculations. The presses and
// the scroll below go through each of them, and the last two lines show that a row then counts as
// 1 pixel high.
TEST_F(Pointer, RowMetricZeroDividesByNothing) {
  theme::metric_set_capped(8, 0);  // "row=0" in a shape file
  std::string rows;
  for (int i = 0; i < 40; ++i) rows += "row\n";
  const uint64_t list = make(KIND_LIST, {10, 10, 200, 204}, 0, rows.c_str());
  widget_set(list, WD_LINES, 40);
  const uint64_t table = make(KIND_TABLE, {10, 220, 200, 60}, 0, rows.c_str());
  widget_set(table, WD_LINES, 40);
  wevent_press(window, 10 + 200 - 1, 100, PRIMARY);
  wevent_press(window, 20, 100, PRIMARY);
  wevent_press(window, 20, 250, PRIMARY);
  wevent_list_scroll_to(list, 39);
  EXPECT_EQ(wevent_list_row_at(list, 12), 0u);
  EXPECT_EQ(wevent_list_row_at(list, 13), 1u);
}

// List rows start 2 pixels below the top, table rows 25 below it. WD_LINES of a table counts the
// header line, so 21 lines make 20 rows and row 19 is the last. A point past the last row gives
// WIDGET_NONE.
TEST_F(Pointer, RowsAndScrollingOfListsAndTables) {
  const uint64_t list = make(KIND_LIST, {0, 100, 200, 104});  // 5 visible
  widget_set(list, WD_LINES, 20);
  const uint64_t table = make(KIND_TABLE, {0, 300, 200, 128});  // header 24, 5 visible
  widget_set(table, WD_LINES, 21);
  const uint64_t low = make(KIND_TABLE, {0, 500, 200, 40});  // lower than its header and a row
  widget_set(low, WD_LINES, 21);
  struct row_case {
    uint64_t id, y, first, row;
  } rows[] = {
      {list, 101, 0, WIDGET_NONE}, {list, 102, 0, 0},  {list, 121, 0, 0},
      {list, 122, 0, 1},           {list, 102, 19, 19}, {list, 122, 19, WIDGET_NONE},
      {table, 324, 0, WIDGET_NONE}, {table, 325, 0, 0}, {table, 325, 19, 19},
      {table, 345, 19, WIDGET_NONE},
  };
  for (const row_case& r : rows) {
    widget_set(r.id, WD_FIRST_ROW, r.first);
    EXPECT_EQ(wevent_list_row_at(r.id, r.y), r.row) << r.id << " y " << r.y << " first " << r.first;
  }
  // A row above the view becomes the first row, a visible one moves nothing, and one below becomes
  // the last visible: from first row 10 with 5 visible, row 14 stays at 10 and row 15 gives 15 - 5
  // + 1 = 11. The table of height 40 has no room for a row below its header, so its first row
  // stays 7.
  struct scroll_case {
    uint64_t id, first, row, want;
  } scrolls[] = {
      {list, 10, 3, 3},   {list, 10, 14, 10}, {list, 10, 15, 11}, {list, 0, 19, 15},
      {table, 10, 15, 11}, {low, 7, 0, 7},
  };
  for (const scroll_case& s : scrolls) {
    widget_set(s.id, WD_FIRST_ROW, s.first);
    wevent_list_scroll_to(s.id, s.row);
    EXPECT_EQ(widget_get(s.id, WD_FIRST_ROW), s.want) << s.id << " row " << s.row;
  }
}

// Columns start after the 2-pixel edge: the first covers x 12 to 61, the second x 62 to 141. The
// edge itself and the space right of the last column post nothing.
TEST_F(Pointer, HeaderPressNamesTheColumnUnderThePointer) {
  const uint64_t table = make(KIND_TABLE, {10, 10, 400, 200}, 0, "A\tB\nx\ty\n");
  widget_set(table, WD_LINES, 2);
  widget_set(table, WD_COLUMNS, 2);
  // A third width lies past the column count: it is not read.
  const uint64_t widths[] = {50, 80, 1000};
  widget_set(table, WD_COLUMN_WIDTHS, base::sys_word(widths));
  struct header_case {
    uint64_t x;
    posted want;
  } cases[] = {
      {12, {table, WCODE_HEADER, 0}}, {61, {table, WCODE_HEADER, 0}},
      {62, {table, WCODE_HEADER, 1}}, {141, {table, WCODE_HEADER, 1}},
      {142, NOTHING}, {11, NOTHING},
  };
  for (const header_case& c : cases) {
    wevent_clear_activation();
    wevent_press(window, c.x, 20, PRIMARY);
    EXPECT_EQ(last(), c.want) << c.x;
  }
  // Without widths the columns get a default width. The press 150 pixels in names column 1, where
  // an even split of the 400 pixels would still give column 0.
  widget_set(table, WD_COLUMN_WIDTHS, 0);
  wevent_press(window, 12 + 150, 20, PRIMARY);
  EXPECT_EQ(last(), (posted{table, WCODE_HEADER, 1}));
}

// Items start 2 pixels down and are 22 high, so y 24 is item 1 and y 68 lies below the third.
// WIN_MENU_HOVER holds the item plus one, with 0 for no item, while the posted value is the plain
// index. The activation names the owner widget, not the menu window.
TEST_F(Pointer, PopupMenuPressHoversAndChoosesTheItemUnderThePointer) {
  const uint64_t owner = make(KIND_BUTTON, {0, 0, 10, 10});
  const uint64_t menu = win_create(50, 50, 120, 100, nullptr, WTYPE_MENU);
  ASSERT_FALSE(win_is_none(menu));
  win_set(menu, WIN_MENU_OWNER, owner);
  win_set(menu, WIN_MENU_COUNT, 3);
  struct menu_case {
    uint64_t y, hover;
    posted want;
  } cases[] = {
      {1, 0, NOTHING}, {24, 2, {owner, WCODE_MENU, 1}}, {2, 1, {owner, WCODE_MENU, 0}},
      {2 + 66, 0, NOTHING},
  };
  for (const menu_case& c : cases) {
    wevent_clear_activation();
    win_set(menu, WIN_MENU_HOVER, 0);
    wevent_press(menu, 30, c.y, PRIMARY);
    EXPECT_EQ(win_get(menu, WIN_MENU_HOVER), c.hover) << c.y;
    EXPECT_EQ(last(), c.want) << c.y;
  }
  // A move to y 50 hovers item (50 - 2) / 22 = 2, stored as 3, and chooses nothing.
  wevent_move(menu, 30, 50, 0);
  EXPECT_EQ(win_get(menu, WIN_MENU_HOVER), 3u);
  EXPECT_EQ(last(), NOTHING);
}

// In a password field the shape depends on the position too: the eye at the right end gives the
// hand, the text the beam. Over a canvas whose cursor is held the handler leaves the shape alone.
TEST_F(Pointer, ShapeFollowsTheWidgetUnderThePointer) {
  const uint64_t field = make(KIND_TEXT_FIELD, {10, 10, 200, 24}, WF_PASSWORD | WF_MASKED, "pw");
  make(KIND_LIST, {10, 50, 200, 100});
  const uint64_t canvas = make(KIND_CANVAS, {10, 160, 200, 100});
  make(KIND_LABEL, {220, 10, 100, 20});
  (void)field;
  (void)canvas;
  gate_recorder gate;
  struct shape_case {
    uint64_t x, y;
    bool held;
    int64_t shape;  // -1: the host is not called
  } cases[] = {
      {200, 20, false, HAND}, {100, 20, false, TEXT_BEAM}, {100, 60, false, HAND},
      {100, 200, true, -1},   {100, 200, false, ARROW},   {250, 15, false, ARROW},
      {390, 290, false, ARROW},
  };
  for (const shape_case& c : cases) {
    // Drops the hold of an earlier case. It also makes each case start from no known shape, so
    // three arrows in a row still give one host call each.
    base::surface_forget_for_tests();
    if (c.held) base::surface_hold_cursor();
    gate.clear();
    wevent_move(window, c.x, c.y, 0);
    const std::vector<test::host_call> calls = gate.host().calls_of(CALL_SHAPE);
    if (c.shape < 0) {
      EXPECT_TRUE(calls.empty()) << c.x << ", " << c.y;
    } else {
      ASSERT_EQ(calls.size(), 1u) << c.x << ", " << c.y;
      EXPECT_EQ(int64_t(calls[0].a[0]), c.shape) << c.x << ", " << c.y;
    }
  }
}

TEST_F(Pointer, HoverFlagsFollowThePointerAndButtonsRepaint) {
  const uint64_t a = make(KIND_BUTTON, {10, 10, 50, 20});
  const uint64_t b = make(KIND_LABEL, {100, 10, 50, 20});
  // Empties the damage list, so that rectangle 0 is the one the hover change adds.
  win_set(window, WIN_DAMAGE_COUNT, 0);
  wevent_move(window, 20, 20, 0);
  EXPECT_TRUE(widget_get(a, WD_FLAGS) & WF_HOVERED);
  EXPECT_EQ(damage_rect_at(window, 0), wrect_box(10, 10, 50, 20));
  wevent_move(window, 120, 20, 0);
  EXPECT_FALSE(widget_get(a, WD_FLAGS) & WF_HOVERED);
  EXPECT_TRUE(widget_get(b, WD_FLAGS) & WF_HOVERED);
  wevent_move(window, 300, 200, 0);
  EXPECT_FALSE(widget_get(b, WD_FLAGS) & WF_HOVERED);
}

// The eye takes the rightmost 24 pixels, x 186 to 209, and each press there flips WF_MASKED. The
// trace line reports the new state and the length of the text, but not the text itself.
TEST_F(Pointer, PasswordEyeTogglesTheMaskAndTracesIt) {
  const uint64_t field =
      make(KIND_TEXT_FIELD, {10, 10, 200, 24}, WF_PASSWORD | WF_MASKED, "secret");
  wconf_set_trace(true);
  gate_recorder gate;
  wevent_press(window, 10 + 200 - 24, 20, PRIMARY);
  EXPECT_FALSE(widget_get(field, WD_FLAGS) & WF_MASKED);
  wevent_press(window, 10 + 199, 20, PRIMARY);
  EXPECT_TRUE(widget_get(field, WD_FLAGS) & WF_MASKED);
  const std::string pid = std::to_string(getpid());
  EXPECT_EQ(gate.writes(),
            (std::vector<std::string>{"gadra: eye id=" + std::to_string(field) +
                                          " shown=1 len=6 pid=" + pid + "\n",
                                      "gadra: eye id=" + std::to_string(field) +
                                          " shown=0 len=6 pid=" + pid + "\n"}));
  // Left of the eye is the text.
  wevent_press(window, 10 + 200 - 25, 20, PRIMARY);
  EXPECT_TRUE(widget_get(field, WD_FLAGS) & WF_MASKED);
  EXPECT_EQ(gate.writes().size(), 2u);
}

// The press on row 1 selects it and makes it the anchor. Moving to another row with the button
// held starts the drag, which posts the anchor row 1 and not row 3 under the pointer. The release
// then posts to the drop target with the row under the drop point.
TEST_F(Pointer, DraggedRowsPostTheAnchorThenTheDropRow) {
  wevent_set_drag_drop_for_tests(true);
  host::drag_set_active(true);
  gate_recorder gate = ticking();
  uint8_t bytes[1] = {};
  const uint64_t list = list_with_bits({10, 10, 200, 204}, bytes);
  const uint64_t target = make(KIND_TABLE, {220, 10, 150, 204}, 0, "h\nx\ny\n");
  widget_set(target, WD_LINES, 3);
  wevent_press(window, 20, 12 + 20 + 5, PRIMARY);  // row 1, the anchor
  wevent_move(window, 20, 12 + 60 + 5, PRIMARY);  // row 3
  EXPECT_EQ(last(), (posted{list, WCODE_DRAG, 1}));
  EXPECT_EQ(bytes[0], 0x02);  // the drag does not select
  // The pointer has not moved over the table, so the target is set by hand before the release.
  wevent_set_drop_target_for_tests(target);
  // The table's rows start at 10 + 25 = 35, so height 62 is (62 - 35) / 20 = row 1. The release
  // clears the target but keeps the drop point for reading afterwards.
  wevent_release(window, 230, 10 + 24 + 5 + 20 + 3);  // the table's row 1
  EXPECT_EQ(last(), (posted{target, WCODE_DROP, 1}));
  EXPECT_EQ(wevent_drop_x(), 230u);
  EXPECT_EQ(wevent_drop_y(), 10u + 24 + 5 + 20 + 3);
  EXPECT_EQ(wevent_drop_target(), WIDGET_NONE);
}

TEST_F(Pointer, DragOverABitSetSelectsTheRangeWhileDragAndDropIsOff) {
  gate_recorder gate = ticking();
  uint8_t bytes[1] = {};
  const uint64_t list = list_with_bits({10, 10, 200, 204}, bytes);
  wevent_press(window, 20, 12 + 20 + 5, PRIMARY);
  wevent_move(window, 20, 12 + 60 + 5, PRIMARY);
  // Rows 1 to 3, from the anchor to the row under the pointer: 0x02 | 0x04 | 0x08.
  EXPECT_EQ(bytes[0], 0x0E);
  EXPECT_EQ(widget_get(list, WD_VALUE), 3u);
  EXPECT_EQ(last(), NOTHING);
  // The host's drag state is never asked while drag and drop is off.
  gate.clear();
  wevent_release(window, 20, 20);
  EXPECT_EQ(gate.host().count(1960), 0u);
}

}  // namespace

namespace {

// The cases share their widgets and run in order: the second press on the checkbox turns it off
// again. Menu bar titles start 4 pixels in, and each is as wide as its text plus 16, so the
// boundaries are computed from the glyph widths.
TEST_F(Pointer, PressesOfTheSmallKindsPostTheirCodes) {
  const uint64_t check = make(KIND_CHECKBOX, {10, 10, 80, 20});
  const uint64_t drop = make(KIND_DROPDOWN, {100, 10, 80, 20});
  const uint64_t tile = make(KIND_TILE, {200, 10, 80, 80});
  const uint64_t bar = make(KIND_MENU_BAR, {10, 200, 380, 24}, 0, "File\nEdit\n");
  const uint64_t px = base::surface_font_px();
  const uint64_t file_w = uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, "File", 4)) + 16;
  const uint64_t edit_w = uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, "Edit", 4)) + 16;
  ASSERT_GT(file_w, 16u);  // the host's glyphs have widths
  struct press_case {
    uint64_t x, y;
    posted want;
  } cases[] = {
      {20, 15, {check, WCODE_CHECKBOX, 1}},
      {20, 15, {check, WCODE_CHECKBOX, 0}},
      {110, 15, {drop, WCODE_DROPDOWN, WDROPDOWN_VALUE}},
      {210, 15, {tile, WCODE_TILE, 0}},
      {13, 210, NOTHING},
      {14, 210, {bar, WCODE_MENU, WMENU_BAR_ITEM}},
      {14 + file_w, 210, {bar, WCODE_MENU, WMENU_BAR_ITEM + 1}},
      {14 + file_w + edit_w - 1, 210, {bar, WCODE_MENU, WMENU_BAR_ITEM + 1}},
      {14 + file_w + edit_w, 210, NOTHING},
  };
  for (const press_case& c : cases) {
    wevent_clear_activation();
    wevent_press(window, c.x, c.y, PRIMARY);
    EXPECT_EQ(last(), c.want) << c.x << ", " << c.y;
  }
  // Holds the title plus one, here 2 for "Edit". The last press, right of the titles, left it
  // unchanged.
  EXPECT_EQ(widget_get(bar, WD_VALUE), 2u);
}

// A press at x 130 gives 130 - 105 = 25. The drag belongs to the slider until the release,
// wherever the pointer goes, and its value is clamped to the maximum.
TEST_F(Pointer, SliderFollowsThePressTheDragAndTheRelease) {
  // Thumb 10 wide: values count from x + 5 over 100 pixels.
  const uint64_t slider = make(KIND_SLIDER, {100, 10, 110, 20});
  widget_set(slider, WD_MAX, 100);
  wevent_press(window, 130, 15, PRIMARY);
  EXPECT_EQ(last(), (posted{slider, WCODE_SLIDER, 25}));
  EXPECT_TRUE(widget_get(slider, WD_FLAGS) & WF_PRESSED);
  wevent_move(window, 400, 15, PRIMARY);  // far right of the slider: still its drag
  EXPECT_EQ(last(), (posted{slider, WCODE_SLIDER, 100}));
  wevent_move(window, 150, 15, 0);  // no button: the value stays
  EXPECT_EQ(widget_get(slider, WD_VALUE), 100u);
  wevent_clear_activation();
  wevent_release(window, 150, 15);
  // The release posts the value the slider already has, 100, and not the 45 that its own position
  // would give.
  EXPECT_EQ(last(), (posted{slider, WCODE_SLIDER, 100}));
  EXPECT_FALSE(widget_get(slider, WD_FLAGS) & WF_PRESSED);
}

// The press sets caret and anchor together, and the drag moves the caret alone, so the selection
// lies between them in either direction. A point inside a character puts the caret before it; a
// point right of the text puts it at the end.
TEST_F(Pointer, FieldPressPlacesTheCaretAndADragGrowsTheSelection) {
  const uint64_t field = make(KIND_TEXT_FIELD, {10, 10, 300, 24}, 0, "abcd");
  const uint64_t px = base::surface_font_px();
  // The x at which the first n bytes of the text end: the field's left edge, 5 pixels of padding
  // and the measured width.
  const auto end_of = [&](uint64_t n) {
    return 10 + 5 + uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, "abcd", n));
  };
  ASSERT_GT(end_of(1), end_of(0));
  wevent_press(window, end_of(2), 20, PRIMARY);  // on the end of "b": after it
  EXPECT_EQ(widget_get(field, WD_CARET), 2u);
  EXPECT_EQ(widget_get(field, WD_ANCHOR), 2u);
  wevent_move(window, end_of(1) + 1, 20, PRIMARY);  // inside "b": before it
  EXPECT_EQ(widget_get(field, WD_CARET), 1u);
  EXPECT_EQ(widget_get(field, WD_ANCHOR), 2u);
  wevent_move(window, 400, 20, PRIMARY);
  EXPECT_EQ(widget_get(field, WD_CARET), 4u);
  wevent_release(window, 400, 20);
  wevent_move(window, 12, 20, PRIMARY);  // released: no more drag
  EXPECT_EQ(widget_get(field, WD_CARET), 4u);
}

}  // namespace

namespace {

// With a tooltip window set, a move counts as part of a row drag and updates the drop target
// without a press first. A button is no target and clears it, just as bare window does.
TEST_F(Pointer, DragTooltipMarksListsAndTilesAsDropTargets) {
  wevent_set_drag_drop_for_tests(true);
  const uint64_t list = make(KIND_LIST, {10, 10, 100, 100});
  const uint64_t tile = make(KIND_TILE, {120, 10, 100, 100});
  make(KIND_BUTTON, {230, 10, 100, 100});
  popup_set_tooltip_window_for_tests(window);
  struct target_case {
    uint64_t x, target;
  } cases[] = {{20, list}, {130, tile}, {240, WIDGET_NONE}, {20, list}, {390, WIDGET_NONE}};
  // Some rectangle of the window's damage holds the widget's whole box.
  auto damaged = [&](uint64_t id) {
    const wrect box = wrect_box(widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W),
                                widget_get(id, WD_H));
    for (uint64_t i = 0; i < win_get(window, WIN_DAMAGE_COUNT); ++i) {
      const wrect r = damage_rect_at(window, i);
      if (r.x0 <= box.x0 && r.y0 <= box.y0 && box.x1 <= r.x1 && box.y1 <= r.y1) return true;
    }
    return false;
  };
  uint64_t before = WIDGET_NONE;
  for (const target_case& c : cases) {
    win_set(window, WIN_DAMAGE_COUNT, 0);
    wevent_move(window, c.x, 50, PRIMARY);
    EXPECT_EQ(wevent_drop_target(), c.target) << c.x;
    // The old ring and the new are repainted.
    if (!widget_is_none(before)) {
      EXPECT_TRUE(damaged(before)) << c.x;
    }
    if (!widget_is_none(c.target)) {
      EXPECT_TRUE(damaged(c.target)) << c.x;
    }
    before = c.target;
  }
  wevent_release(window, 390, 50);
  EXPECT_EQ(popup_tooltip_window(), WIN_NONE);
}

}  // namespace

namespace {

// The first widget has the focus once it is created. Pressing the label, which lacks WF_FOCUSABLE,
// leaves it there, and pressing the text field moves it.
TEST_F(Pointer, PressFocusesAFocusableWidgetOnly) {
  const uint64_t first = widget_create(KIND_BUTTON, nullptr, 0, 0, true);
  const uint64_t second = make(KIND_TEXT_FIELD, {10, 50, 200, 24}, WF_FOCUSABLE, "x");
  make(KIND_LABEL, {10, 100, 200, 24});
  ASSERT_EQ(widget_focused(), first);
  wevent_press(window, 20, 105, PRIMARY);
  EXPECT_EQ(widget_focused(), first);
  wevent_press(window, 20, 60, PRIMARY);
  EXPECT_EQ(widget_focused(), second);
}

// The caret is a byte offset into UTF-8 text, where these characters take 1, 2 and 3 bytes. It
// must land on 0, 1, 3 or 6, since any other offset would split a character.
TEST_F(Pointer, FieldPressInsideACharacterPutsTheCaretBeforeIt) {
  const char* text = "a\xC3\xA9\xE2\x82\xAC";  // a, e acute, euro sign
  const uint64_t field = make(KIND_TEXT_FIELD, {10, 10, 300, 24}, 0, text);
  const uint64_t px = base::surface_font_px();
  const uint64_t a = uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, text, 1));
  const uint64_t ae = uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, text, 3));
  ASSERT_GT(ae, a + 1);
  struct caret_case {
    uint64_t x, caret;
  } cases[] = {{15 + a + 1, 1}, {15 + ae - 1, 1}, {15 + ae, 3}, {15 + ae + 1, 3}, {300, 6}};
  for (const caret_case& c : cases) {
    wevent_press(window, c.x, 20, PRIMARY);
    EXPECT_EQ(widget_get(field, WD_CARET), c.caret) << c.x;
  }
}

}  // namespace

namespace {

TEST_F(Pointer, TabPressChoosesTheTabUnderThePointerOnItsRow) {
  const uint64_t px = base::surface_font_px();
  const uint64_t n = uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px, "Tab", 3)) + 20;
  // Three tabs in the width of two: two rows, the third tab alone below.
  const uint64_t strip = make(KIND_TAB_STRIP, {10, 10, 2 * n, 48}, 0, "Tab\nTab\nTab\n");
  ASSERT_EQ(wpaint_tab_rows(strip), 2u);
  const uint64_t rh = wpaint_tab_row_height(strip);
  // The order of the cases matters, because a press on the current tab posts nothing. The current
  // tab goes from 0 to 1, then to 2 and back to 0.
  struct tab_case {
    uint64_t x, y;
    posted want;
  } cases[] = {
      {10 + n, 10, {strip, WCODE_TAB, 1}},
      {10 + n + 5, 12, NOTHING},  // already the current tab
      {12, 10 + rh, {strip, WCODE_TAB, 2}},
      {10 + n, 10 + rh, NOTHING},  // right of the second row's one tab
      {10, 10, {strip, WCODE_TAB, 0}},
  };
  for (const tab_case& c : cases) {
    wevent_clear_activation();
    wevent_press(window, c.x, c.y, PRIMARY);
    EXPECT_EQ(last(), c.want) << c.x << ", " << c.y;
  }
  EXPECT_EQ(widget_get(strip, WD_VALUE), 0u);
}

// Each move adds its distance from the previous point: -10 and -10 across, +5 and -10 down, which
// makes -20 and -5. The pan words are unsigned, so they are cast to be compared as signed.
TEST_F(Pointer, ImageDragPansByTheMotionSinceTheLastPoint) {
  const uint64_t view = make(KIND_IMAGE_VIEW, {10, 10, 100, 100});
  widget_set(view, WD_IMAGE_W, 400);
  widget_set(view, WD_IMAGE_H, 400);
  widget_set(view, WD_ZOOM, 100);
  wevent_press(window, 50, 50, PRIMARY);
  wevent_move(window, 40, 55, PRIMARY);
  wevent_move(window, 30, 45, PRIMARY);
  EXPECT_EQ(int64_t(widget_get(view, WD_PAN_X)), -20);
  EXPECT_EQ(int64_t(widget_get(view, WD_PAN_Y)), -5);
  wevent_move(window, 0, 0, 0);  // no button: no pan
  EXPECT_EQ(int64_t(widget_get(view, WD_PAN_X)), -20);
  wevent_release(window, 0, 0);
  EXPECT_EQ(last(), (posted{view, WCODE_IMAGE, 0}));
  EXPECT_FALSE(wpaint_image_sel_active());
}

TEST_F(Pointer, ImageDragInSelectionModeSpansTheCornersInShownPixels) {
  // 100 x 50 at zoom 200, turned once: 100 wide and 200 high from (10, 10).
  const uint64_t view = make(KIND_IMAGE_VIEW, {10, 10, 100, 100});
  widget_set(view, WD_IMAGE_W, 100);
  widget_set(view, WD_IMAGE_H, 50);
  widget_set(view, WD_ZOOM, 200);
  widget_set(view, WD_ROTATION, 1);
  widget_set(view, WD_IMAGE_MODE, IMAGE_MODE_SELECT);
  wevent_press(window, 10 + 60, 10 + 90, PRIMARY);
  EXPECT_TRUE(wpaint_image_sel_active());
  // Corners are halved for the zoom: the press (60, 90) becomes (30, 45) and this point (20, 180)
  // becomes (10, 90). Dragging leftwards still gives x0 below x1, as the corners are put in order.
  wevent_move(window, 10 + 20, 10 + 180, PRIMARY);  // outside the widget: still the drag
  EXPECT_EQ(wpaint_image_sel_x0(), 10u);
  EXPECT_EQ(wpaint_image_sel_x1(), 30u);
  EXPECT_EQ(wpaint_image_sel_y0(), 45u);
  EXPECT_EQ(wpaint_image_sel_y1(), 90u);
  EXPECT_EQ(widget_get(view, WD_PAN_X), 0u);  // a selection does not pan
  // Clamped to the last pixel of the turned image, which is 50 wide and 100 high before zooming.
  wevent_move(window, 500, 500, PRIMARY);
  EXPECT_EQ(wpaint_image_sel_x1(), 49u);
  EXPECT_EQ(wpaint_image_sel_y1(), 99u);
}

// The tooltip of a row drag opens beside the pointer and follows it through the host.
TEST_F(Pointer, DragTooltipFollowsThePointerInScreenCoordinates) {
  wevent_set_drag_drop_for_tests(true);
  gate_recorder gate = ticking();
  uint8_t bytes[1] = {};
  list_with_bits({10, 10, 200, 204}, bytes);
  wevent_press(window, 20, 12 + 20 + 5, PRIMARY);  // row 1, "b"
  wevent_move(window, 20, 12 + 60 + 5, PRIMARY);
  const uint64_t tip = popup_tooltip_window();
  ASSERT_FALSE(win_is_none(tip));
  // The tooltip is sized for the text of the anchor row "b", not for row 3 under the pointer.
  EXPECT_EQ(win_get(tip, WIN_WIDTH), popup_tooltip_width("b"));
  const uint64_t sx = win_get(window, WIN_SCREEN_X), sy = win_get(window, WIN_SCREEN_Y);
  // The tooltip's place is the window's screen origin plus the pointer position plus 14 pixels
  // each way.
  EXPECT_EQ(win_screen_x(tip), sx + 20 + 14);
  EXPECT_EQ(win_screen_y(tip), sy + 12 + 60 + 5 + 14);
  // Drops the calls made while the tooltip opened, so the counts below cover the two moves and the
  // release.
  gate.clear();
  wevent_move(window, 150, 100, PRIMARY);
  wevent_move(window, 160, 120, PRIMARY);
  const auto moves = gate.host().calls_of(2106);
  ASSERT_EQ(moves.size(), 2u);
  // The host call takes the new screen position packed as x << 16 | y in its second argument.
  EXPECT_EQ(moves[1].a[1], (sx + 160 + 14) << 16 | (sy + 120 + 14));
  EXPECT_EQ(win_screen_x(tip), sx + 160 + 14);
  wevent_release(window, 160, 120);
  EXPECT_EQ(popup_tooltip_window(), WIN_NONE);
  EXPECT_EQ(gate.host().count(2107), 1u);
}

}  // namespace
