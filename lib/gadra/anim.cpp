// The animation slots: 16 fixed slots, the high-water mark that bounds a step's scan, and the
// damage and trace line of every change of progress.
#include "gadra/anim.h"

#include "base/host_calls.h"
#include "base/syscall.h"
#include "gadra/damage.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "theme/metrics.h"

namespace gadra {
namespace {

// Motion times come in milliseconds and slots count ticks; the division in wanim_start truncates,
// so 125 ms becomes 12 ticks.
constexpr uint64_t MS_PER_TICK = 10;

// wanim_start sets a slot running, advance marks it finished at WANIM_DONE, and the following
// wanim_step frees it. A finished slot still counts as live until then.
enum slot_state : uint64_t { SLOT_FREE = 0, SLOT_RUNNING = 1, SLOT_FINISHED = 2 };

struct wanim_slot {
  uint64_t state;  // slot_state
  uint64_t start;  // tick
  uint64_t duration;  // ticks, at least 1
  uint64_t argument;
  uint64_t kind;
  uint64_t window;
  uint64_t widget;
  uint64_t progress;  // per mille
};

struct anim_state {
  wanim_slot slots[WANIM_MAX_SLOTS];
  // Every slot at or above this index is free, so scans for live slots may stop here.
  uint64_t high_water;
};

anim_state s{};

bool same_target(const wanim_slot& slot, uint64_t kind, uint64_t window, uint64_t widget) {
  return slot.state != SLOT_FREE && slot.kind == kind && slot.window == window &&
         slot.widget == widget;
}

// A live match wins over a free slot, so restarting a transition reuses its slot, even a finished
// one. The second loop covers the whole table because the first free slot may lie at the mark
// itself.
uint64_t find_slot(uint64_t kind, uint64_t window, uint64_t widget) {
  for (uint64_t i = 0; i < s.high_water; i++) {
    if (same_target(s.slots[i], kind, window, widget)) return i;
  }
  for (uint64_t i = 0; i < WANIM_MAX_SLOTS; i++) {
    if (s.slots[i].state == SLOT_FREE) return i;
  }
  return WANIM_NONE;
}

uint64_t progress_at(const wanim_slot& slot, uint64_t now) {
  // Also keeps the unsigned subtraction below from wrapping when the start is not yet past.
  if (slot.start >= now) return 0;
  const uint64_t elapsed = now - slot.start;
  // With a duration of 12 ticks, 5 elapsed give 5 * 1000 / 12 = 416; from 12 on the result stays
  // 1000.
  return elapsed < slot.duration ? elapsed * WANIM_DONE / slot.duration : WANIM_DONE;
}

// A widget past the table or not yet created has no rectangle of its own to repaint.
void damage_target(const wanim_slot& slot) {
  if (widget_is_none(slot.widget) || slot.widget >= widget_count()) {
    damage_window(slot.window);
  } else {
    damage_widget(slot.widget);
  }
}

void trace_progress(const wanim_slot& slot) {
  char* line = wpaint_trace_line();
  uint64_t n = wpaint_trace_field(line, 0, "gadra: anim was=", slot.kind);
  n = wpaint_trace_field(line, n, " wd=", slot.widget);
  n = wpaint_trace_field(line, n, " p=", slot.progress);
  n = wpaint_trace_field(line, n, " dur=", slot.duration);
  wpaint_trace_write(line, n);
}

// True while the slot still runs after this step.
bool advance(wanim_slot& slot, uint64_t now) {
  const uint64_t progress = progress_at(slot, now);
  // Several steps can fall within one tick; those leave the progress equal and cause no repaint or
  // trace line.
  if (progress != slot.progress) {
    slot.progress = progress;
    damage_target(slot);
    if (wconf_trace_on()) trace_progress(slot);
  }
  if (progress < WANIM_DONE) return true;
  slot.state = SLOT_FINISHED;
  return false;
}

}  // namespace

uint64_t wanim_ticks() {
  return static_cast<uint64_t>(base::sys_call(base::CALL_TIME, base::TIME_TICKS, 0, 0));
}

uint64_t wanim_start(uint64_t kind, uint64_t window, uint64_t widget, uint64_t speed,
                     uint64_t argument) {
  const uint64_t i = find_slot(kind, window, widget);
  if (i == WANIM_NONE) return WANIM_NONE;
  // The mark must cover the new slot, or wanim_step would never reach it.
  if (i >= s.high_water) s.high_water = i + 1;
  const uint64_t ms = static_cast<uint64_t>(theme::theme_motion_time(speed));
  const uint64_t ticks = ms / MS_PER_TICK;
  s.slots[i] = wanim_slot{.state = SLOT_RUNNING,
                          .start = wanim_ticks(),
                          .duration = ticks == 0 ? 1 : ticks,
                          .argument = argument,
                          .kind = kind,
                          .window = window,
                          .widget = widget,
                          .progress = 0};
  // Such a slot bypasses advance, so it causes no damage or trace line; the next step only frees
  // it.
  if (ms == 0) {
    s.slots[i].state = SLOT_FINISHED;
    s.slots[i].progress = WANIM_DONE;
  }
  return i;
}

// A slot finishing in this pass is not freed until the next, since each slot takes one branch.
// Afterwards the mark drops past trailing free slots: with only slot 0 still live, it falls from 3
// to 1.
uint64_t wanim_step() {
  if (s.high_water == 0) return 0;
  // One reading serves all slots, so they advance against the same tick.
  const uint64_t now = wanim_ticks();
  uint64_t running = 0;
  for (uint64_t i = 0; i < s.high_water; i++) {
    wanim_slot& slot = s.slots[i];
    if (slot.state == SLOT_RUNNING) {
      if (advance(slot, now)) running++;
    } else if (slot.state == SLOT_FINISHED) {
      slot.state = SLOT_FREE;
    }
  }
  while (s.high_water > 0 && s.slots[s.high_water - 1].state == SLOT_FREE) s.high_water--;
  return running;
}

uint64_t wanim_high_water() { return s.high_water; }

void anim_forget_for_tests() { s = anim_state{}; }

}  // namespace gadra
