// Widget creation: a new row of the widget table for the current window and container, with the
// preferred size and flags pending for it, placed at once. The first focusable widget takes the
// focus.
#pragma once

#include <cstdint>

namespace gadra {

// The new widget's id, or WIDGET_NONE when the table is full; every refused attempt writes the
// table-full line, tracing or not. A pending size wins over the arguments.
uint64_t widget_create(uint64_t kind, const void* text, uint64_t preferred_w,
                       uint64_t preferred_h, bool focusable);

// Preferred size and extra flags of the next created widget only.
void widget_set_next_size(uint64_t w, uint64_t h);
void widget_set_next_flags(uint64_t flags);
// Preferred size of a created widget; it is placed by it at the next relayout.
void widget_set_pref_size(uint64_t id, uint64_t w, uint64_t h);

// The focused widget, or WIDGET_NONE.
uint64_t widget_focused();

// Tests only: nothing pending, nothing focused.
void widgets_forget_for_tests();

}  // namespace gadra
