// The canvas event queue and the turn's activation. The queue is one ring for every canvas of the
// process; each owner takes its own events in order, and moves coalesce so that a burst of pointer
// motion between two takes costs one entry.
#include "gadra/events.h"

#include "gadra/pointer_cells.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

struct activation {
  uint64_t widget_plus_one;
  uint64_t code;
  uint64_t value;
  uint64_t window;
};

// One slot stays empty so that full and empty differ: at most WEVENT_QUEUE_SLOTS - 1 are held.
struct event_ring {
  canvas_event slot[WEVENT_QUEUE_SLOTS];
  uint64_t read;
  uint64_t write;
};

struct events_state {
  event_ring ring;
  activation act;
};

events_state s{};

constexpr uint64_t next(uint64_t i) { return (i + 1) % WEVENT_QUEUE_SLOTS; }
constexpr uint64_t prev(uint64_t i) { return (i + WEVENT_QUEUE_SLOTS - 1) % WEVENT_QUEUE_SLOTS; }

// The slot of the widget's oldest event, or the write index when it has none.
uint64_t oldest_of(uint64_t widget) {
  uint64_t i = s.ring.read;
  while (i != s.ring.write && s.ring.slot[i].widget != widget) i = next(i);
  return i;
}

}  // namespace

void wevent_queue_push(uint64_t widget, uint64_t type, uint64_t value, uint64_t flags) {
  event_ring& q = s.ring;
  if (type == CANVAS_MOVE && q.read != q.write) {
    canvas_event& newest = q.slot[prev(q.write)];
    if (newest.type == CANVAS_MOVE && newest.widget == widget) {
      newest.value = value;
      newest.flags = flags;
      return;
    }
  }
  if (next(q.write) == q.read) q.read = next(q.read);
  q.slot[q.write] = {widget, type, value, flags};
  q.write = next(q.write);
}

uint64_t wevent_count_for(uint64_t widget) {
  uint64_t n = 0;
  for (uint64_t i = s.ring.read; i != s.ring.write; i = next(i)) {
    n += s.ring.slot[i].widget == widget;
  }
  return n;
}

bool wevent_take_for(uint64_t widget, canvas_event* out) {
  event_ring& q = s.ring;
  uint64_t i = oldest_of(widget);
  if (i == q.write) return false;
  *out = q.slot[i];
  // The older entries of other widgets move up one place into the gap, so the read index can
  // advance past a slot that is free now.
  for (; i != q.read; i = prev(i)) q.slot[i] = q.slot[prev(i)];
  q.read = next(q.read);
  return true;
}

void wevent_post_activation(uint64_t widget, uint64_t code, uint64_t value, uint64_t window) {
  s.act = {widget + 1, code, value, window};
}
uint64_t wevent_last_code() { return s.act.code; }
uint64_t wevent_activation_widget() {
  return s.act.widget_plus_one ? s.act.widget_plus_one - 1 : WIDGET_NONE;
}
uint64_t wevent_activation_value() { return s.act.value; }
uint64_t wevent_activation_window() { return s.act.window; }
void wevent_clear_activation() { s.act = {0, 0, 0, s.act.window}; }

void events_forget_for_tests() {
  s = events_state{};
  pointer_forget();
}

}  // namespace gadra
