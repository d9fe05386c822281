// The editors' key table. A motion key moves the cursor, extends the selection with Shift and
// scrolls the cursor into view; an edit key does nothing while the editor is read-only, else
// takes a snapshot first and leaves no selection behind. Only vertical motion keeps the sticky
// column, so that passing a short line does not lose the column.
#include "gadra/editor_keys.h"

#include "gadra/damage.h"
#include "gadra/editor_clip.h"
#include "gadra/editor_store.h"
#include "gadra/editor_view.h"
#include "gadra/field_edit.h"
#include "gadra/keys.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

// A tab width of 0 or above this reads as the default.
constexpr uint64_t TAB_WIDTH_MAX = 8;
constexpr uint64_t TAB_WIDTH_DEFAULT = 4;

// Without a bounds check, so n has to be a line below the editor's count.
uint64_t line_length(const editor_set& s, uint64_t e, uint64_t n) {
  return editor_row(s, e, n)[EL_LENGTH];
}
// With no lines this would wrap to the top word, so the entries below turn away a line count of 0
// before they get here.
uint64_t last_line(const editor_set& s, uint64_t e) { return editor_lines_of(s, e) - 1; }

void set_cursor(uint64_t* w, uint64_t line, uint64_t column) {
  w[ED_CURSOR_LINE] = line;
  w[ED_CURSOR_COLUMN] = column;
}
void to_text_end(const editor_set& s, uint64_t e, uint64_t* w) {
  set_cursor(w, last_line(s, e), line_length(s, e, last_line(s, e)));
}

// From column 0 the cursor goes to the end of the line above; at the very start of the text it
// stays.
void step_left(const editor_set& s, uint64_t e, uint64_t* w) {
  const uint64_t line = w[ED_CURSOR_LINE], column = w[ED_CURSOR_COLUMN];
  if (column > 0) {
    w[ED_CURSOR_COLUMN] = editor_prev_char(s, e, line, column);
  } else if (line > 0) {
    set_cursor(w, line - 1, line_length(s, e, line - 1));
  }
}

void step_right(const editor_set& s, uint64_t e, uint64_t* w) {
  const uint64_t line = w[ED_CURSOR_LINE], column = w[ED_CURSOR_COLUMN];
  if (column < line_length(s, e, line)) {
    w[ED_CURSOR_COLUMN] = editor_next_char(s, e, line, column);
  } else if (line < last_line(s, e)) {
    set_cursor(w, line + 1, 0);
  }
}

// Without Shift an arrow first gives up the selection at its own side.
void horizontal(const editor_set& s, uint64_t e, uint64_t* w, const editor_key_input& in,
                bool left) {
  // Ctrl is tested before the selection, so a word motion starts from the cursor even when text is
  // selected.
  if (in.ctrl) return left ? editor_word_left(s, e) : editor_word_right(s, e);
  if (editor_has_selection(s, e) && !in.shift) {
    const uint64_t to = left ? editor_selection_start(s, e) : editor_selection_end(s, e);
    return set_cursor(w, editor_pos_line(to), editor_pos_column(to));
  }
  left ? step_left(s, e, w) : step_right(s, e, w);
}

