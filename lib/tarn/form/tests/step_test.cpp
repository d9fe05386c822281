/*
 * Checks how form_step() answers input that is already queued in a test window. Most tests bring
 * the form up with start(), queue keys or pointer events, run a step and then read its answer
 * along with the focus, field text, paint count or list state in form_ctx(). Anything that changes
 * how the form starts, such as a switch file, frozen time or another build function, is set before
 * start(). An answer of 0 means the step drained its input with nothing to report; otherwise it is
 * a control id or a FORM_ code. The parameterized suites run one body over a table of cases.
 */
#include <gtest/gtest.h>

#include "host/clock.h"
#include "host/drag.h"
#include "step_fixture.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_popup.h"

using form_test::BUTTON_ID;
using form_test::FIELD_ID;
using form_test::LIST_ID;
using form_test::StepHost;
using namespace tarn;

// Both letters are drained by one step, so the paint count rises by 1 and not by 2.
TEST_F(StepHost, LettersInTheFocusedFieldEditItAndRepaintOnce) {
  start();
  focus_on(FIELD_ID);
  const uint64_t before = paints();
  keys("ab");
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(field_text(), "ab");
  EXPECT_EQ(paints(), before + 1);
}

// Enter ends the drain at once: the first step takes x and the return and answers the field's id,
// while y waits for the second step, which makes the text xy and answers 0.
TEST_F(StepHost, EnterInAFieldAnswersItsIdAndLeavesTheRestQueued) {
  start();
  focus_on(FIELD_ID);
  keys("x\ry");
  EXPECT_EQ(form_step(), FIELD_ID);
  EXPECT_EQ(field_text(), "x");
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(field_text(), "xy");
}

TEST_F(StepHost, TabLeavesFieldAndListAndEnterActivatesTheButton) {
  start();
  focus_on(FIELD_ID);
  key('\t');
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(form_focused_id(), LIST_ID);
  keys("\t\r");
  EXPECT_EQ(form_step(), BUTTON_ID);
  EXPECT_EQ(form_focused_id(), BUTTON_ID);
}

// The secondary flag without the primary one is reported as a place only. With both flags set, the
// press counts as a primary one: it takes the focus, and the release over the button then answers
// the button's id.
TEST_F(StepHost, SecondaryPressAloneKeepsTheFocusAndReportsItsPlace) {
  start();
  focus_on(FIELD_ID);
  press(centre_x(BUTTON_ID), centre_y(BUTTON_ID), FORM_FLAG_SECONDARY);
  EXPECT_EQ(form_step(), FORM_SECONDARY_PRESS);
  EXPECT_EQ(form_focused_id(), FIELD_ID);
  EXPECT_EQ(form_secondary_press_x(), centre_x(BUTTON_ID));
  EXPECT_EQ(form_secondary_press_y(), centre_y(BUTTON_ID));

  press(centre_x(BUTTON_ID), centre_y(BUTTON_ID), FORM_FLAG_SECONDARY | FORM_FLAG_PRIMARY);
  release(centre_x(BUTTON_ID), centre_y(BUTTON_ID));
  EXPECT_EQ(form_step(), BUTTON_ID);
  EXPECT_EQ(form_focused_id(), BUTTON_ID);
}

// Unlike Enter, a click does not stop the step. The button's answer is replaced by that of the
// later secondary press, so one step reports only the last result.
TEST_F(StepHost, PointerResultsNeverEndTheDrain) {
  start();
  click(BUTTON_ID);
  press(centre_x(BUTTON_ID), centre_y(BUTTON_ID), FORM_FLAG_SECONDARY);
  EXPECT_EQ(form_step(), FORM_SECONDARY_PRESS);
}

TEST_F(StepHost, OpenPopupTakesReleaseAndWheel) {
  start();
  form_popup_open(400, 400, 100, "One\0Two", 2);
  const uint64_t x = centre_x(LIST_ID), y = centre_y(LIST_ID);
  // Both events lie over the list. Without the popup, two notches down would move the list from
  // row 0 to row 6, so a first row of 0 shows that the popup kept the wheel from it.
  release(x, y);
  wheel(x, y, -2);
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(first_row(), 0u);
  EXPECT_TRUE(form_popup_is_open());
}

struct wheel_case {
  int64_t notches;
  uint64_t first_row;
};

class StepWheel : public StepHost, public ::testing::WithParamInterface<wheel_case> {};

