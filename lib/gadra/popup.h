// The library's own borderless windows: the drag tooltip that follows the pointer while list rows
// are dragged, and the popup menu.
#pragma once

#include <cstdint>

namespace gadra {

void popup_show_tooltip(const char* text, uint64_t x, uint64_t y);
void popup_move_tooltip(uint64_t x, uint64_t y);
void popup_close_tooltip();
// The drag tooltip's window, or WIN_NONE while none is shown.
uint64_t popup_tooltip_window();
// Band painters, called with the band's clip set.
void popup_paint_tooltip(uint64_t window);
void popup_paint_menu(uint64_t window);

// Tests only: the tooltip's window.
void popup_set_tooltip_window_for_tests(uint64_t window);

}  // namespace gadra
