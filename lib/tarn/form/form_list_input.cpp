// List presses, pointer moves while a button is held, keys and the scroll track. The press and
// drag words are the list section's; a press remembers its list only for lists with the
// multi-select or item-drag switch, so other lists neither scroll nor follow a held button.
#include "tarn/form/form_list_input.h"

#include <algorithm>

#include "gadra/keys.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_marks.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/frame.h"

namespace tarn {
namespace {

// Logical units: the press strip of the scroll track at the right edge beyond the grip (it is
// wider than the thumb, for a pointer that is not precise), how far below the node's top edge
// it begins.
constexpr uint64_t TRACK_SLACK = 6, TRACK_TOP = 2;

form_lists& lists() { return form_ctx().lists; }

// The slot's node box and row words, for one input event.
struct list_box {
  uint64_t node;
  uint64_t x, y, w, h;
  uint64_t top;  // of the rows area
  uint64_t row_height, visible, rows;
};

bool box_of(uint64_t slot, list_box* b) {
  if (slot >= FORM_MAX_LISTS) return false;
  const form_lists& l = lists();
  b->node = l.nodes[slot];
  if (form_is_none(b->node)) return false;
  b->x = form_node_x(b->node);
  b->y = form_node_y(b->node);
  b->w = form_node_w(b->node);
  b->h = form_node_h(b->node);
  b->top = list_rows_area_top(slot);
  b->row_height = l.row_height[slot];
  b->visible = list_visible_rows(slot, b->h);
  b->rows = l.rows[slot];
  return true;
}

bool on_track(const list_box& b, uint64_t x, uint64_t y) {
  return b.visible < b.rows && x + list_grip_width() + form_scale(TRACK_SLACK) >= b.x + b.w &&
         y >= b.y + form_scale(TRACK_TOP) && y >= b.top;
}

uint64_t distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// A header press: a border starts a resize, a column answers like an activation.
uint64_t header_press(uint64_t slot, const list_box& b, uint64_t x) {
  form_lists& l = lists();
  const uint64_t columns = l.columns[slot];
  uint64_t e = b.x;
  for (uint64_t i = 0; i < columns; i++) {
    const uint64_t w = list_column_width(slot, i, b.w);
    if (i + 1 < columns && list_column_resize_on(slot) &&
        distance(x, e + w) <= form_scale(LIST_BORDER_REACH)) {
      list_column_resize_start(slot, i, x);
      return 0;
    }
    if (x >= e && x < e + w) {
      l.clicked_header_column = i;
      return l.ids[slot];
    }
    e += w;
  }
  return 0;
}

void mark_press(uint64_t slot, uint64_t row, uint64_t flags, uint64_t* result) {
  form_lists& l = lists();
  if (flags & FORM_FLAG_CTRL) {
    list_mark_set(slot, row, !list_mark_get(slot, row));
    l.anchors[slot] = row;
    *result = 0;
  } else if (flags & FORM_FLAG_SHIFT) {
    list_mark_range(slot, l.anchors[slot], row);
    *result = 0;
  } else {
    // A press inside a marked group keeps the group, so that it can be dragged as one.
    if (!(list_mark_get(slot, row) && list_mark_count(slot) >= 2)) {
      list_marks_clear(slot);
      list_mark_set(slot, row, true);
    }
    l.anchors[slot] = row;
  }
}

uint64_t row_press(uint64_t slot, const list_box& b, uint64_t y, uint64_t flags) {
  form_lists& l = lists();
  if (y < b.top || b.row_height == 0) return 0;
  const uint64_t r = (y - b.top) / b.row_height;
  if (r >= b.visible) return 0;
  const uint64_t v = l.first_row[slot] + r;
  if (v >= b.rows || list_is_separator(slot, v)) return 0;
  const uint64_t now = frame_clock_ms();
  uint64_t result =
      v == l.last_click_row && now < l.last_click_ms + LIST_DOUBLE_CLICK_MS ? l.ids[slot] : 0;
  if (l.click_activates[slot]) {
    result = l.ids[slot];
    l.clicked_header_column = FORM_NONE;
  }
  if (l.multi_select[slot]) mark_press(slot, v, flags, &result);
  if (l.multi_select[slot] || l.item_drag[slot]) {
    l.press_list = slot;
    l.press_row = v;
    l.item_dragging = 0;
  }
  l.last_click_row = v;
  l.last_click_ms = now;
  l.selected[slot] = v;
  form_request_repaint();
  return result;
}

// The row under a held button, scrolling one row when the pointer is past the rows; or
// FORM_NONE when the press list has nothing to follow.
uint64_t follow_row(uint64_t slot, const list_box& b, uint64_t y) {
  form_lists& l = lists();
  uint64_t& f = l.first_row[slot];
  const bool dragging = l.item_dragging;
  uint64_t m;
  if (y >= b.top && b.visible > 0) {
    const uint64_t k = (y - b.top) / b.row_height;
    if (k < b.visible) {
      m = f + k;
    } else {
      if (f + b.visible < b.rows && !dragging) f++;
      m = f + b.visible - 1;
    }
  } else {
    if (f > 0 && !dragging) f--;
    m = f;
  }
  return std::min(m, b.rows - 1);
}

uint64_t held_move(uint64_t x, uint64_t y) {
  form_lists& l = lists();
  const uint64_t slot = l.press_list;
  list_box b;
  if (!box_of(slot, &b) || b.rows == 0) return 0;
  const uint64_t first = l.first_row[slot];
  const uint64_t m = follow_row(slot, b, y);
  bool marked = false;
  if (m != l.selected[slot] || l.item_dragging) {
    if (l.item_drag[slot]) {
      if (!l.item_dragging) {
        l.item_dragging = 1;
        l.drag_source_id = l.ids[slot];
        l.drag_source_row = l.press_row;
        form_ctx().keys.pointer_x = x;
        form_ctx().keys.pointer_y = y;
        if (l.first_row[slot] != first) form_request_repaint();
        return FORM_ITEM_DRAG;
      }
    } else if (l.multi_select[slot]) {
      list_mark_range(slot, l.anchors[slot], m);
      l.selected[slot] = m;
      marked = true;
    }
  }
  if (marked || l.first_row[slot] != first) form_request_repaint();
  return 0;
}

// The target row of a key from q, before separators are stepped over.
uint64_t key_target(uint64_t key, uint64_t q, uint64_t n, uint64_t visible) {
  using namespace gadra;
  if (q >= n) {
    switch (key) {
      case KEY_UP: case KEY_END: case KEY_PAGE_UP: return n - 1;
      case KEY_DOWN: case KEY_HOME: case KEY_PAGE_DOWN: return 0;
      default: return q;
    }
  }
  switch (key) {
    case KEY_DOWN: return std::min(q + 1, n - 1);
    case KEY_UP: return q > 0 ? q - 1 : 0;
    case KEY_PAGE_DOWN: return std::min(q + visible, n - 1);
    case KEY_PAGE_UP: return q > visible ? q - visible : 0;
    case KEY_HOME: return 0;
    case KEY_END: return n - 1;
    default: return q;
  }
}

bool moves_backwards(uint64_t key) {
  return key == gadra::KEY_HOME || key == gadra::KEY_UP || key == gadra::KEY_PAGE_UP;
}

}  // namespace

uint64_t list_click(uint64_t slot, uint64_t x, uint64_t y, uint64_t flags) {
  list_box b;
  if (!box_of(slot, &b)) return 0;
  if (on_track(b, x, y)) {
    lists().scrollbar_drag_list = slot;
    list_scrollbar_to(slot, y);
    return 0;
  }
  // With a header the rows area starts right below it.
  if (lists().header[slot] && y < b.top) {
    return header_press(slot, b, x);
  }
  return row_press(slot, b, y, flags);
}

uint64_t list_pointer_move(uint64_t x, uint64_t y, uint64_t flags) {
  form_lists& l = lists();
  const bool held = flags & FORM_FLAG_PRIMARY;
  if (list_column_resizing()) {
    if (held)
      list_column_resize_step(x);
    else
      list_column_resize_end();
    return 0;
  }
  if (!form_is_none(l.scrollbar_drag_list)) {
    if (held)
      list_scrollbar_to(l.scrollbar_drag_list, y);
    else
      l.scrollbar_drag_list = FORM_NONE;
    return 0;
  }
  if (form_is_none(l.press_list)) return 0;
  if (!held) {
    l.press_list = FORM_NONE;
    return 0;
  }
  return held_move(x, y);
}

void list_scrollbar_to(uint64_t slot, uint64_t y) {
  list_box b;
  if (!box_of(slot, &b) || b.visible == 0 || b.visible >= b.rows) return;
  const uint64_t track = b.visible * b.row_height;
  const uint64_t a = std::min(y > b.top ? y - b.top : 0, track);
  const uint64_t spare = b.rows - b.visible;
  lists().first_row[slot] = std::min(spare, (a * spare + track / 2) / track);
  form_request_repaint();
}

uint64_t list_key(uint64_t slot, uint64_t key) {
  if (slot >= FORM_MAX_LISTS) return 0;
  form_lists& l = lists();
  if (key == gadra::KEY_ENTER) return l.ids[slot];
  const uint64_t n = l.rows[slot];
  if (n == 0) return 0;
  const uint64_t node = l.nodes[slot];
  const uint64_t height = form_is_none(node) ? 0 : form_node_h(node);
  uint64_t s = key_target(key, l.selected[slot], n, list_visible_rows(slot, height));
  if (list_is_separator(slot, s)) s = list_skip_separators(slot, s, n, moves_backwards(key));
  if (s == l.selected[slot]) return 0;
  l.selected[slot] = s;
  if (l.multi_select[slot]) {
    if (gadra::wevent_key_shift()) {
      list_mark_range(slot, l.anchors[slot], s);
    } else {
      list_marks_clear(slot);
      list_mark_set(slot, s, true);
      l.anchors[slot] = s;
    }
  }
  list_scroll_to_selection(slot, height);
  form_request_repaint();
  if (l.click_activates[slot] && !l.keys_do_not_activate[slot]) {
    l.clicked_header_column = FORM_NONE;
    return l.ids[slot];
  }
  return 0;
}

}  // namespace tarn
