// The editor model's text as a whole and its multi-line edits: the selection, the joined text,
// loading, inserting text, splitting and joining lines. An edit that cannot get a line block
// leaves the lines it would have changed as they were, so no byte of the text is lost.
#include <cstring>

#include "gadra/editor_model.h"
#include "gadra/editor_store.h"

namespace gadra {
namespace {

constexpr uint8_t LF = 10;
constexpr uint8_t CR = 13;

uint64_t cursor_pos(const uint64_t* w) {
  return editor_pack(w[ED_CURSOR_LINE], w[ED_CURSOR_COLUMN]);
}
uint64_t anchor_pos(const uint64_t* w) {
  return editor_pack(w[ED_ANCHOR_LINE], w[ED_ANCHOR_COLUMN]);
}
void set_cursor(uint64_t* w, uint64_t line, uint64_t column) {
  w[ED_CURSOR_LINE] = line;
  w[ED_CURSOR_COLUMN] = column;
}
void anchor_to_cursor(uint64_t* w) {
  w[ED_ANCHOR_LINE] = w[ED_CURSOR_LINE];
  w[ED_ANCHOR_COLUMN] = w[ED_CURSOR_COLUMN];
}

// One piece of a text cut at line breaks: [start, start + length) with a carriage return that
// ends a non-empty piece left out; `next` is where the piece after the break starts, or the
// text's end when no break followed.
struct piece {
  uint64_t start, length, next;
  bool broken, had_cr;
};

piece cut(const uint8_t* text, uint64_t length, uint64_t start, bool drop_cr = true) {
  const void* lf = length > start ? std::memchr(text + start, LF, length - start) : nullptr;
  const uint64_t end = lf ? static_cast<uint64_t>(static_cast<const uint8_t*>(lf) - text) : length;
  piece p{start, end - start, lf ? end + 1 : length, lf != nullptr, false};
  if (drop_cr && p.length > 0 && text[end - 1] == CR) {
    p.length--;
    p.had_cr = true;
  }
  return p;
}

void give_all_lines(const editor_set& s, uint64_t e) {
  const uint64_t count = editor_lines_of(s, e);
  for (uint64_t n = 0; n < count; n++) {
    uint64_t* row = editor_row(s, e, n);
    editor_block_give(s.tables->pool, editor_row_text(s, e, n), row[EL_CAPACITY]);
    row[EL_TEXT] = row[EL_LENGTH] = row[EL_CAPACITY] = 0;
  }
  editor_words(s, e)[ED_LINE_COUNT] = 0;
}

}  // namespace

// ---- selection ----

bool editor_has_selection(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return false;
  const uint64_t* w = editor_words(s, e);
  return cursor_pos(w) != anchor_pos(w);
}

void editor_collapse_selection(const editor_set& s, uint64_t e) {
  if (e < EDITOR_COUNT) anchor_to_cursor(editor_words(s, e));
}

uint64_t editor_selection_start(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return 0;
  const uint64_t* w = editor_words(s, e);
  const uint64_t c = cursor_pos(w), a = anchor_pos(w);
  return c < a ? c : a;
}

uint64_t editor_selection_end(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return 0;
  const uint64_t* w = editor_words(s, e);
  const uint64_t c = cursor_pos(w), a = anchor_pos(w);
  return c < a ? a : c;
}

// Across lines the start line is made to hold its own head and the end line's tail before any
// line goes, so a missing block stops the delete with nothing changed.
bool editor_delete_selection(const editor_set& s, uint64_t e) {
  if (!editor_has_selection(s, e)) return false;
  const uint64_t count = editor_lines_of(s, e);
  const uint64_t from = editor_selection_start(s, e), to = editor_selection_end(s, e);
  const uint64_t l0 = editor_pos_line(from), c0 = editor_pos_column(from);
  const uint64_t c1 = editor_pos_column(to);
  if (l0 >= count) return false;
  // An end past the text is taken as the cursor clamp would place it.
  const uint64_t l1 = editor_pos_line(to) < count ? editor_pos_line(to) : count - 1;
  const uint64_t len0 = editor_row(s, e, l0)[EL_LENGTH];
  const uint64_t len1 = editor_row(s, e, l1)[EL_LENGTH];
  const uint64_t head = c0 < len0 ? c0 : len0;
  const uint64_t tail_from = c1 < len1 ? c1 : len1;
  if (l0 == l1) {
    editor_delete_bytes(s, e, l0, head, tail_from > head ? tail_from - head : 0);
  } else {
    const uint64_t tail = len1 - tail_from;
    if (!editor_line_reserve(s, e, l0, head + tail)) return false;
    editor_row(s, e, l0)[EL_LENGTH] = head;
    editor_insert_bytes(s, e, l0, head, editor_row_text(s, e, l1) + tail_from, tail);
    editor_remove_lines(s, e, l0 + 1, l1 - l0);
  }
  uint64_t* w = editor_words(s, e);
  set_cursor(w, l0, head);
  anchor_to_cursor(w);
  return true;
}

// ---- the text as a whole ----

uint64_t editor_text_size(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT) return 0;
  const uint64_t count = editor_lines_of(s, e);
  uint64_t size = 0;
  for (uint64_t n = 0; n < count; n++) size += editor_row(s, e, n)[EL_LENGTH] + 1;
  return size;
}

