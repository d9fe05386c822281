// The sizes of a list's parts and the positions the app, the painter and the input handling
// share. Sizes are pixels at the current UI scale.
#pragma once

#include <cstdint>

namespace tarn {

uint64_t list_one_line_height();
uint64_t list_two_line_height();
uint64_t list_header_height();
// The row-icon column: wider for the tall rows of two-line lists.
uint64_t list_icon_column_width(uint64_t row_height);
// The press area of the scroll bar at the list's right edge.
uint64_t list_grip_width();
// Where a label sits inside a row or header of height h: centred when h leaves room.
uint64_t list_label_offset(uint64_t h);
// Below the node's top edge and the header, if any; 0 without a node.
uint64_t list_rows_area_top(uint64_t slot);
// Whole rows that fit in a node of that height below its header.
uint64_t list_visible_rows(uint64_t slot, uint64_t node_height);
// The first row moves just enough to show the selection.
void list_scroll_to_selection(uint64_t slot, uint64_t node_height);
// The stored width, or the equal share of a list that wide.
uint64_t list_column_width(uint64_t slot, uint64_t column, uint64_t list_width);
// The row under the point, or FORM_NONE off the rows.
uint64_t list_row_at(uint64_t id, uint64_t x, uint64_t y);

// What the app reads of a list by id, 0 without a node in this build. The icon positions are a
// report for the app: the painter centres its icon box its own way.
uint64_t list_text_x(uint64_t id);
uint64_t list_row_top(uint64_t id, uint64_t row);
uint64_t list_row_baseline(uint64_t id, uint64_t row);
uint64_t list_icon_x(uint64_t id);
uint64_t list_icon_y(uint64_t id, uint64_t row);

}  // namespace tarn
