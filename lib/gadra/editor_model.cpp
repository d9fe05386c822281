// The editor model's table sets: the bounded accessors, giving a set back, the cursor clamp,
// indentation, the word test, scrolling the cursor into view, and the classic set with its
// `editor_*` entries.
#include "gadra/editor_model.h"

#include "gadra/editor_store.h"

namespace gadra {
namespace {

// One view function for all the classic editors; while it is null, scrolling to the cursor does
// nothing.
editor_view_fn classic_view = nullptr;

// The policy is constant and holds this hook, which looks up classic_view at each call, so the
// view can be set or changed later.
bool classic_view_hook(const editor_set& s, uint64_t e, uint64_t* rows, uint64_t* columns) {
  return classic_view != nullptr && classic_view(s, e, rows, columns);
}

editor_tables classic_tables{};
const editor_policy classic_policy{.state_words = EDITOR_STATE_WORDS, .view = classic_view_hook};
const editor_set classic_set{&classic_tables, &classic_policy};
uint64_t classic_widget[EDITOR_COUNT] = {};

}  // namespace

// ---- accessors ----

uint64_t editor_state_get(const editor_set& s, uint64_t e, uint64_t w) {
  // The limit for state words comes from the set's policy, so sets may differ in how many they
  // use. In all these accessors an index out of range reads as 0 and a write to it is dropped.
  return e < EDITOR_COUNT && w < s.policy->state_words ? s.tables->state[e][w] : 0;
}
void editor_state_set(const editor_set& s, uint64_t e, uint64_t w, uint64_t v) {
  if (e < EDITOR_COUNT && w < s.policy->state_words) s.tables->state[e][w] = v;
}
uint64_t editor_line_get(const editor_set& s, uint64_t e, uint64_t n, uint64_t w) {
  return e < EDITOR_COUNT && n < EDITOR_MAX_LINES && w < EDITOR_LINE_WORDS
             ? s.tables->lines[e][n][w]
             : 0;
}
// Writing EL_TEXT or EL_CAPACITY only changes the record: the block named before is not given back
// to the pool.
void editor_line_set(const editor_set& s, uint64_t e, uint64_t n, uint64_t w, uint64_t v) {
  if (e < EDITOR_COUNT && n < EDITOR_MAX_LINES && w < EDITOR_LINE_WORDS) {
    s.tables->lines[e][n][w] = v;
  }
}
uint64_t editor_undo_get(const editor_set& s, uint64_t e, uint64_t n, uint64_t w) {
  return e < EDITOR_COUNT && n < EDITOR_MAX_SNAPSHOTS && w < EDITOR_UNDO_WORDS
             ? s.tables->undo[e][n][w]
             : 0;
}
void editor_undo_set(const editor_set& s, uint64_t e, uint64_t n, uint64_t w, uint64_t v) {
  if (e < EDITOR_COUNT && n < EDITOR_MAX_SNAPSHOTS && w < EDITOR_UNDO_WORDS) {
    s.tables->undo[e][n][w] = v;
  }
}

void editor_tables_release(const editor_set& s) {
  editor_tables& t = *s.tables;
  for (uint64_t e = 0; e < EDITOR_COUNT; e++) {
    // Walks every row, not just those in use; a row without a block costs nothing, as giving back
    // null is ignored. Large blocks are mappings of their own, so releasing the slabs alone would
    // leave them mapped.
    for (uint64_t n = 0; n < EDITOR_MAX_LINES; n++) {
      editor_block_give(t.pool, editor_row_text(s, e, n), t.lines[e][n][EL_CAPACITY]);
    }
    for (uint64_t k = 0; k < EDITOR_MAX_SNAPSHOTS; k++) {
      // Snapshot texts are separate mappings and not pool blocks, so they are unmapped by their
      // own capacity.
      editor_unmap(reinterpret_cast<uint8_t*>(t.undo[e][k][EU_TEXT]), t.undo[e][k][EU_CAPACITY]);
    }
  }
  editor_unmap(t.clip, EDITOR_CLIP_BYTES);
  // The slabs go after the rows, because giving back a small block writes a link into its slab.
  // The cleared tables then hold no stale pointer, and the set can be used again.
  editor_pool_release(t.pool);
  t = editor_tables{};
}

// Counts the slabs and the large blocks now held. The clipboard buffer is mapped past the pool and
// is not in it.
uint64_t editor_pool_mappings(const editor_set& s) { return s.tables->pool.mappings; }

// ---- small operations ----

void editor_clamp_cursor(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return;
  const uint64_t count = editor_lines_of(s, e);
  // Without a line there is no place for the cursor, and count - 1 would wrap.
  if (count == 0) return;
  uint64_t* w = editor_words(s, e);
  if (w[ED_CURSOR_LINE] >= count) w[ED_CURSOR_LINE] = count - 1;
  // Read after the line is clamped, so the column is cut to the line the cursor really ends on. A
  // column within the line is kept, even in the middle of a character.
  const uint64_t length = editor_row(s, e, w[ED_CURSOR_LINE])[EL_LENGTH];
  if (w[ED_CURSOR_COLUMN] > length) w[ED_CURSOR_COLUMN] = length;
}

// A line of blanks only has no indentation, so Enter on it does not copy them along.
uint64_t editor_indent_width(const editor_set& s, uint64_t e, uint64_t n) {
  if (e >= EDITOR_COUNT || n >= EDITOR_MAX_LINES) return 0;
  const uint64_t length = editor_row(s, e, n)[EL_LENGTH];
  const uint8_t* text = editor_row_text(s, e, n);
  uint64_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) i++;
  // Two blanks before a letter give 2, while three blanks alone give 0. The width is in bytes, so
  // a tab counts as one.
  return i == length ? 0 : i;
}

