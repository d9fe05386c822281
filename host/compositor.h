// The compositor: the screen image of the headless front end, drawn on demand from the desktop
// background, a taskbar strip along the bottom with the start square at its left end, and the
// shown windows in stacking order (tooltips above the rest), and written as PNG screenshots.
// Windows are opaque: a pixel's top byte (the keep-opaque mark, or 0xFF) is ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "host/windows.h"

namespace host {

constexpr uint32_t DESKTOP_COLOUR = 0x2E4A62;
constexpr uint32_t TASKBAR_COLOUR = 0x1C1C1C;
constexpr uint32_t START_COLOUR = 0x4A4A4A;
// The strip's height at UI scale 1; it grows with the scale. The start square is as wide.
constexpr uint64_t TASKBAR_HEIGHT = 40;

// The strip's height on the screen as it is now (never more than the screen).
uint64_t compositor_taskbar_height();

// What lies under a screen point when no window does.
enum desktop_part { DESKTOP_BACKGROUND, DESKTOP_TASKBAR, DESKTOP_START };
desktop_part compositor_part_at(int64_t x, int64_t y);

// The screen as it is now: display_width() x display_height() words 0x00RRGGBB, row by row.
std::vector<uint32_t> compositor_screen();
// Draws the screen as it is now inside r (cut to the screen) into `screen`, which holds the whole
// screen as compositor_screen() answers it; the rest of `screen` is left as it was. A front end
// that keeps its screen redraws only what changed.
void compositor_compose(std::vector<uint32_t>& screen, host_rect r);
// The screen written as an 8-bit RGB PNG file; false when the file cannot be written.
bool compositor_shot(const char* path);
// Any image of 0x00RRGGBB words (the keep-opaque bit and the top byte are dropped) as a PNG.
bool png_write_rgb(const char* path, const uint32_t* pixels, uint64_t width, uint64_t height);

}  // namespace host
