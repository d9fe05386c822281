// The three tables' bounds, widget creation with its pending size, flags and first focus, the
// full table, and the canvas widget's words.
#include "gadra/canvas.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;
using gadra_test::gate_recorder;

// Exercises the tables through their getters and setters, often by going one step past an edge and
// reading back what stayed unchanged. Widgets are created either with no container current or
// inside a column begun on a fake window, where focus and damage can be followed as well. A size
// or flags set in advance wait in shared state for the next creation, so the order of those calls
// matters.
constexpr const char* TABLE_FULL = "gadra: WIDGETTAFEL VOLL -- MAXWD erreicht\n";

class Tables : public GadraTest {};

TEST_F(Tables, OutOfRangeReadsZeroAndWritesNothing) {
  struct table {
    const char* what;
    // All three tables offer the same pair of signatures, so one loop can run the same checks on
    // each.
    uint64_t (*get)(uint64_t, uint64_t);
    void (*set)(uint64_t, uint64_t, uint64_t);
    uint64_t rows, words;
  } tables[] = {
      {"widgets", widget_get, widget_set, MAXWD, D_FIELDS},
      {"windows", win_get, win_set, WIN_MAX, WIN_WORDS},
      {"containers", widget_container_get, widget_container_set, CONTAINER_MAX, CONTAINER_WORDS},
  };
  for (const table& t : tables) {
    const uint64_t last_row = t.rows - 1, last_word = t.words - 1;
    // The very last word of the last row is still valid, which pins the bounds from the inside
    // before the writes past them.
    t.set(last_row, last_word, 7);
    EXPECT_EQ(t.get(last_row, last_word), 7u) << t.what;
    // Past the row, past the table, and the word that would be the next row's first.
    t.set(0, t.words, 9);
    // The largest possible row and word are tried as well, since an index calculated from them
    // would wrap around and could land back inside the table.
    t.set(t.rows, 0, 9);
    t.set(~uint64_t{0}, ~uint64_t{0}, 9);
    EXPECT_EQ(t.get(1, 0), 0u) << t.what;
    EXPECT_EQ(t.get(0, t.words), 0u) << t.what;
    EXPECT_EQ(t.get(t.rows, 0), 0u) << t.what;
    EXPECT_EQ(t.get(~uint64_t{0}, 0), 0u) << t.what;
  }
}

TEST_F(Tables, RowsAreTakenOnceAndTheFullTableAnswersNone) {
  // Rows are handed out in ascending order from 0, and the count ends at WIN_MAX even after the
  // refused attempt.
  for (uint64_t i = 0; i < WIN_MAX; i++) EXPECT_EQ(win_take_row(), i);
  EXPECT_EQ(win_take_row(), WIN_NONE);
  EXPECT_EQ(win_count(), WIN_MAX);
}

TEST_F(Tables, CreationWritesItsWordsAndTakesThePendingSizeOnce) {
  const char* text = "OK";
  // Both settings are made before the creation they apply to: the button gets 50 x 30 in place of
  // its own 10 x 12, and the accent flag.
  widget_set_next_size(50, 30);
  widget_set_next_flags(WF_ACCENT);
  const uint64_t a = widget_create(KIND_BUTTON, text, 10, 12, false);
  // Created straight after the button without new settings, so it shows that the pending ones were
  // used up: it keeps 10 x 12 and has no flags.
  const uint64_t b = widget_create(KIND_LABEL, nullptr, 10, 12, false);
  EXPECT_EQ(widget_count(), 2u);
  EXPECT_EQ(widget_get(a, WD_KIND), KIND_BUTTON);
  EXPECT_EQ(widget_get(a, WD_TEXT), base::sys_word(text));
  EXPECT_EQ(widget_get(a, WD_PREF_W), 50u);
  EXPECT_EQ(widget_get(a, WD_PREF_H), 30u);
  EXPECT_EQ(widget_get(a, WD_FLAGS), uint64_t{WF_ACCENT});
  EXPECT_EQ(widget_get(b, WD_PREF_W), 10u);
  EXPECT_EQ(widget_get(b, WD_PREF_H), 12u);
  EXPECT_EQ(widget_get(b, WD_FLAGS), 0u);
  // Created with no container current: never placed, window 0.
  EXPECT_EQ(widget_get(a, WD_CONTAINER), CONTAINER_NONE_WORD);
  EXPECT_EQ(widget_get(a, WD_WINDOW), 0u);
  // A preferred size is only set on a created widget.
  widget_set_pref_size(2, 99, 99);
  EXPECT_EQ(widget_get(2, WD_PREF_W), 0u);
  widget_set_pref_size(b, 7, 8);
  EXPECT_EQ(widget_get(b, WD_PREF_W), 7u);
  EXPECT_EQ(widget_get(b, WD_PREF_H), 8u);
}

