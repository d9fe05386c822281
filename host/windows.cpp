// Host calls 2100 (create), 2103 (next event), 2104 (read a property), 2106 (move), 2107
// (destroy), 2109 (set a property), 2116 (title), 2140 (attach a shared buffer), 2141 (show a
// rectangle of it) and 1800 (push band rows), and what the desktop does to windows: close,
// resize, accessibility actions.
//
// The host clips every rectangle to the window, and a shared-buffer copy also to the buffer, whose
// size it learnt from the descriptor. A band push's source is the program's: the host reads only
// the rows and columns that land inside the window.
#include "host/windows.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/host_calls.h"
#include "base/surface.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/input.h"
#include "host/services.h"
#include "host/stamps.h"
#include "host/window_stack.h"

namespace host {
namespace {

using enum base::host_window_call;
using enum base::win_property;
using enum base::win_event_type;

constexpr uint64_t PIXEL_BYTES = 4;
constexpr uint64_t TITLE_MAX = WINDOW_TITLE_BYTES - 1;

// Handles are HANDLE_BASE + creation number - 1: never 0, never reused, and not small numbers a
// program could confuse with a window index.
constexpr uint64_t HANDLE_BASE = 0x100;

struct desktop_state {
  uint64_t area_top = 0, area_height = 0;
  bool caret_steady = false;
  // Presents of any window so far, and after how many the run ends (0: never).
  uint64_t presents = 0, exit_after = 0;
};

host_window table[MAX_WINDOWS];
uint64_t made = 0;  // windows created so far: the last creation number
uint64_t keys_taken = 0;  // key events handed out by 2103, every window's
desktop_state desktop;

host_window* find(uint64_t handle) {
  if (handle == 0) return nullptr;
  for (host_window& w : table) {
    if (w.handle == handle) return &w;
  }
  return nullptr;
}

host_window* find_number(uint64_t number) {
  if (number == 0) return nullptr;
  for (host_window& w : table) {
    if (w.handle != 0 && w.number == number) return &w;
  }
  return nullptr;
}

host_window* find_open(uint64_t number) {
  host_window* w = find_number(number);
  return w && w->open ? w : nullptr;
}

host_window* free_row() {
  for (host_window& w : table) {
    if (w.handle == 0) return &w;
  }
  return nullptr;
}

// Bytes of one UTF-8 character by its lead byte; a stray continuation or bad lead counts alone.
uint64_t utf8_char_bytes(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF8 ? 4 : 1;
}

// Copies at most `limit` bytes of a NUL-ended text, whole characters only: a character cut by
// the limit or by a NUL inside it is left out. Reads nothing past the limit or the NUL.
void copy_title(char* out, const char* text, uint64_t limit) {
  uint64_t n = 0;
  limit = std::min(limit, TITLE_MAX);
  while (n < limit && text[n] != 0) {
    const uint64_t len = utf8_char_bytes(static_cast<uint8_t>(text[n]));
    if (n + len > limit) break;
    uint64_t i = 1;
    while (i < len && text[n + i] != 0) i++;
    if (i < len) break;
    n += len;
  }
  memcpy(out, text, n);
  out[n] = 0;
}

void drop_buffer(host_window& w) {
  if (w.buffer) munmap(const_cast<uint32_t*>(w.buffer), w.buffer_bytes);
  w.buffer = nullptr;
  w.buffer_bytes = w.buffer_stride = w.buffer_rows = 0;
}

// Maps the buffer behind the program's descriptor for the host; its rows are as wide as the
// window. 0 or a negated error number; on an error the window keeps what it had.
int64_t take_buffer(host_window& w, int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return -EBADF;
  const uint64_t bytes = static_cast<uint64_t>(st.st_size);
  const uint64_t rows = bytes / (w.width * PIXEL_BYTES);
  if (!S_ISREG(st.st_mode) || rows == 0) return -EINVAL;
  void* p = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return -errno;
  drop_buffer(w);
  w.buffer = static_cast<const uint32_t*>(p);
  w.buffer_bytes = bytes;
  w.buffer_stride = w.width;
  w.buffer_rows = std::min(rows, w.height);
  return 0;
}

// Cuts r to a width x height area; false when nothing is left.
bool clip(host_rect& r, uint64_t width, uint64_t height) {
  if (r.x >= width || r.y >= height || r.w == 0 || r.h == 0) return false;
  r.w = std::min(r.w, width - r.x);
  r.h = std::min(r.h, height - r.y);
  return true;
}

host_rect unpack_rect(uint64_t pos, uint64_t size) {
  const base::win_pair p = base::win_pair_unpack(pos);
  const base::win_pair s = base::win_pair_unpack(size);
  return {p.hi, p.lo, s.hi, s.lo};
}

void present(host_window& w, const host_rect& r, const uint32_t* src, uint64_t src_stride) {
  for (uint64_t row = 0; row < r.h; row++) {
    memcpy(&w.surface[(r.y + row) * w.width + r.x], src + row * src_stride, r.w * PIXEL_BYTES);
  }
  w.presented[w.presented_count++ % WINDOW_PRESENTED_KEPT] = r;
  stamp_present(w.number);
  if (desktop.exit_after != 0 && ++desktop.presents == desktop.exit_after) {
    log("exit after present %llu", static_cast<unsigned long long>(desktop.presents));
    fflush(stdout);
    fflush(stderr);
    _exit(0);
  }
}

void free_window(host_window& w) {
  log("window %llu gone", static_cast<unsigned long long>(w.handle));
  stack_remove(w.number);
  drop_buffer(w);
  w = host_window{};
}

// Only a hidden window is shown: a program that writes the property every turn would otherwise
// take the activity back from whichever window the user went to.
void show(host_window& w) {
  if (!w.hidden) return;
  w.hidden = false;
  if (!w.open) return;
  stack_raise(w.number);
  stack_activate(w.number);
}

void hide(host_window& w) {
  if (w.hidden) return;
  w.hidden = true;
  stack_hand_off(w.number);
}

bool queue_event(host_window& w, uint64_t type, base::win_payload p) {
  return w.open && queue_push(w.queue, w.handle, type, p);
}

int64_t create_call(const call_args& c) {
  const host_rect r = unpack_rect(c.a[0], c.a[1]);
  const auto* title = reinterpret_cast<const char*>(c.a[2]);
  const uint64_t parent = c.a[3];
  const uint64_t buffer_fd_plus_one = c.a[4];
  if (r.w == 0 || r.h == 0) return -EINVAL;
  if (r.w * r.h > MAX_WINDOW_PIXELS) return -ENOMEM;
  host_window* row = free_row();
  if (!row) return -ENOSPC;
  host_window& w = *row;
  w = host_window{};
  w.number = ++made;
  w.handle = HANDLE_BASE + w.number - 1;
  w.open = true;
  w.x = static_cast<int64_t>(r.x);
  w.y = static_cast<int64_t>(r.y);
  w.width = r.w;
  w.height = r.h;
  w.parent = parent;
  if (title) copy_title(w.title, title, TITLE_MAX);
  w.surface.assign(r.w * r.h, 0);
  // A buffer the host cannot use leaves the window without one: the program asks property 30
  // and paints through the band instead.
  if (buffer_fd_plus_one != 0) take_buffer(w, static_cast<int>(buffer_fd_plus_one - 1));
  stack_add(w.number);
  log("window %llu created %llux%llu at %lld,%lld [%s] buffer=%d",
      static_cast<unsigned long long>(w.handle), static_cast<unsigned long long>(w.width),
      static_cast<unsigned long long>(w.height), static_cast<long long>(w.x),
      static_cast<long long>(w.y), w.title, w.buffer ? 1 : 0);
  return static_cast<int64_t>(w.handle);
}

int64_t event_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  auto* record = reinterpret_cast<uint64_t*>(c.a[1]);
  if (!w) return -EBADF;
  if (!record) return -EFAULT;
  queued_event e;
  if (!queue_take(w->queue, &e)) return 0;
  if (e.type == WIN_EVENT_KEY) keys_taken++;
  record[base::WIN_EVENT_TYPE_WORD] = e.type;
  record[base::WIN_EVENT_PAYLOAD_WORD] = e.payload;
  if (e.type == WIN_EVENT_KEY) stamp_key(e.payload >> 32 & 0xFF);
  // The close event was the window's last: once taken, the handle is gone.
  if (e.type == WIN_EVENT_CLOSED) free_window(*w);
  return 1;
}

int64_t prop_call(const call_args& c) {
  const host_window* w = find(c.a[0]);
  const uint64_t property = c.a[1];
  if (!w) return -EBADF;
  switch (property) {
    case WIN_PROP_TYPE: return static_cast<int64_t>(w->host_type);
    case WIN_PROP_HIDDEN: return w->hidden ? 1 : 0;
    case WIN_PROP_X: return w->x;
    case WIN_PROP_Y: return w->y;
    case WIN_PROP_A11Y: return static_cast<int64_t>(w->a11y_value);
    case WIN_PROP_ACTIVE: return stack_active() == w->number ? 1 : 0;
    case WIN_PROP_STEADY_CARET: return desktop.caret_steady ? 1 : 0;
    case WIN_PROP_AREA_TOP: return static_cast<int64_t>(desktop.area_top);
    case WIN_PROP_AREA_HEIGHT: return static_cast<int64_t>(desktop.area_height);
    // The headless screen draws no frames: the client area is the window.
    case WIN_PROP_CLIENT_X:
    case WIN_PROP_CLIENT_Y: return 0;
    case WIN_PROP_OWN_BUFFER: return w->buffer ? 1 : 0;
    default: return -EINVAL;
  }
}

int64_t set_prop_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  const uint64_t property = c.a[1];
  const uint64_t value = c.a[2];
  if (!w) return -EBADF;
  switch (property) {
    case WIN_PROP_TYPE:
      w->host_type = value;
      if (value == base::WIN_TYPE_TOOLTIP) stack_made_tooltip(w->number);
      return 0;
    case WIN_PROP_HIDDEN:
      if (value != 0) {
        hide(*w);
      } else {
        show(*w);
      }
      return 0;
    // Writing the x property asks that the system not place or list the window; a window of
    // this host is never placed by anyone but the program, so it is only a stored flag.
    case WIN_PROP_X: w->unlisted = value; return 0;
    case WIN_PROP_A11Y: w->a11y_value = value != 0 ? 1 : 0; return 0;
    case WIN_PROP_IME_CARET: w->ime_caret = value; return 0;
    default: return -EINVAL;
  }
}

