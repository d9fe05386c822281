// The editor's text model: loading, the edit primitives, characters, the selection, snapshots
// with undo and redo, the bounds of its accessors, and a second table set beside the classic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gadra/editor_model.h"
#include "gadra/tests/editor_fixture.h"

using namespace gadra;
using editor_test::EditorTest;
using editor_test::bytes;

namespace {

constexpr uint64_t E = 0;

// Reads the lines through the accessors and not the joined text, so a carriage return or a wrong
// cut shows in its own line. A line may have a null text pointer, which is read as empty.
std::vector<std::string> lines_of(uint64_t e) {
  std::vector<std::string> out;
  for (uint64_t n = 0; n < editor_state_get(e, ED_LINE_COUNT); n++) {
    const char* t = reinterpret_cast<const char*>(editor_line_get(e, n, EL_TEXT));
    out.emplace_back(t ? t : "", editor_line_get(e, n, EL_LENGTH));
  }
  return out;
}

void type(const std::string& s) {
  for (const char ch : s) {
    const uint8_t b = static_cast<uint8_t>(ch);
    // The question comes before the insert because the snapshot must hold the text without the new
    // byte. Bytes go in one at a time, as from the keyboard.
    if (editor_typed_takes_snapshot(editor_classic(), E, b)) editor_snapshot(E);
    editor_insert_text(E, &b, 1);
  }
}

}  // namespace

struct load_case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
  uint64_t cr;
};

TEST_F(EditorTest, LoadCutsAtLineFeedsAndDropsACarriageReturnEndingALine) {
  const load_case cases[] = {
      {"cr lf", "a\r\nb", {"a", "b"}, 1},
      {"final cr", "a\nb\r", {"a", "b"}, 1},
      {"cr lf alone", "\r\n", {"", ""}, 1},
      {"empty", "", {""}, 0},
      {"final lf", "a\n", {"a", ""}, 0},
      {"inner cr kept", "a\rb\n\rc", {"a\rb", "\rc"}, 0},
      {"two crs, one dropped", "x\r\r\n", {"x\r", ""}, 1},
  };
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag starts as the opposite of the expected value and the cursor away from the origin,
    // so the load has to write both.
    editor_state_set(E, ED_CR_FLAG, 1 - c.cr);
    set_cursor(3, 3);
    EXPECT_EQ(load(c.text), c.text.size());
    EXPECT_EQ(lines_of(E), c.lines);
    EXPECT_EQ(word(ED_CR_FLAG), c.cr);
    EXPECT_EQ(cursor(), 0u);
    EXPECT_EQ(anchor(), 0u);
  }
}

TEST_F(EditorTest, LoadKeepsTheFirst9999LinesAndSaysWhereItStopped) {
  std::string t;
  for (int i = 0; i < 10005; i++) t += std::to_string(i) + "\n";
  // Lines "0" to "9998" fit. The count stops at the line feed after "9998" and not past it, so the
  // text held is exactly the part before it.
  const uint64_t taken = load(t);
  ASSERT_EQ(word(ED_LINE_COUNT), 9999u);
  EXPECT_EQ(lines_of(E).back(), "9998");
  EXPECT_EQ(t[taken], '\n');
  EXPECT_EQ(text(), t.substr(0, taken));
}

TEST_F(EditorTest, InsertedTextWithALineFeedSplitsTheLine) {
  load("ab");
  set_cursor(0, 1);
  set_anchor(0, 1);
  // The cut falls at the old cursor: "a" takes the x, and the y goes in front of the b. The cursor
  // ends after the y, at (1, 1).
  editor_insert_text(E, bytes("x\ny"), 3);
  EXPECT_EQ(lines_of(E), (std::vector<std::string>{"ax", "yb"}));
  EXPECT_EQ(cursor(), editor_pack(1, 1));
  EXPECT_EQ(anchor(), cursor());
  EXPECT_EQ(word(ED_MODIFIED), 1u);
}

TEST_F(EditorTest, InsertingReplacesTheSelectionAndReadOnlyTakesNothing) {
  load("hello\nworld");
  set_anchor(0, 2);
  set_cursor(1, 3);
  // The refused insert must leave the selection as well, since the same one is replaced once the
  // flag is cleared: "he", Z, "ld".
  editor_state_set(E, ED_READ_ONLY, 1);
  editor_insert_text(E, bytes("Z"), 1);
  EXPECT_EQ(text(), "hello\nworld");
  EXPECT_EQ(word(ED_MODIFIED), 0u);
  editor_state_set(E, ED_READ_ONLY, 0);
  editor_insert_text(E, bytes("Z"), 1);
  EXPECT_EQ(text(), "heZld");
  EXPECT_EQ(cursor(), editor_pack(0, 3));
}

