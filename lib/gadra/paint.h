// Window painting: each turn the damaged rectangles of every open window are painted, through the
// window's own shared buffer when it has one, else band by band into the display surface.
#pragma once

#include <cstdint>

namespace gadra {

// Painted area in pixels.
uint64_t wpaint_window(uint64_t window);
uint64_t wpaint_rect(uint64_t window, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1);
uint64_t wpaint_all_windows();
// The same, timed for the paint statistics.
uint64_t wpaint_all();
// Every open window damaged whole and painted at once.
uint64_t wpaint_repaint_all();

// The band painters: the window's background by its library type, and one widget by its kind.
void wpaint_window_bg(uint64_t window);
void wpaint_widget(uint64_t id);

}  // namespace gadra
