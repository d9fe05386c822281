// The modal dialog: its geometry by kind, canvas and scale (canvases smaller than the dialog
// among them), keys and presses with the answers and focus moves they make, opening and taking
// the answer, and the progress bar's fill.
#include <algorithm>
#include <cstring>
#include <string>

#include "dialog_fixture.h"
#include "gadra/keys.h"

namespace {

using form_test::DialogHost;
using form_test::on_screen;
using namespace tarn;

// The keys as the tests send them. LEFT and RIGHT move the focus in message and choice dialogs but
// the caret in an input dialog.
constexpr uint64_t TAB = 9, ENTER = gadra::KEY_ENTER, ESC = gadra::KEY_ESCAPE;
constexpr uint64_t LEFT = gadra::KEY_LEFT, RIGHT = gadra::KEY_RIGHT;
// Progress value of a dialog without a bar. A message of 148 units grows to 176 once progress
// holds a number instead.
constexpr uint64_t NO_BAR = FORM_DIALOG_NO_PROGRESS;

// Opens a 640 x 480 window and steps it once, so a test can open a dialog straight away. Tests
// that need another canvas or scale call reopen.
class Dialog : public DialogHost {
 protected:
  void SetUp() override {
    DialogHost::SetUp();
    open_app(640, 480, false);
    step_frame();
  }
};

// One canvas and dialog with the expected geometry, in canvas pixels: cw and ch are the canvas, x
// and y the card's top-left corner, row the top of the button row and bw the width of one button.
struct geometry_case {
  const char* what;
  uint64_t scale, cw, ch;
  uint64_t kind, buttons, progress;
  uint64_t w, h, x, y, row, bw;
};

// The card is centred, and its button row starts 52 units above its bottom: 36 for the buttons and
// 16 below them. For two buttons x = (640 - 320) / 2 = 160, y = (480 - 148) / 2 = 166, row = 166 +
// 148 - 52 = 262. Buttons share what the 16-unit gaps leave: (320 - 3 * 16) / 2 = 136 for two,
// (424 - 4 * 16) / 3 = 120 for three.
TEST_F(Dialog, GeometryFollowsKindCanvasAndScale) {
  const geometry_case cases[] = {
      // The message dialog centred, buttons 136 wide at x + 16 and x + 168, y + 96 to y + 132.
      {"two buttons", 1, 640, 480, DIALOG_MESSAGE, 2, NO_BAR, 320, 148, 160, 166, 262, 136},
      {"one button", 1, 640, 480, DIALOG_MESSAGE, 1, NO_BAR, 320, 148, 160, 166, 262, 288},
      {"with a bar", 1, 640, 480, DIALOG_MESSAGE, 2, 40, 320, 176, 160, 152, 276, 136},
      {"input", 1, 640, 480, DIALOG_INPUT, 2, NO_BAR, 320, 200, 160, 140, 288, 136},
      {"progress", 1, 640, 480, DIALOG_PROGRESS, 0, 40, 320, 116, 160, 182, 246, 0},
      {"three choices", 1, 640, 480, DIALOG_CHOICE, 3, NO_BAR, 424, 148, 108, 166, 262, 120},
      {"scale 2", 2, 800, 600, DIALOG_MESSAGE, 2, NO_BAR, 640, 296, 80, 152, 344, 272},
      // Narrower than the dialog and its margins: the canvas less 12 on each side.
      {"narrowed", 1, 340, 480, DIALOG_MESSAGE, 2, NO_BAR, 316, 148, 12, 166, 262, 134},
      // Lower than the dialog: it starts at the top and is cut at the bottom.
      {"300 x 100", 1, 300, 100, DIALOG_MESSAGE, 2, NO_BAR, 276, 148, 12, 0, 96, 114},
      {"300 x 100 at 2", 2, 300, 100, DIALOG_MESSAGE, 2, NO_BAR, 252, 296, 24, 0, 192, 78},
      {"100 x 300", 1, 100, 300, DIALOG_MESSAGE, 2, NO_BAR, 76, 148, 12, 76, 172, 14},
      // Too narrow for two buttons and their gaps: they have no width.
      {"100 x 300 at 2", 2, 100, 300, DIALOG_MESSAGE, 2, NO_BAR, 52, 296, 24, 2, 194, 0},
      {"20 x 20", 1, 20, 20, DIALOG_MESSAGE, 2, NO_BAR, 0, 148, 10, 0, 96, 0},
      {"20 x 20 at 2", 2, 20, 20, DIALOG_MESSAGE, 2, NO_BAR, 0, 296, 10, 0, 192, 0},
  };
  for (const geometry_case& k : cases) {
    SCOPED_TRACE(k.what);
    reopen(k.cw, k.ch, k.scale);
    open_dialog(k.kind, k.buttons);
    // Written after open_dialog, since opening resets progress to NO_BAR. No repaint is needed
    // before the checks: the height follows the context's current value.
    form_ctx().dialog.progress = k.progress;
    // The base size depends on the scale alone. Kind, bar and canvas change only the final width
    // and height, so these two hold in every row of the table.
    EXPECT_EQ(dialog_base_width(), 320 * k.scale);
    EXPECT_EQ(dialog_base_height(), 148 * k.scale);
    EXPECT_EQ(dialog_button_count(), k.buttons);
    EXPECT_EQ(dialog_width(), k.w);
    EXPECT_EQ(dialog_height(), k.h);
    EXPECT_EQ(dialog_x(), k.x);
    EXPECT_EQ(dialog_y(), k.y);
    EXPECT_EQ(dialog_button_row_y(), k.row);
    EXPECT_EQ(dialog_button_width(), k.bw);
    // Buttons step by their width plus one gap: in the first case 160 + 16 = 176, then 176 + 136 +
    // 16 = 328. With a width of 0 they still step by the gap.
    for (uint64_t i = 0; i < k.buttons; i++)
      EXPECT_EQ(dialog_button_x(i), k.x + 16 * k.scale + i * (k.bw + 16 * k.scale)) << i;
  }
}

// Small canvases: the dialog paints inside the canvas, every press that answers lies on the
// button it names, and Enter and Escape answer even when nothing is drawn.
TEST_F(Dialog, SmallCanvasesPaintInsideAndStillAnswer) {
  struct canvas {
    uint64_t w, h, scale;
  };
  for (const canvas& k : {canvas{300, 100, 1}, canvas{300, 100, 2}, canvas{100, 300, 1},
                          canvas{100, 300, 2}, canvas{20, 20, 1}, canvas{20, 20, 2}}) {
    SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h) + " at " +
                 std::to_string(k.scale));
    reopen(k.w, k.h, k.scale);
    // The canvas before any dialog is painted, kept as the reference for all three kinds below.
    const std::vector<uint32_t> empty(back(), back() + k.w * k.h);
    for (const uint64_t kind : {DIALOG_MESSAGE, DIALOG_INPUT, DIALOG_PROGRESS}) {
      open_dialog(kind, 2);
      // Asks for a bar at its lowest non-zero value, where the fill has to be widened to the bar's
      // height even on a very narrow card.
      form_ctx().dialog.progress = 1;
      form_paint_frame();
      // The canvas stays untouched exactly when the card has no width. That is so at 20 x 20,
      // where the side margins of 12 or 24 use up all 20 pixels; on the other canvases something
      // must be drawn.
      EXPECT_EQ(std::equal(empty.begin(), empty.end(), back()), dialog_width() == 0) << kind;
    }
    open_dialog(DIALOG_MESSAGE, 2);
    const uint64_t row = dialog_button_row_y(), bw = dialog_button_width();
    // Presses on a grid reaching 40 pixels past the canvas. A step of 3 still hits the narrowest
    // buttons that have a width, 14 pixels. At 300 x 100 and scale 2 the row starts at 192, below
    // the last press, so an answer there fails the test.
    for (uint64_t y = 0; y < k.h + 40; y += 3) {
      for (uint64_t x = 0; x < k.w + 40; x += 3) {
        const uint64_t answered = press(x, y);
        // Taken after each press, hit or miss; a miss leaves the dialog open and the sweep goes on
        // with it.
        const uint64_t b = dialog_take_result();
        if (answered == 0) continue;
        // Results count from 1. This has to stop the test, because b - 1 would wrap around for a
        // result of 0.
        ASSERT_GE(b, 1u);
        const uint64_t left = dialog_button_x(b - 1);
        EXPECT_TRUE(x >= left && x < left + bw && y >= row && y < row + 36 * k.scale)
            << x << "," << y << " answered " << b;
        // An answer closes the dialog, so the next press needs a new one.
        open_dialog(DIALOG_MESSAGE, 2);
      }
    }
    // The sweep ends with an open dialog focused on its first button, so Enter answers 1. Escape
    // answers with the second button, 2, and neither depends on a button having any width.
    EXPECT_EQ(key(ENTER), FORM_DIALOG_ANSWERED);
    EXPECT_EQ(dialog_take_result(), 1u);
    open_dialog(DIALOG_MESSAGE, 2);
    EXPECT_EQ(key(ESC), FORM_DIALOG_ANSWERED);
    EXPECT_EQ(dialog_take_result(), 2u);
  }
}