// Three rows a notch, at most 16 notches, never past the first or the last full page.
TEST_P(StepWheel, ScrollsTheListUnderThePointer) {
  start();
  // Starting at row 10 leaves room to scroll in both directions before either end is reached.
  form_ctx().lists.first_row[list_slot_of_id(LIST_ID)] = 10;
  wheel(centre_x(LIST_ID), centre_y(LIST_ID), GetParam().notches);
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(first_row(), GetParam().first_row);
}

// A positive notch scrolls towards the top. From row 10, 1 gives 10 - 3 = 7 and -2 gives 10 + 6 =
// 16; 40 is cut to 16 notches, and 10 - 48 stops at 0; -40 would reach 58 and stops at 32, the
// first row of the last full page.
INSTANTIATE_TEST_SUITE_P(Notches, StepWheel,
                         ::testing::Values(wheel_case{40, 0}, wheel_case{-2, 16},
                                           wheel_case{-40, 32}, wheel_case{1, 7},
                                           wheel_case{0, 10}));

struct delete_case {
  const char* name;
  uint64_t focus;  // 0: nothing focused
  const char* text_after;
  bool repaints;
};

class StepDelete : public StepHost, public ::testing::WithParamInterface<delete_case> {};

// Key 127 is counted wherever it goes: a field takes it as a backspace, and with anything else
// focused it is no typed character, so nothing sees it.
TEST_P(StepDelete, IsABackspaceInAFieldAndDroppedElsewhere) {
  const delete_case& c = GetParam();
  start();
  focus_on(FIELD_ID);
  keys("ab");
  form_step();
  if (c.focus == 0)
    focus_set(focus(), -1);
  else
    form_focus_id(c.focus);
  // This step absorbs any repaint the focus change asked for, so the counts taken next measure key
  // 127 alone.
  form_step();
  const uint64_t count = form_key_count(), before = paints();
  key(127);
  EXPECT_EQ(form_step(), 0u);
  EXPECT_EQ(field_text(), c.text_after);
  EXPECT_EQ(form_key_count(), count + 1);
  EXPECT_EQ(form_last_key(), 127u);
  EXPECT_EQ(form_focused_id(), c.focus);
  EXPECT_EQ(paints(), before + (c.repaints ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Focus, StepDelete,
                         ::testing::Values(delete_case{"Field", FIELD_ID, "a", true},
                                           delete_case{"Button", BUTTON_ID, "ab", false},
                                           delete_case{"Nothing", 0, "ab", false}),
                         [](const ::testing::TestParamInfo<delete_case>& p) {
                           // The string becomes part of the test's name, so each must be unique in
                           // its suite and hold only letters, digits and underscores.
                           return std::string(p.param.name);
                         });

TEST_F(StepHost, KeysTakenByTheDialogAreNotCounted) {
  start();
  focus_on(FIELD_ID);
  dialog_show_message("Title", "Text", "OK", "Cancel");
  const uint64_t count = form_key_count();
  // The letter goes nowhere, Tab moves to the second button and Enter answers with it, hence the
  // result 2. The field had the focus before the dialog opened, yet its text stays empty.
  keys("a\t\r");
  EXPECT_EQ(form_step(), FORM_DIALOG_ANSWERED);
  EXPECT_EQ(form_key_count(), count);
  EXPECT_EQ(dialog_take_result(), 2u);
  EXPECT_EQ(field_text(), "");
}

// The pump counts the resize while a step drains; the next step follows it.
TEST_F(StepHost, AcceptedResizeRebuildsAndRepaintsARefusedOneNeither) {
  start();
  const auto resize_over_two_steps = [](uint64_t w, uint64_t h) {
    // The host accepts both sizes, so it is the form that refuses 8 by 4. A failed ASSERT leaves
    // only this lambda, not the test that called it.
    ASSERT_TRUE(host::window_resize(host_window().number, w, h));
    EXPECT_EQ(form_step(), 0u);
    EXPECT_EQ(form_step(), 0u);
  };
  uint64_t builds = form_ctx().build_count, before = paints();
  resize_over_two_steps(500, 400);
  EXPECT_EQ(form_ctx().build_count, builds + 1);
  EXPECT_EQ(paints(), before + 1);
  EXPECT_EQ(frame_width(), 500u);

  builds = form_ctx().build_count, before = paints();
  resize_over_two_steps(8, 4);
  EXPECT_EQ(form_ctx().build_count, builds);
  EXPECT_EQ(paints(), before);
  EXPECT_EQ(frame_width(), 500u);
}

// Keys are numbered from 1 by the running count, and form_key_at takes such a number. After 300
// letters and one arrow, the numbers total - 255 to total can still be read; older ones, 0 and
// numbers not yet reached answer 0.
TEST_F(StepHost, KeyRingKeepsTheLast256KeysOfOneStep) {
  start();
  focus_on(FIELD_ID);
  const uint64_t count = form_key_count();
  const uint64_t number = host_window().number;
  for (int i = 0; i < 300; i++) {
    const uint8_t letter = static_cast<uint8_t>('a' + i % 26);
    ASSERT_TRUE(host::window_send_key(number, &letter, 1));
  }
  // The three bytes arrive as one key, which is why the count rises by 301 and not by 303.
  const uint8_t down[] = {27, '[', 'B'};
  ASSERT_TRUE(host::window_send_key(number, down, sizeof down));
  EXPECT_EQ(form_step(), 0u);
  const uint64_t total = form_key_count();
  // This must stop the test on failure: the loop below starts at total - 255, which would wrap
  // round for a smaller unsigned total.
  ASSERT_EQ(total, count + 301);
  EXPECT_EQ(form_key_at(total), uint64_t{gadra::KEY_DOWN});
  EXPECT_EQ(form_last_key(), uint64_t{gadra::KEY_DOWN});
  for (uint64_t n = total - 255; n < total; n++)
    EXPECT_EQ(form_key_at(n), 'a' + (n - count - 1) % 26) << n;
  EXPECT_EQ(form_key_at(total - 256), 0u);
  EXPECT_EQ(form_key_at(0), 0u);
  EXPECT_EQ(form_key_at(total + 1), 0u);
  // All 300 letters were counted as keys, but the field stopped taking them at 255 characters.
  EXPECT_EQ(field_text().size(), 255u);
}

// The two arrays run in parallel. Keys that do not navigate, key 0 among them, give code 0.
TEST(StepNav, KeysToNavigationCodes) {
  const uint64_t keys[] = {9, 13, 257, 258, 259, 260, 32, 267, 0};
  const uint64_t codes[] = {1, 2, 3, 4, 5, 6, 0, 0, 0};
  for (uint64_t i = 0; i < std::size(keys); i++) EXPECT_EQ(form_nav_code(keys[i]), codes[i]) << keys[i];
}

struct blink_case {
  const char* name;
  bool blink_file;
  bool toggles;
};

class StepCaret : public StepHost, public ::testing::WithParamInterface<blink_case> {
 protected:
  static void later(uint64_t ms) { host::clock_sleep_ns(ms * 1000000); }
  static bool visible() { return form_ctx().fields.caret_visible != 0; }
};

// Traced runs stay alike byte for byte unless the blink file asks for the caret's turns.
TEST_P(StepCaret, BlinksEvery500MsOnlyWhenAskedAndAKeyShowsIt) {
  const form_test::virtual_time frozen;
  write_file("/etc/uitrace", "", false);
  if (GetParam().blink_file) write_file("/etc/uiblink", "", false);
  start();
  focus_on(FIELD_ID);
  key('a');
  form_step();
  ASSERT_TRUE(visible());
  bool expect = true;
  for (int turn = 0; turn < 4; turn++) {
    // Each turn lets exactly one blink period pass. With the blink file the caret goes hidden,
    // shown, hidden, shown; without it, it stays shown for all four turns.
    later(FORM_CARET_BLINK_MS);
    form_step();
    if (GetParam().toggles) expect = !expect;
    EXPECT_EQ(visible(), expect) << turn;
  }
  if (!GetParam().toggles) return;
  // Four turns leave the caret shown, so one more period hides it; the key typed next then has
  // something to bring back.
  if (visible()) {
    later(FORM_CARET_BLINK_MS);
    form_step();
  }
  ASSERT_FALSE(visible());
  key('b');
  form_step();
  EXPECT_TRUE(visible());
  // The key also restarts the period: one millisecond short of it the caret still shows, and the
  // last millisecond hides it.
  later(FORM_CARET_BLINK_MS - 1);
  form_step();
  EXPECT_TRUE(visible());
  later(1);
  form_step();
  EXPECT_FALSE(visible());
}

INSTANTIATE_TEST_SUITE_P(Switches, StepCaret,
                         ::testing::Values(blink_case{"TracingAlone", false, false},
                                           blink_case{"TracingWithBlinkFile", true, true}),
                         [](const ::testing::TestParamInfo<blink_case>& p) {
                           return std::string(p.param.name);
                         });

struct sweep_case {
  const char* name;
  int64_t moves_per_step;
  uint64_t ms_between_steps;
};

class StepHover : public StepHost, public ::testing::WithParamInterface<sweep_case> {};

// A hundred moves down a column of two buttons and back up, all in one millisecond of host time
// (more than the dispatcher handles at one time) or each a millisecond after the last: either
// way the hover ends under the last move.
TEST_P(StepHover, FollowsTheLastOfAHundredMoves) {
  constexpr uint64_t TOP_ID = 10, BOTTOM_ID = 11;
  constexpr int64_t MOVES = 100;
  const sweep_case& c = GetParam();
  const form_test::virtual_time frozen;
  build.fn = [] {
    control(NODE_BUTTON, TOP_ID, "Top", 100, 40);
    control(NODE_BUTTON, BOTTOM_ID, "Bottom", 100, 40);
  };
  start();
  const auto sweep = [&](uint64_t from_id, uint64_t to_id) {
    const int64_t x0 = centre_x(from_id), y0 = centre_y(from_id);
    const int64_t x1 = centre_x(to_id), y1 = centre_y(to_id);
    // Dividing by 99 rather than 100 puts move 99 exactly on the centre of the target button. The
    // coordinates are signed so that the sweep back up can have a negative difference.
    const int64_t last = MOVES - 1;
    for (int64_t i = 0; i < MOVES; i++) {
      const uint64_t x = static_cast<uint64_t>(x0 + (x1 - x0) * i / last);
      const uint64_t y = static_cast<uint64_t>(y0 + (y1 - y0) * i / last);
      move(x, y);
      wheel(x, y, 0);  // keeps the canvas queue from merging the moves; turns nothing
      // moves_per_step must divide MOVES, or the last moves would still be queued when the hover
      // is checked. With 25, steps follow moves 25, 50, 75 and 100.
      if ((i + 1) % c.moves_per_step != 0) continue;
      EXPECT_EQ(form_step(), 0u);
      host::clock_sleep_ns(c.ms_between_steps * 1000000);
    }
  };
  sweep(TOP_ID, BOTTOM_ID);
  // The hover holds a node index, not a control id, so the id is looked up first.
  EXPECT_EQ(focus()->hover, static_cast<int64_t>(form_find_node(BOTTOM_ID)));
  sweep(BOTTOM_ID, TOP_ID);
  EXPECT_EQ(focus()->hover, static_cast<int64_t>(form_find_node(TOP_ID)));
}

// 25 moves with their spacers fill most of the canvas queue.
INSTANTIATE_TEST_SUITE_P(Timing, StepHover,
                         ::testing::Values(sweep_case{"OneMillisecond", 25, 0},
                                           sweep_case{"SpreadOverTime", 1, 1}),
                         [](const ::testing::TestParamInfo<sweep_case>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(StepHost, PressIsLoggedWithThePaintCountWhenThePaintLogIsOn) {
  write_file("/etc/paintlog", "", false);
  start();
  press(centre_x(BUTTON_ID), centre_y(BUTTON_ID));
  ::testing::internal::CaptureStdout();
  form_step();
  const std::string out = ::testing::internal::GetCapturedStdout();
  // The newline in the pattern keeps a count such as 12 from passing for 1.
  EXPECT_NE(out.find("tarn: down n=1\n"), std::string::npos) << out;
}

// A release while the host's drag runs is a drop: the list under it and its row are kept for
// the app, and the press and drag words of the lists end.
TEST_F(StepHost, DropOnTheListKeepsItsIdAndRow) {
  start();
  gadra::wevent_set_drag_drop_for_tests(true);
  host::drag_set_active(true);
  // Marks a list drag as under way, so that the check at the end can see the drop clear it.
  form_ctx().lists.item_dragging = 1;
  const uint64_t x = centre_x(LIST_ID);
  // One pixel below the top edge of row 3, so the point falls inside that row and not on its
  // border.
  const uint64_t y = list_row_top(LIST_ID, 3) + 1;
  ASSERT_TRUE(host::window_send(host_window().number, base::WIN_EVENT_RELEASE,
                                base::win_payload{x, y, FORM_FLAG_PRIMARY}));
  EXPECT_EQ(form_step(), FORM_DROPPED);
  const form_lists& l = form_ctx().lists;
  EXPECT_EQ(l.drop_list_id, LIST_ID);
  EXPECT_EQ(l.drop_row, 3u);
  EXPECT_EQ(l.drop_x, x);
  EXPECT_EQ(l.drop_y, y);
  EXPECT_EQ(l.item_dragging, 0u);
}
