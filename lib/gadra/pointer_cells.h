// The pointer handlers' cells, shared by the files of the pointer module and no one else: the
// widget that took the press, the last click for double clicks, the drag and its drop, and the
// image view's pan and selection (whose corners the image view's geometry reads).
#pragma once

#include <cstdint>

#include "gadra/tables.h"

namespace gadra {

// Widgets are kept as id + 1, so that a zero cell means none.
inline uint64_t plus_one(uint64_t id) { return widget_is_none(id) ? 0 : id + 1; }
inline uint64_t from_plus_one(uint64_t cell) { return cell ? cell - 1 : WIDGET_NONE; }

struct pointer_cells {
  uint64_t press_target;  // + 1: it takes the drag and the release
  // double click
  uint64_t last_click_tick;
  uint64_t last_click;  // + 1
  // drag and drop
  bool drag_drop;
  uint64_t drag_source;  // + 1
  uint64_t drop_x, drop_y;
  uint64_t drop_target;  // + 1, drawn as a ring
  // image view
  uint64_t pan_x, pan_y;  // the window point the next pan counts from
  bool selecting;
  uint64_t sel_anchor_x, sel_anchor_y;  // image pixels, set by the press
  uint64_t sel_x, sel_y;                // the corner that follows the drag
};

pointer_cells& pointer();
void pointer_forget();

// The list and table handlers: a press, and a primary-button move over a list with a bit set
// (false when it is not such a list, so the move goes on to the later steps).
void list_press(uint64_t id, uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
bool list_drag(uint64_t id, uint64_t window, uint64_t x, uint64_t y);

}  // namespace gadra
