// The pump's turns over any host events: three windows (one with its own buffer and a canvas, a
// band-painted dialog with a widget of each kind the handlers know, a popup menu set as the
// context menu) get their events from the input, every type 0..15 with any payload, and turns
// run until the input is used up. No turn may answer anything but a widget of the table or
// none, and the canvas ring never holds more than its slots allow. The owner of the canvas takes
// its events only when the input says so.
//
// Each event is 8 bytes: window (low 2 bits; 3 and bit 7 set: the host ends that window's batch
// there), type (low 4 bits; bit 4: the owner empties the ring before the next turn), a, b and
// flags as 16-bit little-endian words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "base/host_calls.h"
#include "base/syscall.h"
#include "gadra/forget.h"
#include "gadra/anim.h"
#include "gadra/canvas.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/keys.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "host/gate.h"
#include "host/root.h"
#include "host/windows.h"

namespace {

constexpr uint64_t WINDOWS = 3;
constexpr size_t EVENT_BYTES = 8;

struct answer {
  uint64_t type, payload;
  bool none, owner_takes;
};

struct fuzz_state {
  std::deque<answer> queues[WINDOWS];
  uint64_t handles[WINDOWS];
  base::host_entry_fn host = nullptr;
};

fuzz_state f;

int64_t entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
              uint64_t a5) {
  if (nr == base::CALL_WIN_EVENT && a0 != 0) {
    for (uint64_t w = 0; w < WINDOWS; w++) {
      if (f.handles[w] != a0) continue;
      if (f.queues[w].empty()) return 0;
      const answer next = f.queues[w].front();
      f.queues[w].pop_front();
      if (next.none) return 0;
      auto* record = reinterpret_cast<uint64_t*>(a1);
      record[base::WIN_EVENT_TYPE_WORD] = next.type;
      record[base::WIN_EVENT_PAYLOAD_WORD] = next.payload;
      return 1;
    }
  }
  return f.host(nr, a0, a1, a2, a3, a4, a5);
}

void start_host() {
  static bool started = false;
  if (started) return;
  started = true;
  char root[] = "/tmp/fuzzpump.XXXXXX";
  if (!mkdtemp(root) || !host::root_set(root)) __builtin_trap();
  host::install();
  f.host = base::sys_install_host_entry(entry);
}

void forget_all() {
  gadra::gadra_forget_for_tests();
  host::windows_reset();
}

uint64_t placed(uint64_t id, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  gadra::widget_set(id, gadra::WD_X, x);
  gadra::widget_set(id, gadra::WD_Y, y);
  gadra::widget_set(id, gadra::WD_W, w);
  gadra::widget_set(id, gadra::WD_H, h);
  return id;
}

uint32_t pixels[64 * 48];
char field_text[32];

void open_windows() {
  using namespace gadra;
  win_want_own_buffer(true);
  const uint64_t main = win_create(10, 10, 120, 90, "main", WTYPE_NORMAL);
  win_want_own_buffer(false);
  placed(widget_create_canvas(pixels, 64, 48), 8, 8, 64, 48);
  const uint64_t dialog = win_create(150, 10, 200, 160, "dialog", WTYPE_DIALOG);
  const uint64_t ok = placed(widget_create(KIND_BUTTON, "OK", 60, 20, true), 4, 4, 60, 20);
  const uint64_t cancel = placed(widget_create(KIND_BUTTON, "No", 60, 20, true), 70, 4, 60, 20);
  placed(widget_create(KIND_CHECKBOX, "On", 60, 20, true), 4, 28, 60, 20);
  const uint64_t field = placed(widget_create(KIND_TEXT_FIELD, field_text, 120, 20, true), 4, 52,
                                120, 20);
  widget_set(field, WD_CAPACITY, sizeof field_text);
  const uint64_t list = placed(widget_create(KIND_LIST, "a\nb\nc\n", 120, 60, true), 4, 76, 120, 60);
  widget_set(list, WD_LINES, 3);
  placed(widget_create_canvas(pixels, 64, 48), 130, 76, 64, 48);
  const uint64_t menu = win_create(40, 120, 80, 60, "menu", WTYPE_MENU);
  win_set(menu, WIN_MENU_ITEMS, reinterpret_cast<uint64_t>("one\ntwo\n"));
  win_set(menu, WIN_MENU_COUNT, 2);
  win_set(menu, WIN_MENU_OWNER, ok);
  wloop_set_context_menu_for_tests(menu);
  wloop_set_dialog_for_tests(dialog, ok, cancel, field);
  const uint64_t windows[WINDOWS] = {main, dialog, menu};
  for (uint64_t w = 0; w < WINDOWS; w++) f.handles[w] = win_handle(windows[w]);
}

uint64_t ring_used() {
  uint64_t used = 0;
  for (uint64_t id = 0; id < gadra::widget_count(); id++) used += gadra::wevent_count_for(id);
  return used;
}

void owner_takes() {
  gadra::canvas_event e{};
  for (uint64_t id = 0; id < gadra::widget_count(); id++) {
    while (gadra::wevent_take_for(id, &e)) {
    }
  }
}

uint64_t word16(const uint8_t* p) { return uint64_t{p[0]} | uint64_t{p[1]} << 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_host();
  forget_all();
  field_text[0] = 0;
  open_windows();
  uint64_t events = 0;
  for (size_t i = 0; i + EVENT_BYTES <= size; i += EVENT_BYTES, events++) {
    const uint8_t* e = data + i;
    const bool none = (e[0] & 3) == 3 || (e[0] & 0x80);
    const uint64_t payload = word16(e + 2) << 32 | word16(e + 4) << 16 | word16(e + 6);
    f.queues[e[0] % WINDOWS].push_back({e[1] & 15u, payload, none, (e[1] & 0x10) != 0});
  }
  // Every turn takes one event at least, or frees the ring for the next: two turns an event
  // and a few more are plenty.
  for (uint64_t turn = 0; turn < 2 * events + 4; turn++) {
    bool take = false;
    for (const auto& q : f.queues) take = take || (!q.empty() && q.front().owner_takes);
    const uint64_t widget = gadra::wloop_turn();
    if (widget > gadra::WIDGET_NONE) __builtin_trap();
    if (ring_used() > gadra::WEVENT_QUEUE_SLOTS - 1) __builtin_trap();
    if (take) owner_takes();
  }
  for (uint64_t w = 0; w < gadra::win_count(); w++) gadra::win_destroy(w);
  for (auto& q : f.queues) q.clear();
  return 0;
}
