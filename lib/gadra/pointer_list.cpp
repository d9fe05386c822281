// Presses and drags on lists and tables: the scroll bar strip, the table header, rows with double
// clicks, and the selection bit set with its toggles, ranges and dragged rows. Rows start 2
// pixels below the top, a table's below its header (a row and 4 pixels high, then a 1-pixel
// line); a table's first text line is its header and is not a row.
#include <algorithm>

#include "base/host_calls.h"
#include "gadra/anim.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/paint_list.h"
#include "gadra/paint_ops.h"
#include "gadra/pointer_cells.h"
#include "gadra/popup.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

constexpr uint64_t LIST_TOP = 2;
constexpr uint64_t TABLE_HEADER_EXTRA = 5;  // below the header's row: 4 of padding, 1 of line
// What a list's frame takes of its height: 2 pixels above the rows and 2 below.
constexpr uint64_t LIST_FRAME = 4;
constexpr uint64_t TABLE_HEADER_PAD = 4;
// The scroll bar strip begins this far left of the bar's width from the right edge.
constexpr uint64_t SCROLLBAR_EDGE = 2;
// Header columns count from 2 pixels in, although the painter draws their text from 6.
constexpr uint64_t HEADER_LEFT = 2;
// Two presses on the same row within this many ticks of 10 ms make a double click.
constexpr uint64_t DOUBLE_CLICK_TICKS = 100;

bool is_table(uint64_t id) { return widget_get(id, WD_KIND) == KIND_TABLE; }

uint64_t row_height(uint64_t id) {
  return is_table(id) ? wpaint_row_height() : wpaint_list_row_height(id);
}

uint64_t rows_top(uint64_t id) {
  const uint64_t y = widget_get(id, WD_Y);
  return is_table(id) ? y + row_height(id) + TABLE_HEADER_EXTRA : y + LIST_TOP;
}

uint64_t row_count(uint64_t id) {
  const uint64_t lines = widget_get(id, WD_LINES);
  return is_table(id) ? sat_sub(lines, 1) : lines;
}

uint64_t visible_rows(uint64_t id) {
  const uint64_t rh = row_height(id);
  uint64_t room = sat_sub(widget_get(id, WD_H), LIST_FRAME);
  if (is_table(id)) room = sat_sub(room, rh + TABLE_HEADER_PAD);
  return room / rh;
}

bool has_bit_set(uint64_t id) { return widget_get(id, WD_SELECTION) != 0; }

void scrollbar_press(uint64_t id, uint64_t y) {
  const uint64_t count = row_count(id), visible = visible_rows(id);
  if (count <= visible) return;
  const uint64_t top = widget_get(id, WD_Y), h = widget_get(id, WD_H);
  const uint64_t first = count * sat_sub(y, top) / std::max<uint64_t>(h, 1);
  widget_set(id, WD_FIRST_ROW, std::min(first, count - visible));
  damage_widget(id);
}

void header_press(uint64_t id, uint64_t window, uint64_t x) {
  uint64_t left = widget_get(id, WD_X) + HEADER_LEFT;
  const uint64_t columns = widget_get(id, WD_COLUMNS);
  for (uint64_t c = 0; c < columns && x >= left; ++c) {
    const uint64_t right = left + wpaint_column_width(id, c);
    if (x < right) {
      wevent_post_activation(id, WCODE_HEADER, c, window);
      return;
    }
    left = right;
  }
}

bool double_click(uint64_t id, uint64_t row, uint64_t now) {
  const pointer_cells& p = pointer();
  return p.last_click == plus_one(id) && p.last_click_tick != 0 &&
         now - p.last_click_tick < DOUBLE_CLICK_TICKS && row == widget_get(id, WD_VALUE);
}

void select_on_press(uint64_t id, uint64_t row, uint64_t flags) {
  if (flags & base::WIN_FLAG_CTRL) {
    wpaint_sel_set(id, row, !wpaint_sel_test(id, row));
    wpaint_sel_set_anchor(id, row);
  } else if (flags & base::WIN_FLAG_SHIFT) {
    wpaint_sel_range(id, row);
  } else {
    wpaint_sel_clear(id);
    wpaint_sel_set(id, row, true);
    wpaint_sel_set_anchor(id, row);
  }
}

void row_press(uint64_t id, uint64_t window, uint64_t row, uint64_t flags) {
  pointer_cells& p = pointer();
  const uint64_t now = wanim_ticks();
  const bool twice = double_click(id, row, now);
  const bool selects = has_bit_set(id) && !(flags & base::WIN_FLAG_SECONDARY);
  if (selects) select_on_press(id, row, flags);
  widget_set(id, WD_VALUE, row);
  p.last_click_tick = now;
  p.last_click = plus_one(id);
  if (selects) p.press_target = plus_one(id);
  damage_widget(id);
  if (twice || (widget_get(id, WD_FLAGS) & WF_SINGLE_CLICK)) {
    wevent_post_activation(id, WCODE_ROW, row, window);
    p.last_click_tick = 0;
  } else if (flags & base::WIN_FLAG_SECONDARY) {
    wevent_post_activation(id, WCODE_SECONDARY, row, window);
  }
}

}  // namespace

uint64_t wevent_list_row_at(uint64_t id, uint64_t y) {
  const uint64_t top = rows_top(id);
  if (y < top) return WIDGET_NONE;
  const uint64_t row = (y - top) / row_height(id) + widget_get(id, WD_FIRST_ROW);
  return row < row_count(id) ? row : WIDGET_NONE;
}

void wevent_list_scroll_to(uint64_t id, uint64_t row) {
  const uint64_t visible = visible_rows(id);
  if (visible == 0) return;
  const uint64_t first = widget_get(id, WD_FIRST_ROW);
  if (row < first) {
    widget_set(id, WD_FIRST_ROW, row);
  } else if (row - first >= visible) {
    widget_set(id, WD_FIRST_ROW, row + 1 - visible);
  }
}

void list_press(uint64_t id, uint64_t window, uint64_t x, uint64_t y, uint64_t flags) {
  const uint64_t strip = sat_sub(widget_get(id, WD_X) + widget_get(id, WD_W),
                                 SCROLLBAR_EDGE + wpaint_scrollbar_width());
  if (x >= strip) {
    scrollbar_press(id, y);
    return;
  }
  if (is_table(id) && y < rows_top(id)) {
    header_press(id, window, x);
    return;
  }
  const uint64_t row = wevent_list_row_at(id, y);
  if (!widget_is_none(row)) row_press(id, window, row, flags);
}

bool list_drag(uint64_t id, uint64_t window, uint64_t x, uint64_t y) {
  if (!has_bit_set(id)) return false;
  const uint64_t row = wevent_list_row_at(id, y);
  if (widget_is_none(row) || row == widget_get(id, WD_VALUE)) return true;
  pointer_cells& p = pointer();
  // Only the first move over another row starts the drag; later moves of the same drag select
  // rows as a drag without drag and drop does.
  if (p.drag_drop && p.drag_source == 0) {
    p.drag_source = plus_one(id);
    const uint64_t anchor = wpaint_sel_anchor(id);
    popup_show_tooltip(popup_item_text(id, anchor), win_get(window, WIN_SCREEN_X) + x,
                       win_get(window, WIN_SCREEN_Y) + y);
    wevent_post_activation(id, WCODE_DRAG, anchor, window);
    return true;
  }
  wpaint_sel_range(id, row);
  widget_set(id, WD_VALUE, row);
  damage_widget(id);
  return true;
}

}  // namespace gadra
