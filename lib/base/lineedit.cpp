// The single-line edit buffer. All editing funnels into lineedit_replace, which checks the capacity
// before touching anything, so no operation fails half-way; every offset it stores is either
// snapped or the end of the bytes just written, which is the start of the old tail and so a
// boundary.
#include "base/lineedit.h"

#include "base/math.h"

namespace base {
namespace {

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }


// Moves the bytes from `from` up to the length so that they start at `to`, in the direction that
// does not overwrite bytes still to be moved.
void move_tail(uint8_t* text, uint64_t from, uint64_t to, uint64_t length) {
  const uint64_t count = length - from;
  if (to > from) {
    for (uint64_t k = count; k-- > 0;) text[to + k] = text[from + k];
  } else if (to < from) {
    for (uint64_t k = 0; k < count; ++k) text[to + k] = text[from + k];
  }
}

}  // namespace

lineedit_state* lineedit_clear(lineedit_state* e) {
  *e = {};
  return e;
}

lineedit_state* lineedit_init(lineedit_state* e, uint8_t* buffer, uint64_t capacity) {
  e->text = buffer;
  e->capacity = capacity;
  e->length = e->cursor = e->anchor = e->comp_start = e->comp_end = 0;
  return e;
}

uint8_t* lineedit_text(const lineedit_state* e) { return e->text; }
uint64_t lineedit_length(const lineedit_state* e) { return e->length; }
uint64_t lineedit_cursor(const lineedit_state* e) { return e->cursor; }
uint64_t lineedit_anchor(const lineedit_state* e) { return e->anchor; }
uint64_t lineedit_comp_start(const lineedit_state* e) { return e->comp_start; }
uint64_t lineedit_comp_end(const lineedit_state* e) { return e->comp_end; }
bool lineedit_has_selection(const lineedit_state* e) { return e->anchor != e->cursor; }
bool lineedit_has_composition(const lineedit_state* e) { return e->comp_start < e->comp_end; }
uint64_t lineedit_sel_start(const lineedit_state* e) { return base::math_min_nan_b(e->cursor, e->anchor); }
uint64_t lineedit_sel_end(const lineedit_state* e) { return base::math_max_nan_b(e->cursor, e->anchor); }
bool lineedit_is_secret(const lineedit_state* e) { return e->secret != 0; }
void lineedit_set_secret(lineedit_state* e, uint64_t on) { e->secret = (on & 0xFF) != 0 ? 1 : 0; }
uint64_t lineedit_byte(const lineedit_state* e, uint64_t i) { return i < e->length ? e->text[i] : 0; }

bool lineedit_is_boundary(const lineedit_state* e, uint64_t i) {
  return i == 0 || i >= e->length || !is_continuation(e->text[i]);
}

uint64_t lineedit_prev_boundary(const lineedit_state* e, uint64_t i) {
  if (i == 0) return 0;
  uint64_t j = i - 1;
  while (j > 0 && !lineedit_is_boundary(e, j)) --j;
  return j;
}

uint64_t lineedit_next_boundary(const lineedit_state* e, uint64_t i) {
  if (i >= e->length) return e->length;
  uint64_t j = i + 1;
  while (!lineedit_is_boundary(e, j)) ++j;  // stops at the length at the latest
  return j;
}

uint64_t lineedit_snap(const lineedit_state* e, uint64_t i) {
  uint64_t j = base::math_min_nan_b(i, e->length);
  while (!lineedit_is_boundary(e, j)) --j;  // stops at 0 at the latest
  return j;
}

void lineedit_set_length(lineedit_state* e, uint64_t n) {
  e->length = base::math_min_nan_b(n, e->capacity);
  e->cursor = lineedit_snap(e, e->cursor);
  e->anchor = lineedit_snap(e, e->anchor);
  e->comp_start = lineedit_snap(e, e->comp_start);
  e->comp_end = lineedit_snap(e, e->comp_end);
  if (e->comp_end < e->comp_start) e->comp_end = e->comp_start;
}

uint64_t lineedit_set_selection(lineedit_state* e, uint64_t cursor, uint64_t anchor) {
  e->cursor = lineedit_snap(e, cursor);
  e->anchor = lineedit_snap(e, anchor);
  return e->anchor;
}

uint64_t lineedit_move_to(lineedit_state* e, uint64_t i, bool extend) {
  e->cursor = lineedit_snap(e, i);
  if (!extend) e->anchor = e->cursor;
  return e->cursor;
}

void lineedit_select_all(lineedit_state* e) {
  e->anchor = 0;
  e->cursor = e->length;
}

uint64_t lineedit_home(lineedit_state* e, bool extend) { return lineedit_move_to(e, 0, extend); }
uint64_t lineedit_end(lineedit_state* e, bool extend) { return lineedit_move_to(e, e->length, extend); }