// All bytes from 128 up count as word characters, so the bytes of a multi-byte UTF-8 character are
// never split between word and separator.
bool editor_is_word_char(uint64_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 128;
}

// The first visible column is not clamped on the right: a view scrolled past a shorter line
// stays where it was.
void editor_scroll_to_cursor(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint64_t rows = 0, columns = 0;
  // Only the view knows how many rows and columns it shows; when it cannot tell, the scroll
  // position stays as it is.
  if (s.policy->view == nullptr || !s.policy->view(s, e, &rows, &columns)) return;
  uint64_t* w = editor_words(s, e);
  const uint64_t count = editor_lines_of(s, e);
  const uint64_t line = w[ED_CURSOR_LINE];
  uint64_t& first = w[ED_FIRST_LINE];
  if (line < first) first = line;
  if (line >= first + rows) first = line - rows + 1;
  // Leaves no empty rows below the text while there are lines above to show: 20 lines in 10 rows
  // pull a first line of 15 back to 10. Testing rows >= count first keeps count - rows from
  // wrapping.
  if (first + rows > count) {
    if (rows >= count) {
      first = 0;
    } else if (count - rows < first) {
      first = count - rows;
    }
  }
  // The view's columns count characters, so the cursor's byte column is converted before it is
  // compared.
  const uint64_t c = editor_chars_before(s, e, line, w[ED_CURSOR_COLUMN]);
  uint64_t& first_column = w[ED_FIRST_COLUMN];
  if (c < first_column) first_column = c;
  // With 80 columns, character 80 makes the first column 1, which puts the cursor in the last
  // visible column.
  if (c >= first_column + columns) first_column = c - columns + 1;
}

// ---- the classic set ----

const editor_set& editor_classic() { return classic_set; }

// An index out of range gives 0, the same as an entry that was never set.
uint64_t editor_widget_get(uint64_t e) { return e < EDITOR_COUNT ? classic_widget[e] : 0; }
void editor_widget_set(uint64_t e, uint64_t widget) {
  if (e < EDITOR_COUNT) classic_widget[e] = widget;
}
void editor_set_classic_view(editor_view_fn view) {
  classic_view = view;
}