int64_t move_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  const base::win_pair pos = base::win_pair_unpack(c.a[1]);
  if (!w) return -EBADF;
  w->x = static_cast<int64_t>(pos.hi);
  w->y = static_cast<int64_t>(pos.lo);
  return 0;
}

int64_t destroy_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  if (!w) return -EBADF;
  free_window(*w);
  return 0;
}

int64_t title_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  const auto* text = reinterpret_cast<const char*>(c.a[1]);
  const uint64_t length_plus_one = c.a[2];
  if (!w) return -EBADF;
  if (text && length_plus_one > 1) {
    copy_title(w->title, text, length_plus_one - 1);
  } else {
    w->title[0] = 0;
  }
  return 0;
}

int64_t attach_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  const int fd = static_cast<int>(c.a[1]);
  if (!w) return -EBADF;
  // A refused buffer leaves the window with the one it had: the program keeps its own too.
  return take_buffer(*w, fd);
}

int64_t update_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  host_rect r = unpack_rect(c.a[1], c.a[2]);
  if (!w) return -EBADF;
  if (!w->buffer) return -EINVAL;
  if (!clip(r, w->width, w->height)) return 0;
  if (!clip(r, w->buffer_stride, w->buffer_rows)) return 0;
  present(*w, r, w->buffer + r.y * w->buffer_stride + r.x, w->buffer_stride);
  return 0;
}