TEST_F(Tables, FirstFocusableWidgetTakesTheFocusUnseen) {
  const uint64_t window = fake_window(100, 100);
  widget_begin_column(window, 0, 0, 100, 100, 0, 0);
  EXPECT_EQ(widget_focused(), WIDGET_NONE);
  // A label created as not focusable leaves the focus unset.
  widget_create(KIND_LABEL, nullptr, 0, 0, false);
  EXPECT_EQ(widget_focused(), WIDGET_NONE);
  const uint64_t first = widget_create(KIND_BUTTON, nullptr, 0, 0, true);
  // A second focusable widget does not take the focus from the first.
  widget_create(KIND_BUTTON, nullptr, 0, 0, true);
  EXPECT_EQ(widget_focused(), first);
  EXPECT_EQ(widget_get(first, WD_FLAGS), uint64_t{WF_FOCUSABLE});
  // Nothing was damaged for it.
  EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u);
}

TEST_F(Tables, FullTableWritesItsLineOnEveryAttempt) {
  gate_recorder gate;
  // Ids count up from 0, and filling the table to its last row writes no line.
  for (uint64_t i = 0; i < MAXWD; i++) ASSERT_EQ(widget_create(KIND_LABEL, nullptr, 0, 0, false), i);
  EXPECT_TRUE(gate.writes().empty());
  EXPECT_EQ(widget_create(KIND_LABEL, nullptr, 0, 0, false), WIDGET_NONE);
  static const uint32_t pixels[4] = {};
  // A canvas is refused by the same full table and writes the same line, hence two lines for two
  // attempts.
  EXPECT_EQ(widget_create_canvas(pixels, 2, 2), WIDGET_NONE);
  EXPECT_EQ(gate.writes(), (std::vector<std::string>{TABLE_FULL, TABLE_FULL}));
  EXPECT_EQ(widget_count(), MAXWD);
  // The refused canvas must not leave its width in the last valid row, which belongs to a label.
  EXPECT_EQ(widget_get(MAXWD - 1, WD_CANVAS_W), 0u);
}

TEST_F(Tables, CanvasKeepsItsPixelsSizeAndStride) {
  const uint64_t window = fake_window(200, 200);
  widget_begin_column(window, 0, 0, 200, 200, 0, 0);
  // The second buffer is 10 pixels a row by 8 rows but is bound with a width of 9, so width and
  // stride differ and a mix-up would show.
  static uint32_t first[6 * 4], second[10 * 8];
  // Placed ahead of the canvas but not focusable, so the canvas still becomes the first to take
  // the focus. It also serves below as the widget that must refuse a rebind.
  const uint64_t label = widget_create(KIND_LABEL, nullptr, 0, 0, false);
  const uint64_t id = widget_create_canvas(first, 6, 4);
  EXPECT_EQ(widget_get(id, WD_KIND), KIND_CANVAS);
  EXPECT_EQ(widget_get(id, WD_FLAGS), uint64_t{WF_FOCUSABLE});
  EXPECT_EQ(widget_get(id, WD_TEXT), base::sys_word(first));
  EXPECT_EQ(widget_get(id, WD_PREF_W), 6u);
  EXPECT_EQ(widget_get(id, WD_PREF_H), 4u);
  EXPECT_EQ(widget_get(id, WD_CANVAS_W), 6u);
  EXPECT_EQ(widget_get(id, WD_CANVAS_H), 4u);
  EXPECT_EQ(widget_get(id, WD_CANVAS_STRIDE), 6u);
  EXPECT_EQ(widget_focused(), id);

  widget_rebind_canvas(id, second, 9, 8, 10);
  EXPECT_EQ(widget_get(id, WD_TEXT), base::sys_word(second));
  EXPECT_EQ(widget_get(id, WD_CANVAS_W), 9u);
  EXPECT_EQ(widget_get(id, WD_CANVAS_H), 8u);
  EXPECT_EQ(widget_get(id, WD_CANVAS_STRIDE), 10u);
  // The damage covers the 6 x 4 place the canvas was laid out in: rebinding to 9 x 8 pixels
  // changes the source, not the widget's size.
  EXPECT_EQ(damage_rect_at(window, 0), wrect_box(0, 24, 6, 4));
  // Only a canvas is rebound.
  widget_rebind_canvas(label, second, 9, 8, 10);
  EXPECT_EQ(widget_get(label, WD_TEXT), 0u);
  EXPECT_EQ(widget_get(label, WD_CANVAS_W), 0u);
}

}  // namespace
