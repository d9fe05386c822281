// The classic editor widget's painter (kind 20 in the per-kind dispatch), and the pieces of it
// that the form layer's editor view draws with too: the line-number digits, the longest line in
// view, a line's selection band in character columns, and the walk over a line's tokens from the
// first visible character.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace gadra {

// Line numbers have at most this many digits (a 64-bit count needs no more here: the line table
// ends long before).
constexpr uint64_t EDITOR_DECIMAL_DIGITS = 12;

// Draws the editor that the widget's value word names; nothing for a value above 1.
void editor_paint(uint64_t widget);
// The largest character count among the classic editor's lines in view; 0 when its
// `editor_widget` word names no created widget.
uint64_t editor_longest_visible_line(uint64_t e);
// n in decimal, at most EDITOR_DECIMAL_DIGITS digits and no terminator; the digit count.
uint64_t editor_format_decimal(uint64_t n, char* buffer);
// The horizontal bar under the text: track w wide at (x, y), a thumb when not all is in view.
void editor_hscrollbar(uint64_t x, uint64_t y, uint64_t w, uint64_t first, uint64_t visible,
                       uint64_t total);

// ---- shared with the form layer's view ----

// The largest character count among `rows` lines from the first visible one.
uint64_t editor_longest_line(const editor_set& s, uint64_t e, uint64_t rows);
// The selection on line n in character columns, [start, end), with one more cell on every
// selected line but the last for its line break; false when the selection does not touch it.
bool editor_band_columns(const editor_set& s, uint64_t e, uint64_t n, uint64_t* start,
                         uint64_t* end);
// Whether the byte at (line, column) lies inside the selection.
bool editor_byte_selected(const editor_set& s, uint64_t e, uint64_t n, uint64_t column);

// One token of a line on the walk from the first visible character: where it starts in bytes
// and characters, its bytes (at least 1, never past the line's end), characters and class.
struct editor_run {
  uint64_t byte, column;
  uint64_t bytes, chars, cls;
};
// The walk starts at the first visible character of line n.
editor_run editor_first_run(const editor_set& s, uint64_t e, uint64_t n);
// Fills the token at run.byte; false at the line's end. editor_step_run moves past it.
bool editor_take_run(const editor_set& s, uint64_t e, uint64_t n, editor_run* run);
inline void editor_step_run(editor_run* run) {
  run->byte += run->bytes;
  run->column += run->chars;
}

}  // namespace gadra
