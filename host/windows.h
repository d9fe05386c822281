// The host's window table. Each window has a position, a size, a few properties, a hidden flag and
// its surface: the pixels the compositor shows. A window either has a shared buffer that the
// program handed over (the host keeps its own mapping; the program closes its descriptor at once),
// from which call 2141 copies rectangles to the surface, or it is filled by band pushes (1800).
//
// Pixels are 32-bit words 0x00RRGGBB; bit 24 is the program's keep-opaque mark.
// This is the window table's first form: the event queue, focus and moving belong to it later.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

constexpr uint64_t MAX_WINDOWS = 16;
constexpr uint64_t WINDOW_TITLE_BYTES = 64;
// A window's surface is host memory: 128 MiB of pixels at most.
constexpr uint64_t MAX_WINDOW_PIXELS = 8192ull * 4096ull;

struct host_window {
  uint64_t handle = 0;  // 0: the row is free or the window is gone
  int64_t x = 0, y = 0;
  uint64_t width = 0, height = 0;
  uint64_t host_type = 0;   // property 0
  bool hidden = false;      // property 1
  uint64_t a11y_value = 0;  // property 4
  uint64_t parent = 0;
  char title[WINDOW_TITLE_BYTES] = {};
  std::vector<uint32_t> surface;  // width x height, what the screen shows
  // The shared buffer, as the host mapped it (read-only): rows of `buffer_stride` pixels.
  const uint32_t* buffer = nullptr;
  uint64_t buffer_bytes = 0;
  uint64_t buffer_stride = 0;
  uint64_t buffer_rows = 0;
};

// Rows of the table in creation order (also the compositor's drawing order).
uint64_t windows_count();
// The window in row i, or null past the end.
const host_window* window_row(uint64_t i);
const host_window* window_by_handle(uint64_t handle);

// Unmaps every buffer and empties the table (tests, and a front end that starts over).
void windows_reset();

}  // namespace host
