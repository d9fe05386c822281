// The pump's turn over the emulated host in virtual time, with the test's windows' events
// scripted: the idle back-off and the host time it lets pass, the 64-event share of a window,
// resize and close, the lone Escape's flush and the cut batch that must not flush, one activation
// a turn, the popup cells' answers and the theme poll.
#include <vector>

#include "gadra/anim.h"
#include "gadra/keys.h"
#include "gadra/layout.h"
#include "host/clock.h"
#include "host/settings.h"
#include "loop_fixture.h"

namespace {

using namespace gadra;
using gadra_test::host_answer;
using gadra_test::key_answer;
using gadra_test::none_answer;

// The pump takes such an event and counts it as activity, but no activation comes of it unless the
// answer's on_take posts one.
constexpr uint64_t EVENT_UNKNOWN = 11;

class LoopBackOff : public gadra_test::LoopTest {};

TEST_F(LoopBackOff, IdleTurnsYieldThenSleepLongerAndAnEventStartsOver) {
  const uint64_t window = scripted_window(200, 100);
  // A new window may still give the first turns something to do. settle() runs until a turn waits
  // and then resets the counter, so the next idle turn is number 1.
  settle();
  std::vector<std::string> waits;
  // All 501 turns run in one go with nothing scripted, since an event in between would start the
  // count again.
  for (int turn = 1; turn <= 501; turn++) waits.push_back(turn_wait());
  struct row {
    int turn;
    const char* wait;
  };
  // The rows stand on both sides of each step: turns 1 to 200 yield, 201 to 500 sleep 8 ms, and
  // from 501 the sleep is 40 ms.
  for (const row& r : {row{1, "yield"}, row{200, "yield"}, row{201, "8ms"}, row{500, "8ms"},
                       row{501, "40ms"}}) {
    EXPECT_EQ(waits[r.turn - 1], r.wait) << "idle turn " << r.turn;
  }
  // The count had reached the 40 ms sleeps, so a plain yield in the turn after this event shows
  // that it started again from 1.
  answers(window).push_back({.type = EVENT_UNKNOWN});
  EXPECT_EQ(turn_wait(), "") << "the turn with an event";
  EXPECT_EQ(turn_wait(), "yield") << "the first idle turn after it";
}

// Ten seconds of idle host time are 200 yields of a microsecond, 300 short sleeps and 190 long
// ones: each sleep moves the clock by exactly what it asked.
TEST_F(LoopBackOff, TenSecondsOfIdleAreSixHundredNinetyTurns) {
  scripted_window(200, 100);
  settle();
  // Read after settle(), so that the time spent on the first turns is not counted.
  const uint64_t start = host::clock_monotonic_ns();
  for (int turn = 0; turn < 690; turn++) wloop_turn();
  // 300 sleeps of 8 ms make 2.4 s and 190 of 40 ms make 7.6 s, together 10 s; the 200 yields add
  // 200,000 ns. An equality holds because the clock is virtual.
  EXPECT_EQ(host::clock_monotonic_ns() - start, 10'000'000'000ull + 200'000ull);
}

TEST_F(LoopBackOff, BeforeSleepIsAllowedEveryIdleTurnYields) {
  scripted_window(200, 100);
  settle();
  // settle() ends by allowing sleep; forgetting the loop's state once more takes that permission
  // back.
  loop_forget_for_tests();
  uint64_t yields = 0;
  // With sleep allowed, turns from 201 on would sleep, so 1000 turns go well past both steps.
  for (int turn = 0; turn < 1000; turn++) yields += turn_wait() == "yield";
  EXPECT_EQ(yields, 1000u);
}

// On a clock that moves only while the program waits, an animation ends only because the turns
// that merely animate yield.
TEST_F(LoopBackOff, ARunningAnimationYieldsSoThatItsClockMovesOn) {
  const uint64_t window = scripted_window(200, 100);
  settle();
  // The configuration names the shape and the shape's file holds the motion, so both must be
  // written before theme_load() reads them.
  write_file("/etc/theme.conf", "shape=anim\n", false);
  write_file("/etc/shapes/anim", "motion=20\n", false);  // one tick at speed 0
  theme::theme_load();
  // With sleep allowed, a yield during the animation comes from the animation or the low idle
  // count, not from the rule that holds before permission.
  wloop_allow_sleep();
  // If no animation could be started, wanim_high_water() would be 0 at once and the loop below
  // would test nothing.
  ASSERT_NE(wanim_start(WANIM_KIND_HOVER, window, WIDGET_NONE, 0, 1), WANIM_NONE);
  uint64_t turns = 0, yields = 0;
  // The high water falls to 0 when no animation is left. The limit on turns keeps the test from
  // hanging if the clock stands still.
  while (wanim_high_water() != 0 && turns < 100'000) {
    yields += turn_wait() == "yield";
    turns++;
  }
  EXPECT_EQ(wanim_high_water(), 0u) << "the animation never ended";
  EXPECT_GT(yields, 0u);
  EXPECT_EQ(turn_wait(), "yield") << "idle again";
}

class LoopBatch : public gadra_test::LoopTest {};

TEST_F(LoopBatch, AWindowGivesSixtyFourEventsATurnAndEachCountsAsActivity) {
  const uint64_t busy = scripted_window(200, 100);
  const uint64_t other = scripted_window(100, 50);
  settle();
  // 300 idle turns bring the count into the 8 ms range. The last check would then see "8ms"
  // instead of "yield" if the events had not reset it.
  for (int i = 0; i < 300; i++) wloop_turn();  // deep in the sleeps
  // 70 is one full share of 64 and 6 more, which are left for the second turn.
  answers(busy).assign(70, host_answer{.type = EVENT_UNKNOWN});
  answers(other).assign(3, host_answer{.type = EVENT_UNKNOWN});
  EXPECT_EQ(turn_wait(), "");
  EXPECT_EQ(taken(busy), 64u);
  EXPECT_EQ(taken(other), 3u) << "a full share does not hold back the next window";
  EXPECT_EQ(turn_wait(), "");
  EXPECT_EQ(taken(busy), 6u);
  EXPECT_EQ(turn_wait(), "yield");
}

TEST_F(LoopBatch, OncePendingAnActivationHoldsBackTheRestOfTheTurn) {
  const uint64_t first = scripted_window(200, 100);
  const uint64_t second = scripted_window(100, 50);
  for (uint64_t widget : {7, 8}) {
    // The values are captured by copy because the function runs later, inside wloop_turn(), when
    // the loop's widget no longer exists.
    answers(first).push_back({.type = EVENT_UNKNOWN, .on_take = [widget, first] {
                                wevent_post_activation(widget, 2, 0, first);
                              }});
  }
  answers(second).push_back({.type = EVENT_UNKNOWN});
  // The first event posts widget 7, and the turn stops there and returns it. The event for widget
  // 8 stays queued, so the first activation is not overwritten before the caller has seen it.
  EXPECT_EQ(wloop_turn(), 7u);
  EXPECT_EQ(taken(first), 1u);
  EXPECT_EQ(taken(second), 0u) << "the next window waits too";
  EXPECT_EQ(wloop_turn(), 8u);
  // Only when the first window has nothing more to give does a turn reach the second window's
  // event.
  EXPECT_EQ(wloop_turn(), WIDGET_NONE);
  EXPECT_EQ(taken(second), 1u);
  EXPECT_EQ(wevent_activation_window(), first) << "a cleared activation keeps its window";
}

class LoopWindowEvents : public gadra_test::LoopTest {};

TEST_F(LoopWindowEvents, ResizeStoresTheSizeRelaysOutAndDamagesTheWholeWindow) {
  const uint64_t window = scripted_window(200, 100);
  // Width 0: the container takes its window's width at the next relayout.
  const uint64_t column = widget_begin_column(window, 0, 0, 0, 0, 4, 4);
  widget_end_container();
  // Creating the window may already have recorded damage; cleared here, the rectangle checked
  // below can only come from the resize.
  win_set(window, WIN_DAMAGE_COUNT, 0);
  // The new size comes from the event alone. If the relayout ran before it was stored, the column
  // would take the old width of 200.
  answers(window).push_back({.type = base::WIN_EVENT_RESIZED, .a = 320, .b = 180});
  wloop_turn();
  EXPECT_EQ(win_width(window), 320u);
  EXPECT_EQ(win_height(window), 180u);
  EXPECT_EQ(widget_container_get(column, CT_W), 320u) << "the size was stored before the relayout";
  EXPECT_EQ(wloop_resize_count(), 1u);
  if (win_get(window, WIN_DAMAGE_COUNT) != 0) {  // unless this turn's painting took it
    EXPECT_EQ(damage_rect_at(window, 0), (wrect{0, 0, 320, 180}));
  }
}

TEST_F(LoopWindowEvents, TheHostsCloseEndsTheMainWindowOnlyForLibraryTypeZero) {
  struct row {
    uint64_t type;
    bool main_open;
  };
  for (const row& r : {row{WTYPE_NORMAL, false}, row{WTYPE_TOOLTIP, true}}) {
    SCOPED_TRACE(r.type);
    // A close changes whether the main window counts as open, so each row needs the loop's state
    // and the window table fresh.
    gadra_test::forget_gadra();
    loop_forget_for_tests();
    // Created first, so its batch comes before that of the next window, which must still get its
    // event after the close.
    const uint64_t closing = scripted_window(200, 100, r.type);
    const uint64_t next = scripted_window(100, 50);
    answers(closing).push_back({.type = base::WIN_EVENT_CLOSED});
    answers(closing).push_back({.type = EVENT_UNKNOWN});  // never asked for: the handle is gone
    answers(next).push_back({.type = EVENT_UNKNOWN});
    wloop_turn();
    // A handle of 0 marks the row as closed.
    EXPECT_EQ(win_handle(closing), 0u);
    EXPECT_EQ(wloop_main_open(), r.main_open);
    // The fixture counts by the handle it kept at creation, so the number can still be read after
    // the row's own handle is gone.
    EXPECT_EQ(taken(closing), 1u);
    EXPECT_EQ(taken(next), 1u) << "the host's error for the closed handle ended only its batch";
  }
}

class LoopKeys : public gadra_test::LoopTest {};

TEST_F(LoopKeys, ALoneEscapeThatEndsTheHostsBatchIsDeliveredInTheSameTurn) {
  const uint64_t window = scripted_window(200, 100);
  // The explicit "none" ends the batch while 'b' is still queued, so the pump must stop and flush
  // there rather than ask again.
  answers(window) = {key_answer('a'), key_answer(KEY_ESCAPE), none_answer(), key_answer('b')};
  wloop_turn();
  EXPECT_EQ(taken(window), 2u);
  // A waiting Escape would come out of this call as KEY_ESCAPE; KEY_NONE means the turn had
  // already flushed it.
  EXPECT_EQ(wevent_end_batch(), KEY_NONE) << "the flush left nothing waiting";
}

// The 64th event is an Escape: the host did not end the batch, so the rest of its sequence comes
// next turn and the decoder must still be waiting for it.
TEST_F(LoopKeys, AnEscapeCutOffByTheSixtyFourthEventKeepsItsSequence) {
  const uint64_t window = scripted_window(200, 100);
  // 63 letters and the Escape make exactly 64, so the batch ends by the window's share and not by
  // the host's answer.
  answers(window).assign(63, key_answer('x'));
  answers(window).push_back(key_answer(KEY_ESCAPE));
  wloop_turn();
  EXPECT_EQ(taken(window), 64u);
  // The test feeds the rest of the sequence itself. Had the turn flushed the Escape, '[' would
  // come back as a key of its own and 'A' as a letter.
  EXPECT_EQ(wevent_decode_key('['), KEY_NONE);
  EXPECT_EQ(wevent_decode_key('A'), KEY_UP);
}

class LoopPopups : public gadra_test::LoopTest {
 protected:
  // An activation posted as the window's next event hands out.
  void activation_on(uint64_t window, uint64_t widget, uint64_t code, uint64_t value) {
    // Everything is captured by copy, as the function runs in a later wloop_turn(), after this
    // method has returned.
    answers(window).push_back({.type = EVENT_UNKNOWN, .on_take = [=] {
                                 wevent_post_activation(widget, code, value, window);
                               }});
  }
};

TEST_F(LoopPopups, AContextMenuAnswerBecomesCodeEightAndItsWindowGoes) {
  constexpr uint64_t OWNER = 5;
  struct row {
    uint64_t value;
    uint64_t returned;
  };
  // Both answers are stored as the result and close the menu; they differ in that a choice is
  // handed to the caller as the owner's activation, while a cancel returns no widget.
  for (const row& r : {row{3, OWNER}, row{WMENU_CANCELLED, WIDGET_NONE}}) {
    SCOPED_TRACE(r.value);
    gadra_test::forget_gadra();
    loop_forget_for_tests();
    // This window takes the first row, so the menu is the last one and its row can be given back,
    // leaving a count of 1.
    scripted_window(300, 200);
    const uint64_t menu = scripted_window(120, 80, WTYPE_MENU);
    wloop_set_context_menu_for_tests(menu);
    activation_on(menu, OWNER, 8, r.value);
    EXPECT_EQ(wloop_turn(), r.returned);
    EXPECT_EQ(wloop_context_menu_result(), r.value);
    EXPECT_EQ(wloop_context_menu_window(), WIN_NONE);
    EXPECT_EQ(win_handle(menu), 0u);
    EXPECT_EQ(win_count(), 1u) << "the menu's row, the last one, is given back";
    if (!widget_is_none(r.returned)) {
      EXPECT_EQ(wevent_last_code(), 8u);
      EXPECT_EQ(wevent_activation_value(), r.value);
      // The activation still names the menu's row number, although that row has been given back by
      // now.
      EXPECT_EQ(wevent_activation_window(), menu);
    }
  }
}

TEST_F(LoopPopups, AnActivationOfAnotherWindowLeavesTheContextMenuOpen) {
  const uint64_t main = scripted_window(300, 200);
  const uint64_t menu = scripted_window(120, 80, WTYPE_MENU);
  wloop_set_context_menu_for_tests(menu);
  // The activation comes from the main window's batch, so it is no answer to the menu: the caller
  // gets it unchanged and the menu keeps its handle.
  activation_on(main, 9, 2, 0);
  EXPECT_EQ(wloop_turn(), 9u);
  EXPECT_EQ(wloop_context_menu_window(), menu);
  EXPECT_NE(win_handle(menu), 0u);
}

TEST_F(LoopPopups, ADialogAnswersFromItsButtonsOrElseOkCancelAndTheFieldsEnter) {
  // Plain numbers serve as widget ids, since the dialog's answer is found by comparing ids and no
  // widget is created.
  constexpr uint64_t B0 = 10, B1 = 11, OK = 12, CANCEL = 13, FIELD = 14;
  struct row {
    const char* name;
    std::vector<uint64_t> buttons;
    uint64_t widget, code;
    uint64_t returned, result, chosen;
  };
  // A dialog with buttons of its own answers only through them: OK is then returned to the caller
  // like any other widget. Without buttons, OK and the field's code 4 accept, CANCEL cancels, and
  // code 17 of the field passes through. When the same id stands at 0 and 1, the index chosen is
  // 1.
  const row rows[] = {
      {"the second button", {B0, B1}, B1, 2, WIDGET_NONE, WLOOP_DIALOG_ACCEPTED, 1},
      {"the same widget twice: the last index", {B1, B1}, B1, 2, WIDGET_NONE,
       WLOOP_DIALOG_ACCEPTED, 1},
      {"OK beside buttons is no answer", {B0}, OK, 2, OK, WLOOP_DIALOG_CANCELLED, WLOOP_NO_BUTTON},
      {"OK", {}, OK, 2, WIDGET_NONE, WLOOP_DIALOG_ACCEPTED, WLOOP_NO_BUTTON},
      {"cancel", {}, CANCEL, 2, WIDGET_NONE, WLOOP_DIALOG_CANCELLED, WLOOP_NO_BUTTON},
      {"Enter in the field", {}, FIELD, 4, WIDGET_NONE, WLOOP_DIALOG_ACCEPTED, WLOOP_NO_BUTTON},
      {"another code of the field", {}, FIELD, 17, FIELD, WLOOP_DIALOG_CANCELLED,
       WLOOP_NO_BUTTON},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    gadra_test::forget_gadra();
    loop_forget_for_tests();
    const uint64_t dialog = scripted_window(300, 200, WTYPE_DIALOG);
    wloop_set_dialog_for_tests(dialog, OK, CANCEL, FIELD);
    // The buttons belong to rows, which outlives the turn, so the pointer stays valid until the
    // answer has been looked up.
    wloop_set_dialog_buttons_for_tests(r.buttons.data(), r.buttons.size());
    activation_on(dialog, r.widget, r.code, 0);
    EXPECT_EQ(wloop_turn(), r.returned);
    // An unanswered dialog also reads as cancelled, so this value alone does not tell the two
    // apart; the widget returned by the turn does.
    EXPECT_EQ(wloop_dialog_result(), r.result);
    EXPECT_EQ(wloop_dialog_chosen(), r.chosen);
  }
}

TEST_F(LoopPopups, TheHostsCloseOfAPopupAnswersCancelled) {
  const uint64_t main = scripted_window(300, 200);
  // This menu is answered with 2 first, so that the cancelled result checked later has to come
  // from the second menu's close and is not left from the start.
  const uint64_t answered = scripted_window(120, 80, WTYPE_MENU);
  wloop_set_context_menu_for_tests(answered);
  activation_on(answered, 4, 8, 2);
  wloop_turn();
  ASSERT_EQ(wloop_context_menu_result(), 2u);
  const uint64_t menu = scripted_window(120, 80, WTYPE_MENU);
  const uint64_t dialog = scripted_window(200, 100, WTYPE_DIALOG);
  wloop_set_context_menu_for_tests(menu);
  wloop_set_dialog_for_tests(dialog, 1, 2, 3);
  answers(menu).push_back({.type = base::WIN_EVENT_CLOSED});
  answers(dialog).push_back({.type = base::WIN_EVENT_CLOSED});
  // Neither close posts an activation, so one turn goes through the batches of both popups.
  wloop_turn();
  EXPECT_EQ(wloop_context_menu_result(), WMENU_CANCELLED);
  EXPECT_EQ(wloop_dialog_result(), WLOOP_DIALOG_CANCELLED);
  EXPECT_TRUE(wloop_main_open()) << "neither is the main window";
  EXPECT_NE(win_handle(main), 0u);
}

class LoopTheme : public gadra_test::LoopTest {};

TEST_F(LoopTheme, AChangeIsSeenAtTheNextPollAndDamagesEveryOpenWindow) {
  const uint64_t a = scripted_window(200, 100);
  const uint64_t b = scripted_window(100, 50);
  // Besides finding no change, this first poll starts the interval that the loop below has to wait
  // out.
  EXPECT_FALSE(wloop_poll_theme()) << "nothing changed";
  host::settings_set_high_contrast(true);
  // With both counts at 0, the rectangle at index 0 further down is the one the theme change
  // added.
  win_set(a, WIN_DAMAGE_COUNT, 0);
  win_set(b, WIN_DAMAGE_COUNT, 0);
  const uint64_t ms_before = host::clock_monotonic_ns() / 1000000;
  uint64_t ms = 0;
  // The virtual clock moves 1 ms per round, and the limit of 1000 ends the loop if the change is
  // never seen.
  while (!wloop_poll_theme() && ms < 1000) {
    host::clock_sleep_ns(1000000);
    ms++;
  }
  // The polls themselves take no time on this clock, so ms is exactly the time that passed before
  // the change was seen.
  EXPECT_EQ(host::clock_monotonic_ns() / 1000000 - ms_before, ms);
  // The bounds fit 25 ticks of 10 ms, with room for a first poll that falls partway through a
  // tick.
  EXPECT_GT(ms, 230u) << "polled only every 25 ticks";
  EXPECT_LE(ms, 250u);
  EXPECT_EQ(damage_rect_at(a, 0), (wrect{0, 0, 200, 100}));
  EXPECT_EQ(damage_rect_at(b, 0), (wrect{0, 0, 100, 50}));
}

TEST_F(LoopTheme, PollingNowForgetsTheIntervalOnce) {
  scripted_window(200, 100);
  // Starts the interval, so the ordinary poll after the switch comes too early to see it.
  EXPECT_FALSE(wloop_poll_theme());
  host::settings_set_high_contrast(true);
  EXPECT_FALSE(wloop_poll_theme()) << "within the interval";
  EXPECT_TRUE(wloop_poll_theme_now());
  // A second change right after the forced poll is again not seen, so forcing skips one wait and
  // does not turn the interval off.
  host::settings_set_high_contrast(false);
  EXPECT_FALSE(wloop_poll_theme()) << "the interval starts again from the forced poll";
}

}  // namespace
