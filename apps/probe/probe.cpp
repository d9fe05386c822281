// A small program for the host's own tests. It prints "probe: argc=N", then one line
// "probe: arg I [TEXT]" per argument, and then does what its arguments ask (USAGE below lists
// the modes; the events mode lives in events.cpp).
#include "base/file.h"
#include "base/osapi.h"
#include "base/str.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "host/program.h"
#include "probe.h"

namespace probe {

// The label carries its own "=" and v is printed as signed, so a host error that comes back
// negative can be read in the output as it is.
void say(const char* label, int64_t v) {
  base::sys_print_str(label);
  base::sys_print_signed(v);
  base::sys_print_newline();
}

// Position and size are packed into one word each. The descriptor travels as fd + 1 so that 0 is
// free to mean "no buffer": fd 3 is sent as 4, fd 0 as 1 and -1 as 0.
int64_t create_window(const rect& win, int64_t fd) {
  return base::sys_trap5(base::CALL_WIN_CREATE, base::win_pair_pack({win.x, win.y}),
                         base::win_pair_pack({win.w, win.h}), base::sys_word("probe"), 0,
                         fd >= 0 ? static_cast<uint64_t>(fd) + 1 : 0);
}

}  // namespace probe

namespace {

using probe::create_window;
using probe::rect;
using probe::say;

const char* const USAGE =
    "  ... cat PATH                      (last) print the bytes of PATH as the system reads it\n"
    "  window shm X Y W H RX RY RW RH    open a window with its own shared buffer, fill the\n"
    "                                    buffer with the test pattern and show rectangle R of it\n"
    "  window band X Y W H RX RY RW RH   open a window without a buffer and paint rectangle R\n"
    "                                    of the pattern band by band\n"
    "  scale                             print the UI scale, sleep 100 ms, print it again\n"
    "                                    together with the host's answer of now\n"
    "  events X Y W H                    open a window with its own buffer and print every\n"
    "                                    event, each batch's count and the active state when\n"
    "                                    it changes; draw a press as a mark, each key byte in\n"
    "                                    the next cell of a strip and the active state as the\n"
    "                                    border; keys m t h s q move the window by 10,10,\n"
    "                                    retitle, hide, show and destroy it; a resize attaches\n"
    "                                    a new buffer; the close event ends it\n"
    "  services PATH                     print what the power key, the session (user, request,\n"
    "                                    standby before, at and a second after its start), the\n"
    "                                    network view, opening PATH and the file index answer\n"
    "  power                             write \"shutdown\" to /run/svc.cmd, wait 500 ms, sync\n"
    "                                    and power off; print the answer if the host refuses\n";

// The pattern the host tests expect: a colour from the window position, with the keep-opaque
// mark on every fifth diagonal so that the screenshot shows the mark dropped.
uint32_t pattern(uint64_t x, uint64_t y) {
  // Each channel wraps at 256, and the marked diagonals are those where x + y divides by 5. At
  // (40, 20): 280 & 0xFF = 0x18, 260 & 0xFF = 0x04, and the sum 60 = 0x3C, so the colour is
  // 0x0018043C; 60 % 5 is 0, so the result is 0x0118043C.
  const uint32_t rgb = static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 |
                                             ((x + y) & 0xFF));
  return (x + y) % 5 == 0 ? rgb | 0x01000000 : rgb;
}

// A failed open is only printed: nothing is returned, so it does not change the exit status.
void cat(const char* path) {
  const int64_t fd = base::file_open(path, base::OPEN_READ);
  if (fd == -1) {
    base::sys_print_str("probe: cannot open\n");
    return;
  }
  char buf[512];
  // Prints exactly the n bytes read, as buf has no terminating NUL and the data may hold NULs. A
  // short read just goes round again; 0 or a negative result ends the loop.
  for (int64_t n; (n = base::file_read(fd, buf, sizeof buf)) > 0;) base::sys_print_bytes(buf, n);
  base::file_close(fd);
}

// The buffer must exist before the window, which is created with its descriptor, and the pattern
// must be written before the update that shows it.
int64_t window_shm(const rect& win, const rect& shown) {
  auto* pixels = static_cast<uint32_t*>(base::osapi_shm_create(win.w * win.h * 4));
  if (!pixels) return 1;
  const int64_t fd = base::osapi_shm_last_fd();
  const int64_t handle = create_window(win, fd);
  // Closed before the handle is checked, so both outcomes release it; the mapping stays usable for
  // the writes below.
  base::osapi_close_fd(fd);
  if (base::sys_is_error(handle) || handle == 0) return 1;
  say("probe: window=", handle);
  say("probe: own buffer=", base::osapi_win_buffer_used(static_cast<uint64_t>(handle)));
  // The whole window is filled, not just the shown rectangle; only the update below is limited to
  // that.
  for (uint64_t y = 0; y < win.h; y++) {
    for (uint64_t x = 0; x < win.w; x++) pixels[y * win.w + x] = pattern(x, y);
  }
  say("probe: update=", base::osapi_win_update(static_cast<uint64_t>(handle), shown.x, shown.y,
                                               shown.w, shown.h));
  return 0;
}