// Returns false for a key that moves nothing, before any word is changed, so that editor_key can
// offer the key to edit next.
bool motion(const editor_set& s, uint64_t e, const editor_key_input& in) {
  uint64_t* w = editor_words(s, e);
  const uint64_t line = w[ED_CURSOR_LINE];
  switch (in.key) {
    case KEY_UP: editor_move_vertical(s, e, true, 1); break;
    case KEY_DOWN: editor_move_vertical(s, e, false, 1); break;
    case KEY_PAGE_UP: editor_move_vertical(s, e, true, in.page); break;
    case KEY_PAGE_DOWN: editor_move_vertical(s, e, false, in.page); break;
    case KEY_LEFT:
    case KEY_RIGHT: horizontal(s, e, w, in, in.key == KEY_LEFT); break;
    case KEY_HOME:
      if (in.ctrl) {
        set_cursor(w, 0, 0);
      } else {
        // Home switches between the indentation and column 0. With an indentation of 4 and the
        // cursor at 9, repeated presses give 4, 0, 4.
        const uint64_t indent = editor_indent_width(s, e, line);
        w[ED_CURSOR_COLUMN] = w[ED_CURSOR_COLUMN] == indent ? 0 : indent;
      }
      break;
    case KEY_END:
      if (in.ctrl) {
        to_text_end(s, e, w);
      } else {
        w[ED_CURSOR_COLUMN] = line_length(s, e, line);
      }
      break;
    default: return false;
  }
  // The clamp comes first because the scrolling reads the cursor's row. With Shift the anchor is
  // left where it was, and the selection then runs from it to the new cursor.
  editor_clamp_cursor(s, e);
  if (!in.shift) editor_collapse_selection(s, e);
  editor_scroll_to_cursor(s, e);
  return true;
}

void backspace(const editor_set& s, uint64_t e, uint64_t* w) {
  // A selection is the whole edit: once it is deleted, no further character goes.
  if (editor_delete_selection(s, e)) return;
  const uint64_t line = w[ED_CURSOR_LINE], column = w[ED_CURSOR_COLUMN];
  if (column > 0) {
    const uint64_t before = editor_prev_char(s, e, line, column);
    // Removes a whole character, not a byte: with a two-byte character at 3 and the cursor at 5,
    // before is 3 and two bytes go.
    editor_delete_bytes(s, e, line, before, column - before);
    w[ED_CURSOR_COLUMN] = before;
  } else if (line > 0) {
    editor_join_line(s, e, line - 1);
  }
}

void delete_forward(const editor_set& s, uint64_t e, uint64_t* w) {
  if (editor_delete_selection(s, e)) return;
  const uint64_t line = w[ED_CURSOR_LINE], column = w[ED_CURSOR_COLUMN];
  if (column < line_length(s, e, line)) {
    // The cursor word needs no change, since the bytes after the deleted character close up to it.
    editor_delete_bytes(s, e, line, column, editor_next_char(s, e, line, column) - column);
  } else if (line < last_line(s, e)) {
    editor_join_line(s, e, line);
  }
}

// The new line starts with the indentation of the one it was split from.
void enter(const editor_set& s, uint64_t e, uint64_t* w) {
  editor_delete_selection(s, e);
  if (!editor_split_line(s, e)) return;
  const uint64_t line = w[ED_CURSOR_LINE];
  // The indentation is measured after the split, on what stayed above. Splitting four blanks and a
  // word at column 2 leaves only blanks there, which count as no indentation, so nothing is added
  // to the two blanks that moved down.
  const uint64_t indent = editor_indent_width(s, e, line - 1);
  // The source bytes belong to the line above, so they stay valid even if the new line gets
  // another block while it grows. If the insertion fails, the cursor stays where the split put it.
  if (editor_insert_bytes(s, e, line, 0, editor_row_text(s, e, line - 1), indent)) {
    w[ED_CURSOR_COLUMN] = indent;
  }
}

void tab(const editor_set& s, uint64_t e, const uint64_t* w) {
  uint64_t width = w[ED_TAB_WIDTH];
  // Both 0 and 9 become 4. The limit also keeps the insertion from reading past the eight blanks
  // below.
  if (width == 0 || width > TAB_WIDTH_MAX) width = TAB_WIDTH_DEFAULT;
  const uint8_t spaces[TAB_WIDTH_MAX] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  editor_insert_text(s, e, spaces, width);
}

