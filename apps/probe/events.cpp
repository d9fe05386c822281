// The probe's events mode: a window with its own shared buffer that prints every event the host
// hands it, as the pump takes them (at most 64 a turn, a turn ending at the first "none"), and
// draws what it understood, so that a script can check both the lines and the pixels.
//
// Lines: "probe: event type=T a=A b=B flags=F" per event, "probe: batch=N" after each non-empty
// turn, "probe: active=0|1" when property 8 changes. The picture: the background, a border in
// the active or the inactive colour, a strip of cells along the top (each key byte fills the
// next one, wrapping) and a mark at every press. Key bytes m t h s q move the window by 10,10,
// retitle, hide, show and destroy it; a resize attaches a new buffer of the new size; the close
// event (type 5) ends the mode.
#include "base/file.h"
#include "base/osapi.h"
#include "base/syscall.h"
#include "probe.h"

namespace probe {
namespace {

// The colours the host's end-to-end test looks for.
constexpr uint32_t BACKGROUND = 0x00203040;
constexpr uint32_t BORDER_ACTIVE = 0x00FFC000;
constexpr uint32_t BORDER_INACTIVE = 0x00808080;
constexpr uint32_t MARK = 0x00FF00FF;
constexpr uint32_t CELL_GREEN = 0x0000C000;  // a cell is this with its byte as the blue channel

constexpr uint64_t BORDER = 2;
constexpr uint64_t CELL = 8;        // cells are 8 x 8, 10 apart, from (4, 4)
constexpr uint64_t CELL_STEP = 10;
constexpr uint64_t STRIP_START = 4;
constexpr uint64_t CELLS = 32;      // the strip wraps after 32 bytes
constexpr uint64_t MARKS = 16;      // the last 16 presses stay marked
constexpr uint64_t MARK_REACH = 2;  // a mark is 5 x 5 around its point
constexpr uint64_t TURN_EVENTS = 64;
constexpr uint64_t TURN_MS = 10;
constexpr int64_t MOVE_STEP = 10;
const char* const NEW_TITLE = "probe retitled";

struct point {
  uint64_t x, y;
};

struct window_state {
  uint64_t handle = 0;
  // The buffer as attached: its pixels, size and bytes.
  uint32_t* pixels = nullptr;
  uint64_t width = 0, height = 0;
  bool active = false;
  bool active_known = false;
  // What is drawn.
  uint8_t cells[CELLS] = {};
  uint64_t bytes_seen = 0;
  point marks[MARKS] = {};
  uint64_t presses = 0;
};

void fill(window_state& w, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1, uint32_t colour) {
  for (uint64_t y = y0; y < y1 && y < w.height; y++) {
    for (uint64_t x = x0; x < x1 && x < w.width; x++) w.pixels[y * w.width + x] = colour;
  }
}

void paint(window_state& w) {
  const uint32_t border = w.active ? BORDER_ACTIVE : BORDER_INACTIVE;
  fill(w, 0, 0, w.width, w.height, border);
  if (w.width > 2 * BORDER && w.height > 2 * BORDER) {
    fill(w, BORDER, BORDER, w.width - BORDER, w.height - BORDER, BACKGROUND);
  }
  const uint64_t filled = w.bytes_seen < CELLS ? w.bytes_seen : CELLS;
  for (uint64_t i = 0; i < filled; i++) {
    const uint64_t x = STRIP_START + i * CELL_STEP;
    fill(w, x, STRIP_START, x + CELL, STRIP_START + CELL, CELL_GREEN | w.cells[i]);
  }
  const uint64_t marked = w.presses < MARKS ? w.presses : MARKS;
  for (uint64_t i = 0; i < marked; i++) {
    const point p = w.marks[i];
    const uint64_t x0 = p.x > MARK_REACH ? p.x - MARK_REACH : 0;
    const uint64_t y0 = p.y > MARK_REACH ? p.y - MARK_REACH : 0;
    fill(w, x0, y0, p.x + MARK_REACH + 1, p.y + MARK_REACH + 1, MARK);
  }
  base::osapi_win_update(w.handle, 0, 0, static_cast<int64_t>(w.width),
                         static_cast<int64_t>(w.height));
}

// A new shared buffer of w x h; null when there is no memory. Its descriptor is left in fd.
uint32_t* new_buffer(uint64_t width, uint64_t height, int64_t* fd) {
  auto* pixels = static_cast<uint32_t*>(base::osapi_shm_create(width * height * 4));
  *fd = pixels ? base::osapi_shm_last_fd() : -1;
  return pixels;
}

// After a resize: a buffer of the new size, or the old one kept when the host refuses it.
void reattach(window_state& w, uint64_t width, uint64_t height) {
  int64_t fd = -1;
  uint32_t* pixels = new_buffer(width, height, &fd);
  if (!pixels) return;
  const bool taken = base::osapi_win_attach(w.handle, fd);
  base::osapi_close_fd(fd);
  say("probe: attached=", taken);
  if (!taken) {
    base::mem_unmap(pixels, width * height * 4);
    return;
  }
  base::mem_unmap(w.pixels, w.width * w.height * 4);
  w.pixels = pixels;
  w.width = width;
  w.height = height;
}

int64_t property(const window_state& w, uint64_t p) {
  return base::sys_trap3(base::CALL_WIN_PROP, w.handle, p, 0);
}

void move_by_step(const window_state& w) {
  const int64_t x = property(w, base::WIN_PROP_X) + MOVE_STEP;
  const int64_t y = property(w, base::WIN_PROP_Y) + MOVE_STEP;
  base::sys_trap2(base::CALL_WIN_MOVE, w.handle,
                  base::win_pair_pack({static_cast<uint64_t>(x), static_cast<uint64_t>(y)}));
}

// False when the key ended the mode (the window destroyed).
bool key_byte(window_state& w, uint64_t byte) {
  w.cells[w.bytes_seen++ % CELLS] = static_cast<uint8_t>(byte);
  switch (byte) {
    case 'm': move_by_step(w); break;
    case 't':
      base::sys_trap3(base::CALL_WIN_TITLE, w.handle, base::sys_word(NEW_TITLE),
                      base::str_len(NEW_TITLE) + 1);
      break;
    case 'h': base::sys_trap3(base::CALL_WIN_SET_PROP, w.handle, base::WIN_PROP_HIDDEN, 1); break;
    case 's': base::sys_trap3(base::CALL_WIN_SET_PROP, w.handle, base::WIN_PROP_HIDDEN, 0); break;
    case 'q':
      base::sys_trap1(base::CALL_WIN_DESTROY, w.handle);
      base::sys_print_str("probe: destroyed\n");
      return false;
    default: break;
  }
  return true;
}

void print_event(uint64_t type, const base::win_payload& p) {
  base::sys_print_str("probe: event type=");
  base::sys_print_unsigned(type);
  base::sys_print_str(" a=");
  base::sys_print_unsigned(p.a);
  base::sys_print_str(" b=");
  base::sys_print_unsigned(p.b);
  base::sys_print_str(" flags=");
  base::sys_print_unsigned(p.flags);
  base::sys_print_newline();
}

// False when the event ended the mode.
bool handle_event(window_state& w, const uint64_t* record) {
  const uint64_t type = record[base::WIN_EVENT_TYPE_WORD];
  const base::win_payload p = base::win_payload_unpack(record[base::WIN_EVENT_PAYLOAD_WORD]);
  print_event(type, p);
  switch (type) {
    case base::WIN_EVENT_KEY: return key_byte(w, p.a);
    case base::WIN_EVENT_PRESS: w.marks[w.presses++ % MARKS] = {p.a, p.b}; return true;
    case base::WIN_EVENT_RESIZED: reattach(w, p.a, p.b); return true;
    case base::WIN_EVENT_CLOSED: base::sys_print_str("probe: closed\n"); return false;
    default: return true;
  }
}

// One turn of the pump: false when the mode ends.
bool turn(window_state& w) {
  uint64_t taken = 0;
  bool goes_on = true;
  while (goes_on && taken < TURN_EVENTS) {
    uint64_t record[base::WIN_EVENT_WORDS] = {};
    const int64_t r = base::sys_trap3(base::CALL_WIN_EVENT, w.handle, base::sys_word(record), 0);
    if (r != 1) {
      if (base::sys_is_error(r)) {
        say("probe: events failed=", r);
        return false;
      }
      break;
    }
    taken++;
    goes_on = handle_event(w, record);
  }
  if (taken > 0) say("probe: batch=", static_cast<int64_t>(taken));
  if (!goes_on) return false;
  const bool active = property(w, base::WIN_PROP_ACTIVE) == 1;
  if (!w.active_known || active != w.active) say("probe: active=", active);
  const bool changed = taken > 0 || !w.active_known || active != w.active;
  w.active = active;
  w.active_known = true;
  if (changed) paint(w);
  return true;
}

}  // namespace

int64_t events(const rect& win) {
  window_state w;
  int64_t fd = -1;
  w.pixels = new_buffer(win.w, win.h, &fd);
  if (!w.pixels) return 1;
  const int64_t handle = create_window(win, fd);
  base::osapi_close_fd(fd);
  if (base::sys_is_error(handle) || handle == 0) return 1;
  w.handle = static_cast<uint64_t>(handle);
  w.width = win.w;
  w.height = win.h;
  say("probe: window=", handle);
  say("probe: own buffer=", base::osapi_win_buffer_used(w.handle));
  while (turn(w)) base::sys_sleep_ms(TURN_MS);
  base::mem_unmap(w.pixels, w.width * w.height * 4);
  return 0;
}

}  // namespace probe