TEST_F(EditorTest, CharactersStepOverWholeUtf8Sequences) {
  load("a\xC3\xA9\xE2\x82\xAC" "b");  // a, e-acute (2 bytes), euro sign (3 bytes), b
  // Byte offsets: a at 0, the accented letter at 1, the euro sign at 3, b at 6 and the line's end
  // at 7. Steps stop at 0 and 7, and a count asked for byte 99 is held to the 4 characters there
  // are.
  EXPECT_EQ(editor_prev_char(E, 0, 6), 3u);
  EXPECT_EQ(editor_prev_char(E, 0, 3), 1u);
  EXPECT_EQ(editor_prev_char(E, 0, 0), 0u);
  EXPECT_EQ(editor_next_char(E, 0, 1), 3u);
  EXPECT_EQ(editor_next_char(E, 0, 7), 7u);
  EXPECT_EQ(editor_chars_before(E, 0, 3), 2u);
  EXPECT_EQ(editor_chars_before(E, 0, 99), 4u);
  EXPECT_EQ(editor_byte_of_char(E, 0, 2), 3u);
  EXPECT_EQ(editor_byte_of_char(E, 0, 4), 7u);
}

TEST_F(EditorTest, AReverseSelectionIsDeletedFromItsStart) {
  load("abcdef\nghijkl\nmnopqr\nstu");
  set_anchor(2, 3);
  set_cursor(0, 1);
  EXPECT_EQ(editor_selection_start(E), editor_pack(0, 1));
  EXPECT_EQ(editor_selection_end(E), editor_pack(2, 3));
  ASSERT_TRUE(editor_delete_selection(E));
  EXPECT_EQ(text(), "apqr\nstu");
  EXPECT_EQ(cursor(), editor_pack(0, 1));
  EXPECT_EQ(anchor(), cursor());
  EXPECT_FALSE(editor_delete_selection(E));
}

TEST_F(EditorTest, SplittingAndJoiningMoveTheTailAndTheCursor) {
  load("abc\ndef");
  set_cursor(0, 1);
  EXPECT_TRUE(editor_split_line(E));
  EXPECT_EQ(lines_of(E), (std::vector<std::string>{"a", "bc", "def"}));
  EXPECT_EQ(cursor(), editor_pack(1, 0));
  editor_join_line(E, 1);
  EXPECT_EQ(lines_of(E), (std::vector<std::string>{"a", "bcdef"}));
  EXPECT_EQ(cursor(), editor_pack(1, 2));
  editor_join_line(E, 1);  // the last line has nothing to join
  EXPECT_EQ(word(ED_LINE_COUNT), 2u);
}

TEST_F(EditorTest, IndentationCountsLeadingBlanksOfALineWithText) {
  // A tab counts as one, so the first line gives 3. A line of blanks alone gives 0, the same as an
  // empty one.
  load("\t  x\n   \n\n  y");
  EXPECT_EQ(editor_indent_width(E, 0), 3u);
  EXPECT_EQ(editor_indent_width(E, 1), 0u);
  EXPECT_EQ(editor_indent_width(E, 2), 0u);
  EXPECT_EQ(editor_indent_width(E, 3), 2u);
}

TEST_F(EditorTest, AccessorsOutOfBoundsReadZeroAndWriteNothing) {
  // Words 0 to 14 are the valid ones in the classic set, and editors 0 and 1 the valid rows. Each
  // write goes one past a bound, where an unchecked index would reach a neighbour.
  editor_state_set(E, 15, 7);
  editor_state_set(2, ED_SYNTAX, 7);
  editor_line_set(E, EDITOR_MAX_LINES, EL_LENGTH, 7);
  editor_undo_set(E, EDITOR_MAX_SNAPSHOTS, EU_LENGTH, 7);
  editor_undo_set(E, 0, EDITOR_UNDO_WORDS, 7);
  editor_undo_set(2, 0, EU_LENGTH, 7);
  EXPECT_EQ(editor_state_get(E, 15), 0u);
  EXPECT_EQ(editor_state_get(2, ED_SYNTAX), 0u);
  EXPECT_EQ(editor_state_get(1, 0), 0u);  // word 0 of editor 1 is right after word 14 of editor 0
  EXPECT_EQ(editor_line_get(E, EDITOR_MAX_LINES, EL_LENGTH), 0u);
  EXPECT_EQ(editor_line_get(1, 0, EL_TEXT), 0u);
  EXPECT_EQ(editor_undo_get(E, EDITOR_MAX_SNAPSHOTS, EU_LENGTH), 0u);
  // One word past snapshot 0's row is where snapshot 1 would begin.
  EXPECT_EQ(editor_undo_get(E, 1, 0), 0u);
  EXPECT_EQ(editor_undo_get(2, 0, EU_LENGTH), 0u);
  // The last valid word does take a write, so the bound is not one too low.
  editor_state_set(E, 14, 7);
  EXPECT_EQ(editor_state_get(E, 14), 7u);
}