// True when the key was an edit key and the editor took it.
bool edit(const editor_set& s, uint64_t e, uint64_t key) {
  // The first switch only sorts out whether this is an edit key; the second does the work. Between
  // them stand the read-only test and the snapshot, which both have to come before the text
  // changes.
  uint64_t* w = editor_words(s, e);
  const bool printable = wevent_is_printable(key);
  switch (key) {
    case KEY_CTRL_V:
    case KEY_BACKSPACE:
    case KEY_DELETE_BACK:
    case KEY_DELETE:
    case KEY_SHIFT_DELETE:
    case KEY_ENTER:
    case KEY_TAB: break;
    default:
      if (!printable) return false;
  }
  if (w[ED_READ_ONLY] != 0) return false;
  // A key that is not printable takes a snapshot each time, while for a typed character
  // editor_typed_takes_snapshot decides.
  if (!printable || editor_typed_takes_snapshot(s, e, key)) editor_snapshot(s, e);
  switch (key) {
    case KEY_CTRL_V: editor_paste(s, e); break;
    case KEY_BACKSPACE:
    case KEY_DELETE_BACK: backspace(s, e, w); break;
    case KEY_DELETE:
    case KEY_SHIFT_DELETE: delete_forward(s, e, w); break;
    case KEY_ENTER: enter(s, e, w); break;
    case KEY_TAB: tab(s, e, w); break;
    default: {
      // A typed key goes in as a single byte, by the same insertion that paste and tab use.
      const uint8_t byte = static_cast<uint8_t>(key);
      editor_insert_text(s, e, &byte, 1);
    }
  }
  return true;
}

// Modified, no selection left, the cursor in view.
void edit_end(const editor_set& s, uint64_t e) {
  editor_words(s, e)[ED_MODIFIED] = 1;
  editor_collapse_selection(s, e);
  editor_scroll_to_cursor(s, e);
}

}  // namespace

// Skips back over non-word characters first and then over the word, so it stops at a word's start.
// In "foo  bar" the cursor goes from 8 to 5, and from 5 to 0. At column 0 it moves to the end of
// the line above.
void editor_word_left(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint64_t* w = editor_words(s, e);
  const uint64_t line = w[ED_CURSOR_LINE];
  uint64_t column = w[ED_CURSOR_COLUMN];
  if (column == 0) {
    if (line > 0) set_cursor(w, line - 1, line_length(s, e, line - 1));
    return;
  }
  const uint8_t* text = editor_row_text(s, e, line);
  // Looks at the character left of the current column, which it captures by reference. The loops
  // test column > 0 first, because at 0 there is no character before.
  auto before_is_word = [&] {
    return editor_is_word_char(text[editor_prev_char(s, e, line, column)]);
  };
  while (column > 0 && !before_is_word()) column = editor_prev_char(s, e, line, column);
  while (column > 0 && before_is_word()) column = editor_prev_char(s, e, line, column);
  w[ED_CURSOR_COLUMN] = column;
}

// The order is the reverse of the leftward motion: the rest of the word, then what separates it
// from the next. In "foo  bar" the cursor goes from 0 to 5, and from 5 to the line's end at 8.
void editor_word_right(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint64_t* w = editor_words(s, e);
  const uint64_t line = w[ED_CURSOR_LINE];
  const uint64_t length = line_length(s, e, line);
  uint64_t column = w[ED_CURSOR_COLUMN];
  if (column >= length) {
    if (line < last_line(s, e)) set_cursor(w, line + 1, 0);
    return;
  }
  const uint8_t* text = editor_row_text(s, e, line);
  while (column < length && editor_is_word_char(text[column])) {
    column = editor_next_char(s, e, line, column);
  }
  while (column < length && !editor_is_word_char(text[column])) {
    column = editor_next_char(s, e, line, column);
  }
  w[ED_CURSOR_COLUMN] = column;
}