uint64_t editor_join_text(const editor_set& s, uint64_t e, uint8_t* buffer, uint64_t capacity) {
  if (e >= EDITOR_COUNT) return 0;
  const uint64_t count = editor_lines_of(s, e);
  uint64_t at = 0;
  for (uint64_t n = 0; n < count && at < capacity; n++) {
    if (n > 0) buffer[at++] = LF;
    const uint64_t length = editor_row(s, e, n)[EL_LENGTH];
    const uint64_t take = length < capacity - at ? length : capacity - at;
    if (take > 0) std::memcpy(buffer + at, editor_row_text(s, e, n), take);
    at += take;
  }
  return at;
}

// A line that cannot get its block ends the load there, empty, so that what was taken is what
// the editor holds.
uint64_t editor_load_lines(const editor_set& s, uint64_t e, const uint8_t* text, uint64_t length,
                           bool drop_cr) {
  if (e >= EDITOR_COUNT) return 0;
  uint64_t* w = editor_words(s, e);
  give_all_lines(s, e);
  if (drop_cr) w[ED_CR_FLAG] = 0;
  editor_line_insert(s, e, 0);
  uint64_t taken = 0, line = 0;
  for (;;) {
    const piece p = cut(text, length, taken, drop_cr);
    if (!editor_insert_bytes(s, e, line, 0, text + p.start, p.length)) break;
    if (p.had_cr) w[ED_CR_FLAG] = 1;
    if (!p.broken) {
      taken = length;
      break;
    }
    if (!editor_line_insert(s, e, line + 1)) {
      taken = p.next - 1;
      break;
    }
    line++;
    taken = p.next;
  }
  set_cursor(w, 0, 0);
  anchor_to_cursor(w);
  w[ED_FIRST_LINE] = w[ED_FIRST_COLUMN] = 0;
  return taken;
}

uint64_t editor_load(const editor_set& s, uint64_t e, const uint8_t* text, uint64_t length) {
  return editor_load_lines(s, e, text, length, true);
}

// Pieces that cannot get their block are dropped; the text already there stays whole. A
// selection that cannot be deleted takes no text at all.
void editor_insert_text(const editor_set& s, uint64_t e, const uint8_t* text, uint64_t length) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return;
  uint64_t* w = editor_words(s, e);
  if (w[ED_READ_ONLY] != 0) return;
  if (editor_has_selection(s, e) && !editor_delete_selection(s, e)) return;
  editor_clamp_cursor(s, e);
  uint64_t at = 0;
  for (;;) {
    const piece p = cut(text, length, at);
    if (editor_insert_bytes(s, e, w[ED_CURSOR_LINE], w[ED_CURSOR_COLUMN], text + p.start,
                            p.length)) {
      w[ED_CURSOR_COLUMN] += p.length;
    }
    if (!p.broken) break;
    editor_split_line(s, e);
    at = p.next;
  }
  w[ED_MODIFIED] = 1;
  anchor_to_cursor(w);
  editor_scroll_to_cursor(s, e);
}

// ---- splitting and joining ----

bool editor_split_line(const editor_set& s, uint64_t e) {
  if (e >= EDITOR_COUNT || editor_lines_of(s, e) == 0) return false;
  editor_clamp_cursor(s, e);
  uint64_t* w = editor_words(s, e);
  const uint64_t line = w[ED_CURSOR_LINE], column = w[ED_CURSOR_COLUMN];
  if (!editor_line_insert(s, e, line + 1)) return false;
  const uint64_t length = editor_row(s, e, line)[EL_LENGTH];
  if (!editor_insert_bytes(s, e, line + 1, 0, editor_row_text(s, e, line) + column,
                           length - column)) {
    editor_line_remove(s, e, line + 1);
    return false;
  }
  editor_row(s, e, line)[EL_LENGTH] = column;
  set_cursor(w, line + 1, 0);
  return true;
}

void editor_join_line(const editor_set& s, uint64_t e, uint64_t n) {
  if (e >= EDITOR_COUNT || n + 1 >= editor_lines_of(s, e)) return;
  const uint64_t length = editor_row(s, e, n)[EL_LENGTH];
  if (!editor_insert_bytes(s, e, n, length, editor_row_text(s, e, n + 1),
                           editor_row(s, e, n + 1)[EL_LENGTH])) {
    return;
  }
  editor_line_remove(s, e, n + 1);
  set_cursor(editor_words(s, e), n, length);
}

}  // namespace gadra