// One band of pixels is reused for every slice, so each must be presented before the next is
// drawn. With shown.y = 10, shown.h = 50 and 32 rows to a band, the slices are rows 10 to 41 and
// 42 to 59, and pushes is 2.
int64_t window_band(const rect& win, const rect& shown) {
  if (!base::surface_init(false)) return 1;
  const int64_t handle = create_window(win, -1);
  if (base::sys_is_error(handle) || handle == 0) return 1;
  say("probe: window=", handle);
  say("probe: own buffer=", base::osapi_win_buffer_used(static_cast<uint64_t>(handle)));
  uint32_t* band = base::surface_band_pixels();
  const uint64_t stride = base::surface_band_stride();
  const uint64_t rows = base::surface_band_rows();
  uint64_t pushes = 0;
  for (uint64_t y = shown.y; y < shown.y + shown.h; y += rows) {
    const uint64_t end = y + rows < shown.y + shown.h ? y + rows : shown.y + shown.h;
    // Makes window row y the band's row 0, matching the wy - y in the index below.
    base::surface_set_band_origin(y);
    // Every write stays inside the band: columns below the stride, rows below the band rows.
    for (uint64_t wy = y; wy < end; wy++) {
      // Only rows are relative to the band; columns stay window columns, so shown.x = 5 starts at
      // index 5 of a band row.
      for (uint64_t wx = shown.x; wx < shown.x + shown.w && wx < stride; wx++) {
        band[(wy - y) * stride + wx] = pattern(wx, wy);
      }
    }
    base::surface_present_rows(static_cast<uint64_t>(handle), static_cast<int64_t>(shown.x),
                               static_cast<int64_t>(y), static_cast<int64_t>(shown.w),
                               static_cast<int64_t>(end - y));
    pushes++;
  }
  say("probe: pushes=", static_cast<int64_t>(pushes));
  return 0;
}

int64_t scale() {
  say("probe: scale=", static_cast<int64_t>(base::surface_ui_scale()));
  base::sys_sleep_ms(100);
  say("probe: scale=", static_cast<int64_t>(base::surface_ui_scale()));
  say("probe: host scale=", base::sys_trap3(base::CALL_DISPLAY, base::DISPLAY_SUB_SCALE, 0, 0));
  return 0;
}

// Takes four consecutive arguments as x, y, w, h. A zero width or height is refused, while x and y
// may be 0; r is filled in even when the answer is false.
bool read_rect(const uint64_t* block, uint64_t first, rect& r) {
  uint64_t* fields[] = {&r.x, &r.y, &r.w, &r.h};
  for (uint64_t i = 0; i < 4; i++) *fields[i] = base::str_parse_uint(base::sys_arg(block, first + i));
  return r.w > 0 && r.h > 0;
}

}  // namespace

const char* program_usage() { return USAGE; }

// The count includes argument 0, so a mode without parameters has n == 2. Modes match only on
// their exact count.
int64_t program_main(uint64_t start_block) {
  const auto* block = reinterpret_cast<const uint64_t*>(start_block);
  const uint64_t n = base::sys_arg_count(block);
  base::sys_print_str("probe: argc=");
  base::sys_print_unsigned(n);
  base::sys_print_newline();
  for (uint64_t i = 0; i < n; i++) {
    base::sys_print_str("probe: arg ");
    base::sys_print_unsigned(i);
    base::sys_print_str(" [");
    base::sys_print_str(base::sys_arg(block, i));
    base::sys_print_str("]\n");
  }
  if (n < 2) return 0;
  const char* mode = base::sys_arg(block, 1);
  // Looks at the last two arguments, whatever precedes them: with n = 5 they are 3 and 4. It does
  // not return, so a mode matched below still runs afterwards.
  if (n >= 3 && base::str_equal(base::sys_arg(block, n - 2), "cat")) cat(base::sys_arg(block, n - 1));
  if (n == 2 && base::str_equal(mode, "scale")) return scale();
  if (n == 3 && base::str_equal(mode, "services")) return probe::services(base::sys_arg(block, 2));
  if (n == 2 && base::str_equal(mode, "power")) return probe::power_off();
  if (n == 6 && base::str_equal(mode, "events")) {
    rect win{};
    return read_rect(block, 2, win) ? probe::events(win) : 1;
  }
  // 11 is the program, the mode, the kind and two rectangles of four: window at 3 to 6, shown part
  // at 7 to 10.
  if (n == 11 && base::str_equal(mode, "window")) {
    rect win{};
    rect shown{};
    if (!read_rect(block, 3, win) || !read_rect(block, 7, shown)) return 1;
    if (base::str_equal(base::sys_arg(block, 2), "shm")) return window_shm(win, shown);
    if (base::str_equal(base::sys_arg(block, 2), "band")) return window_band(win, shown);
    return 1;
  }
  // An unknown mode or a wrong count also ends here with 0, unlike a bad rectangle or window kind,
  // which gives 1.
  return 0;
}
