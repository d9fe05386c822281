// The compositor: the screen image of the headless front end, drawn on demand from the desktop
// background, a taskbar strip along the bottom and the visible windows in creation order, and
// written as PNG screenshots.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

constexpr uint32_t DESKTOP_COLOUR = 0x2E4A62;
constexpr uint32_t TASKBAR_COLOUR = 0x1C1C1C;
constexpr uint64_t TASKBAR_HEIGHT = 40;

// The screen as it is now: display_width() x display_height() words 0x00RRGGBB, row by row.
std::vector<uint32_t> compositor_screen();
// The screen written as an 8-bit RGB PNG file; false when the file cannot be written.
bool compositor_shot(const char* path);
// Any image of 0x00RRGGBB words (the keep-opaque bit and the top byte are dropped) as a PNG.
bool png_write_rgb(const char* path, const uint32_t* pixels, uint64_t width, uint64_t height);

}  // namespace host
