// The canvas event queue, the turn's activation and the pointer handlers.
#include "gadra/events.h"

#include "gadra/tables.h"

namespace gadra {
namespace {

struct activation {
  uint64_t widget_plus_one;
  uint64_t code;
  uint64_t value;
  uint64_t window;
};

struct events_state {
  activation act;
  uint64_t drop_x;
  uint64_t drop_y;
  uint64_t drop_target_plus_one;
};

events_state s{};

}  // namespace

// The queue and the handlers are still to come: nothing is queued and no pointer reaches a widget.
void wevent_queue_push(uint64_t, uint64_t, uint64_t, uint64_t) {}
uint64_t wevent_count_for(uint64_t) { return 0; }
bool wevent_take_for(uint64_t, canvas_event*) { return false; }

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

uint64_t wevent_drop_x() { return s.drop_x; }
uint64_t wevent_drop_y() { return s.drop_y; }
uint64_t wevent_drop_target() {
  return s.drop_target_plus_one ? s.drop_target_plus_one - 1 : WIDGET_NONE;
}

uint64_t widget_hit_test(uint64_t, uint64_t, uint64_t) { return WIDGET_NONE; }

void wevent_press(uint64_t, uint64_t, uint64_t, uint64_t) {}
void wevent_release(uint64_t, uint64_t, uint64_t) {}
void wevent_move(uint64_t, uint64_t, uint64_t, uint64_t) {}
void wevent_wheel_vertical(uint64_t, uint64_t, uint64_t, uint64_t) {}
void wevent_wheel_horizontal(uint64_t, uint64_t, uint64_t, uint64_t) {}

uint64_t wevent_list_row_at(uint64_t, uint64_t) { return WIDGET_NONE; }
void wevent_list_scroll_to(uint64_t, uint64_t) {}

void events_forget_for_tests() { s = events_state{}; }
void wevent_set_drop_target_for_tests(uint64_t widget) {
  s.drop_target_plus_one = widget_is_none(widget) ? 0 : widget + 1;
}

}  // namespace gadra