TEST_F(EditorTest, AnEditorNeverLoadedHoldsNoLineWhateverIsDone) {
  set_cursor(0, 0);
  editor_insert_text(E, bytes("abc\ndef"), 7);
  EXPECT_FALSE(editor_split_line(E));
  editor_join_line(E, 0);
  set_anchor(0, 1);
  EXPECT_FALSE(editor_delete_selection(E));
  editor_clamp_cursor(E);
  EXPECT_EQ(word(ED_LINE_COUNT), 0u);
  EXPECT_EQ(word(ED_CURSOR_LINE), 0u);
  EXPECT_EQ(word(ED_MODIFIED), 0u);
  EXPECT_EQ(editor_text_size(E), 0u);
}

TEST_F(EditorTest, TheOldestOfSeventeenSnapshotsIsDroppedAndSixteenRestore) {
  load("");
  // Loads do not clear the snapshots, so 17 build up for 16 entries. "text 0" drops out, and entry
  // n then holds "text n + 1" with its cursor at (n + 1) % 5.
  for (int i = 0; i < 17; i++) {
    load("text " + std::to_string(i));
    set_cursor(0, static_cast<uint64_t>(i % 5));
    editor_snapshot(E);
  }
  EXPECT_EQ(word(ED_SNAPSHOTS), 16u);
  EXPECT_EQ(word(ED_UNDO_POSITION), 16u);
  for (uint64_t n = 0; n < 16; n++) {
    // Restoring by number leaves the list as it is, so all entries can be read in turn.
    editor_restore(E, n);
    EXPECT_EQ(text(), "text " + std::to_string(n + 1));
    EXPECT_EQ(cursor(), editor_pack(0, (n + 1) % 5));
    EXPECT_EQ(anchor(), cursor());
  }
}

TEST_F(EditorTest, UndoAtTheEndOfAFullListRestoresTheTextBeforeTheLastEdit) {
  load("");
  // Sixteen edits fill the list exactly, the last entry holding 15 letters. The undo has to reach
  // that entry and still keep the 16-letter text for the redo, with no free entry left.
  for (int i = 0; i < 16; i++) {
    editor_snapshot(E);
    editor_insert_text(E, bytes("x"), 1);
  }
  ASSERT_EQ(word(ED_SNAPSHOTS), 16u);
  ASSERT_TRUE(editor_undo(editor_classic(), E));
  EXPECT_EQ(text(), std::string(15, 'x'));
  ASSERT_TRUE(editor_redo(editor_classic(), E));
  EXPECT_EQ(text(), std::string(16, 'x'));
}

TEST_F(EditorTest, TwoWordsUndoAndRedoAsTwoSteps) {
  load("");
  type("foo bar");
  EXPECT_EQ(word(ED_SNAPSHOTS), 2u);
  const editor_set& s = editor_classic();
  // Newest first: the space opened the second step, so the first undo removes " bar". A further
  // undo at the oldest step returns false and changes nothing.
  const std::vector<std::string> steps = {"foo", ""};
  for (const std::string& t : steps) {
    EXPECT_TRUE(editor_undo(s, E));
    EXPECT_EQ(text(), t);
  }
  EXPECT_FALSE(editor_undo(s, E));
  for (const char* t : {"foo", "foo bar"}) {
    EXPECT_TRUE(editor_redo(s, E));
    EXPECT_EQ(text(), t);
  }
  EXPECT_FALSE(editor_redo(s, E));
}

// Without its own snapshot, a word typed after an undo would vanish at the next undo or redo.
TEST_F(EditorTest, AWordTypedAfterAnUndoIsItsOwnUndoStep) {
  load("");
  type("foo bar");
  const editor_set& s = editor_classic();
  ASSERT_TRUE(editor_undo(s, E));
  ASSERT_EQ(text(), "foo");
  type("d");
  EXPECT_EQ(text(), "food");
  // Typing after an undo discards the redo side: the position is again at the end of the list, so
  // the redo returns false and "bar" is gone for good.
  EXPECT_EQ(word(ED_UNDO_POSITION), word(ED_SNAPSHOTS));
  EXPECT_FALSE(editor_redo(s, E));
  EXPECT_EQ(text(), "food");
  ASSERT_TRUE(editor_undo(s, E));
  EXPECT_EQ(text(), "foo");
  ASSERT_TRUE(editor_redo(s, E));
  EXPECT_EQ(text(), "food");
}

