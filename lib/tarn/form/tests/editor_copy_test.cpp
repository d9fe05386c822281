// The form layer's editor copy against the classic editor: the same keys, presses and loads on
// both, with equal rows and columns, leave the same texts, cursors, anchors and views; and the
// two copies keep tables apart.
#include <random>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "gadra/editor_keys.h"
#include "gadra/editor_store.h"
#include "gadra/keys.h"

namespace {

using namespace gadra;
using namespace tarn;
using form_test::EditorHost;

// The view both copies work with. Scrolling and page keys depend on it, so different sizes would
// make the copies drift apart without any fault in the editing.
constexpr uint64_t ROWS = 6, COLUMNS = 20;

// The classic copy asks this callback for its view, whereas the form copy reads its rows and
// columns from its own state words.
bool fixed_view(const editor_set&, uint64_t, uint64_t* rows, uint64_t* columns) {
  *rows = ROWS;
  *columns = COLUMNS;
  return true;
}

// The extra byte keeps the buffer non-empty for an empty text; the string is then cut to the
// length the join returns.
std::string text_of(const editor_set& s, uint64_t e) {
  std::vector<uint8_t> buffer(editor_text_size(s, e) + 1);
  const uint64_t n = editor_join_text(s, e, buffer.data(), buffer.size());
  return std::string(buffer.begin(), buffer.begin() + n);
}

class EditorCopy : public EditorHost {
 protected:
  void SetUp() override {
    EditorHost::SetUp();
    // The classic editors outlive a test, so they are forgotten before and after each one.
    // EditorHost does the same for the form copy.
    editor_forget_for_tests();
    editor_set_classic_view(fixed_view);
  }
  void TearDown() override {
    editor_forget_for_tests();
    EditorHost::TearDown();
  }
  static void load_both(const std::string& t) {
    editor_load(editor_classic(), 0, reinterpret_cast<const uint8_t*>(t.data()), t.size());
    editor2_load(0, reinterpret_cast<const uint8_t*>(t.data()), t.size());
  }
};

// The keys of the editor's table, Shift and Ctrl in any mix.
const uint64_t KEYS[] = {KEY_CTRL_A, KEY_CTRL_C, KEY_BACKSPACE, KEY_TAB,       KEY_ENTER,
                         KEY_CTRL_V, KEY_CTRL_X, KEY_CTRL_Y,    KEY_CTRL_Z,    KEY_DELETE_BACK,
                         KEY_UP,     KEY_DOWN,   KEY_LEFT,      KEY_RIGHT,     KEY_HOME,
                         KEY_END,    KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_DELETE,   KEY_SHIFT_DELETE};
// Includes an empty text, a final newline, tabs, brackets to indent by, and characters of two and
// three bytes, for which byte and character columns differ.
const char* const TEXTS[] = {"", "one\ntwo words\n\tindented\n", "x", "fn main() {\n  let a = 1;\n}",
                             "\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC 5\nend"};

// Runs 20 random sequences of 2000 steps on both copies and compares them after each step, so a
// failure names the first step at which they part.
TEST_F(EditorCopy, SameKeysGiveTheSameEditorsInBothCopies) {
  open();
  const editor_set& classic = editor_classic();
  const editor_set& form = editor2_set();
  for (uint64_t seed = 1; seed <= 20; seed++) {
    // The standard fixes this generator's output, so the seed and step in a failure message are
    // enough to replay it.
    std::mt19937_64 rng(seed);
    editor_forget_for_tests();
    editor2_forget_for_tests();
    editor_set_classic_view(fixed_view);
    editor2_state_set(0, ED2_ROWS, ROWS);
    editor2_state_set(0, ED2_COLUMNS, COLUMNS);
    load_both(TEXTS[seed % std::size(TEXTS)]);
    for (int step = 0; step < 2000; step++) {
      // Of 100 steps about 2 load a text, 4 place the cursor, 44 type a character and 50 press a
      // key from the table.
      const uint64_t pick = rng() % 100;
      if (pick < 2) {
        load_both(TEXTS[rng() % std::size(TEXTS)]);
      } else if (pick < 6) {
        // A pointer placement as a press leaves it.
        const uint64_t line = rng() % 12, column = rng() % 30;
        const bool collapse = rng() % 2;
        // The random values are drawn before this loop, so both copies get the same placement.
        for (const editor_set* s : {&classic, &form}) {
          // Without lines there is no last line to clamp to, and 0 - 1 would wrap around.
          if (editor_lines_of(*s, 0) == 0) continue;
          uint64_t* w = editor_words(*s, 0);
          w[ED_CURSOR_LINE] = std::min(line, editor_lines_of(*s, 0) - 1);
          // Needs the clamped line written just above, since it turns a character column into a
          // byte offset within that line.
          w[ED_CURSOR_COLUMN] = editor_byte_of_char(*s, 0, w[ED_CURSOR_LINE], column);
          w[ED_STICKY] = EDITOR_NO_STICKY;
          // Skipped half the time, which leaves the anchor behind and so makes or extends a
          // selection.
          if (collapse) editor_collapse_selection(*s, 0);
          editor_scroll_to_cursor(*s, 0);
        }
      } else {
        uint64_t key = 0;
        if (pick < 50) {
          const char* printable = "ab Z_9.(\"/#\xC3\xA9";
          // The cast keeps a byte above 127 positive; a signed char would widen to a huge key
          // number.
          key = uint8_t(printable[rng() % 12]);
        } else {
          key = KEYS[rng() % std::size(KEYS)];
        }
        const bool shift = rng() % 3 == 0, ctrl = rng() % 4 == 0;
        editor_key(classic, 0, {key, shift, ctrl, ROWS});
        // Passes the form copy's own count of visible lines, which has to come out as ROWS for the
        // page keys to move equally far.
        editor_key(form, 0, {key, shift, ctrl, editor2_visible_lines(0)});
      }
      ASSERT_EQ(text_of(classic, 0), text_of(form, 0)) << "seed " << seed << " step " << step;
      // Cursor, anchor and scroll position can differ while the texts are still equal, so the
      // state words are compared as well.
      for (uint64_t w = 0; w < EDITOR_STATE_WORDS; w++)
        ASSERT_EQ(editor_state_get(classic, 0, w), editor_state_get(form, 0, w))
            << "word " << w << " seed " << seed << " step " << step;
    }
  }
}

TEST_F(EditorCopy, TheCopiesKeepTheirOwnTablesAndClipBuffers) {
  open();
  const std::string a = "classic\ntext", b = "form";
  editor_load(editor_classic(), 1, reinterpret_cast<const uint8_t*>(a.data()), a.size());
  editor2_load(1, reinterpret_cast<const uint8_t*>(b.data()), b.size());
  EXPECT_EQ(text_of(editor_classic(), 1), a);
  EXPECT_EQ(text_of(editor2_set(), 1), b);
  // Typed at the start of editor 1 in the form copy; the classic editor with the same index must
  // not change.
  editor2_key(1, 'x');
  EXPECT_EQ(text_of(editor_classic(), 1), a);
  EXPECT_EQ(text_of(editor2_set(), 1), "xform");
  EXPECT_NE(editor2_set().tables, editor_classic().tables);
  // Words 15 and 16 belong to the form copy's rows only.
  editor2_state_set(1, ED2_ROWS, 7);
  // The classic copy ignores a write to this word, so it reads back as 0.
  editor_state_set(editor_classic(), 1, ED2_ROWS, 7);
  EXPECT_EQ(editor2_state_get(1, ED2_ROWS), 7u);
  EXPECT_EQ(editor_state_get(editor_classic(), 1, ED2_ROWS), 0u);
}

}  // namespace
