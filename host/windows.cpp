// Host calls 2100 (create), 2104 (read a property), 2109 (set a property), 2140 (attach a shared
// buffer), 2141 (show a rectangle of it) and 1800 (push band rows).
//
// The host clips every rectangle to the window, and a shared-buffer copy also to the buffer, whose
// size it learnt from the descriptor. A band push's source is the program's: the host reads only
// the rows and columns that land inside the window.
#include "host/windows.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t CALL_PRESENT_ROWS = 1800;
constexpr uint64_t CALL_WIN_CREATE = 2100;
constexpr uint64_t CALL_WIN_PROP = 2104;
constexpr uint64_t CALL_WIN_SET_PROP = 2109;
constexpr uint64_t CALL_WIN_ATTACH = 2140;
constexpr uint64_t CALL_WIN_UPDATE = 2141;
constexpr uint64_t PIXEL_BYTES = 4;

enum window_property : uint64_t {
  PROP_TYPE = 0,
  PROP_HIDDEN = 1,
  PROP_X = 2,
  PROP_Y = 3,
  PROP_A11Y_VALUE = 4,
  PROP_CLIENT_X = 16,
  PROP_CLIENT_Y = 17,
  PROP_OWN_BUFFER = 30,
};

// Handles are row + HANDLE_BASE: never 0, and not small numbers a program could confuse with a
// window index.
constexpr uint64_t HANDLE_BASE = 0x100;

host_window table[MAX_WINDOWS];
uint64_t used_rows = 0;

struct rect {
  uint64_t x, y, w, h;
};

rect unpack(uint64_t pos, uint64_t size) {
  return {pos >> 16 & 0xFFFF, pos & 0xFFFF, size >> 16 & 0xFFFF, size & 0xFFFF};
}

// Cuts r to a width x height area; false when nothing is left.
bool clip(rect& r, uint64_t width, uint64_t height) {
  if (r.x >= width || r.y >= height || r.w == 0 || r.h == 0) return false;
  r.w = std::min(r.w, width - r.x);
  r.h = std::min(r.h, height - r.y);
  return true;
}

host_window* find(uint64_t handle) {
  if (handle < HANDLE_BASE || handle - HANDLE_BASE >= used_rows) return nullptr;
  host_window* w = &table[handle - HANDLE_BASE];
  return w->handle == handle ? w : nullptr;
}

void drop_buffer(host_window& w) {
  if (w.buffer) munmap(const_cast<uint32_t*>(w.buffer), w.buffer_bytes);
  w.buffer = nullptr;
  w.buffer_bytes = w.buffer_stride = w.buffer_rows = 0;
}

// Maps the buffer behind the program's descriptor for the host; its rows are as wide as the
// window. 0 or a negated error number.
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

void copy_rows(host_window& w, const rect& r, const uint32_t* src, uint64_t src_stride) {
  for (uint64_t row = 0; row < r.h; row++) {
    memcpy(&w.surface[(r.y + row) * w.width + r.x], src + row * src_stride, r.w * PIXEL_BYTES);
  }
}

int64_t create_call(const call_args& c) {
  const rect r = unpack(c.a[0], c.a[1]);
  if (r.w == 0 || r.h == 0) return -EINVAL;
  if (r.w * r.h > MAX_WINDOW_PIXELS) return -ENOMEM;
  if (used_rows == MAX_WINDOWS) return -ENOSPC;
  host_window& w = table[used_rows];
  w = host_window{};
  w.x = static_cast<int64_t>(r.x);
  w.y = static_cast<int64_t>(r.y);
  w.width = r.w;
  w.height = r.h;
  w.parent = c.a[3];
  if (const char* title = reinterpret_cast<const char*>(c.a[2])) {
    strncpy(w.title, title, WINDOW_TITLE_BYTES - 1);
  }
  w.surface.assign(r.w * r.h, 0);
  // A buffer the host cannot use leaves the window without one: the program asks property 30
  // and paints through the band instead.
  if (c.a[4] != 0) take_buffer(w, static_cast<int>(c.a[4] - 1));
  w.number = used_rows + 1;
  w.open = true;
  w.handle = HANDLE_BASE + used_rows++;
  log("window %llu created %llux%llu at %lld,%lld [%s] buffer=%d",
      static_cast<unsigned long long>(w.handle), static_cast<unsigned long long>(w.width),
      static_cast<unsigned long long>(w.height), static_cast<long long>(w.x),
      static_cast<long long>(w.y), w.title, w.buffer ? 1 : 0);
  return static_cast<int64_t>(w.handle);
}

