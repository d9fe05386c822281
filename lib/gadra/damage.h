// Damage: the parts of a window's client area that must be painted again. Nothing in the library
// paints at once; a state change damages a rectangle and the painting of the next turn takes the
// window's rectangles and empties its list.
//
// Each window keeps one rectangle for now, the union of everything damaged since its last
// painting, cut to the window. The list has room for DAMAGE_MAX_RECTS so that a finer merge can
// keep distant rectangles apart; word WIN_DAMAGE_COUNT of the window record holds how many are in
// use.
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

// Tests only: every list empty.
void damage_forget_for_tests();

}  // namespace gadra
