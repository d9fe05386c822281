// Host windows: the handle-level wrappers of the host's window calls, and the windows of the
// window table, opened with or without a shared pixel buffer of their own that the host shows
// directly, titled, moved, resized, hidden and destroyed.
//
// A window is named by its row; WIN_NONE (6) is none and is what a refused creation answers. Index
// calls on a window past the table or a closed one answer 0 or false and call nothing, unless
// said. Properties are never cached: every query is a host call.
#pragma once

#include <cstdint>

namespace gadra {

// Below this a window never gets a buffer of its own: a tooltip-sized window is cheaper through
// the band.
constexpr uint64_t WIN_OWN_BUFFER_MIN_W = 32;
constexpr uint64_t WIN_OWN_BUFFER_MIN_H = 16;
constexpr uint64_t WIN_PIXEL_BYTES = 4;

// ---- handle level: the host's raw results ----

int64_t win_os_set_prop(uint64_t handle, uint64_t prop, uint64_t value);
int64_t win_os_set_title(uint64_t handle, const char* title);
int64_t win_os_move(uint64_t handle, uint64_t x, uint64_t y);
int64_t win_os_prop(uint64_t handle, uint64_t prop);
// The two properties the launcher reads when it places its window.
int64_t win_os_prop12(uint64_t handle);
int64_t win_os_prop14(uint64_t handle);

// ---- window level ----

// A new window of the library's type (win_lib_type), current from now on, damaged whole and
// traced; WIN_NONE when six were made or the host refuses. With the own-buffer switch on, a window
// of at least WIN_OWN_BUFFER_MIN_W x WIN_OWN_BUFFER_MIN_H pixels gets its own shared buffer when
// the host takes it.
uint64_t win_create(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                    uint64_t library_type);
// A normal window of that host type (none set for type 1) with the host's x property written 0
// at once; WIN_NONE, with the window destroyed again, when the host refuses either property.
uint64_t win_open(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                  uint64_t host_type);

int64_t win_set_title(uint64_t window, const char* title);
void win_set_hidden(uint64_t window, bool hidden);
// Tests only the index: a closed window's call goes to the host with handle 0.
void win_set_prop4(uint64_t window, bool flag);
// True when the host took the input method's caret position.
bool win_set_ime_caret(uint64_t window, uint64_t x, uint64_t y);
bool win_is_active(uint64_t window);

// The switch for the next creations; off at start.
void win_want_own_buffer(bool on);
uint32_t* win_own_buffer(uint64_t window);
bool win_os_uses_buffer(uint64_t window);
// A new own buffer of w x h pixels shown in place of the old one. Null, with the old one still
// mapped and shown, when no new one can be made or the host refuses it; nothing for a window
// without an own buffer. The record's size is not changed here.
uint32_t* win_resize_buffer(uint64_t window, uint64_t w, uint64_t h);

uint64_t win_handle(uint64_t window);
uint64_t win_width(uint64_t window);
uint64_t win_height(uint64_t window);
// Reads the screen position from the host and keeps it; a change is traced.
void win_refresh_pos(uint64_t window);
// Refreshed first.
uint64_t win_screen_x(uint64_t window);
uint64_t win_screen_y(uint64_t window);
// The client area's screen position from the kept position, without a refresh.
uint64_t win_client_x(uint64_t window);
uint64_t win_client_y(uint64_t window);

// Gone at the host, handle 0, own buffer unmapped, its widgets removed; the row stays taken.
void win_destroy(uint64_t window);
// One trace line of the window's handle, position, size and client position, while tracing.
void win_trace(uint64_t window);

// Tests only: the own-buffer switch off.
void windows_forget_for_tests();

}  // namespace gadra
