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

// A row icon word with this bit carries an icon-font code point in its low 16 bits.
constexpr uint64_t ROW_ICON_FLAG = uint64_t{1} << 63;
constexpr uint64_t ROW_ICON_CODE_MASK = 0xFFFF;

// The row's icon code point from the array in word WD_ROW_ICONS (one word per text row), 0 for
// none.
uint64_t wpaint_row_icon(uint64_t id, uint64_t row);

// The visible rows from the first one (word WD_FIRST_ROW), the current row (word WD_VALUE) and the
// rows of the bit set shown selected, and the scroll bar. A list may show an icon, a picture
// record or a coloured square with the row's initial before each row, and two lines per row; a
// table's first line is its header, and it stays inside its rectangle whatever its column widths.
void wpaint_list(uint64_t id);
void wpaint_table(uint64_t id);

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
