// Pointer input of the widget library: the canvas event queue, the turn's activation, hit testing
// and the press, release, move and wheel handlers the pump calls with window coordinates.
#pragma once

#include <cstdint>

namespace gadra {

enum canvas_event_type : uint64_t {
  CANVAS_PRESS = 1,
  CANVAS_RELEASE = 2,
  CANVAS_MOVE = 3,
  CANVAS_KEY = 4,
  CANVAS_WHEEL_V = 5,
  CANVAS_WHEEL_H = 6,
};

// One queued event of a canvas widget. value: x << 16 | y relative to the widget for pointer
// events, the key code for keys; flags: the host's pointer flags (a wheel's signed amount), 0 for
// releases and keys.
struct canvas_event {
  uint64_t widget;
  uint64_t type;
  uint64_t value;
  uint64_t flags;
};

void wevent_queue_push(uint64_t widget, uint64_t type, uint64_t value, uint64_t flags);
uint64_t wevent_count_for(uint64_t widget);
bool wevent_take_for(uint64_t widget, canvas_event* out);

// The activation of the turn: one cell, a later post replaces an earlier.
void wevent_post_activation(uint64_t widget, uint64_t code, uint64_t value, uint64_t window);
uint64_t wevent_last_code();
// The activated widget, or WIDGET_NONE when none is pending.
uint64_t wevent_activation_widget();
uint64_t wevent_activation_value();
uint64_t wevent_activation_window();
// Widget, code and value cleared; the window word stays.
void wevent_clear_activation();

uint64_t wevent_drop_x();
uint64_t wevent_drop_y();
// The widget a drop-target ring is drawn around, or WIDGET_NONE.
uint64_t wevent_drop_target();

uint64_t widget_hit_test(uint64_t window, uint64_t x, uint64_t y);

void wevent_press(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
void wevent_release(uint64_t window, uint64_t x, uint64_t y);
void wevent_move(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
void wevent_wheel_vertical(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
void wevent_wheel_horizontal(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);

uint64_t wevent_list_row_at(uint64_t id, uint64_t y);
void wevent_list_scroll_to(uint64_t id, uint64_t row);

// Tests only: empty queue, no activation, no pointer state.
void events_forget_for_tests();
// Tests only: the drop-target ring.
void wevent_set_drop_target_for_tests(uint64_t widget);

}  // namespace gadra