int64_t prop_call(const call_args& c) {
  const host_window* w = find(c.a[0]);
  if (!w) return -EBADF;
  switch (c.a[1]) {
    case PROP_TYPE: return static_cast<int64_t>(w->host_type);
    case PROP_HIDDEN: return w->hidden ? 1 : 0;
    case PROP_X: return w->x;
    case PROP_Y: return w->y;
    case PROP_A11Y_VALUE: return static_cast<int64_t>(w->a11y_value);
    // The headless screen draws no frames: the client area is the window.
    case PROP_CLIENT_X:
    case PROP_CLIENT_Y: return 0;
    case PROP_OWN_BUFFER: return w->buffer ? 1 : 0;
    default: return -EINVAL;
  }
}

int64_t set_prop_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  if (!w) return -EBADF;
  switch (c.a[1]) {
    case PROP_TYPE: w->host_type = c.a[2]; return 0;
    case PROP_HIDDEN: w->hidden = c.a[2] != 0; return 0;
    // Setting the x property asks that the system not place or list the window; a window of
    // this host is never placed by anyone but the program.
    case PROP_X: return 0;
    case PROP_A11Y_VALUE: w->a11y_value = c.a[2]; return 0;
    default: return -EINVAL;
  }
}

int64_t attach_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  if (!w) return -EBADF;
  const int64_t r = take_buffer(*w, static_cast<int>(c.a[1]));
  // The program has let go of its old buffer whatever the answer: a refused one leaves the
  // window without any.
  if (r != 0) drop_buffer(*w);
  return r;
}

int64_t update_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  if (!w) return -EBADF;
  if (!w->buffer) return -EINVAL;
  rect r = unpack(c.a[1], c.a[2]);
  if (!clip(r, w->width, w->height)) return 0;
  if (!clip(r, w->buffer_stride, w->buffer_rows)) return 0;
  copy_rows(*w, r, w->buffer + r.y * w->buffer_stride + r.x, w->buffer_stride);
  return 0;
}

int64_t present_rows_call(const call_args& c) {
  host_window* w = find(c.a[0]);
  if (!w) return -EBADF;
  const auto* src = reinterpret_cast<const uint32_t*>(c.a[3]);
  rect r = unpack(c.a[1], c.a[2]);
  const uint64_t stride = c.a[4];
  if (!src) return -EFAULT;
  if (stride < r.w) return -EINVAL;
  // Cutting the right and bottom edges keeps the source start where the program put it.
  if (!clip(r, w->width, w->height)) return 0;
  copy_rows(*w, r, src, stride);
  return 0;
}

}  // namespace

const host_window* window_row(uint64_t i) { return i < MAX_WINDOWS ? &table[i] : nullptr; }

const host_window* window_by_number(uint64_t number) {
  for (uint64_t i = 0; i < used_rows; i++) {
    if (table[i].handle != 0 && table[i].number == number) return &table[i];
  }
  return nullptr;
}

std::vector<host_rect> window_presented(const host_window&) { return {}; }
uint64_t window_active_number() { return 0; }
uint64_t window_newest_open_number() { return 0; }
bool window_focus(uint64_t) { return false; }
bool window_close(uint64_t) { return false; }
bool window_resize(uint64_t, uint64_t, uint64_t) { return false; }
bool window_act(uint64_t, uint64_t) { return false; }
void windows_set_area(uint64_t, uint64_t) {}
void windows_set_caret_steady(bool) {}
bool windows_dump(const char*) { return false; }

const host_window* window_by_handle(uint64_t handle) { return find(handle); }

void windows_reset() {
  for (uint64_t i = 0; i < used_rows; i++) {
    drop_buffer(table[i]);
    table[i] = host_window{};
  }
  used_rows = 0;
}

void install_window_service() {
  register_call(CALL_WIN_CREATE, create_call);
  register_call(CALL_WIN_PROP, prop_call);
  register_call(CALL_WIN_SET_PROP, set_prop_call);
  register_call(CALL_WIN_ATTACH, attach_call);
  register_call(CALL_WIN_UPDATE, update_call);
  register_call(CALL_PRESENT_ROWS, present_rows_call);
}

}  // namespace host