// Keys sent to a fresh dialog and the state they leave. The result is the answering button counted
// from 1, while focused is an index counted from 0.
struct key_case {
  const char* what;
  uint64_t kind, buttons;
  std::vector<uint64_t> keys;
  uint64_t result;  // 0: still open
  uint64_t focused;
  bool cancelled;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's text; otherwise it
// would dump the struct's bytes.
void PrintTo(const key_case& k, std::ostream* os) { *os << k.what; }

class DialogKeys : public Dialog, public ::testing::WithParamInterface<key_case> {};

TEST_P(DialogKeys, AnswerOrMoveTheFocus) {
  const key_case& k = GetParam();
  open_dialog(k.kind, k.buttons);
  uint64_t last = 0;
  // Only the last key's return value is kept, so a case that answers has its answering key at the
  // end.
  for (const uint64_t c : k.keys) last = key(c);
  const form_dialog& d = form_ctx().dialog;
  EXPECT_EQ(last, k.result ? FORM_DIALOG_ANSWERED : 0);
  EXPECT_EQ(d.open != 0, k.result == 0);
  EXPECT_EQ(d.focused_button, k.focused);
  EXPECT_EQ(d.cancelled != 0, k.cancelled);
  // Comes after the checks of the dialog's state, and gives 0 while the dialog is still open.
  EXPECT_EQ(dialog_take_result(), k.result);
}

// Escape answers with the last button. In a choice dialog it also sets cancelled, which tells it
// from choosing that button: {LEFT, ENTER} gives 3 as well, but not cancelled. The focus wraps
// both ways, so with three buttons Left from 0 gives 2 and three Rights return to 0. In an input
// dialog Enter answers 1 even with the focus on button 1.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogKeys,
    ::testing::Values(
        key_case{"one button: Escape", DIALOG_MESSAGE, 1, {ESC}, 1, 0, false},
        key_case{"one button: Enter", DIALOG_MESSAGE, 1, {ENTER}, 1, 0, false},
        key_case{"one button: Tab keeps the focus", DIALOG_MESSAGE, 1, {TAB, RIGHT}, 0, 0, false},
        key_case{"two: Escape", DIALOG_MESSAGE, 2, {ESC}, 2, 0, false},
        key_case{"two: Escape after Tab", DIALOG_MESSAGE, 2, {TAB, ESC}, 2, 1, false},
        key_case{"two: Enter", DIALOG_MESSAGE, 2, {ENTER}, 1, 0, false},
        key_case{"two: Tab, Enter", DIALOG_MESSAGE, 2, {TAB, ENTER}, 2, 1, false},
        key_case{"two: Right, Left toggle", DIALOG_MESSAGE, 2, {RIGHT, LEFT, LEFT}, 0, 1, false},
        key_case{"two: other keys ignored", DIALOG_MESSAGE, 2, {'x', 265}, 0, 0, false},
        key_case{"choice: Left from 0", DIALOG_CHOICE, 3, {LEFT}, 0, 2, false},
        key_case{"choice: Right, Tab", DIALOG_CHOICE, 3, {RIGHT, TAB}, 0, 2, false},
        key_case{"choice: Right wraps", DIALOG_CHOICE, 3, {RIGHT, RIGHT, RIGHT}, 0, 0, false},
        key_case{"choice: Enter", DIALOG_CHOICE, 3, {LEFT, ENTER}, 3, 2, false},
        key_case{"choice: Escape", DIALOG_CHOICE, 3, {ESC}, 3, 0, true},
        key_case{"input: Enter answers 1", DIALOG_INPUT, 2, {TAB, ENTER}, 1, 1, false},
        key_case{"input: Escape", DIALOG_INPUT, 2, {ESC}, 2, 0, false},
        key_case{"input: arrows edit", DIALOG_INPUT, 2, {RIGHT, LEFT}, 0, 0, false},
        key_case{"progress: ignores all", DIALOG_PROGRESS, 0, {ENTER, ESC, TAB}, 0, 0, false}));