TEST_F(EditorTest, TypingAWordCharacterOverASelectionTakesNoSnapshotOfItsOwn) {
  load("abc");
  // With this snapshot taken and no undo since, the position is at the list's end. A word
  // character then needs no step of its own even over a selection, while a blank or a full stop
  // does.
  editor_snapshot(E);
  set_anchor(0, 0);
  set_cursor(0, 2);
  EXPECT_FALSE(editor_typed_takes_snapshot(editor_classic(), E, 'x'));
  EXPECT_TRUE(editor_typed_takes_snapshot(editor_classic(), E, ' '));
  EXPECT_TRUE(editor_typed_takes_snapshot(editor_classic(), E, '.'));
  // 0xC3 is the lead byte of a two-byte UTF-8 letter. Counting it as a word character keeps
  // accented words in one step.
  EXPECT_TRUE(editor_is_word_char(0xC3));
  EXPECT_FALSE(editor_is_word_char('-'));
}

namespace {

// A second table set of its own, as the form layer keeps one: wider rows whose words 15 and 16
// hold the view's rows and columns, read as 1 while 0.
constexpr uint64_t VIEW_ROWS = 15, VIEW_COLUMNS = 16;
editor_tables other_tables;
// True says that the editor has a view to scroll. The minimum of 1 keeps a row or column in it
// before the words are set.
bool other_view(const editor_set& s, uint64_t e, uint64_t* rows, uint64_t* columns) {
  *rows = std::max<uint64_t>(editor_state_get(s, e, VIEW_ROWS), 1);
  *columns = std::max<uint64_t>(editor_state_get(s, e, VIEW_COLUMNS), 1);
  return true;
}
// The wider row is what makes words 15 and 16 storable; in the classic set the same indexes are
// out of bounds and read 0.
const editor_policy other_policy{.state_words = EDITOR_STATE_MAX_WORDS, .view = other_view};
const editor_set other{&other_tables, &other_policy};

}  // namespace

TEST_F(EditorTest, ASecondTableSetKeepsItsOwnTextWordsAndView) {
  load("classic");
  const std::string t = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";
  editor_load(other, 0, bytes(t), t.size());
  editor_state_set(other, 0, VIEW_ROWS, 4);
  editor_state_set(other, 0, VIEW_COLUMNS, 10);
  EXPECT_EQ(editor_state_get(other, 0, VIEW_ROWS), 4u);
  EXPECT_EQ(editor_state_get(other, 0, VIEW_COLUMNS), 10u);
  EXPECT_EQ(editor_state_get(E, VIEW_ROWS), 0u);

  editor_state_set(other, 0, ED_CURSOR_LINE, 9);
  editor_state_set(other, 0, ED_ANCHOR_LINE, 9);
  editor_insert_text(other, 0, bytes("abcdefghijkl"), 12);
  EXPECT_EQ(editor_state_get(other, 0, ED_FIRST_LINE), 6u);
  EXPECT_EQ(editor_state_get(other, 0, ED_FIRST_COLUMN), 3u);
  EXPECT_EQ(editor_test::text_of(other, 0), "0\n1\n2\n3\n4\n5\n6\n7\n8\nabcdefghijkl9");
  EXPECT_EQ(text(), "classic");
  EXPECT_EQ(word(ED_FIRST_LINE), 0u);  // the classic set has no view yet

  editor_state_set(other, 0, ED_CURSOR_LINE, 0);
  editor_state_set(other, 0, ED_CURSOR_COLUMN, 0);
  editor_scroll_to_cursor(other, 0);
  EXPECT_EQ(editor_state_get(other, 0, ED_FIRST_LINE), 0u);
  EXPECT_EQ(editor_state_get(other, 0, ED_FIRST_COLUMN), 0u);

  editor_state_set(other, 0, ED_CURSOR_LINE, 9);
  editor_state_set(other, 0, ED_FIRST_LINE, 8);  // past the last full view
  editor_scroll_to_cursor(other, 0);
  EXPECT_EQ(editor_state_get(other, 0, ED_FIRST_LINE), 6u);

  editor_state_set(other, 1, ED_CURSOR_LINE, 5);
  editor_state_set(other, 1, ED_FIRST_LINE, 3);
  editor_scroll_to_cursor(other, 1);  // never loaded: no line to scroll to
  EXPECT_EQ(editor_state_get(other, 1, ED_FIRST_LINE), 3u);
  // The fixture resets the classic editors only, so this set has to give back its own blocks,
  // while the memory gate is still up.
  editor_tables_release(other);
}

TEST_F(EditorTest, ALineThatCameToEndInACarriageReturnIsRestoredWhole) {
  load("a\rb");
  // Deleting the b leaves a line ending in a carriage return. A load of "a\r" would drop that byte
  // and set the flag, so restoring must not treat the saved text as a load does.
  set_anchor(0, 2);
  set_cursor(0, 3);
  ASSERT_TRUE(editor_delete_selection(E));
  editor_snapshot(E);
  load("x");
  editor_restore(E, 0);
  EXPECT_EQ(text(), "a\r");
  EXPECT_EQ(word(ED_CR_FLAG), 0u);
}
