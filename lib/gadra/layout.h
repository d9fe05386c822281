// Layout containers and the placement of widgets in them. A container is a column, a row or a
// grid over a window's client area with a cursor that each placed widget moves on; widgets are
// placed once when they are created and again, all of them, by widget_relayout.
//
// Containers do not nest: ending one makes the current container none, and a widget created then
// keeps a zero rectangle. Positions and sizes keep to a 4-pixel grid, except that a canvas in a
// column or a row takes its exact size (a canvas cut to the grid would leave window columns that
// no present ever reaches).
#pragma once

#include <cstdint>

namespace gadra {

// The index of the new container, or CONTAINER_NONE when the table is full (the current
// container and window then stay as they were). The new one becomes the current container and its
// window the current window.
uint64_t widget_container_create(uint64_t window, uint64_t kind, uint64_t x, uint64_t y,
                                 uint64_t w, uint64_t h, uint64_t padding, uint64_t gap,
                                 uint64_t columns);
uint64_t widget_begin_column(uint64_t window, uint64_t x, uint64_t y, uint64_t w, uint64_t h,
                             uint64_t padding, uint64_t gap);
// Cursor back to the inner top-left corner, grid row empty.
void widget_container_rewind(uint64_t index);
void widget_end_container();
// New position and size, rewound; places nothing (a relayout does). Ignored for an index not
// created.
void widget_move_container(uint64_t index, uint64_t x, uint64_t y, uint64_t w, uint64_t h);

// Places one widget at its container's cursor; nothing for a widget without a container.
void widget_place(uint64_t id);
// Width-0 containers take their window's width for good; then every container is rewound and every
// widget not removed placed again, in creation order.
void widget_relayout();

// The window and container the next created widget goes to (CONTAINER_NONE_WORD: none).
uint64_t widget_current_window();
void widget_set_current_window(uint64_t window);
uint64_t widget_current_container();

// Extra room after the next placed widget: along a row, else downwards.
void widget_set_next_spacing(uint64_t pixels);

// Tests only: no container current, window 0, no spacing pending.
void layout_forget_for_tests();

}  // namespace gadra
