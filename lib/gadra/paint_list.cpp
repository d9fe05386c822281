// Column widths and the selection bit set of lists and tables. The arrays are the program's:
// they are read and written only within the counts the program put beside them.
#include "gadra/paint_list.h"

#include <algorithm>

#include "gadra/damage.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

struct bit_set {
  uint8_t* bytes;  // null: the widget has none
  uint64_t bits;
};

bit_set set_of(uint64_t id) {
  return {reinterpret_cast<uint8_t*>(widget_get(id, WD_SELECTION)),
          widget_get(id, WD_SELECTION_BITS)};
}

void put_bit(bit_set s, uint64_t i, bool on) {
  const uint8_t mask = uint8_t(1u << (i & 7));
  s.bytes[i / 8] = on ? s.bytes[i / 8] | mask : s.bytes[i / 8] & ~mask;
}

void zero_bits(bit_set s) { std::fill_n(s.bytes, (s.bits + 7) / 8, uint8_t{0}); }

}  // namespace

uint64_t wpaint_column_width(uint64_t id, uint64_t column) {
  const auto* widths = reinterpret_cast<const uint64_t*>(widget_get(id, WD_COLUMN_WIDTHS));
  if (!widths || column >= widget_get(id, WD_COLUMNS)) return LIST_COLUMN_DEFAULT_W;
  return widths[column];
}

bool wpaint_sel_test(uint64_t id, uint64_t row) {
  const bit_set s = set_of(id);
  return s.bytes && row < s.bits && (s.bytes[row / 8] >> (row & 7) & 1);
}

void wpaint_sel_set(uint64_t id, uint64_t row, bool on) {
  const bit_set s = set_of(id);
  if (!s.bytes || row >= s.bits) return;
  put_bit(s, row, on);
  damage_widget(id);
}

void wpaint_sel_clear(uint64_t id) {
  const bit_set s = set_of(id);
  if (!s.bytes) return;
  zero_bits(s);
  damage_widget(id);
}

void wpaint_sel_range(uint64_t id, uint64_t row) {
  const bit_set s = set_of(id);
  if (!s.bytes) return;
  zero_bits(s);
  const uint64_t anchor = wpaint_sel_anchor(id);
  // Rows past the bit count have no bits: a range that reaches beyond stops at the last bit.
  const uint64_t high = std::max(anchor, row);
  const uint64_t end = high < s.bits ? high + 1 : s.bits;
  for (uint64_t i = std::min(anchor, row); i < end; ++i) put_bit(s, i, true);
  damage_widget(id);
}

void wpaint_sel_set_anchor(uint64_t id, uint64_t row) { widget_set(id, WD_RANGE_ANCHOR, row); }

uint64_t wpaint_sel_anchor(uint64_t id) { return widget_get(id, WD_RANGE_ANCHOR); }

}  // namespace gadra
