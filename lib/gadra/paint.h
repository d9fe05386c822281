// Window painting: each turn the damaged rectangles of every open window are painted, through the
// window's own shared buffer when it has one, else band by band into the display surface. Painting
// runs inside the theme's paint bracket, so that one frame never mixes old and new colours; a theme
// rebuilt meanwhile paints every open window again, whole.
//
// Band rows are as wide as the screen: columns of a window at or beyond the band's stride are not
// painted on the band path (the push is cut to the stride); such a window shows them only through
// an own buffer.
#pragma once

#include <cstdint>

namespace gadra {

// Painted area in pixels. Nothing for a window past the table or a closed one; its list is emptied
// before its rectangles are painted in slot order.
uint64_t wpaint_window(uint64_t window);
// Nothing for an empty rectangle.
uint64_t wpaint_rect(uint64_t window, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);
uint64_t wpaint_all_windows();
// The same, timed for the paint statistics; a pass that paints nothing is not counted.
uint64_t wpaint_all();
// Every open window damaged whole and painted at once.
uint64_t wpaint_repaint_all();

// Kept for the life of the process, never reset.
struct paint_stats {
  uint64_t frames;
  uint64_t total_cycles;  // time-stamp counter cycles
  uint64_t max_cycles;    // of the longest pass
  bool reported;
};
paint_stats wpaint_statistics();

// The band painters, called with the band's clip set: the window's background by its library
// type over a rectangle of the window, and one widget by its kind.
void wpaint_window_bg(uint64_t window, uint64_t x, uint64_t y, uint64_t w, uint64_t h);
void wpaint_widget(uint64_t id);

}  // namespace gadra
