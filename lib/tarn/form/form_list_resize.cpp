// Column resizing by a header's inner borders. The state is the window's, outside the form
// context: one resize at a time, from the press on a border to the release. Widths are always
// computed from the widths at the press, so the drag is absolute and rounding never builds up.
#include <algorithm>
#include <iterator>

#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"

namespace tarn {
namespace {

// Logical units: no column gets narrower than this by a drag.
constexpr uint64_t MIN_COLUMN = 48;

struct resize_state {
  uint64_t slot = FORM_NONE;  // FORM_NONE while no resize runs
  uint64_t column = 0;
  uint64_t start_x = 0;
  uint64_t start_width = 0, start_next = 0;  // of the column and of the one right of it
};
resize_state resize;
uint8_t resize_on[FORM_MAX_LISTS];

form_lists& lists() { return form_ctx().lists; }

uint64_t distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// How far a column that wide may give up before it reaches the minimum.
uint64_t give(uint64_t width) {
  const uint64_t minimum = form_scale(MIN_COLUMN);
  return width > minimum ? width - minimum : 0;
}

}  // namespace

bool list_column_resize_on(uint64_t slot) { return slot < FORM_MAX_LISTS && resize_on[slot]; }

void list_column_resize_start(uint64_t slot, uint64_t column, uint64_t x) {
  form_lists& l = lists();
  const uint64_t w = form_node_w(l.nodes[slot]);
  resize = resize_state{.slot = slot,
                        .column = column,
                        .start_x = x,
                        .start_width = list_column_width(slot, column, w),
                        .start_next = list_column_width(slot, column + 1, w)};
  // Equal shares become fixed widths, so that only the two columns at the border move.
  for (uint64_t c = 0; c < l.columns[slot] && c < FORM_LIST_MAX_COLUMNS; c++) {
    l.column_widths[slot][c] = list_column_width(slot, c, w);
  }
}

bool list_column_resizing() { return !form_is_none(resize.slot); }

void list_column_resize_step(uint64_t x) {
  if (!list_column_resizing() || resize.column + 1 >= FORM_LIST_MAX_COLUMNS) return;
  uint64_t(&widths)[FORM_LIST_MAX_COLUMNS] = lists().column_widths[resize.slot];
  uint64_t d = distance(x, resize.start_x);
  if (x < resize.start_x) {
    d = std::min(d, give(resize.start_width));
    widths[resize.column] = resize.start_width - d;
    widths[resize.column + 1] = resize.start_next + d;
  } else {
    d = std::min(d, give(resize.start_next));
    widths[resize.column] = resize.start_width + d;
    widths[resize.column + 1] = resize.start_next - d;
  }
  form_request_repaint();
}

bool list_column_border_at(uint64_t x, uint64_t y) {
  const uint64_t slot = list_slot_at(x, y);
  if (form_is_none(slot) || !list_column_resize_on(slot)) return false;
  const form_lists& l = lists();
  if (!l.header[slot] || y >= list_rows_area_top(slot)) return false;
  const uint64_t node = l.nodes[slot];
  const uint64_t w = form_node_w(node);
  uint64_t e = form_node_x(node);
  for (uint64_t c = 0; c + 1 < l.columns[slot]; c++) {
    e += list_column_width(slot, c, w);
    if (distance(x, e) <= form_scale(LIST_BORDER_REACH)) return true;
  }
  return false;
}

void list_column_resize_end() { resize.slot = FORM_NONE; }

void list_set_column_resize_for_tests(uint64_t slot, bool on) {
  if (slot < FORM_MAX_LISTS) resize_on[slot] = on;
}

void list_column_resize_forget_for_tests() {
  resize = resize_state{};
  std::fill(std::begin(resize_on), std::end(resize_on), 0);
}

}  // namespace tarn