TEST_F(Dialog, PressesAnswerOnlyOnButtons) {
  struct press_case {
    const char* what;
    uint64_t x, y, result;
  };
  // Buttons 176..311 and 328..463, rows 262..297.
  const press_case cases[] = {
      {"first's top-left", 176, 262, 1},   {"first's bottom-right", 311, 297, 1},
      {"gap", 312, 280, 0},                {"gap's end", 327, 280, 0},
      {"second's left", 328, 280, 2},      {"second's right", 463, 280, 2},
      {"right of the buttons", 464, 280, 0}, {"left of the buttons", 175, 280, 0},
      {"above the row", 200, 261, 0},      {"below the row", 200, 298, 0},
  };
  // The edges are half-open: the first button covers 176 up to but not including 176 + 136 = 312,
  // so 311 answers and 312 lies in the gap. Each case opens a new dialog because a hit closes the
  // old one.
  for (const press_case& k : cases) {
    SCOPED_TRACE(k.what);
    open_dialog(DIALOG_MESSAGE, 2);
    EXPECT_EQ(press(k.x, k.y), k.result ? FORM_DIALOG_ANSWERED : 0);
    EXPECT_EQ(form_ctx().dialog.open != 0, k.result == 0);
    EXPECT_EQ(dialog_take_result(), k.result);
  }
  // Releases, moves, wheels and drops over a button do nothing.
  open_dialog(DIALOG_MESSAGE, 2);
  // The point 200, 280 lies on the first button, where a press would answer 1, so only the kind of
  // event keeps the dialog open here.
  for (const uint64_t kind : {FORM_EVENT_RELEASE, FORM_EVENT_MOVE, FORM_EVENT_WHEEL_V,
                              FORM_EVENT_WHEEL_H, FORM_EVENT_DROP}) {
    EXPECT_EQ(send(kind, 200, 280), 0u) << kind;
    EXPECT_FALSE(repainted) << kind;
  }
  EXPECT_TRUE(form_ctx().dialog.open);
  // A progress dialog ignores a press too.
  open_dialog(DIALOG_PROGRESS, 0);
  // At this size the progress card covers 160 to 479 and 182 to 297, so the press lands on the
  // card itself and still does nothing.
  EXPECT_EQ(press(200, 280), 0u);
  EXPECT_TRUE(form_ctx().dialog.open);
}

