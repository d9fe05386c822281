// Key dispatch: the library's popup menu and dialog first, then the canvas-Tab switch, then the
// focused widget of the window by its kind.
#include <array>
#include <string>

#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/loop.h"
#include "gadra/paint_ops.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;


// The turn's activation.
struct posted {
  uint64_t widget, code, value, window;
  // All four members count, so a right code posted for the wrong window still fails.
  bool operator==(const posted&) const = default;
};

// GoogleTest finds this function by its argument's type and uses it to show the members when a
// comparison fails.
void PrintTo(const posted& p, std::ostream* os) {
  *os << "{widget " << p.widget << ", code " << p.code << ", value " << p.value << ", window "
      << p.window << "}";
}

class Dispatch : public gadra_test::GadraTest {
 protected:
  void SetUp() override {
    GadraTest::SetUp();
    events_forget_for_tests();
    window = fake_window(400, 300);
  }
  void TearDown() override {
    // An open menu or dialog takes the keys of other windows, so one left registered would swallow
    // the keys of the next test.
    wloop_set_context_menu_for_tests(WIN_NONE);
    wloop_set_dialog_for_tests(WIN_NONE, WIDGET_NONE, WIDGET_NONE, WIDGET_NONE);
    events_forget_for_tests();
    GadraTest::TearDown();
  }
  // A focused widget of the current window.
  static uint64_t focused(uint64_t kind, const char* text = nullptr, uint64_t h = 20) {
    const uint64_t id = widget_create(kind, text, 100, h, true);
    // The size is written straight into the widget, because paging and scrolling work from the
    // height and must find it set before the first key.
    widget_set(id, WD_W, 100);
    widget_set(id, WD_H, h);
    widget_set_focus(id);
    return id;
  }
  // The activation, with no activation as widget WIDGET_NONE.
  static posted last() {
    // With no activation the other three values are not read, so leftovers from an earlier one
    // cannot make two empty results differ.
    if (widget_is_none(wevent_activation_widget())) return NOTHING;
    return {wevent_activation_widget(), wevent_last_code(), wevent_activation_value(),
            wevent_activation_window()};
  }
  // Sends one key after wiping the activation, the damage and the window's damage count, so last()
  // and damaged() tell of this key alone. Tests that call wevent_dispatch_key directly keep what
  // came before.
  void press(uint64_t key) {
    wevent_clear_activation();
    damage_forget_for_tests();
    win_set(window, WIN_DAMAGE_COUNT, 0);
    wevent_dispatch_key(window, key);
  }
  bool damaged() const { return win_get(window, WIN_DAMAGE_COUNT) != 0; }

  static constexpr posted NOTHING{WIDGET_NONE, 0, 0, 0};
  uint64_t window = WIN_NONE;
};

TEST_F(Dispatch, SmallKindsPostTheirCodes) {
  struct {
    uint64_t kind;
    uint64_t key;
    uint64_t code, value;  // code 0: nothing posted
  } const cases[] = {
      {KIND_BUTTON, KEY_ENTER, WCODE_BUTTON, 0},
      {KIND_BUTTON, KEY_SPACE, WCODE_BUTTON, 0},
      {KIND_BUTTON, 'a', 0, 0},
      {KIND_CHECKBOX, KEY_SPACE, WCODE_CHECKBOX, 1},
      {KIND_TEXT_FIELD, KEY_ENTER, WCODE_FIELD_ENTER, 0},
      {KIND_DROPDOWN, KEY_ENTER, WCODE_DROPDOWN, WDROPDOWN_VALUE},
      {KIND_TILE, KEY_SPACE, WCODE_TILE, 0},
      {KIND_LABEL, KEY_ENTER, 0, 0},
      {KIND_EDITOR, KEY_ENTER, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " key " + std::to_string(c.key));
    // Each case makes a new widget and moves the focus to it; the widgets of earlier cases stay in
    // the window but get no keys.
    const uint64_t id = focused(c.kind);
    press(c.key);
    EXPECT_EQ(last(), c.code ? (posted{id, c.code, c.value, window}) : NOTHING);
  }
}

TEST_F(Dispatch, CheckboxTogglesItsValue) {
  const uint64_t box = focused(KIND_CHECKBOX);
  press(KEY_ENTER);
  EXPECT_EQ(widget_get(box, WD_VALUE), 1u);
  EXPECT_TRUE(damaged());
  press(KEY_SPACE);
  EXPECT_EQ(widget_get(box, WD_VALUE), 0u);
  // The posted value is the state after the toggle: the first key set the box to 1, so the second
  // posts 0.
  EXPECT_EQ(last(), (posted{box, WCODE_CHECKBOX, 0, window}));
}

