// Pointer and key input of lists, and the hover, drop-target and pointer-shape tracking the step
// runs on pointer moves. A press or key sets the selection before the step reports the list's
// id, so the app reads the row with list_selected. The double-click memory is one for the whole
// window: a second press on the same row number counts even in another list.
#pragma once

#include <cstdint>

namespace tarn {

// Logical units: a press or the pointer this near a header's inner border is on it.
constexpr uint64_t LIST_BORDER_REACH = 4;
// Presses closer together than this on one row number make a double click.
constexpr uint64_t LIST_DOUBLE_CLICK_MS = 1000;

// A press inside the slot's node: the list's id when it activates (a header press too), else 0.
uint64_t list_click(uint64_t slot, uint64_t x, uint64_t y, uint64_t flags);
// A key while the slot's node has the focus: the list's id when it activates, else 0 (0 also for
// a key that moves nothing, which the step may then hand on).
uint64_t list_key(uint64_t slot, uint64_t key);
// FORM_ITEM_DRAG when a move starts an item drag, else 0.
uint64_t list_pointer_move(uint64_t x, uint64_t y, uint64_t flags);
// The first row the scroll track puts at pointer y, for a press or drag on the track.
void list_scrollbar_to(uint64_t slot, uint64_t y);

// Column resizing by the header's inner borders, on lists whose resize switch is on. The widths
// follow the pointer's distance from the press, never less than a minimum width each.
void list_column_resize_step(uint64_t x);
bool list_column_border_at(uint64_t x, uint64_t y);
void list_column_resize_end();
bool list_column_resizing();
// The slot's resize switch, and a resize of column and column + 1 from a press at x.
bool list_column_resize_on(uint64_t slot);
void list_column_resize_start(uint64_t slot, uint64_t column, uint64_t x);

void list_hover_track(uint64_t x, uint64_t y);
void list_drop_target_track(uint64_t x, uint64_t y);
// Chooses the pointer shape (base::pointer_shape) over the point and hands it to the host.
void form_pointer_shape(uint64_t x, uint64_t y);

// Tests only: switches and tables no operation of the system sets.
void list_set_column_resize_for_tests(uint64_t slot, bool on);
// Adds a pair of user id and base::pointer_shape to the pointer-shape table; false when it is
// full.
bool form_pointer_shape_add_for_tests(uint64_t id, uint64_t shape);
// Tests only: no resize running and every resize switch off; the shape table empty.
void list_column_resize_forget_for_tests();
void form_pointer_shape_forget_for_tests();

}  // namespace tarn