int64_t present_rows_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  host_rect r = unpack_rect(c.a[1], c.a[2]);
  const auto* src = reinterpret_cast<const uint32_t*>(c.a[3]);
  const uint64_t stride = c.a[4];
  if (!w) return -EBADF;
  if (!src) return -EFAULT;
  if (stride < r.w) return -EINVAL;
  // Cutting the right and bottom edges keeps the source start where the program put it.
  if (!clip(r, w->width, w->height)) return 0;
  present(*w, r, src, stride);
  return 0;
}

uint64_t newest_open(bool launchers_only) {
  uint64_t newest = 0;
  for (const host_window& w : table) {
    if (w.handle == 0 || !w.open) continue;
    if (launchers_only && w.host_type != base::WIN_TYPE_LAUNCHER) continue;
    newest = std::max(newest, w.number);
  }
  return newest;
}

// The surface at its new size keeps what was shown where both sizes overlap.
void resize_surface(host_window& w, uint64_t width, uint64_t height) {
  window_surface surface(width * height, 0);
  const uint64_t cols = std::min(width, w.width);
  for (uint64_t row = 0; row < std::min(height, w.height); row++) {
    memcpy(&surface[row * width], &w.surface[row * w.width], cols * PIXEL_BYTES);
  }
  w.surface = std::move(surface);
  w.width = width;
  w.height = height;
}

}  // namespace