TEST_F(Dispatch, KeysForAnotherWindowAreDropped) {
  const uint64_t button = focused(KIND_BUTTON);
  const uint64_t second = fake_window(100, 100);
  wevent_dispatch_key(second, KEY_ENTER);
  EXPECT_EQ(last(), NOTHING);
  // The same key sent to the button's own window does post, which shows that the window alone made
  // the difference above.
  wevent_dispatch_key(window, KEY_ENTER);
  EXPECT_EQ(last(), (posted{button, WCODE_BUTTON, 0, window}));
}

TEST_F(Dispatch, CanvasTakesEveryKeyAndTabOnlyWithTheSwitch) {
  const uint64_t canvas = focused(KIND_CANVAS);
  // Gives Tab somewhere to go once the switch is off; with the canvas alone, an unmoved focus
  // would prove nothing.
  const uint64_t button = widget_create(KIND_BUTTON, nullptr, 10, 10, true);
  canvas_event e{};
  press('x');
  ASSERT_TRUE(wevent_take_for(canvas, &e));
  EXPECT_EQ((std::array{e.type, e.value, e.flags}), (std::array<uint64_t, 3>{CANVAS_KEY, 'x', 0}));

  wevent_set_canvas_tab(true);
  press(KEY_TAB);
  press(KEY_SHIFT_TAB);
  EXPECT_EQ(widget_focused(), canvas);
  // Both keys are queued as events in the order pressed, and neither moved the focus.
  ASSERT_EQ(wevent_count_for(canvas), 2u);
  ASSERT_TRUE(wevent_take_for(canvas, &e));
  EXPECT_EQ(e.value, KEY_TAB);
  ASSERT_TRUE(wevent_take_for(canvas, &e));
  EXPECT_EQ(e.value, KEY_SHIFT_TAB);

  wevent_set_canvas_tab(false);
  press(KEY_TAB);
  EXPECT_EQ(widget_focused(), button);
  EXPECT_EQ(wevent_count_for(canvas), 0u);
}

// A list of `rows` rows with 10 visible.
class ListKeys : public Dispatch {
 protected:
  uint64_t list(uint64_t kind, uint64_t lines, uint64_t value) {
    // The row height is asked through a throwaway widget of the same kind, because the real list
    // needs its height, which depends on it, when it is created.
    const uint64_t probe = widget_create(kind, nullptr, 0, 0, false);
    const uint64_t rh = kind == KIND_TABLE ? wpaint_row_height() : wpaint_list_row_height(probe);
    const uint64_t header = kind == KIND_TABLE ? rh + 4 : 0;
    // Leaves room for exactly ten rows, which fixes the page size. With a row height of 20 a list
    // would be 4 + 200 = 204 high and a table, whose header takes 24 more, 228.
    const uint64_t id = focused(kind, nullptr, 4 + header + 10 * rh);
    widget_set(id, WD_LINES, lines);
    widget_set(id, WD_VALUE, value);
    return id;
  }
};

TEST_F(ListKeys, RowsMoveByOneByPagesAndToTheEnds) {
  struct {
    const char* what;
    uint64_t kind, lines, from, key;
    uint64_t to;
    bool moved;  // the value set again and the list damaged
  } const cases[] = {
      {"page down stops at the last row", KIND_LIST, 5, 3, KEY_PAGE_DOWN, 4, true},
      {"page up stops at row 0", KIND_LIST, 5, 4, KEY_PAGE_UP, 0, true},
      {"page down by ten", KIND_LIST, 40, 3, KEY_PAGE_DOWN, 13, true},
      {"page up by ten", KIND_LIST, 40, 23, KEY_PAGE_UP, 13, true},
      {"down on the last row", KIND_LIST, 5, 4, KEY_DOWN, 4, false},
      {"up on the first row", KIND_LIST, 5, 0, KEY_UP, 0, false},
      {"down", KIND_LIST, 5, 2, KEY_DOWN, 3, true},
      {"up", KIND_LIST, 5, 2, KEY_UP, 1, true},
      {"home", KIND_LIST, 5, 3, KEY_HOME, 0, true},
      {"end", KIND_LIST, 5, 1, KEY_END, 4, true},
      {"a table's header is no row", KIND_TABLE, 6, 1, KEY_END, 4, true},
      {"an empty list", KIND_LIST, 0, 0, KEY_END, 0, false},
      {"a table of its header alone", KIND_TABLE, 1, 0, KEY_END, 0, false},
      {"other keys", KIND_LIST, 5, 2, 'j', 2, false},
      {"page down from a value beyond the rows", KIND_LIST, 5, ~uint64_t{0} - 3, KEY_PAGE_DOWN,
       4, true},
  };
  // A page is ten rows and the result is held to the existing rows: 3 goes to 13 among 40 rows but
  // to 4 among 5. A table of 6 lines has 5 rows, so End gives 4. The last case starts at 2^64 - 4,
  // where adding ten wraps to 6, and must still end on row 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = list(c.kind, c.lines, c.from);
    press(c.key);
    EXPECT_EQ(widget_get(id, WD_VALUE), c.to);
    // A key that leaves the row where it was must not cause a repaint.
    EXPECT_EQ(damaged(), c.moved);
    // Moving the selection posts nothing; it is Enter that activates a row.
    EXPECT_EQ(last(), NOTHING);
  }
}