uint64_t lineedit_left(lineedit_state* e, bool extend) {
  if (lineedit_has_selection(e) && !extend) {
    e->cursor = e->anchor = lineedit_sel_start(e);
    return e->cursor;
  }
  e->cursor = lineedit_prev_boundary(e, e->cursor);
  if (!extend) e->anchor = e->cursor;
  return e->cursor;
}

uint64_t lineedit_right(lineedit_state* e, bool extend) {
  if (lineedit_has_selection(e) && !extend) {
    e->cursor = e->anchor = lineedit_sel_end(e);
    return e->cursor;
  }
  e->cursor = lineedit_next_boundary(e, e->cursor);
  if (!extend) e->anchor = e->cursor;
  return e->cursor;
}

bool lineedit_replace(lineedit_state* e, uint64_t a, uint64_t b, const uint8_t* bytes, uint64_t n) {
  const uint64_t s = lineedit_snap(e, a);
  const uint64_t t = lineedit_snap(e, b);
  const uint64_t lo = base::math_min_nan_b(s, t);
  const uint64_t hi = base::math_max_nan_b(s, t);
  const uint64_t removed = hi - lo;
  const uint64_t kept = e->length - removed;
  if (n > e->capacity - kept) return false;  // written so that a huge n cannot wrap around

  move_tail(e->text, hi, lo + n, e->length);
  for (uint64_t k = 0; k < n; ++k) e->text[lo + k] = bytes[k];
  e->length = kept + n;
  e->cursor = e->anchor = lo + n;

  // A composition that meets the replaced range is dropped; one after it moves with the tail.
  if (e->comp_end > lo && e->comp_start <= hi) {
    e->comp_start = e->comp_end = 0;
  } else if (e->comp_start > hi) {
    e->comp_start += n - removed;  // unsigned: wraps correctly when the text shrank
    e->comp_end += n - removed;
  }
  return true;
}

bool lineedit_insert(lineedit_state* e, const uint8_t* bytes, uint64_t n) {
  return lineedit_replace(e, lineedit_sel_start(e), lineedit_sel_end(e), bytes, n);
}

bool lineedit_delete_range(lineedit_state* e, uint64_t a, uint64_t b) {
  return lineedit_replace(e, a, b, nullptr, 0);
}

bool lineedit_delete_selection(lineedit_state* e) {
  if (!lineedit_has_selection(e)) return false;
  return lineedit_delete_range(e, lineedit_sel_start(e), lineedit_sel_end(e));
}

bool lineedit_backspace(lineedit_state* e) {
  if (lineedit_has_selection(e)) return lineedit_delete_selection(e);
  if (e->cursor == 0) return false;
  return lineedit_delete_range(e, lineedit_prev_boundary(e, e->cursor), e->cursor);
}

bool lineedit_delete_forward(lineedit_state* e) {
  if (lineedit_has_selection(e)) return lineedit_delete_selection(e);
  if (e->cursor >= e->length) return false;
  return lineedit_delete_range(e, e->cursor, lineedit_next_boundary(e, e->cursor));
}

namespace {

// The bytes a copy takes: from the selection start snapped the way an edit snaps it (so that a cut
// deletes exactly these bytes), at most max of them, and never half a character, which would leave
// the clipboard with one part and the text with the other.
uint64_t clip_range(const lineedit_state* e, uint64_t max, uint64_t* start) {
  *start = lineedit_snap(e, lineedit_sel_start(e));
  const uint64_t sel_end = lineedit_sel_end(e);
  uint64_t end = *start + base::math_min_nan_b(max, sel_end - *start);
  while (end > *start && !lineedit_is_boundary(e, end)) --end;
  return end - *start;
}

}  // namespace

uint64_t lineedit_copy(const lineedit_state* e, uint8_t* out, uint64_t max) {
  if (lineedit_is_secret(e) || !lineedit_has_selection(e)) return 0;
  uint64_t start = 0;
  const uint64_t count = clip_range(e, max, &start);
  for (uint64_t k = 0; k < count; ++k) out[k] = e->text[start + k];
  return count;
}

uint64_t lineedit_cut(lineedit_state* e, uint8_t* out, uint64_t max) {
  const uint64_t count = lineedit_copy(e, out, max);
  if (count > 0) {
    uint64_t start = 0;
    clip_range(e, max, &start);
    lineedit_delete_range(e, start, start + count);
  }
  return count;
}

double lineedit_prefix_width(const lineedit_state* e, uint64_t i, const lineedit_measure* cell, void* context) {
  const uint64_t n = lineedit_snap(e, i);
  if (n == 0) return 0.0;
  return cell->fn(context, e->text, n, cell);
}

}  // namespace base
