// Where the launcher window stands: above the taskbar at the left edge of the work area, or
// centred in it under a centred taskbar; moved by the area the host reports, followed after a
// screen change; and hiding it.
#pragma once

#include <cstdint>

namespace launcher {

// The window's bottom edge stays this many pixels (not scaled) above the taskbar.
constexpr uint64_t LAUNCHER_PLACE_GAP = 8;

// The screen's size packed as width << 16 | height, so that a change is one comparison.
uint64_t launcher_screen_word();

uint64_t launcher_place_x(uint64_t width);
uint64_t launcher_place_y(uint64_t height);
// The work area becomes the head's rectangle when there are several heads and it is valid, else
// the whole screen.
void launcher_use_head(uint64_t head);
// Moves the window by the host's reported area (window properties 12 and 14), when there is one.
void launcher_place_by_host(uint64_t width, uint64_t height);
// Moves the window to the place the work area and the host give it.
void launcher_move_window();
// The work area of the display head, the move, and the "place scr=" line.
void launcher_replace(uint64_t screen);

// Hides a shown window and marks it closed, so that the loop resets query, view and selection.
void launcher_hide();

}  // namespace launcher