TEST_F(ListKeys, MovedRowIsScrolledIntoView) {
  const uint64_t id = list(KIND_LIST, 40, 0);
  press(KEY_END);
  // End selects row 39, and with ten rows visible the first one shown is 39 - 9 = 30.
  EXPECT_EQ(widget_get(id, WD_FIRST_ROW), 30u);
  press(KEY_HOME);
  EXPECT_EQ(widget_get(id, WD_FIRST_ROW), 0u);
}

TEST_F(ListKeys, EnterActivatesTheRowWithoutMoving) {
  const uint64_t id = list(KIND_TABLE, 6, 2);
  press(KEY_ENTER);
  // The value counts rows without the header, and the activation carries it as it is.
  EXPECT_EQ(last(), (posted{id, WCODE_ROW, 2, window}));
  EXPECT_EQ(widget_get(id, WD_VALUE), 2u);
}

TEST_F(Dispatch, TabStripStepsBetweenItsTabs) {
  const uint64_t strip = focused(KIND_TAB_STRIP, "one\ntwo\nthree\n");
  press(KEY_RIGHT);
  EXPECT_EQ(last(), (posted{strip, WCODE_TAB, 1, window}));
  press(KEY_RIGHT);
  // The strip is on its last tab, index 2, after the step before this one, so this key must
  // neither move nor post.
  press(KEY_RIGHT);
  EXPECT_EQ(widget_get(strip, WD_VALUE), 2u);
  EXPECT_EQ(last(), NOTHING);
  press(KEY_LEFT);
  press(KEY_LEFT);
  EXPECT_EQ(last(), (posted{strip, WCODE_TAB, 0, window}));
  press(KEY_LEFT);
  EXPECT_EQ(last(), NOTHING);
  // A step left from tab 0 changes nothing, so there is nothing to repaint either.
  EXPECT_FALSE(damaged());
}

TEST_F(Dispatch, SliderKeysKeepTheValueWithinZeroToHundred) {
  struct {
    int64_t from;
    uint64_t step, key;
    int64_t to;  // from: nothing posted
  } const cases[] = {
      {95, 10, KEY_UP, 100},     {100, 10, KEY_UP, 100},   {95, 10, KEY_RIGHT, 100},
      {5, 10, KEY_DOWN, 0},      {0, 10, KEY_LEFT, 0},     {40, 10, KEY_LEFT, 30},
      {40, 10, KEY_END, 100},    {40, 10, KEY_HOME, 0},    {40, 10, 'a', 40},
      {150, 10, KEY_DOWN, 100},  {-20, 10, KEY_UP, 0},     {50, ~uint64_t{0}, KEY_DOWN, 0},
      {50, ~uint64_t{0}, KEY_UP, 100}, {INT64_MAX, 1, KEY_DOWN, 100},
  };
  // The result is held to 0 to 100 wherever the start lies: 150 - 10 is 140 and becomes 100, -20 +
  // 10 is -10 and becomes 0. A step of 2^64 - 1 must reach the end of the range and not wrap round
  // to a value next to 50.
  for (const auto& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " key " + std::to_string(c.key));
    const uint64_t slider = focused(KIND_SLIDER);
    widget_set(slider, WD_VALUE, static_cast<uint64_t>(c.from));
    widget_set(slider, WD_STEP, c.step);
    // A minimum above the maximum, and both inside 0 to 100, shows that the keys take no notice of
    // either.
    widget_set(slider, WD_MIN, 20);
    widget_set(slider, WD_MAX, 10);
    press(c.key);
    EXPECT_EQ(static_cast<int64_t>(widget_get(slider, WD_VALUE)), c.to);
    const posted moved{slider, WCODE_SLIDER, static_cast<uint64_t>(c.to), window};
    // A key that leaves the value as it was posts nothing, as at 100 with Up.
    EXPECT_EQ(last(), c.to != c.from ? moved : NOTHING);
  }
}

