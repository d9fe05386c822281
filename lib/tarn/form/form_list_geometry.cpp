// List metrics, the rows area, scrolling the selection into view and the positions apps read.
#include "tarn/form/form_list_geometry.h"

#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_nodes.h"

namespace tarn {
namespace {

// Logical units.
constexpr uint64_t ONE_LINE_ROW = 28, TWO_LINE_ROW = 52, HEADER = 28;
constexpr uint64_t ICON_COLUMN = 30, TALL_ICON_COLUMN = 46;
// Rows this high or higher count as tall: they get the wide icon column and the big icon.
constexpr uint64_t TALL_ROW = 44;
constexpr uint64_t GRIP = 8;
// The node's border above the rows, in pixels.
constexpr uint64_t ROWS_INSET = 2;
constexpr uint64_t TEXT_INSET = 10, ICON_INSET = 12, TALL_ICON_INSET = 13;
constexpr uint64_t BASELINE_DROP = 20, CENTRED_TEXT_SIZE = 15;
constexpr uint64_t ICON = 22, TALL_ICON = 32, ICON_DROP = 3;

form_lists& lists() { return form_ctx().lists; }

// Sizes are unsigned, so a plain a - b with b larger would wrap to a huge number.
uint64_t minus_or_zero(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

// The row height is already in pixels, so the limit is scaled before comparing. One-line rows (28)
// fall below 44 and two-line rows (52) above it.
bool tall(uint64_t row_height) { return row_height >= form_scale(TALL_ROW); }

// The slot's node in this build, or FORM_NONE; a slot's FORM_NONE too for an unknown id.
uint64_t node_of(uint64_t id, uint64_t* slot) {
  *slot = list_slot_of_id(id);
  return form_is_none(*slot) ? FORM_NONE : lists().nodes[*slot];
}

}  // namespace

uint64_t list_one_line_height() { return form_scale(ONE_LINE_ROW); }
uint64_t list_two_line_height() { return form_scale(TWO_LINE_ROW); }
uint64_t list_header_height() { return form_scale(HEADER); }

uint64_t list_icon_column_width(uint64_t row_height) {
  return form_scale(tall(row_height) ? TALL_ICON_COLUMN : ICON_COLUMN);
}

uint64_t list_grip_width() { return form_scale(GRIP); }

uint64_t list_label_offset(uint64_t h) { return minus_or_zero(h, form_scale(FORM_LABEL_HEIGHT)) / 2; }

uint64_t list_rows_area_top(uint64_t slot) {
  if (slot >= FORM_MAX_LISTS || form_is_none(lists().nodes[slot])) return 0;
  // The inset is in pixels and stays unscaled. At scale 1 a node at y 100 with a header has its
  // rows start at 100 + 2 + 28 = 130.
  return form_node_y(lists().nodes[slot]) + ROWS_INSET +
         (lists().header[slot] ? list_header_height() : 0);
}

uint64_t list_visible_rows(uint64_t slot, uint64_t node_height) {
  if (slot >= FORM_MAX_LISTS || lists().row_height[slot] == 0) return 0;
  if (lists().header[slot]) {
    // Checked before the subtraction, which would wrap for a node no higher than its header.
    if (node_height <= list_header_height()) return 0;
    node_height -= list_header_height();
  }
  // A partly visible row does not count: at scale 1 a height of 200 less a header of 28 leaves
  // 172, which holds 6 rows of 28.
  return node_height / lists().row_height[slot];
}

void list_scroll_to_selection(uint64_t slot, uint64_t node_height) {
  const uint64_t v = list_visible_rows(slot, node_height);
  // With no whole row visible, the step below would put the first row one past the selection.
  if (v == 0) return;
  form_lists& l = lists();
  if (l.selected[slot] < l.first_row[slot]) {
    l.first_row[slot] = l.selected[slot];
  } else if (l.selected[slot] >= l.first_row[slot] + v) {
    // The selection becomes the last visible row. With 5 visible rows from row 10, selecting 17
    // gives 17 + 1 - 5 = 13, so rows 13 to 17 show; selecting 3 takes the branch above and makes 3
    // the first row.
    l.first_row[slot] = l.selected[slot] + 1 - v;
  }
}

uint64_t list_column_width(uint64_t slot, uint64_t column, uint64_t list_width) {
  if (slot >= FORM_MAX_LISTS) return 1;
  const form_lists& l = lists();
  if (column < FORM_LIST_MAX_COLUMNS && l.column_widths[slot][column] != 0) {
    return l.column_widths[slot][column];
  }
  // Keeps the subtraction from wrapping and the division from a zero count; the answer is at least
  // 1 on every path.
  if (list_width < 3 || l.columns[slot] == 0) return 1;
  return (list_width - 2) / l.columns[slot];
}

uint64_t list_row_at(uint64_t id, uint64_t x, uint64_t y) {
  uint64_t slot;
  const uint64_t node = node_of(id, &slot);
  if (form_is_none(node)) return FORM_NONE;
  const uint64_t nx = form_node_x(node), ny = form_node_y(node);
  // Comparing x < nx first keeps x - nx from wrapping. The left and top edges belong to the node,
  // the right and bottom ones do not.
  if (x < nx || x - nx >= form_node_w(node) || y < ny || y - ny >= form_node_h(node)) {
    return FORM_NONE;
  }
  const form_lists& l = lists();
  const uint64_t top = list_rows_area_top(slot);
  if (y < top || l.row_height[slot] == 0) return FORM_NONE;
  // With the rows area at 130, rows of 28 and first row 4, a point at y 190 is 60 / 28 = 2 rows
  // down, so row 6.
  const uint64_t row = l.first_row[slot] + (y - top) / l.row_height[slot];
  // The blank space below the last row is inside the node but hits no row.
  return row < l.rows[slot] ? row : FORM_NONE;
}

uint64_t list_text_x(uint64_t id) {
  uint64_t slot;
  const uint64_t node = node_of(id, &slot);
  if (form_is_none(node)) return 0;
  const form_lists& l = lists();
  // The icon column counts only when the list has an icon array. At scale 1 and node x 50 the text
  // starts at 60, or with icons at 90 for one-line and 106 for two-line rows.
  return form_node_x(node) + form_scale(TEXT_INSET) +
         (l.row_icons[slot] ? list_icon_column_width(l.row_height[slot]) : 0);
}

uint64_t list_row_top(uint64_t id, uint64_t row) {
  uint64_t slot;
  if (form_is_none(node_of(id, &slot))) return 0;
  const form_lists& l = lists();
  // The row need not be visible. For one above the first row the unsigned difference wraps and the
  // sum wraps back: top 130, rows of 28, first row 4 and row 2 give 130 - 56 = 74.
  return list_rows_area_top(slot) + (row - l.first_row[slot]) * l.row_height[slot];
}

uint64_t list_row_baseline(uint64_t id, uint64_t row) {
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return 0;
  const form_lists& l = lists();
  const uint64_t top = list_row_top(id, row);
  // Centring applies to one-line rows only; a two-line row keeps the fixed drop from its top even
  // with the switch on.
  if (l.centred_baseline[slot] && !l.two_line[slot]) {
    return form_text_baseline(top, l.row_height[slot], form_scale(CENTRED_TEXT_SIZE));
  }
  return top + form_scale(BASELINE_DROP);
}

uint64_t list_icon_x(uint64_t id) {
  uint64_t slot;
  const uint64_t node = node_of(id, &slot);
  if (form_is_none(node)) return 0;
  return form_node_x(node) +
         form_scale(tall(lists().row_height[slot]) ? TALL_ICON_INSET : ICON_INSET);
}

uint64_t list_icon_y(uint64_t id, uint64_t row) {
  const uint64_t slot = list_slot_of_id(id);
  if (form_is_none(slot)) return 0;
  const uint64_t h = lists().row_height[slot];
  const uint64_t top = list_row_top(id, row);
  // At scale 1 a row of 52 puts the 32 icon (52 - 32) / 2 = 10 below its top. A row of 28 puts the
  // 22 icon 3 below, and the extra drop makes it 6.
  if (tall(h)) return top + minus_or_zero(h, form_scale(TALL_ICON)) / 2;
  return top + minus_or_zero(h, form_scale(ICON)) / 2 + form_scale(ICON_DROP);
}

}  // namespace tarn