// From here on the entries only pass on to the classic set; range checks and failure results are
// those of the functions that take a set.
uint64_t editor_state_get(uint64_t e, uint64_t w) { return editor_state_get(classic_set, e, w); }
void editor_state_set(uint64_t e, uint64_t w, uint64_t v) { editor_state_set(classic_set, e, w, v); }
uint64_t editor_line_get(uint64_t e, uint64_t n, uint64_t w) {
  return editor_line_get(classic_set, e, n, w);
}
void editor_line_set(uint64_t e, uint64_t n, uint64_t w, uint64_t v) {
  editor_line_set(classic_set, e, n, w, v);
}
uint64_t editor_undo_get(uint64_t e, uint64_t n, uint64_t w) {
  return editor_undo_get(classic_set, e, n, w);
}
void editor_undo_set(uint64_t e, uint64_t n, uint64_t w, uint64_t v) {
  editor_undo_set(classic_set, e, n, w, v);
}
bool editor_line_reserve(uint64_t e, uint64_t n, uint64_t size) {
  return editor_line_reserve(classic_set, e, n, size);
}
bool editor_line_insert(uint64_t e, uint64_t n) { return editor_line_insert(classic_set, e, n); }
void editor_line_remove(uint64_t e, uint64_t n) { editor_line_remove(classic_set, e, n); }
bool editor_insert_bytes(uint64_t e, uint64_t n, uint64_t column, const uint8_t* bytes,
                         uint64_t count) {
  return editor_insert_bytes(classic_set, e, n, column, bytes, count);
}
void editor_delete_bytes(uint64_t e, uint64_t n, uint64_t column, uint64_t count) {
  editor_delete_bytes(classic_set, e, n, column, count);
}
uint64_t editor_prev_char(uint64_t e, uint64_t n, uint64_t column) {
  return editor_prev_char(classic_set, e, n, column);
}
uint64_t editor_next_char(uint64_t e, uint64_t n, uint64_t column) {
  return editor_next_char(classic_set, e, n, column);
}
uint64_t editor_chars_before(uint64_t e, uint64_t n, uint64_t k) {
  return editor_chars_before(classic_set, e, n, k);
}
uint64_t editor_byte_of_char(uint64_t e, uint64_t n, uint64_t k) {
  return editor_byte_of_char(classic_set, e, n, k);
}
bool editor_has_selection(uint64_t e) { return editor_has_selection(classic_set, e); }
void editor_collapse_selection(uint64_t e) { editor_collapse_selection(classic_set, e); }
uint64_t editor_selection_start(uint64_t e) { return editor_selection_start(classic_set, e); }
uint64_t editor_selection_end(uint64_t e) { return editor_selection_end(classic_set, e); }
bool editor_delete_selection(uint64_t e) { return editor_delete_selection(classic_set, e); }
uint64_t editor_text_size(uint64_t e) { return editor_text_size(classic_set, e); }
uint64_t editor_join_text(uint64_t e, uint8_t* buffer, uint64_t capacity) {
  return editor_join_text(classic_set, e, buffer, capacity);
}
void editor_snapshot(uint64_t e) { editor_snapshot(classic_set, e); }
void editor_restore(uint64_t e, uint64_t n) { editor_restore(classic_set, e, n); }
uint64_t editor_load(uint64_t e, const uint8_t* text, uint64_t length) {
  return editor_load(classic_set, e, text, length);
}
void editor_insert_text(uint64_t e, const uint8_t* text, uint64_t length) {
  editor_insert_text(classic_set, e, text, length);
}
bool editor_split_line(uint64_t e) { return editor_split_line(classic_set, e); }
void editor_join_line(uint64_t e, uint64_t n) { editor_join_line(classic_set, e, n); }
void editor_clamp_cursor(uint64_t e) { editor_clamp_cursor(classic_set, e); }
uint64_t editor_indent_width(uint64_t e, uint64_t n) {
  return editor_indent_width(classic_set, e, n);
}
void editor_scroll_to_cursor(uint64_t e) { editor_scroll_to_cursor(classic_set, e); }

void editor_forget_for_tests() {
  // Unmaps the line blocks, the snapshots and the clipboard buffer too, so the next test starts
  // from empty tables.
  editor_tables_release(classic_set);
  // The two entries are cleared by name, so this line has to follow a change of EDITOR_COUNT.
  classic_widget[0] = classic_widget[1] = 0;
  classic_view = nullptr;
}

}  // namespace gadra