TEST_F(Dialog, AnswerClosesRepaintsAndIsTakenOnce) {
  open_dialog(DIALOG_MESSAGE, 2);
  EXPECT_EQ(key(ENTER), FORM_DIALOG_ANSWERED);
  // Pins the return value as a 64-bit number with its upper half zero, not a sign-extended
  // negative one.
  EXPECT_EQ(FORM_DIALOG_ANSWERED, uint64_t{0xFFFFFFFD});
  EXPECT_TRUE(repainted);
  EXPECT_FALSE(form_ctx().dialog.open);
  EXPECT_EQ(dialog_take_result(), 1u);
  // Taking the result clears it, so a caller that polls acts on an answer once.
  EXPECT_EQ(dialog_take_result(), 0u);
}

// Fills the dialog's state with leftovers, then opens a message over it. Result, focus, progress
// and the cancelled flag start afresh, while the input text, its caret and the choice list stay as
// they were.
TEST_F(Dialog, OpeningReplacesTheOpenDialogAndKeepsTheInputText) {
  open_dialog(DIALOG_CHOICE, 3);
  form_dialog& d = form_ctx().dialog;
  // Moves the focus to button 2 of three, an index the two-button message does not have; keeping
  // it would leave the focus on no button.
  key(LEFT);
  d.progress = 50;
  d.cancelled = 1;
  d.result = 3;
  std::strcpy(d.input, "kept");
  d.input_caret = 2;
  // Clears any pending redraw, so the check after opening shows that opening itself asked for one.
  input_end_frame(dispatcher());
  dialog_show_message("Again", "Other", "Yes", "No");
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.kind, DIALOG_MESSAGE);
  EXPECT_EQ(d.result, 0u);
  EXPECT_EQ(d.focused_button, 0u);
  EXPECT_EQ(d.progress, NO_BAR);
  EXPECT_FALSE(d.cancelled);
  EXPECT_EQ(d.button_count, 2u);
  EXPECT_STREQ(d.input, "kept");
  EXPECT_EQ(d.input_caret, 2u);
  // Compares the pointer, not the text: a message leaves the choice list attached.
  EXPECT_EQ(d.choices, form_test::DIALOG_CHOICES);
  EXPECT_STREQ(dialog_button_label(1), "No");
  // Outside a choice dialog, an index past the second button gives the second button's own label
  // pointer.
  EXPECT_EQ(dialog_button_label(2), d.second_button);
}

