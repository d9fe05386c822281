// The focus: its first holder, its moves with their damage and trace line, and Tab traversal
// over the focusable live widgets of one window.
#include <unistd.h>

#include <string>
#include <vector>

#include "gadra/focus.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;


// Checks the focus calls mostly on bare table rows: the base SetUp resets the library, two fake
// windows are taken, and new widgets land in the first unless a test switches the current window.
// After the reset widget ids count up from 0, and the tests lean on that by naming widgets by
// number. TabTraversal adds a fixed set of eleven widgets for the order tests. FocusHost goes
// through the emulated host instead, since it opens its window with win_create.
class Focus : public gadra_test::GadraTest {
 protected:
  void SetUp() override {
    GadraTest::SetUp();
    window = fake_window(400, 300);
    other = fake_window(400, 300);
  }
  // A widget of the current window at its own place.
  static uint64_t make(bool focusable, uint64_t flags = 0, uint64_t kind = KIND_BUTTON) {
    // These flags are for the widget created next, so the call has to come before widget_create.
    widget_set_next_flags(flags);
    const uint64_t id = widget_create(kind, nullptr, 0, 0, focusable);
    // The place follows from the id, so a damage rectangle tells whose it is: id 3 covers x 30 to
    // 38, the right edge exclusive.
    widget_set(id, WD_X, 10 * id);
    widget_set(id, WD_Y, 10);
    widget_set(id, WD_W, 8);
    widget_set(id, WD_H, 8);
    return id;
  }
  uint64_t window = WIN_NONE, other = WIN_NONE;
};

TEST_F(Focus, FirstFocusableWidgetTakesItSilently) {
  gate_recorder gate;
  // Tracing is on before the widgets exist, so the empty record below shows silence and not a
  // disabled trace.
  wconf_set_trace(true);
  make(false);
  const uint64_t first = make(true);
  make(true);
  EXPECT_EQ(widget_focused(), first);
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
  EXPECT_TRUE(gate.writes().empty());
}

TEST_F(Focus, MoveDamagesTheOldAndTheNewWidget) {
  make(false);
  make(true);  // x 10, focused at creation
  make(false);
  const uint64_t b = make(true);  // x 30
  widget_set_focus(b);
  EXPECT_EQ(widget_focused(), b);
  // Two 8 x 8 boxes 12 pixels apart are too far apart to merge.
  ASSERT_EQ(win_get(window, WIN_DAMAGE_COUNT), 2u);
  EXPECT_EQ(damage_rect_at(window, 0), (wrect{10, 10, 18, 18}));
  EXPECT_EQ(damage_rect_at(window, 1), (wrect{30, 10, 38, 18}));
  EXPECT_TRUE(wconf_caret_visible());
}

TEST_F(Focus, NoneIsAFocusOfItsOwn) {
  make(true);
  widget_set_focus(WIDGET_NONE);
  EXPECT_EQ(widget_focused(), WIDGET_NONE);
}

// Focusable widgets 3, 5 and 9 of the window among plain, disabled and removed ones, and one of
// another window in between.
class TabTraversal : public Focus {
 protected:
  void SetUp() override {
    Focus::SetUp();
    for (uint64_t id = 0; id < 11; ++id) {
      widget_set_current_window(id == 6 ? other : window);
      // Ids 6, 7 and 8 are focusable too, so traversal must pass them for another reason: the
      // window, the disabled flag and the removed flag.
      const bool focusable = id == 3 || id == 5 || id == 6 || id == 7 || id == 8 || id == 9;
      make(focusable, id == 7 ? uint64_t{WF_DISABLED} : id == 8 ? uint64_t{WF_REMOVED} : 0);
    }
  }
};

TEST_F(TabTraversal, FocusMovesToTheNextFocusableLiveWidget) {
  struct {
    const char* what;
    uint64_t from;
    bool backwards;
    uint64_t to;
  } const cases[] = {
      {"forwards from the last wraps", 9, false, 3},
      {"backwards from the first wraps", 3, true, 9},
      {"forwards skips the other window's", 5, false, 9},
      {"backwards skips disabled and removed", 9, true, 5},
      {"forwards from a widget that takes no focus", 4, false, 5},
      {"no focus, forwards: the first", WIDGET_NONE, false, 3},
      {"no focus, backwards: the last", WIDGET_NONE, true, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets its own start, so none depends on the one before. From 9 backwards the walk
    // passes 8, 7 and 6 and ends at 5.
    widget_set_focus(c.from);
    widget_focus_next(window, c.backwards);
    EXPECT_EQ(widget_focused(), c.to);
  }
}

TEST_F(TabTraversal, WindowWithoutFocusableWidgetsKeepsTheFocus) {
  const uint64_t third = fake_window(100, 100);
  widget_set_focus(5);
  widget_focus_next(third, false);
  EXPECT_EQ(widget_focused(), 5u);
}

TEST_F(TabTraversal, TabKeyMovesAndShiftTabMovesBack) {
  widget_set_focus(5);
  wevent_dispatch_key(window, KEY_TAB);
  EXPECT_EQ(widget_focused(), 9u);
  wevent_dispatch_key(window, KEY_SHIFT_TAB);
  EXPECT_EQ(widget_focused(), 5u);
}

class FocusHost : public gadra_test::GadraHostTest {};

TEST_F(FocusHost, TracedMoveWritesOneLine) {
  const uint64_t window = win_create(10, 20, 200, 100, "focus", WTYPE_NORMAL);
  ASSERT_FALSE(win_is_none(window));
  widget_create(KIND_BUTTON, "b", 40, 20, true);
  const uint64_t field = widget_create(KIND_TEXT_FIELD, nullptr, 80, 20, true);
  gate_recorder gate;
  widget_set_focus(field);
  EXPECT_TRUE(gate.writes().empty());
  wconf_set_trace(true);
  // The field already holds the focus, yet setting it again with tracing on writes the line.
  widget_set_focus(field);
  EXPECT_EQ(gate.writes(), (std::vector<std::string>{"gadra: focus id=" + std::to_string(field) +
                                                     " kind=4 pid=" + std::to_string(getpid()) +
                                                     "\n"}));
}

}  // namespace