void editor_move_vertical(const editor_set& s, uint64_t e, bool up, uint64_t n) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint64_t* w = editor_words(s, e);
  const uint64_t line = w[ED_CURSOR_LINE];
  uint64_t sticky = w[ED_STICKY];
  // The sticky column counts characters, not bytes, so it means the same on lines with multi-byte
  // text. From character 10 through a line of 3 characters the cursor stops at that line's end,
  // and on a longer line it is back at 10.
  if (sticky == EDITOR_NO_STICKY) sticky = editor_chars_before(s, e, line, w[ED_CURSOR_COLUMN]);
  const uint64_t last = last_line(s, e);
  uint64_t to = 0;
  if (up) {
    to = line > n ? line - n : 0;
  } else {
    // Comparing n with the lines left avoids an overflow of line + n for a large n. It needs the
    // cursor line to be within the text, which editor_key ensures by its clamp.
    to = n < last - line ? line + n : last;
  }
  set_cursor(w, to, editor_byte_of_char(s, e, to, sticky));
  w[ED_STICKY] = sticky;
}

bool editor_key(const editor_set& s, uint64_t e, const editor_key_input& in) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return false;
  // The code below indexes rows by the cursor without checking it, so a cursor left past the text
  // by an earlier change is pulled back first.
  editor_clamp_cursor(s, e);
  uint64_t* w = editor_words(s, e);
  const uint64_t key = in.key;
  const bool vertical =
      key == KEY_UP || key == KEY_DOWN || key == KEY_PAGE_UP || key == KEY_PAGE_DOWN;
  // Any key but the four vertical ones drops the kept column, even one that then changes nothing.
  if (!vertical) w[ED_STICKY] = EDITOR_NO_STICKY;
  switch (key) {
    case KEY_CTRL_A:
      // The anchor goes to the start and the cursor to the end. There is no scrolling here, so the
      // view stays where the user was reading.
      w[ED_ANCHOR_LINE] = w[ED_ANCHOR_COLUMN] = 0;
      to_text_end(s, e, w);
      return true;
    case KEY_CTRL_C: editor_copy(s, e); return false;
    // The copy runs before the read-only test, so in a read-only editor this key still fills the
    // clipboard.
    case KEY_CTRL_X:
      // A cut the host did not keep whole is only a copy: deleting it would lose what no paste
      // could give back.
      if (!editor_copy(s, e) || w[ED_READ_ONLY] != 0) return false;
      editor_snapshot(s, e);
      editor_delete_selection(s, e);
      edit_end(s, e);
      return true;
    // Undo and redo change the text too: a read-only editor keeps what it shows.
    case KEY_CTRL_Z: return w[ED_READ_ONLY] == 0 && editor_undo(s, e);
    case KEY_CTRL_Y: return w[ED_READ_ONLY] == 0 && editor_redo(s, e);
    case KEY_UP:
    case KEY_DOWN:
      if (in.ctrl) {
        uint64_t& first = w[ED_FIRST_LINE];
        if (key == KEY_UP && first > 0) first--;
        if (key == KEY_DOWN && first + in.page < editor_lines_of(s, e)) first++;
        return true;
      }
      break;
    default: break;
  }
  // Motions are tried before edits, and only an edit goes on to edit_end, which marks the text as
  // modified.
  if (motion(s, e, in)) return true;
  if (!edit(s, e, key)) return false;
  edit_end(s, e);
  return true;
}

void editor_word_left(uint64_t e) { editor_word_left(editor_classic(), e); }
void editor_word_right(uint64_t e) { editor_word_right(editor_classic(), e); }
void editor_move_vertical(uint64_t e, bool up, uint64_t n) {
  editor_move_vertical(editor_classic(), e, up, n);
}

uint64_t editor_key(uint64_t widget, uint64_t key) {
  const uint64_t e = widget_get(widget, WD_VALUE);
  if (e >= EDITOR_COUNT) return 0;
  editor_use_widget_view();
  const editor_key_input in{key, wevent_key_shift(), wevent_key_ctrl(),
                            editor_visible_lines(widget)};
  // A key that leaves the display as it is, such as Ctrl-C, causes no repaint.
  if (editor_key(editor_classic(), e, in)) damage_widget_rect(widget);
  return 0;
}

}  // namespace gadra