const host_window* window_row(uint64_t i) { return i < MAX_WINDOWS ? &table[i] : nullptr; }

const host_window* window_by_handle(uint64_t handle) { return find(handle); }

const host_window* window_by_number(uint64_t number) { return find_number(number); }

std::vector<host_rect> window_presented(const host_window& w) {
  const uint64_t n = std::min(w.presented_count, WINDOW_PRESENTED_KEPT);
  std::vector<host_rect> out;
  for (uint64_t i = w.presented_count - n; i < w.presented_count; i++) {
    out.push_back(w.presented[i % WINDOW_PRESENTED_KEPT]);
  }
  return out;
}

uint64_t window_active_number() { return stack_active(); }

uint64_t window_newest_open_number() { return newest_open(false); }

uint64_t window_newest_launcher_number() { return newest_open(true); }

bool window_focus(uint64_t number) {
  if (number == 0) return stack_activate(0);
  const host_window* w = find_open(number);
  if (!w || !stack_activate(number)) return false;
  if (!w->hidden) stack_raise(number);
  return true;
}

bool window_close(uint64_t number) {
  host_window* w = find_open(number);
  if (!w) return false;
  w->open = false;
  stack_remove(number);
  queue_push_closed(w->queue);
  log("window %llu closed", static_cast<unsigned long long>(w->handle));
  return true;
}

bool window_resize(uint64_t number, uint64_t width, uint64_t height) {
  host_window* w = find_open(number);
  if (!w || width == 0 || height == 0 || width > WINDOW_MAX_SIDE || height > WINDOW_MAX_SIDE ||
      width * height > MAX_WINDOW_PIXELS) {
    return false;
  }
  resize_surface(*w, width, height);
  queue_event(*w, WIN_EVENT_RESIZED, {.a = width, .b = height, .flags = 0});
  log("window %llu resized %llux%llu", static_cast<unsigned long long>(w->handle),
      static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
  return true;
}

bool window_act(uint64_t number, uint64_t id) {
  host_window* w = find_open(number);
  return w && id <= base::WIN_FIELD_MASK &&
         queue_event(*w, WIN_EVENT_ACTION, {.a = id, .b = 0, .flags = 0});
}

bool window_send(uint64_t number, uint64_t type, base::win_payload p) {
  host_window* w = find_open(number);
  return w && queue_event(*w, type, p);
}

bool window_send_key(uint64_t number, const uint8_t* bytes, uint64_t n) {
  host_window* w = find_open(number);
  return w && queue_push_key(w->queue, w->handle, bytes, n);
}

bool window_send_raw(uint64_t number, const uint8_t* bytes, uint64_t n) {
  host_window* w = find_open(number);
  return w && queue_push_raw(w->queue, w->handle, bytes, n);
}

void windows_set_area(uint64_t top, uint64_t height) {
  desktop.area_top = top;
  desktop.area_height = height;
}

void windows_set_caret_steady(bool steady) { desktop.caret_steady = steady; }

void windows_set_exit_after_presents(uint64_t n) {
  desktop.exit_after = n;
  desktop.presents = 0;
}

uint64_t windows_keys_taken() { return keys_taken; }

void windows_reset() {
  for (host_window& w : table) {
    drop_buffer(w);
    w = host_window{};
  }
  made = 0;
  keys_taken = 0;
  desktop = desktop_state{};
  stack_reset();
  input_reset();
}

void install_window_service() {
  register_call(CALL_WIN_CREATE, create_call);
  register_call(CALL_WIN_EVENT, event_call);
  register_call(CALL_WIN_PROP, prop_call);
  register_call(CALL_WIN_MOVE, move_call);
  register_call(CALL_WIN_DESTROY, destroy_call);
  register_call(CALL_WIN_SET_PROP, set_prop_call);
  register_call(CALL_WIN_TITLE, title_call);
  register_call(CALL_WIN_ATTACH, attach_call);
  register_call(CALL_WIN_UPDATE, update_call);
  register_call(base::CALL_PRESENT_ROWS, present_rows_call);
}

}  // namespace host
