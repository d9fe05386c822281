// The editing logic of a single-line text field, apart from any widget: a record over the caller's
// byte buffer with a cursor, a selection anchor, an input-method composition range and a secret
// flag. Every position is a byte offset on a UTF-8 code-point boundary; only the continuation-byte
// pattern (10xxxxxx) is tested, the text is not otherwise validated. The record owns nothing and
// never writes a NUL: callers build one around their own text for each key, run one operation and
// copy the results back.
#pragma once

#include <cstdint>

namespace base {

// Field order is part of the interface: callers lay their tables out around it.
struct lineedit_state {
  uint8_t* text;
  uint64_t length;
  uint64_t capacity;  // callers pass their buffer size minus 1, keeping room for a NUL
  uint64_t cursor;
  uint64_t anchor;  // the selection lies between anchor and cursor
  uint64_t comp_start;
  uint64_t comp_end;  // no composition unless comp_start < comp_end
  uint32_t secret;    // 1: the text may not be copied out
};

struct lineedit_measure;
// The width of the first n bytes of text.
using lineedit_measure_fn = double (*)(void* context, const uint8_t* text, uint64_t n,
                                       const lineedit_measure* cell);
// A function cell: the measuring function is its first word.
struct lineedit_measure {
  lineedit_measure_fn fn;
};

// Set-up and reading.
lineedit_state* lineedit_clear(lineedit_state* e);  // zeroes everything, the secret flag too
// Leaves the secret flag as it was.
lineedit_state* lineedit_init(lineedit_state* e, uint8_t* buffer, uint64_t capacity);
uint8_t* lineedit_text(const lineedit_state* e);
uint64_t lineedit_length(const lineedit_state* e);
uint64_t lineedit_cursor(const lineedit_state* e);
uint64_t lineedit_anchor(const lineedit_state* e);
uint64_t lineedit_comp_start(const lineedit_state* e);
uint64_t lineedit_comp_end(const lineedit_state* e);
bool lineedit_has_selection(const lineedit_state* e);
bool lineedit_has_composition(const lineedit_state* e);
uint64_t lineedit_sel_start(const lineedit_state* e);
uint64_t lineedit_sel_end(const lineedit_state* e);
bool lineedit_is_secret(const lineedit_state* e);
void lineedit_set_secret(lineedit_state* e, uint64_t on);  // on when the low byte is non-zero
uint64_t lineedit_byte(const lineedit_state* e, uint64_t i);  // 0 at or past the length

// Positions.
bool lineedit_is_boundary(const lineedit_state* e, uint64_t i);
uint64_t lineedit_prev_boundary(const lineedit_state* e, uint64_t i);
uint64_t lineedit_next_boundary(const lineedit_state* e, uint64_t i);
uint64_t lineedit_snap(const lineedit_state* e, uint64_t i);  // capped at length, back to a boundary
// length = min(n, capacity), then every offset snapped into the new text.
void lineedit_set_length(lineedit_state* e, uint64_t n);
uint64_t lineedit_set_selection(lineedit_state* e, uint64_t cursor, uint64_t anchor);  // the anchor
uint64_t lineedit_move_to(lineedit_state* e, uint64_t i, bool extend);                 // the cursor
void lineedit_select_all(lineedit_state* e);
uint64_t lineedit_home(lineedit_state* e, bool extend);
uint64_t lineedit_end(lineedit_state* e, bool extend);
// Without extend, a selection collapses to its start (left) or end (right) instead of moving.
uint64_t lineedit_left(lineedit_state* e, bool extend);
uint64_t lineedit_right(lineedit_state* e, bool extend);

// Editing: true when the operation applied. One that cannot apply (an insert past the capacity, a
// backspace at 0, a forward delete at the end, no selection) changes nothing.
bool lineedit_replace(lineedit_state* e, uint64_t a, uint64_t b, const uint8_t* bytes, uint64_t n);
bool lineedit_insert(lineedit_state* e, const uint8_t* bytes, uint64_t n);  // over the selection
bool lineedit_delete_range(lineedit_state* e, uint64_t a, uint64_t b);
bool lineedit_delete_selection(lineedit_state* e);
bool lineedit_backspace(lineedit_state* e);
bool lineedit_delete_forward(lineedit_state* e);

// Clipboard: the leading bytes of the selection (from its start snapped as an edit snaps it), at
// most max and ending on a code-point boundary, copied into out without a NUL; 0 for secret text
// or no selection. Cut deletes exactly the bytes it copied, so a selection longer than the
// caller's buffer loses nothing.
uint64_t lineedit_copy(const lineedit_state* e, uint8_t* out, uint64_t max);
uint64_t lineedit_cut(lineedit_state* e, uint8_t* out, uint64_t max);

// The width of the text up to snap(i); 0.0 without calling the cell when that is offset 0.
double lineedit_prefix_width(const lineedit_state* e, uint64_t i, const lineedit_measure* cell, void* context);

}  // namespace base
