// Host windows. The window table's rows are taken here; a row once taken stays taken, closed rows
// keep handle 0. The own-buffer switch and the parent handle are this module's only cells.
#include "gadra/windows.h"

#include "base/host_calls.h"
#include "base/osapi.h"
#include "base/syscall.h"
#include "gadra/a11y.h"
#include "gadra/damage.h"
#include "gadra/layout.h"
#include "gadra/tables.h"
#include "gadra/trace.h"

namespace gadra {
namespace {

using base::win_pair_pack;

// A host that cannot say where the client area lies is taken to draw the classic frame: a 2-pixel
// border and a 22-pixel title bar. The offsets look arbitrary but callers place popups by them.
constexpr uint64_t CLIENT_X_FALLBACK = 2;
constexpr uint64_t CLIENT_Y_FALLBACK = 22;
// The host type that has no type property of its own: opening with it leaves property 0 alone.
constexpr uint64_t HOST_TYPE_UNSET = 1;

struct windows_state {
  bool own_buffer;
  // Handed to the host at every creation; nothing sets it, so every window is top-level.
  uint64_t parent_handle;
};

windows_state s{};

// The window's handle, or 0 for a window past the table or a closed one.
uint64_t open_handle(uint64_t window) {
  return win_is_none(window) ? 0 : win_get(window, WIN_HANDLE);
}

struct own_buffer {
  uint32_t* pixels;
  uint64_t bytes;
  int64_t fd;
};

// A buffer for a new window when the switch asks for one and the window is large enough.
own_buffer make_buffer(uint64_t w, uint64_t h) {
  if (!s.own_buffer || w < WIN_OWN_BUFFER_MIN_W || h < WIN_OWN_BUFFER_MIN_H) return {};
  const uint64_t bytes = w * h * WIN_PIXEL_BYTES;
  auto* pixels = static_cast<uint32_t*>(base::osapi_shm_create(bytes));
  if (!pixels) return {};
  return {pixels, bytes, base::osapi_shm_last_fd()};
}

void drop_buffer(own_buffer& b) {
  if (b.pixels) base::mem_unmap(b.pixels, b.bytes);
  b = {};
}

bool failed(int64_t result) { return base::sys_is_error(result); }

// One coordinate of the screen position, refreshed from the host first.
uint64_t screen_at(uint64_t window, uint64_t position_word) {
  win_refresh_pos(window);
  return open_handle(window) ? win_get(window, position_word) : 0;
}

// One coordinate of the client area on the screen: the kept position plus the host's offset.
uint64_t client_at(uint64_t window, uint64_t position_word, uint64_t offset_prop,
                   uint64_t fallback) {
  const uint64_t handle = open_handle(window);
  if (!handle) return 0;
  const int64_t offset = win_os_prop(handle, offset_prop);
  const uint64_t at = win_get(window, position_word);
  return failed(offset) ? at + fallback : at + static_cast<uint64_t>(offset);
}

}  // namespace

int64_t win_os_set_prop(uint64_t handle, uint64_t prop, uint64_t value) {
  return base::sys_trap3(base::CALL_WIN_SET_PROP, handle, prop, value);
}

int64_t win_os_set_title(uint64_t handle, const char* title) {
  return base::sys_trap3(base::CALL_WIN_TITLE, handle, base::sys_word(title), text_len(title) + 1);
}

// Positions are packed unchecked: no caller passes a coordinate above 16 bits.
int64_t win_os_move(uint64_t handle, uint64_t x, uint64_t y) {
  return base::sys_trap3(base::CALL_WIN_MOVE, handle, win_pair_pack({x, y}), 0);
}

int64_t win_os_prop(uint64_t handle, uint64_t prop) {
  return base::sys_trap3(base::CALL_WIN_PROP, handle, prop, 0);
}
int64_t win_os_prop12(uint64_t handle) { return win_os_prop(handle, base::WIN_PROP_AREA_TOP); }
int64_t win_os_prop14(uint64_t handle) { return win_os_prop(handle, base::WIN_PROP_AREA_HEIGHT); }

uint64_t win_create(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                    uint64_t library_type) {
  if (win_count() >= WIN_MAX) return WIN_NONE;
  own_buffer buffer = make_buffer(w, h);
  const int64_t handle = base::sys_trap5(
      base::CALL_WIN_CREATE, win_pair_pack({x, y}), win_pair_pack({w, h}), base::sys_word(title),
      s.parent_handle, buffer.pixels ? static_cast<uint64_t>(buffer.fd) + 1 : 0);
  // The host keeps its own mapping of the buffer; the descriptor is of no further use.
  if (buffer.pixels) base::osapi_close_fd(buffer.fd);
  if (failed(handle) || handle == 0) {
    drop_buffer(buffer);
    return WIN_NONE;
  }
  if (buffer.pixels && !base::osapi_win_buffer_used(static_cast<uint64_t>(handle))) {
    drop_buffer(buffer);
  }
  // The newest row comes back when a popup window closes: nothing of the old window, neither
  // its damage nor its menu words, may stay in it.
  const uint64_t window = win_take_row();
  for (uint64_t word = 0; word < WIN_WORDS; ++word) win_set(window, word, 0);
  win_set(window, WIN_HANDLE, static_cast<uint64_t>(handle));
  win_set(window, WIN_WIDTH, w);
  win_set(window, WIN_HEIGHT, h);
  win_set(window, WIN_LIB_TYPE, library_type);
  win_set(window, WIN_SCREEN_X, x);
  win_set(window, WIN_SCREEN_Y, y);
  win_set(window, WIN_BUFFER, base::sys_word(buffer.pixels));
  win_set(window, WIN_BUFFER_BYTES, buffer.bytes);
  a11y_set_window_title(window, title);
  widget_set_current_window(window);
  damage_window(window);
  win_trace(window);
  return window;
}

uint64_t win_open(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                  uint64_t host_type) {
  const uint64_t window = win_create(x, y, w, h, title, WTYPE_NORMAL);
  if (win_is_none(window)) return WIN_NONE;
  const uint64_t handle = win_handle(window);
  // Written, the x property is no position but the host's "not shown by the system" flag.
  bool refused = failed(win_os_set_prop(handle, base::WIN_PROP_X, 0));
  if (!refused && host_type != HOST_TYPE_UNSET) {
    refused = failed(win_os_set_prop(handle, base::WIN_PROP_TYPE, host_type));
  }
  if (refused) {
    win_destroy(window);
    return WIN_NONE;
  }
  win_trace(window);
  return window;
}

int64_t win_set_title(uint64_t window, const char* title) {
  const uint64_t handle = open_handle(window);
  return handle ? win_os_set_title(handle, title) : 0;
}

void win_set_hidden(uint64_t window, bool hidden) {
  if (const uint64_t handle = open_handle(window)) {
    win_os_set_prop(handle, base::WIN_PROP_HIDDEN, hidden ? 1 : 0);
  }
}

void win_set_prop4(uint64_t window, bool flag) {
  if (!win_is_none(window)) win_os_set_prop(win_get(window, WIN_HANDLE), base::WIN_PROP_A11Y, flag);
}

bool win_set_ime_caret(uint64_t window, uint64_t x, uint64_t y) {
  const uint64_t handle = open_handle(window);
  return handle && !failed(win_os_set_prop(handle, base::WIN_PROP_IME_CARET, y << 32 | x));
}

bool win_is_active(uint64_t window) {
  const uint64_t handle = open_handle(window);
  return handle && win_os_prop(handle, base::WIN_PROP_ACTIVE) == 1;
}

void win_want_own_buffer(bool on) { s.own_buffer = on; }

uint32_t* win_own_buffer(uint64_t window) {
  return open_handle(window) ? reinterpret_cast<uint32_t*>(win_get(window, WIN_BUFFER)) : nullptr;
}

bool win_os_uses_buffer(uint64_t window) {
  const uint64_t handle = open_handle(window);
  return handle && base::osapi_win_buffer_used(handle);
}

// The old buffer stays mapped until the host has taken the new one: the canvas and the app frame
// still point at it, and painting would otherwise touch unmapped memory.
uint32_t* win_resize_buffer(uint64_t window, uint64_t w, uint64_t h) {
  const uint64_t handle = open_handle(window);
  uint32_t* old = win_own_buffer(window);
  if (!old) return nullptr;
  const uint64_t bytes = w * h * WIN_PIXEL_BYTES;
  auto* pixels = static_cast<uint32_t*>(base::osapi_shm_create(bytes));
  if (!pixels) return nullptr;
  const int64_t fd = base::osapi_shm_last_fd();
  const bool taken = base::osapi_win_attach(handle, fd);
  base::osapi_close_fd(fd);
  if (!taken) {
    base::mem_unmap(pixels, bytes);
    return nullptr;
  }
  base::mem_unmap(old, win_get(window, WIN_BUFFER_BYTES));
  win_set(window, WIN_BUFFER, base::sys_word(pixels));
  win_set(window, WIN_BUFFER_BYTES, bytes);
  return pixels;
}

uint64_t win_handle(uint64_t window) { return open_handle(window); }
uint64_t win_width(uint64_t window) { return open_handle(window) ? win_get(window, WIN_WIDTH) : 0; }
uint64_t win_height(uint64_t window) {
  return open_handle(window) ? win_get(window, WIN_HEIGHT) : 0;
}

void win_refresh_pos(uint64_t window) {
  const uint64_t handle = open_handle(window);
  if (!handle) return;
  const int64_t x = win_os_prop(handle, base::WIN_PROP_X);
  const int64_t y = win_os_prop(handle, base::WIN_PROP_Y);
  if (failed(x) || failed(y)) return;
  const auto ux = static_cast<uint64_t>(x);
  const auto uy = static_cast<uint64_t>(y);
  if (ux == win_get(window, WIN_SCREEN_X) && uy == win_get(window, WIN_SCREEN_Y)) return;
  win_set(window, WIN_SCREEN_X, ux);
  win_set(window, WIN_SCREEN_Y, uy);
  win_trace(window);
}

uint64_t win_screen_x(uint64_t window) { return screen_at(window, WIN_SCREEN_X); }
uint64_t win_screen_y(uint64_t window) { return screen_at(window, WIN_SCREEN_Y); }

uint64_t win_client_x(uint64_t window) {
  return client_at(window, WIN_SCREEN_X, base::WIN_PROP_CLIENT_X, CLIENT_X_FALLBACK);
}
uint64_t win_client_y(uint64_t window) {
  return client_at(window, WIN_SCREEN_Y, base::WIN_PROP_CLIENT_Y, CLIENT_Y_FALLBACK);
}

void win_destroy(uint64_t window) {
  const uint64_t handle = open_handle(window);
  if (!handle) return;
  base::sys_trap3(base::CALL_WIN_DESTROY, handle, 0, 0);
  win_set(window, WIN_HANDLE, 0);
  if (auto* pixels = reinterpret_cast<void*>(win_get(window, WIN_BUFFER))) {
    base::mem_unmap(pixels, win_get(window, WIN_BUFFER_BYTES));
  }
  win_set(window, WIN_BUFFER, 0);
  win_set(window, WIN_BUFFER_BYTES, 0);
  for (uint64_t id = 0; id < widget_count(); id++) {
    if (widget_get(id, WD_WINDOW) == window) {
      widget_set(id, WD_FLAGS, widget_get(id, WD_FLAGS) | WF_REMOVED);
    }
  }
}

// The client position is the kept position plus the offsets exactly as the host answers them.
void win_trace(uint64_t window) {
  const uint64_t handle = open_handle(window);
  if (!wconf_trace_on() || !handle) return;
  const uint64_t x = win_get(window, WIN_SCREEN_X);
  const uint64_t y = win_get(window, WIN_SCREEN_Y);
  const struct {
    const char* label;
    uint64_t value;
  } fields[] = {
      {"gadra: win id=", handle},
      {" x=", x},
      {" y=", y},
      {" w=", win_get(window, WIN_WIDTH)},
      {" h=", win_get(window, WIN_HEIGHT)},
      {" cx=", x + static_cast<uint64_t>(win_os_prop(handle, base::WIN_PROP_CLIENT_X))},
      {" cy=", y + static_cast<uint64_t>(win_os_prop(handle, base::WIN_PROP_CLIENT_Y))},
  };
  char* line = wpaint_trace_line();
  uint64_t n = 0;
  for (const auto& f : fields) n = wpaint_trace_field(line, n, f.label, f.value);
  wpaint_trace_write(line, n);
}

void windows_forget_for_tests() { s = windows_state{}; }

}  // namespace gadra