TEST_F(Dialog, FocusButtonOnlyOnAShownButton) {
  open_dialog(DIALOG_MESSAGE, 1);
  input_end_frame(dispatcher());
  // Index 1 does not exist with one button: the call changes nothing and asks for no redraw.
  dialog_focus_button(1);
  EXPECT_EQ(form_ctx().dialog.focused_button, 0u);
  EXPECT_FALSE(input_needs_redraw(dispatcher()));
  open_dialog(DIALOG_MESSAGE, 2);
  input_end_frame(dispatcher());
  dialog_focus_button(1);
  EXPECT_EQ(form_ctx().dialog.focused_button, 1u);
  EXPECT_TRUE(input_needs_redraw(dispatcher()));
  // Enter follows the focus set by the call, so the answer is 2 and not the default 1.
  EXPECT_EQ(key(ENTER), FORM_DIALOG_ANSWERED);
  EXPECT_EQ(dialog_take_result(), 2u);
}

TEST_F(Dialog, ChoiceLabelsComeFromTheList) {
  open_dialog(DIALOG_CHOICE, 3);
  EXPECT_STREQ(dialog_button_label(0), "Red");
  EXPECT_STREQ(dialog_button_label(2), "Blue");
  // Strings in the list end at a zero byte and an empty one still counts: here 0 is "a", 1 is
  // empty and 2 is "b". A null list gives null.
  EXPECT_STREQ(dialog_nth_string("a\0\0b", 2), "b");
  EXPECT_EQ(dialog_nth_string(nullptr, 1), nullptr);
}

TEST_F(Dialog, InputKeyShowsTheCaretAndRepaints) {
  open_dialog(DIALOG_INPUT, 2);
  // Hides the caret first, as in the dark half of a blink. The key shows it and restarts the blink
  // time from the current frame, so it does not vanish while someone types.
  form_ctx().fields.caret_visible = 0;
  EXPECT_EQ(key('a'), 0u);
  EXPECT_TRUE(repainted);
  EXPECT_EQ(form_ctx().fields.caret_visible, 1);
  EXPECT_EQ(form_ctx().keys.last_caret_toggle_ms, frame_clock_ms());
}

TEST_F(Dialog, InputKeysEditTheLineWhileTheFocusStays) {
  open_dialog(DIALOG_INPUT, 2);
  // In an input dialog the arrows move the caret within the line, 2 to 1 and back, where a message
  // dialog would move its focus.
  const uint64_t focus = form_ctx().dialog.focused_button;
  key('a');
  key('b');
  EXPECT_STREQ(form_ctx().dialog.input, "ab");
  EXPECT_EQ(form_ctx().dialog.input_caret, 2u);
  key(259);  // left
  EXPECT_EQ(form_ctx().dialog.input_caret, 1u);
  key(260);  // right
  EXPECT_EQ(form_ctx().dialog.input_caret, 2u);
  EXPECT_EQ(form_ctx().dialog.focused_button, focus);
}

// The bar at 640 x 480, scale 1: track from x + 16 = 176, 288 wide, at y + 84 = 236, 12 high.
TEST_F(Dialog, ProgressFillIsAtLeastTheBarsHeight) {
  // The fill is 288 * progress / 100, but at least the bar's height of 12 and at most the track. 1
  // % would be under 3 pixels and becomes 12, 50 % is 144, and 180 stops at 288.
  struct bar_case {
    const char* what;
    uint64_t progress;
    uint64_t fill_to;  // accent up to here, track colour after it
  };
  const bar_case cases[] = {{"1 %", 1, 176 + 12}, {"50 %", 50, 176 + 144}, {"180", 180, 176 + 288}};
  // The row stride of 640 matches the fixture's window, so this reads correctly only while no test
  // here reopens it at another width.
  auto at = [](uint64_t x, uint64_t y) { return back()[y * 640 + x] & FRAME_COLOUR_MASK; };
  for (const bar_case& k : cases) {
    SCOPED_TRACE(k.what);
    open_dialog(DIALOG_MESSAGE, 2);
    form_ctx().dialog.progress = k.progress;
    form_paint_frame();
    // Read after progress is set: the bar makes the card taller and moves its top from 166 to 152.
    const uint64_t mid = dialog_y() + 84 + 6;
    EXPECT_EQ(at(k.fill_to - 3, mid), on_screen(theme::SCENE_ACCENT));
    // A full bar leaves no track to its right to sample.
    if (k.fill_to < 176 + 288 - 3) {
      EXPECT_EQ(at(k.fill_to + 2, mid), on_screen(theme::SCENE_FIELD));
    }
  }
  // No bar: nothing but the card's body where it would lie.
  open_dialog(DIALOG_MESSAGE, 2);
  form_paint_frame();
  EXPECT_EQ(dialog_height(), 148u);
  // Without a bar the card's top is 166 again, so this samples y = 256, just above the button row
  // at 262.
  EXPECT_EQ(at(176 + 100, dialog_y() + 84 + 6), on_screen(theme::SCENE_RAISED));
}

}  // namespace
