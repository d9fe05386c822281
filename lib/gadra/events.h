// Pointer input of the widget library: the canvas event queue, the turn's activation, hit testing
// and the press, release, move and wheel handlers the pump calls with window coordinates.
#pragma once

#include <cstdint>

namespace gadra {

// The one ring of every canvas's events. The app frame takes them all each step and moves
// coalesce, so a turn's input fits with room to spare; when the ring is full the oldest event
// is dropped. One slot stays empty, so at most WEVENT_QUEUE_SLOTS - 1 are held.
constexpr uint64_t WEVENT_QUEUE_SLOTS = 64;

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

// Activation codes, with what the value word holds.
enum wevent_code : uint64_t {
  WCODE_BUTTON = 2,        // 0
  WCODE_CHECKBOX = 3,      // the new checked state
  WCODE_FIELD_ENTER = 4,   // 0
  WCODE_ROW = 5,           // the activated row of a list or table
  WCODE_HEADER = 6,        // the table column
  WCODE_TAB = 7,           // the tab index
  WCODE_MENU = 8,          // popup item or WMENU_CANCELLED; menu bar item + WMENU_BAR_ITEM
  WCODE_DROPDOWN = 9,      // WDROPDOWN_VALUE
  WCODE_SECONDARY = 11,    // the row under a secondary click
  WCODE_TILE = 12,         // 0
  WCODE_IMAGE = 16,        // 0
  WCODE_SLIDER = 17,       // the slider's value
  WCODE_DROP = 18,         // the row under the drop point, or WIDGET_NONE
  WCODE_DRAG = 19,         // the range anchor row of the dragged rows
};
// Menu bar items are told apart from popup items by this offset.
constexpr uint64_t WMENU_BAR_ITEM = 4096;
constexpr uint64_t WMENU_CANCELLED = 0xffff;
constexpr uint64_t WDROPDOWN_VALUE = 4096;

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

// The first widget in creation order of the window under the point that is neither disabled
// nor removed nor of a kind that takes no pointer; WIDGET_NONE, and always so while passive. The
// first created wins although the last created paints on top.
uint64_t widget_hit_test(uint64_t window, uint64_t x, uint64_t y);
// Lists, tables, tab strips, menu bars and tiles, neither disabled nor removed: the hand shape.
bool widget_hand_cursor_kind(uint64_t id);
// Separators and cards.
bool widget_not_hittable_kind(uint64_t kind);

void wevent_press(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
void wevent_release(uint64_t window, uint64_t x, uint64_t y);
void wevent_move(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
void wevent_wheel_vertical(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);
void wevent_wheel_horizontal(uint64_t window, uint64_t x, uint64_t y, uint64_t flags);

// The row of a list or table at window y, or WIDGET_NONE above the rows or past the last.
uint64_t wevent_list_row_at(uint64_t id, uint64_t y);
// Moves the first visible row the least that shows the row; nothing when no row fits.
void wevent_list_scroll_to(uint64_t id, uint64_t row);

// Tests only: empty queue, no activation, no pointer state.
void events_forget_for_tests();
// Tests only: the drop-target ring.
void wevent_set_drop_target_for_tests(uint64_t widget);
// Tests only: drag and drop, off at start; nothing in the system turns it on.
void wevent_set_drag_drop_for_tests(bool on);

}  // namespace gadra
