// The classic editor's sizes, scrolling, motions, keys, clipboard and pointer, case by case, over
// the emulated host.
#include <cstring>
#include <string>

#include "base/host_calls.h"
#include "base/tests/fake_host.h"
#include "editor_keys_fixture.h"
#include "gadra/editor_clip.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/keys.h"
#include "gadra/paint_ops.h"
#include "host/clipboard.h"
#include "tarn/text/glyph_cache.h"

namespace {

using namespace gadra;
using namespace editor_test;

constexpr uint64_t NR_MMAP = 9;
constexpr uint64_t GLYPH_HEADER_BYTES = 48;

// A mono font whose digits advance 10 pixels: one 1 x 1 glyph of any code point.
int64_t ten_pixel_digits(uint64_t, uint64_t, uint64_t, uint8_t* buffer, uint64_t capacity,
                         tarn::glyph_render_hook*) {
  // Six 8-byte words make the 48-byte header. The fifth is the advance in 64ths of a pixel, so 10
  // * 64 is the ten pixels that the sums below divide by.
  const int64_t words[6] = {1, 1, 0, 0, 10 * 64, 1};
  // Header and one pixel byte need 49 bytes; a smaller buffer is left untouched and 0 is returned.
  if (capacity < GLYPH_HEADER_BYTES + 1) return 0;
  std::memcpy(buffer, words, sizeof(words));
  buffer[GLYPH_HEADER_BYTES] = 255;
  return GLYPH_HEADER_BYTES + 1;
}
int64_t no_kerning(uint64_t, uint64_t, uint64_t, uint64_t, tarn::glyph_kerning_hook*) { return 0; }
// Kept at namespace scope because the provider is handed their addresses and has to find them
// alive through each test.
tarn::glyph_render_hook render_cell{ten_pixel_digits};
tarn::glyph_kerning_hook kerning_cell{no_kerning};

// Gives n lines with n - 1 line feeds: 3 gives "x\nx\nx". Comparing k + 1 with n avoids an
// underflow at 0, which gives the single line "x".
std::string lines_of(uint64_t n) {
  std::string s;
  for (uint64_t k = 0; k + 1 < n; k++) s += "x\n";
  return s + "x";
}

class EditorGeometry : public EditorWidgetTest {
 protected:
  void SetUp() override {
    EditorWidgetTest::SetUp();
    // The reset comes before the provider is set, so widths measured with another font do not
    // linger. TearDown resets again, before the host fixture goes, to keep the ten-pixel font out
    // of later tests.
    tarn::glyph_forget_for_tests();
    tarn::glyph_set_provider(&render_cell, &kerning_cell);
  }
  void TearDown() override {
    tarn::glyph_forget_for_tests();
    EditorWidgetTest::TearDown();
  }
};

TEST_F(EditorGeometry, SizesFollowTheMonoFontAtScaleOne) {
  EXPECT_EQ(editor_line_height(), 22u);
  EXPECT_EQ(editor_char_width(), 10u);
  // At ten pixels a digit, 999 lines need three digits and 40 pixels, 1000 lines four digits and
  // 50: ten pixels are fixed. One line still gets 40, so three digits are the minimum, and syntax
  // 255 has no gutter at all.
  struct {
    uint64_t lines, syntax, gutter;
  } const gutters[] = {{1, 0, 40}, {999, 1, 40}, {1000, 2, 50}, {9999, 0, 50}, {5, 255, 0}};
  for (const auto& c : gutters) {
    load(lines_of(c.lines));
    set(ED_SYNTAX, c.syntax);
    EXPECT_EQ(editor_gutter_width(0), c.gutter) << c.lines << " lines, syntax " << c.syntax;
  }
  set(ED_SYNTAX, 0);
  // A one-line text with syntax 0 brings the gutter back to the 40 pixels that the column sums
  // below subtract.
  load("x");
  // Four pixels of each dimension go to the border. Height 100 leaves 96, or 4 rows of 22; heights
  // 3 and 25 leave less than one row and still count as 1. The last two rows pin the narrow edge:
  // no width left counts as one column, while 5 pixels left divide to 0.
  struct {
    uint64_t w, h, lines, columns;
  } const views[] = {
      {300, 100, 4, (300 - 40 - wpaint_scrollbar_width() - 4) / 10},
      {300, 3, 1, (300 - 40 - wpaint_scrollbar_width() - 4) / 10},
      {300, 25, 1, (300 - 40 - wpaint_scrollbar_width() - 4) / 10},
      {40 + wpaint_scrollbar_width() + 4, 26, 1, 1},
      {40 + wpaint_scrollbar_width() + 9, 26, 1, 0},
  };
  for (const auto& c : views) {
    place(widget, 0, 0, c.w, c.h);
    EXPECT_EQ(editor_visible_lines(widget), c.lines) << c.w << " x " << c.h;
    EXPECT_EQ(editor_visible_columns(widget, 0), c.columns) << c.w << " x " << c.h;
  }
}

TEST_F(EditorGeometry, ScrollingFollowsTheCursorWithoutARightClamp) {
  load(lines_of(20));
  set(ED_FIRST_COLUMN, 50);
  set_cursor(10, 0);
  editor_scroll_to_cursor(0);
  EXPECT_EQ(word(ED_FIRST_LINE), 10u - rows() + 1);
  EXPECT_EQ(word(ED_FIRST_COLUMN), 0u);
  set_cursor(2, 1);
  editor_scroll_to_cursor(0);
  EXPECT_EQ(word(ED_FIRST_LINE), 2u);

  // A long line scrolled far right stays so when the cursor goes to a short line's end.
  load(std::string(200, 'a') + "\nb");
  set_cursor(0, 200);
  editor_scroll_to_cursor(0);
  const uint64_t columns = editor_visible_columns(widget, 0);
  EXPECT_EQ(word(ED_FIRST_COLUMN), 200 - columns + 1);
  // The key scrolls by itself, with no call to editor_scroll_to_cursor here. The cursor lands on
  // column 1, the end of "b", and the view moves left to exactly that column, not on to 0.
  key(KEY_DOWN);
  EXPECT_EQ(word(ED_FIRST_COLUMN), 1u) << "column 1 of the short line is left of the view";

  // Without a created widget behind the editor nothing moves.
  editor_widget_set(0, widget + 1);
  // Column 0 would pull the first column back from 99 if the id named a live widget, so an
  // unchanged 99 shows that the scroll stopped early.
  set_cursor(1, 0);
  set(ED_FIRST_COLUMN, 99);
  editor_scroll_to_cursor(0);
  EXPECT_EQ(word(ED_FIRST_COLUMN), 99u);
}

class EditorKeys : public EditorWidgetTest {};

TEST_F(EditorKeys, VerticalMotionKeepsTheStickyColumn) {
  load("abcdefghij\nab\nabcdefghij\nabcdefghij\nabc");
  set_cursor(0, 7);
  key(KEY_DOWN);
  EXPECT_EQ(cursor(), editor_pack(1, 2)) << "the short line puts the cursor at its end";
  key(KEY_DOWN);
  key(KEY_DOWN);
  EXPECT_EQ(cursor(), editor_pack(3, 7));
  key(KEY_UP, true);
  EXPECT_EQ(cursor(), editor_pack(2, 7));
  EXPECT_EQ(anchor(), editor_pack(3, 7)) << "Shift extends the selection";
  key(KEY_LEFT);
  EXPECT_EQ(word(ED_STICKY), EDITOR_NO_STICKY) << "any other key forgets the column";
  key(KEY_PAGE_DOWN);
  EXPECT_EQ(cursor(), editor_pack(4, 3)) << "a page reaches past the last line only to it";
}

TEST_F(EditorKeys, EditKeysCase) {
  // The keys are raw codes: 8 and 127 both delete backwards, 265 and 266 forwards, 13 is Enter and
  // 9 is Tab. Each case starts with anchor and cursor together, so no selection takes part, and
  // columns count bytes: the three-byte character ends at column 4.
  struct {
    const char* what;
    const char* text;
    uint64_t line, column;
    std::initializer_list<uint64_t> keys;
    const char* after;
    uint64_t cursor_line, cursor_column;
  } const cases[] = {
      {"backspace twice at the end of abc", "abc", 0, 3, {8, 127}, "a", 0, 1},
      {"backspace at a line start joins", "ab\ncd", 1, 0, {8}, "abcd", 0, 2},
      {"backspace over a 3-byte character", "a\xE2\x82\xAC", 0, 4, {8}, "a", 0, 1},
      {"enter after a tab keeps the tab", "\tfoo", 0, 4, {13}, "\tfoo\n\t", 1, 1},
      {"enter inside an indented line", "  ab", 0, 3, {13}, "  a\n  b", 1, 2},
      {"delete at a line end joins", "ab\ncd", 0, 2, {265}, "abcd", 0, 2},
      {"shift-delete deletes forwards", "ab", 0, 0, {266}, "b", 0, 0},
      {"tab inserts the tab width", "ab", 0, 1, {9}, "a    b", 0, 5},
      {"a multi-byte character typed byte by byte", "", 0, 0, {0xC3, 0xA9}, "\xC3\xA9", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.text);
    set_cursor(c.line, c.column);
    set(ED_ANCHOR_LINE, c.line);
    set(ED_ANCHOR_COLUMN, c.column);
    for (uint64_t k : c.keys) key(k);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(cursor(), editor_pack(c.cursor_line, c.cursor_column));
    EXPECT_EQ(anchor(), cursor());
    EXPECT_EQ(word(ED_MODIFIED), 1u);
  }
}

TEST_F(EditorKeys, EnterWithAFullLineTableOnlyDeletesTheSelection) {
  // The last line is "xyz" with the y selected. Enter takes its snapshot and deletes the y, but
  // the table already holds 9999 lines, so the split adds none. The key still returns true because
  // the text changed.
  load(lines_of(9999) + "yz");
  set_cursor(9998, 2);
  set(ED_ANCHOR_LINE, 9998);
  set(ED_ANCHOR_COLUMN, 1);
  EXPECT_TRUE(key(KEY_ENTER));
  EXPECT_EQ(word(ED_LINE_COUNT), 9999u);
  EXPECT_EQ(text().substr(text().size() - 3), "\nxz");
  EXPECT_EQ(word(ED_SNAPSHOTS), 1u);
  EXPECT_EQ(cursor(), editor_pack(9998, 1));
}

TEST_F(EditorKeys, HomeGoesToTheIndentationThenToTheLineStart) {
  load("    four");
  set_cursor(0, 7);
  // From column 7 Home stops at the indentation, 4; pressed there it goes on to 0, and from 0 it
  // returns to 4.
  for (uint64_t expected : {4u, 0u, 4u}) {
    key(KEY_HOME);
    EXPECT_EQ(word(ED_CURSOR_COLUMN), expected);
  }
  key(KEY_HOME, false, true);
  EXPECT_EQ(cursor(), 0u);
  key(KEY_END, true, true);
  EXPECT_EQ(cursor(), editor_pack(0, 8));
  EXPECT_EQ(anchor(), 0u);
}

TEST_F(EditorKeys, WordMotionsStopAtWordEdges) {
  // Columns are byte offsets: "bar_1" starts at 5, the accented word at 11, and the line ends at
  // 16 because each accented letter takes two bytes. The underscore and those bytes count as word
  // characters; the comma and the blanks do not.
  load("foo, bar_1 \xC3\xA9t\xC3\xA9\nnext");
  struct {
    uint64_t key, from, to;
  } const cases[] = {
      {KEY_RIGHT, 0, 5},  {KEY_RIGHT, 5, 11}, {KEY_RIGHT, 11, 16},
      {KEY_LEFT, 16, 11}, {KEY_LEFT, 11, 5},  {KEY_LEFT, 4, 0},
  };
  for (const auto& c : cases) {
    set_cursor(0, c.from);
    key(c.key, false, true);
    EXPECT_EQ(cursor(), editor_pack(0, c.to)) << c.key << " from " << c.from;
  }
  // At the end of a line the motion crosses to the start of the next one, and going left from
  // there returns to the end of the line before.
  set_cursor(0, 16);
  key(KEY_RIGHT, false, true);
  EXPECT_EQ(cursor(), editor_pack(1, 0));
  key(KEY_LEFT, false, true);
  EXPECT_EQ(cursor(), editor_pack(0, 16));
}

TEST_F(EditorKeys, UndoAndRedoWalkTheTypedSteps) {
  load("");
  // The f opens the first step and the space the second; the b goes on in the space's step. One
  // undo therefore takes back " bar" as a whole.
  type("foo bar");
  EXPECT_EQ(word(ED_SNAPSHOTS), 2u) << "before f and before the space";
  // Undoing from the newest text has to keep that text as well, or the second redo below could not
  // bring "foo bar" back.
  key(26);
  EXPECT_EQ(text(), "foo");
  key(26);
  EXPECT_EQ(text(), "");
  key(26);
  EXPECT_EQ(text(), "") << "nothing before the first step";
  key(25);
  EXPECT_EQ(text(), "foo");
  key(25);
  EXPECT_EQ(text(), "foo bar");
  EXPECT_FALSE(key(25)) << "nothing past the last step";
  EXPECT_EQ(word(ED_MODIFIED), 1u);
}

TEST_F(EditorKeys, WordTypedAfterAnUndoIsItsOwnStep) {
  load("");
  type("foo bar");
  key(26);
  // An x right after "foo" would normally continue the word without a snapshot. After an undo it
  // must take one, or the next undo would skip past "foo".
  type("x");
  EXPECT_EQ(text(), "foox");
  key(26);
  EXPECT_EQ(text(), "foo") << "the typed x is undone, not lost to the redo side";
  key(25);
  EXPECT_EQ(text(), "foox");
}

TEST_F(EditorKeys, UndoWithAFullListRestoresTheTextBeforeTheLastEdit) {
  load("");
  // Each space takes a snapshot, so 20 of them overrun the 16 entries and the oldest ones drop
  // out. The undo must still go back exactly one space, to 19, even though the list has no free
  // entry for the text that redo needs.
  for (int k = 0; k < 20; k++) type(" ");
  EXPECT_EQ(word(ED_SNAPSHOTS), 16u);
  key(26);
  EXPECT_EQ(text(), std::string(19, ' '));
  key(25);
  EXPECT_EQ(text(), std::string(20, ' '));
}

TEST_F(EditorKeys, ReadOnlyRefusesEditsButMovesAndCopies) {
  load("abc");
  set(ED_READ_ONLY, 1);
  // Shift-End selects all of "abc", so each refused key has a selection that it could have deleted
  // or replaced.
  key(KEY_END, true);
  for (uint64_t k : {8u, 127u, 265u, 266u, 13u, 9u, 22u, 24u, 120u}) {
    EXPECT_FALSE(key(k)) << k;
  }
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(word(ED_SNAPSHOTS), 0u);
  EXPECT_EQ(word(ED_MODIFIED), 0u);
  EXPECT_EQ(host::clipboard_text(), "abc") << "Ctrl-X still copies";
  EXPECT_EQ(anchor(), 0u) << "and leaves the selection";
}

TEST_F(EditorKeys, ReadOnlyRefusesUndoAndRedo) {
  load("abc");
  set_cursor(0, 3);
  set(ED_ANCHOR_COLUMN, 3);
  // Each of the two spaces opens a step, so one undo removes " f" and leaves both an older step to
  // undo and a newer one to redo. The read-only refusals below are thus not due to an empty list.
  type(" de f");
  key(KEY_CTRL_Z);
  ASSERT_EQ(text(), "abc de");
  set(ED_READ_ONLY, 1);
  const uint64_t p = word(ED_UNDO_POSITION);
  for (uint64_t k : {uint64_t{KEY_CTRL_Z}, uint64_t{KEY_CTRL_Y}}) {
    EXPECT_FALSE(key(k)) << k;
    EXPECT_EQ(text(), "abc de") << k;
    EXPECT_EQ(word(ED_UNDO_POSITION), p) << k;
  }
  set(ED_READ_ONLY, 0);
  EXPECT_TRUE(key(KEY_CTRL_Y));
  EXPECT_EQ(text(), "abc de f");
}

TEST_F(EditorKeys, ControlArrowsScrollTheViewAndKeepTheCursor) {
  load(lines_of(10));
  // Already at the top: the key counts as taken, though the first line stays 0.
  EXPECT_TRUE(key(KEY_UP, false, true));
  EXPECT_EQ(word(ED_FIRST_LINE), 0u);
  for (int k = 0; k < 5; k++) key(KEY_DOWN, false, true);
  EXPECT_EQ(word(ED_FIRST_LINE), 10 - rows()) << "no further than a full last page";
  EXPECT_EQ(cursor(), 0u);
}

TEST_F(EditorKeys, AnEditorNeverLoadedTakesNoKey) {
  // Without a load there is not even an empty line, unlike after load(""), so motions, edits,
  // paste and undo are all refused.
  for (uint64_t k : {1u, 13u, 258u, 262u, 97u, 22u, 26u}) EXPECT_FALSE(key(k)) << k;
  EXPECT_EQ(word(ED_LINE_COUNT), 0u);
  EXPECT_EQ(word(ED_MODIFIED), 0u);
}

TEST_F(EditorKeys, ClassicEntryTakesShiftFromTheDecoderAndRepaints) {
  load("abc");
  set_cursor(0, 3);
  set(ED_ANCHOR_COLUMN, 3);
  // The escape sequence for Shift-Left leaves the Shift state in the decoder. The two-argument
  // editor_key takes no modifiers, so the extended selection below can only come from there.
  for (char b : std::string("\x1b[1;2D")) wevent_decode_key(static_cast<uint8_t>(b));
  EXPECT_EQ(editor_key(widget, KEY_LEFT), 0u);
  EXPECT_EQ(cursor(), editor_pack(0, 2));
  EXPECT_EQ(anchor(), editor_pack(0, 3));
  EXPECT_GT(damage_rect_at(window, 0).x1, 0u);

  // Only editors 0 and 1 exist, so value 2 names none, and the x must not fall back to editor 0.
  widget_set(widget, WD_VALUE, 2);
  editor_key(widget, 'x');
  EXPECT_EQ(text(), "abc") << "a widget naming no editor is ignored";
}

class EditorClipboard : public EditorWidgetTest {};

TEST_F(EditorClipboard, CopyJoinsTheSelectedLinesAndPasteInsertsThem) {
  load("one\ntwo\nthree");
  set(ED_ANCHOR_COLUMN, 1);
  set_cursor(2, 2);
  key(3);
  EXPECT_EQ(host::clipboard_text(), "ne\ntwo\nth");
  EXPECT_EQ(text(), "one\ntwo\nthree");
  // Ctrl-End also drops the selection, so the paste adds at the end of the text and does not
  // replace what was copied.
  key(KEY_END, false, true);
  key(22);
  EXPECT_EQ(text(), "one\ntwo\nthreene\ntwo\nth");
  EXPECT_EQ(cursor(), editor_pack(4, 2));

  host::clipboard_set_text("kept");
  key(KEY_HOME);
  key(3);
  EXPECT_EQ(host::clipboard_text(), "kept") << "nothing selected: the clipboard stays";
}

TEST_F(EditorClipboard, CutDeletesOnlyWhatTheHostKept) {
  // More than the clipboard's 4,096 bytes. Deleting after a shortened copy would lose the last 904
  // bytes for good.
  const std::string big(5000, 'q');
  load(big);
  key(1);
  key(24);
  EXPECT_EQ(text(), big) << "the host kept 4,096 of 5,000 bytes: the cut acts as a copy";
  EXPECT_EQ(host::clipboard_text(), big.substr(0, 4096));
  EXPECT_EQ(word(ED_MODIFIED), 0u);

  load("small cut");
  key(KEY_END, true);
  key(24);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(host::clipboard_text(), "small cut");
  key(22);
  EXPECT_EQ(text(), "small cut");

  base::surface_get().no_clipboard = 1;
  key(1);
  key(24);
  EXPECT_EQ(text(), "small cut") << "with the clipboard off nothing is cut";
  // The surface is shared, so the flag has to go back. The checks above are EXPECTs, which do not
  // return early, so this line is reached even when one fails.
  base::surface_get().no_clipboard = 0;
}

TEST_F(EditorClipboard, BufferThatCannotBeMappedIsTriedAgain) {
  load("abc");
  key(1);
  {
    // The inner gate fails each mapping for the length of this block only. The text was loaded
    // before it, so just the copy's own buffer is at stake, and the later Ctrl-C shows that the
    // failure is not remembered.
    test::fake_host no_memory([](const test::host_call& c) {
      return c.nr == NR_MMAP ? int64_t{-12} : test::PASS_ON;
    });
    key(3);
    key(24);
  }
  EXPECT_EQ(host::clipboard_text(), "");
  EXPECT_EQ(text(), "abc");
  key(3);
  EXPECT_EQ(host::clipboard_text(), "abc");
}

class EditorPointer : public EditorWidgetTest {
 protected:
  // The text starts past the gutter and a 2-pixel border; top() adds the same border.
  uint64_t left() const { return WIDGET_X + editor_gutter_width(0) + 2; }
  uint64_t top() const { return WIDGET_Y + 2; }
};

TEST_F(EditorPointer, PressPlacesTheCursorAndDragSelects) {
  load("first line\nsecond line\nthird");
  const uint64_t cw = editor_char_width(), lh = editor_line_height();
  wevent_press(window, left() + 3 * cw + cw / 2, top() + lh + 1, base::WIN_FLAG_PRIMARY);
  EXPECT_EQ(cursor(), editor_pack(1, 4)) << "half a character rounds to the next boundary";
  EXPECT_EQ(anchor(), cursor());
  EXPECT_EQ(widget_focused(), widget);
  // Far right of the text: the column is held to the 5 bytes of "third", and the anchor stays
  // where the press put it.
  wevent_move(window, left() + 100 * cw, top() + 2 * lh, base::WIN_FLAG_PRIMARY);
  EXPECT_EQ(cursor(), editor_pack(2, 5));
  EXPECT_EQ(anchor(), editor_pack(1, 4));
  wevent_release(window, left(), top());
  wevent_press(window, left(), top() + 2 * lh, base::WIN_FLAG_PRIMARY | base::WIN_FLAG_SHIFT);
  EXPECT_EQ(cursor(), editor_pack(2, 0));
  EXPECT_EQ(anchor(), editor_pack(1, 4)) << "a Shift press extends the selection";
}

TEST_F(EditorPointer, PressAboveTheTextPlacesOnTheFirstVisibleLine) {
  load(lines_of(30));
  set(ED_FIRST_LINE, 12);
  set(ED_STICKY, 3);
  wevent_press(window, left() - 1, top() - 1, base::WIN_FLAG_PRIMARY);
  EXPECT_EQ(cursor(), editor_pack(12, 0));
  EXPECT_EQ(word(ED_STICKY), EDITOR_NO_STICKY);
  wevent_release(window, 0, 0);
  wevent_press(window, left(), WIDGET_Y + WIDGET_H - 1, base::WIN_FLAG_PRIMARY);
  EXPECT_EQ(word(ED_CURSOR_LINE), 12 + rows()) << "below the last full row";
  EXPECT_EQ(word(ED_FIRST_LINE), 13u) << "and scrolled into view";
}

// Through the key dispatch, with a second focusable widget for Tab to reach.
TEST_F(EditorKeys, DispatchHandsEveryKeyButTabToTheFocusedEditor) {
  load("");
  const uint64_t other = widget_create(KIND_BUTTON, "b", 10, 10, true);
  widget_set_focus(widget);
  for (uint64_t k : {uint64_t{'a'}, uint64_t{KEY_ENTER}, uint64_t{'b'}}) {
    wevent_dispatch_key(window, k);
  }
  EXPECT_EQ(text(), "a\nb");
  // Given straight to the editor, code 9 inserts blanks; through the dispatch it moves the focus
  // and leaves the text alone.
  wevent_dispatch_key(window, 9);
  EXPECT_EQ(text(), "a\nb");
  EXPECT_EQ(widget_focused(), other);
}

}  // namespace
