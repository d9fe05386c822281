// The host's window table. Each window has a position, a size, a few properties, a hidden flag and
// its surface: the pixels the compositor shows. A window either has a shared buffer that the
// program handed over (the host keeps its own mapping; the program closes its descriptor at once),
// from which call 2141 copies rectangles to the surface, or it is filled by band pushes (1800).
//
// Pixels are 32-bit words 0x00RRGGBB; bit 24 is the program's keep-opaque mark.
// A window has two names: its handle, which the program uses, and its creation number (1 for the
// run's first window), which scripts and the dump use. Neither is ever reused; a table row is,
// once its window is gone. Each row holds its window's event queue, whose rules are in
// window_events.h; focus and stacking, by creation number, are in window_stack.h.
#pragma once

#include <cstdint>
#include <cstddef>
#include <new>
#include <vector>

#include "base/host_calls.h"
#include "host/window_events.h"

namespace host {

// Windows open at the same time; a creation past it is refused. The system opens one window and
// a tooltip at most: the rest is room for tests.
constexpr uint64_t MAX_WINDOWS = 16;
// 63 bytes of title and a NUL.
constexpr uint64_t WINDOW_TITLE_BYTES = 64;
// Sizes travel as 16-bit halves of a word.
constexpr uint64_t WINDOW_MAX_SIDE = 65535;
// A window's surface is host memory: 128 MiB of pixels at most.
constexpr uint64_t MAX_WINDOW_PIXELS = 8192ull * 4096ull;
// The rectangles shown last (2141 and 1800, as clipped) kept per window for tests and the dump.
constexpr uint64_t WINDOW_PRESENTED_KEPT = 16;

// Surfaces start on a page, as the program's shared buffers and bands do: rows copied between
// blocks whose addresses differ by a few bytes past a page boundary stall the copy on 4K aliasing
// (measured: a 640 x 644 present took 0.6 ms instead of 0.05).
template <class T>
struct page_aligned_allocator {
  using value_type = T;
  static constexpr std::align_val_t ALIGN{4096};
  page_aligned_allocator() = default;
  template <class U>
  page_aligned_allocator(const page_aligned_allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), ALIGN)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, ALIGN); }
  template <class U>
  bool operator==(const page_aligned_allocator<U>&) const { return true; }
};

using window_surface = std::vector<uint32_t, page_aligned_allocator<uint32_t>>;

struct host_rect {
  uint64_t x, y, w, h;
};

struct host_window {
  uint64_t handle = 0;  // 0: the row is free
  uint64_t number = 0;  // creation number
  bool open = false;    // false once closed by the host: off screen, its event 5 waiting
  int64_t x = 0, y = 0;
  uint64_t width = 0, height = 0;
  uint64_t parent = 0;
  char title[WINDOW_TITLE_BYTES] = {};
  // Properties as the program wrote them.
  uint64_t host_type = 0;   // 0
  bool hidden = false;      // 1
  uint64_t unlisted = 0;    // 2: "not shown by the system", a flag that never moves the window
  uint64_t a11y_value = 0;  // 4
  uint64_t ime_caret = 0;   // 6
  window_surface surface;  // width x height, what the screen shows
  // The shared buffer, as the host mapped it (read-only): rows of `buffer_stride` pixels. A
  // resize keeps it with its own stride and rows until the next 2140.
  const uint32_t* buffer = nullptr;
  uint64_t buffer_bytes = 0;
  uint64_t buffer_stride = 0;
  uint64_t buffer_rows = 0;
  // The last presented rectangles, oldest first once the ring has wrapped.
  host_rect presented[WINDOW_PRESENTED_KEPT] = {};
  uint64_t presented_count = 0;  // every one so far; the ring holds the last 16
  event_queue queue;
};

// The table row i (free rows have handle 0), or null past MAX_WINDOWS.
const host_window* window_row(uint64_t i);
const host_window* window_by_handle(uint64_t handle);
// The window of that creation number; null when no such window was made or it is gone.
const host_window* window_by_number(uint64_t number);
// The last presented rectangles of a window, oldest first (at most WINDOW_PRESENTED_KEPT).
std::vector<host_rect> window_presented(const host_window& w);

uint64_t window_active_number();           // 0 when no window is active
uint64_t window_newest_open_number();      // 0 when none is open
uint64_t window_newest_launcher_number();  // the newest open type-4 window, or 0

// Events for an open window (input routing and the script); false when it is not open or its
// queue is full. A key's bytes (1..8) stay in one batch; raw bytes are an event each.
bool window_send(uint64_t number, uint64_t type, base::win_payload p);
bool window_send_key(uint64_t number, const uint8_t* bytes, uint64_t n);
bool window_send_raw(uint64_t number, const uint8_t* bytes, uint64_t n);

// What the script (and the desktop front end) does to windows. False: unknown or gone window, or
// a closed one still waiting for its close event to be taken.
bool window_focus(uint64_t number);  // 0 = none
// Off screen and inactive at once; event 5 is the last event queued, and the handle is gone
// once the program has taken it.
bool window_close(uint64_t number);
// At once, with event 7; w, h from 1 to WINDOW_MAX_SIDE and within MAX_WINDOW_PIXELS.
bool window_resize(uint64_t number, uint64_t w, uint64_t h);
// Queues event 8 with a = id.
bool window_act(uint64_t number, uint64_t id);

// Desktop state every window reads: the area the launcher keeps clear of (properties 12, 14)
// and whether the caret stays steady (property 10).
void windows_set_area(uint64_t top, uint64_t height);
void windows_set_caret_steady(bool steady);
// Ends the run with status 0 right after the nth present (2141 or 1800) of any window; 0 never.
void windows_set_exit_after_presents(uint64_t n);

// Writes the table as text, one line per open or closing window, then the pointer shape and the
// stacking; false when the file cannot be written. The format:
//   window N handle=H open=0|1 type=T x=X y=Y w=W h=H hidden=0|1 active=0|1 prop2=V prop4=V
//     prop6=V buffer=0|1 queued=Q [TITLE]
//   presented N X,Y,W,H ...        (the kept rectangles, oldest first; none: nothing after N)
//   pointer S
//   stacking N ...                 (bottom to top, as drawn)
bool windows_dump(const char* path);

// Key events the program has taken (2103) from every window since the start or the last reset:
// beside the keys a script sent, it tells whether any was lost on the way.
uint64_t windows_keys_taken();

// Unmaps every buffer and empties the table, the queues and the stacking (tests, and a front end
// that starts over); creation numbers start at 1 again.
void windows_reset();

}  // namespace host