// A popup menu of three items as the library's own window.
class MenuKeys : public Dispatch {
 protected:
  void SetUp() override {
    Dispatch::SetUp();
    // The owner is made before the menu's window. A choice is posted as the owner's activation,
    // but with the menu as its window.
    owner = focused(KIND_MENU_BAR);
    menu = fake_window(100, 80);
    win_set(menu, WIN_LIB_TYPE, WTYPE_MENU);
    win_set(menu, WIN_MENU_COUNT, 3);
    win_set(menu, WIN_MENU_OWNER, owner);
  }
  uint64_t hovered() const { return win_get(menu, WIN_MENU_HOVER); }
  uint64_t owner = WIDGET_NONE, menu = WIN_NONE;
};

// The hover counts from 1, with 0 for no item, while the posted value counts from 0. Five Downs
// stop at 3, Up goes back to 2, and Enter posts 2 - 1 = 1.
TEST_F(MenuKeys, ArrowsHoverWithinTheItemsEnterChoosesEscapeCancels) {
  wevent_dispatch_key(menu, KEY_UP);
  EXPECT_EQ(hovered(), 0u);
  for (int k = 0; k < 5; ++k) wevent_dispatch_key(menu, KEY_DOWN);
  EXPECT_EQ(hovered(), 3u);
  EXPECT_NE(win_get(menu, WIN_DAMAGE_COUNT), 0u);
  wevent_dispatch_key(menu, KEY_UP);
  wevent_dispatch_key(menu, KEY_ENTER);
  EXPECT_EQ(last(), (posted{owner, WCODE_MENU, 1, menu}));
  wevent_dispatch_key(menu, 'x');
  wevent_dispatch_key(menu, KEY_ESCAPE);
  EXPECT_EQ(hovered(), 0u);
  EXPECT_EQ(last(), (posted{owner, WCODE_MENU, WMENU_CANCELLED, menu}));
  wevent_clear_activation();
  // Escape has reset the hover to 0, so Enter has no item to choose and posts nothing.
  wevent_dispatch_key(menu, KEY_ENTER);
  EXPECT_EQ(last(), NOTHING);
}

TEST_F(MenuKeys, OpenContextMenuTakesTheKeysOfEveryWindow) {
  wloop_set_context_menu_for_tests(menu);
  // The key is addressed to the ordinary window, yet the registered menu takes it and hovers its
  // first item.
  wevent_dispatch_key(window, KEY_DOWN);
  EXPECT_EQ(hovered(), 1u);
  wevent_dispatch_key(window, KEY_ENTER);
  EXPECT_EQ(last(), (posted{owner, WCODE_MENU, 0, menu}));
  // Closed, it takes nothing: the key reaches the focused widget's window again.
  win_set(menu, WIN_HANDLE, 0);
  wevent_clear_activation();
  wevent_dispatch_key(window, KEY_DOWN);
  EXPECT_EQ(hovered(), 1u);
  EXPECT_EQ(last(), NOTHING);
}

TEST_F(Dispatch, OpenDialogTakesEnterEscapeAndTypesIntoItsField) {
  const uint64_t button = focused(KIND_BUTTON);
  const uint64_t dialog = fake_window(200, 100);
  win_set(dialog, WIN_LIB_TYPE, WTYPE_DIALOG);
  // New widgets go to the current window, so this must come before the dialog's buttons and field
  // are made.
  widget_set_current_window(dialog);
  const uint64_t ok = widget_create(KIND_BUTTON, nullptr, 10, 10, false);
  const uint64_t cancel = widget_create(KIND_BUTTON, nullptr, 10, 10, false);
  char text[8] = "";
  const uint64_t field = widget_create(KIND_TEXT_FIELD, text, 10, 10, false);
  widget_set(field, WD_CAPACITY, sizeof text);
  wloop_set_dialog_for_tests(dialog, ok, cancel, field);

  wevent_dispatch_key(window, KEY_ENTER);
  EXPECT_EQ(last(), (posted{ok, WCODE_BUTTON, 0, dialog}));
  wevent_dispatch_key(window, KEY_ESCAPE);
  EXPECT_EQ(last(), (posted{cancel, WCODE_BUTTON, 0, dialog}));
  wevent_clear_activation();
  // One letter goes to the window behind and one to the dialog, and both end up in the dialog's
  // field although it does not hold the focus.
  wevent_dispatch_key(window, 'o');
  wevent_dispatch_key(dialog, 'k');
  EXPECT_STREQ(text, "ok");
  EXPECT_EQ(last(), NOTHING);

  // A handle of 0 marks the dialog as closed. It is still registered, but Enter reaches the
  // focused button again.
  win_set(dialog, WIN_HANDLE, 0);
  wevent_dispatch_key(window, KEY_ENTER);
  EXPECT_EQ(last(), (posted{button, WCODE_BUTTON, 0, window}));
}

}  // namespace
