// The list and table geometry that the pointer and key handlers share with the painters: a
// table's column widths and the selection bit set a program may attach to a list or table (word
// WD_SELECTION points at the bytes, bit i of the set is bit i & 7 of byte i / 8, word
// WD_SELECTION_BITS counts the bits, word WD_RANGE_ANCHOR holds the anchor of a range).
#pragma once

#include <cstdint>

namespace gadra {

// Every column without a width of its own.
constexpr uint64_t LIST_COLUMN_DEFAULT_W = 100;

// The width from the table's array (word WD_COLUMN_WIDTHS) for a column below its count (word
// WD_COLUMNS), else LIST_COLUMN_DEFAULT_W.
uint64_t wpaint_column_width(uint64_t id, uint64_t column);

// Each call on the bit set is bounded by its bit count; without a set they change nothing and
// damage nothing. The changing ones damage the widget.
bool wpaint_sel_test(uint64_t id, uint64_t row);
void wpaint_sel_set(uint64_t id, uint64_t row, bool on);
void wpaint_sel_clear(uint64_t id);
// The set becomes the rows from the anchor to this row, both included.
void wpaint_sel_range(uint64_t id, uint64_t row);
void wpaint_sel_set_anchor(uint64_t id, uint64_t row);
uint64_t wpaint_sel_anchor(uint64_t id);

}  // namespace gadra
