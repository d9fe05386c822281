// Marks, separators and indents of list rows.
#include "tarn/form/form_list_marks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarn {
namespace {

form_lists& lists() { return form_ctx().lists; }

// The map byte of a row it covers, else 0.
uint8_t map_byte(const uint8_t* map, uint64_t row) {
  // A null map stands for a list without one, so its rows read as plain, unindented rows.
  return map && row < LIST_MARKED_ROWS ? map[row] : 0;
}

}  // namespace

bool list_is_separator(uint64_t slot, uint64_t row) {
  // Only the byte 1 makes a separator; other non-zero values leave the row a normal one.
  return slot < FORM_MAX_LISTS && map_byte(lists().separator_maps[slot], row) == 1;
}

uint64_t list_indent_of(uint64_t slot, uint64_t row) {
  return slot < FORM_MAX_LISTS ? map_byte(lists().indent_maps[slot], row) : 0;
}

uint64_t list_skip_separators(uint64_t slot, uint64_t row, uint64_t rows, bool backwards) {
  if (backwards) {
    uint64_t up = row;
    while (up > 0 && list_is_separator(slot, up)) --up;
    // The walk up stops at row 0 without testing it. If rows 0 and 1 are both separators and row
    // is 1, this test fails and the search goes down from row 1 instead.
    if (!list_is_separator(slot, up)) return up;
  }
  uint64_t down = row;
  while (list_is_separator(slot, down) && down + 1 < rows) ++down;
  return down;
}

bool list_mark_get(uint64_t slot, uint64_t row) {
  if (slot >= FORM_MAX_LISTS || row >= LIST_MARKED_ROWS) return false;
  // Eight rows share a byte, lowest bit first: row 13 is bit 5 of byte 1.
  return (lists().marks[slot][row / 8] >> (row & 7)) & 1;
}

void list_mark_set(uint64_t slot, uint64_t row, bool on) {
  if (slot >= FORM_MAX_LISTS || row >= LIST_MARKED_ROWS) return;
  uint8_t& byte = lists().marks[slot][row / 8];
  const uint8_t bit = static_cast<uint8_t>(1u << (row & 7));
  byte = on ? byte | bit : byte & ~bit;
}

void list_marks_clear(uint64_t slot) {
  if (slot < FORM_MAX_LISTS) std::memset(lists().marks[slot], 0, FORM_LIST_MARK_BYTES);
}

void list_mark_range(uint64_t slot, uint64_t a, uint64_t b) {
  if (slot >= FORM_MAX_LISTS) return;
  list_marks_clear(slot);
  const uint64_t rows = std::min(lists().rows[slot], LIST_MARKED_ROWS);
  if (rows == 0) return;
  // With 5 rows, a = 7 and b = 3 mark rows 3 and 4. When both ends lie past the last row the loop
  // does not run, and the list is left without marks.
  const uint64_t last = std::min(std::max(a, b), rows - 1);
  for (uint64_t row = std::min(a, b); row <= last; ++row) list_mark_set(slot, row, true);
}

uint64_t list_mark_count(uint64_t slot) {
  if (slot >= FORM_MAX_LISTS) return 0;
  const uint64_t rows = std::min(lists().rows[slot], LIST_MARKED_ROWS);
  const uint8_t* marks = lists().marks[slot];
  uint64_t count = 0;
  for (uint64_t i = 0; i < rows / 8; ++i) count += std::popcount(marks[i]);
  if (rows % 8) {
    // The last byte is masked to rows that exist, so stale marks past the end are not counted: 13
    // rows take byte 0 and the low 5 bits of byte 1.
    count += std::popcount(static_cast<uint8_t>(marks[rows / 8] & ((1u << (rows % 8)) - 1)));
  }
  return count;
}

}  // namespace tarn
