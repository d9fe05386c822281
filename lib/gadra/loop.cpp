// The event pump.
#include "gadra/loop.h"

#include "base/file.h"
#include "base/host_calls.h"
#include "base/linux_calls.h"
#include "base/syscall.h"
#include "gadra/a11y.h"
#include "gadra/anim.h"
#include "gadra/caret.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/keys.h"
#include "gadra/layout.h"
#include "gadra/paint.h"
#include "gadra/tables.h"
#include "gadra/windows.h"
#include "theme/theme_load.h"

namespace gadra {

namespace {

// The canvas ring keeps this many events, dropping the oldest past it.
constexpr uint64_t RING_EVENTS = WEVENT_QUEUE_SLOTS - 1;
// Below this many free places the turn leaves the host's events at the host: one event can
// queue one canvas event, and the flush of a lone Escape one more.
constexpr uint64_t RING_MIN_FREE = 2;

struct popup_cells {
  uint64_t context_menu = WIN_NONE;
  uint64_t context_menu_result = WMENU_CANCELLED;
  uint64_t dialog = WIN_NONE;
  uint64_t dialog_result = WLOOP_DIALOG_CANCELLED;
  uint64_t dialog_chosen = WLOOP_NO_BUTTON;
  uint64_t dialog_buttons[WLOOP_DIALOG_MAX_BUTTONS] = {};
  uint64_t dialog_button_count = 0;
  uint64_t dialog_ok = WIDGET_NONE;
  uint64_t dialog_cancel = WIDGET_NONE;
  uint64_t dialog_field = WIDGET_NONE;
};

struct loop_state {
  uint64_t idle_turns = 0;
  bool sleep_allowed = false;
  uint64_t resize_count = 0;
  bool main_open = true;
  uint64_t last_theme_poll = 0;
  popup_cells cells;
};

loop_state s{};

// The events queued for every canvas widget: the ring is shared, and only canvases queue.
uint64_t ring_used() {
  uint64_t used = 0;
  for (uint64_t id = 0; id < widget_count(); id++) {
    if (widget_get(id, WD_KIND) == KIND_CANVAS) used += wevent_count_for(id);
  }
  return used;
}

bool ring_nearly_full() { return sat_sub(RING_EVENTS, ring_used()) < RING_MIN_FREE; }

void window_closed(uint64_t window) {
  win_set(window, WIN_HANDLE, 0);
  if (window == s.cells.context_menu) {
    s.cells.context_menu_result = WMENU_CANCELLED;
  } else if (window == s.cells.dialog) {
    s.cells.dialog_result = WLOOP_DIALOG_CANCELLED;
  } else if (win_get(window, WIN_LIB_TYPE) == WTYPE_NORMAL) {
    s.main_open = false;
  }
}

void window_resized(uint64_t window, uint64_t w, uint64_t h) {
  win_set(window, WIN_WIDTH, w);
  win_set(window, WIN_HEIGHT, h);
  widget_relayout();
  damage_window(window);
  s.resize_count++;
}

void handle_event(uint64_t window, uint64_t type, base::win_payload p) {
  switch (type) {
    case base::WIN_EVENT_KEY: wevent_key_byte(window, p.a); break;
    case base::WIN_EVENT_PRESS: wevent_press(window, p.a, p.b, p.flags); break;
    case base::WIN_EVENT_RELEASE: wevent_release(window, p.a, p.b); break;
    case base::WIN_EVENT_MOVE: wevent_move(window, p.a, p.b, p.flags); break;
    case base::WIN_EVENT_CLOSED: window_closed(window); break;
    case base::WIN_EVENT_RESIZED: window_resized(window, p.a, p.b); break;
    case base::WIN_EVENT_ACTION: a11y_action(window, p.a); break;
    case base::WIN_EVENT_WHEEL: wevent_wheel_vertical(window, p.a, p.b, p.flags); break;
    case base::WIN_EVENT_HWHEEL: wevent_wheel_horizontal(window, p.a, p.b, p.flags); break;
    default: break;
  }
}

// HOST: the host had no more; FULL: the window's share was taken; STOP: the turn takes no more.
enum class batch_end { HOST, FULL, STOP };

bool activation_pending() { return !widget_is_none(wevent_activation_widget()); }

// One window's batch. The handle is read for every call: after the close event it is 0, and the
// host's error for it ends the batch.
batch_end take_batch(uint64_t window, bool watch_ring, bool* happened) {
  for (uint64_t n = 0; n < WLOOP_BATCH_EVENTS; n++) {
    if (watch_ring && ring_nearly_full()) return batch_end::STOP;
    uint64_t record[base::WIN_EVENT_WORDS] = {};
    const int64_t r = base::sys_trap3(base::CALL_WIN_EVENT, win_get(window, WIN_HANDLE),
                                      base::sys_word(record), 0);
    if (r != 1) return batch_end::HOST;
    *happened = true;
    handle_event(window, record[base::WIN_EVENT_TYPE_WORD],
                 base::win_payload_unpack(record[base::WIN_EVENT_PAYLOAD_WORD]));
    if (activation_pending()) return batch_end::STOP;
  }
  return batch_end::FULL;
}

// True when any event was taken. A batch the pump cut is not flushed: an Escape that starts a
// sequence would be taken for a key of its own, and the rest of the sequence for typed text.
bool take_host_events() {
  bool happened = false;
  const bool watch_ring = !ring_nearly_full();
  for (uint64_t i = 0; i < win_count(); i++) {
    if (win_get(i, WIN_HANDLE) == 0) continue;
    const batch_end end = take_batch(i, watch_ring, &happened);
    if (end == batch_end::HOST) wevent_flush_esc(i);
    if (end == batch_end::STOP) break;
  }
  return happened;
}

void context_menu_answer() {
  popup_cells& c = s.cells;
  if (win_is_none(c.context_menu) || !activation_pending()) return;
  if (wevent_activation_window() != c.context_menu) return;
  c.context_menu_result = wevent_activation_value();
  wloop_close_context_menu();
  const uint64_t widget = wevent_activation_widget();
  const uint64_t window = wevent_activation_window();
  if (c.context_menu_result == WMENU_CANCELLED) {
    wevent_clear_activation();
  } else {
    wevent_post_activation(widget, WCODE_MENU, c.context_menu_result, window);
  }
}

void dialog_answer() {
  popup_cells& c = s.cells;
  if (win_is_none(c.dialog) || !activation_pending()) return;
  const uint64_t w = wevent_activation_widget();
  bool answered = false;
  for (uint64_t k = 0; k < c.dialog_button_count; k++) {
    if (c.dialog_buttons[k] != w) continue;
    c.dialog_chosen = k;
    c.dialog_result = WLOOP_DIALOG_ACCEPTED;
    answered = true;
  }
  if (c.dialog_button_count == 0) {
    if (w == c.dialog_ok) {
      c.dialog_result = WLOOP_DIALOG_ACCEPTED;
      answered = true;
    } else if (w == c.dialog_cancel) {
      c.dialog_result = WLOOP_DIALOG_CANCELLED;
      answered = true;
    } else if (w == c.dialog_field && wevent_last_code() == WCODE_FIELD_ENTER) {
      c.dialog_result = WLOOP_DIALOG_ACCEPTED;
      answered = true;
    }
  }
  if (answered) wevent_clear_activation();
}

// A turn whose only activity is a running animation still yields: the animation advances with the
// clock, and the host's clock in headless runs moves only while the program waits, so a turn that
// never waited would see the same tick for ever.
void back_off(bool active, bool animating) {
  if (active || animating) {
    s.idle_turns = 0;
    if (!active) base::sys_trap1(base::NR_SCHED_YIELD, 0);
    return;
  }
  s.idle_turns++;
  if (!s.sleep_allowed || s.idle_turns <= WLOOP_YIELD_TURNS) {
    base::sys_trap1(base::NR_SCHED_YIELD, 0);
  } else if (s.idle_turns <= WLOOP_SHORT_SLEEP_TURNS) {
    base::sys_sleep_ms(WLOOP_SHORT_SLEEP_MS);
  } else {
    base::sys_sleep_ms(WLOOP_LONG_SLEEP_MS);
  }
}

}  // namespace

uint64_t wloop_turn() {
  wevent_clear_activation();
  const bool happened = take_host_events();
  context_menu_answer();
  dialog_answer();
  wloop_poll_theme();
  const uint64_t running = wanim_step();
  wconf_caret_tick();
  const uint64_t painted = wpaint_all();
  a11y_tick(happened || painted != 0);
  back_off(happened || painted != 0, running != 0);
  return wevent_activation_widget();
}

void wloop_allow_sleep() { s.sleep_allowed = true; }

bool wloop_poll_theme() {
  const uint64_t now = wanim_ticks();
  if (now < s.last_theme_poll + WLOOP_THEME_POLL_TICKS) return false;
  s.last_theme_poll = now;
  if (!theme::theme_poll()) return false;
  for (uint64_t i = 0; i < win_count(); i++) damage_window(i);
  return true;
}

bool wloop_poll_theme_now() {
  s.last_theme_poll = 0;
  return wloop_poll_theme();
}

uint64_t wloop_resize_count() { return s.resize_count; }
bool wloop_main_open() { return s.main_open; }

void wloop_close_context_menu() {
  const uint64_t window = s.cells.context_menu;
  if (win_is_none(window)) return;
  win_destroy(window);
  win_give_back_last_row(window);
  s.cells.context_menu = WIN_NONE;
}

uint64_t wloop_context_menu_window() { return s.cells.context_menu; }
uint64_t wloop_context_menu_result() { return s.cells.context_menu_result; }
uint64_t wloop_dialog_window() { return s.cells.dialog; }
uint64_t wloop_dialog_ok() { return s.cells.dialog_ok; }
uint64_t wloop_dialog_cancel() { return s.cells.dialog_cancel; }
uint64_t wloop_dialog_field() { return s.cells.dialog_field; }
uint64_t wloop_dialog_result() { return s.cells.dialog_result; }
uint64_t wloop_dialog_chosen() { return s.cells.dialog_chosen; }

void wloop_set_context_menu_for_tests(uint64_t window) { s.cells.context_menu = window; }
void wloop_set_dialog_for_tests(uint64_t window, uint64_t ok, uint64_t cancel, uint64_t field) {
  s.cells.dialog = window;
  s.cells.dialog_ok = ok;
  s.cells.dialog_cancel = cancel;
  s.cells.dialog_field = field;
}
void wloop_set_dialog_buttons_for_tests(const uint64_t* buttons, uint64_t count) {
  const uint64_t n = count < WLOOP_DIALOG_MAX_BUTTONS ? count : WLOOP_DIALOG_MAX_BUTTONS;
  for (uint64_t k = 0; k < n; k++) s.cells.dialog_buttons[k] = buttons[k];
  s.cells.dialog_button_count = n;
}
void loop_forget_for_tests() { s = loop_state{}; }

}  // namespace gadra
