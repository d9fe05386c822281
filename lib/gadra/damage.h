// Damage: the parts of a window's client area that must be painted again. Nothing in the library
// paints at once; a state change damages a rectangle and the painting of the next turn takes the
// window's rectangles and empties its list.
//
// Each window keeps up to DAMAGE_MAX_RECTS rectangles, cut to the window; word WIN_DAMAGE_COUNT of
// the window record holds how many are in use. A new rectangle joins the one whose union grows it
// least, as long as that union is at most a third larger than the two areas together; otherwise it
// is kept apart, and when the list is full the pair whose union adds the least area is joined to
// make room.
//
// The extra area of a pair is computed in unsigned words, as the union's area less both areas: a
// pair that overlaps (a join can grow one rectangle over another) wraps to a huge cost and is never
// joined. Every damaged pixel stays covered; only more area than needed may be painted.
#pragma once

#include <cstdint>

#include "gadra/wrect.h"

namespace gadra {

// Bounds the work of one frame: at most this many rectangles are painted per window and turn.
constexpr uint64_t DAMAGE_MAX_RECTS = 4;

// Nothing for a window past the table, a closed window or an empty rectangle; the rectangle is
// cut to the window's size first.
void damage_add(uint64_t window, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);
// The window's list becomes the whole client area.
void damage_window(uint64_t window);
// The widget's rectangle in its window.
void damage_widget_rect(uint64_t id);
// The same, only for a created widget.
void damage_widget(uint64_t id);

// A part of a created widget, in widget coordinates; the end is cut to the widget's right and
// bottom edges.
void damage_widget_part(uint64_t id, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);

// Rectangle i of the window's list; an empty rectangle past the ones in use.
wrect damage_rect_at(uint64_t window, uint64_t i);

// The window's rectangles in slot order into out (room for DAMAGE_MAX_RECTS), the list emptied;
// their number. 0 for a window past the table.
uint64_t damage_take(uint64_t window, wrect* out);

// Tests only: every list empty.
void damage_forget_for_tests();

}  // namespace gadra
