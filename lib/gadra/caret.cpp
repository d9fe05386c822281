// The caret's blink state and the clock it is timed by.
#include "gadra/caret.h"

#include "base/linux_calls.h"
#include "base/syscall.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"

namespace gadra {
namespace {

constexpr uint64_t CLOCK_MONOTONIC_ID = 1;
// The host window property that, at 1, asks for a steady caret.
constexpr uint64_t PROP_CARET_STEADY = 10;

struct caret_state {
  bool blinks;
  bool visible = true;
  uint64_t last_toggle_ms;
  uint64_t toggles;
};

caret_state s{};

bool has_caret(uint64_t id) {
  const uint64_t kind = widget_get(id, WD_KIND);
  return kind == KIND_TEXT_FIELD || kind == KIND_EDITOR;
}

bool host_wants_steady(uint64_t id) {
  const uint64_t handle = win_handle(widget_get(id, WD_WINDOW));
  return handle != 0 && win_os_prop(handle, PROP_CARET_STEADY) == 1;
}

void trace_toggle() {
  wconf_trace_text("gadra: caret vis=");
  wconf_trace_number(s.visible ? 1 : 0);
  wconf_trace_text(" n=");
  wconf_trace_number(int64_t(s.toggles));
  wconf_trace_pid();
  wconf_trace_flush();
}

}  // namespace

uint64_t wconf_clock_ms() {
  uint64_t ts[2] = {0, 0};
  const int64_t r = base::sys_trap2(base::NR_CLOCK_GETTIME, CLOCK_MONOTONIC_ID, base::sys_word(ts));
  if (base::sys_is_error(r)) return 0;
  // Seconds and nanoseconds become whole milliseconds: 2 s and 500000000 ns give 2500.
  return ts[0] * 1000 + ts[1] / 1000000;
}

void wconf_caret_setup() {
  s.blinks = !wconf_trace_on();
  // Looked at after the trace switch, so that the marker wins and the caret blinks even in a
  // traced run.
  if (wconf_marker_present("/etc/uiblink")) s.blinks = true;
  s.visible = true;
  s.last_toggle_ms = wconf_clock_ms();
}

void wconf_caret_restart() {
  const uint64_t focused = widget_focused();
  // Tested before visible is set: only a hidden caret needs a repaint.
  if (!s.visible && !widget_is_none(focused)) damage_widget(focused);
  s.visible = true;
  s.last_toggle_ms = wconf_clock_ms();
}

void wconf_caret_tick() {
  if (!s.blinks) return;
  const uint64_t focused = widget_focused();
  if (widget_is_none(focused) || !has_caret(focused)) return;
  const uint64_t now = wconf_clock_ms();
  // With the last toggle at 1000, a turn at 1499 ends here and one at 1500 goes on. A clock that
  // cannot be read gives 0 and ends here too, so the caret keeps its state.
  if (now < s.last_toggle_ms + CARET_BLINK_MS) return;
  // Counting again from now gives a late turn one toggle instead of several in a row, and the host
  // is asked at most once per period.
  s.last_toggle_ms = now;
  if (host_wants_steady(focused)) {
    // A caret caught while hidden is shown and repainted once; later periods find it visible and
    // damage nothing.
    if (!s.visible) {
      s.visible = true;
      damage_widget(focused);
    }
    return;
  }
  s.visible = !s.visible;
  s.toggles++;
  damage_widget(focused);
  if (wconf_trace_on()) trace_toggle();
}

bool wconf_caret_blinks() { return s.blinks; }
bool wconf_caret_visible() { return s.visible; }

void caret_forget_for_tests() { s = caret_state{}; }

}  // namespace gadra
