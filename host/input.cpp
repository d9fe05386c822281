// Input routing: the held buttons, the pressed window that holds the pointer until its last
// button is released, presses outside every window, and keys to the active window.
#include "host/input.h"

#include <algorithm>

#include "base/utf8.h"
#include "host/compositor.h"
#include "host/log.h"
#include "host/window_stack.h"
#include "host/windows.h"

namespace host {
namespace {

using enum base::win_event_type;

constexpr uint64_t BUTTONS = INPUT_PRIMARY | INPUT_SECONDARY;
// Callers' modifier bits are masked with this, so a stray bit cannot pass for a held button in an
// event's flags.
constexpr uint64_t MODIFIERS = INPUT_SHIFT | INPUT_CTRL;

struct pointer_state {
  uint64_t held = 0;     // buttons down
  uint64_t pressed = 0;  // the window that took the first of them; 0 none
};

pointer_state pointer;

// The window the pressed-on one still is, or 0 once it is closed or gone.
uint64_t captured() {
  const host_window* w = window_by_number(pointer.pressed);
  // Forgetting the number here, not just returning 0, lets the next press capture another window
  // even while buttons are still down.
  if (!w || !w->open) pointer.pressed = 0;
  return pointer.pressed;
}

// Clamped because the event field is unsigned: with a window at x = 100, a drag to 90 reports 0.
// The far side is bounded by the field, not by the window's size.
uint64_t relative(int64_t screen, int64_t origin) {
  return static_cast<uint64_t>(std::clamp<int64_t>(screen - origin, 0, base::WIN_FIELD_MASK));
}

void send_pointer(uint64_t number, uint64_t type, int64_t x, int64_t y, uint64_t flags) {
  const host_window* w = window_by_number(number);
  if (!w) return;
  window_send(number, type, {.a = relative(x, w->x), .b = relative(y, w->y), .flags = flags});
}

void press_outside(int64_t x, int64_t y) {
  if (compositor_part_at(x, y) == DESKTOP_START) {
    input_start_square();
  } else {
    // 0 is the number for no window, the value send_keys tests before it drops a key.
    stack_activate(0);
  }
}

void send_keys(const uint8_t* bytes, uint64_t n, bool raw) {
  const uint64_t active = stack_active();
  if (active == 0) {
    log("key dropped: no window is active");
    return;
  }
  if (raw) {
    window_send_raw(active, bytes, n);
  } else {
    window_send_key(active, bytes, n);
  }
}

}  // namespace

void input_key(const uint8_t* bytes, uint64_t n) {
  if (n == 0 || n > INPUT_KEY_MAX_BYTES) return;
  send_keys(bytes, n, false);
}

void input_raw_bytes(const uint8_t* bytes, uint64_t n) {
  if (n > 0) send_keys(bytes, n, true);
}

void input_text(const uint8_t* bytes, uint64_t n) {
  for (uint64_t i = 0; i < n;) {
    const uint64_t len = base::utf8_len_of(base::utf8_decode(bytes, n, i));
    input_key(bytes + i, len);
    i += len;
  }
}

void input_move(int64_t x, int64_t y, uint64_t modifiers) {
  const uint64_t held = captured();
  const uint64_t target = held != 0 ? held : stack_window_at(x, y);
  if (target == 0) return;
  send_pointer(target, WIN_EVENT_MOVE, x, y, pointer.held | (modifiers & MODIFIERS));
}

void input_press(int64_t x, int64_t y, uint64_t button, uint64_t modifiers) {
  button &= BUTTONS;
  if (button == 0) return;
  // Recorded before a target is sought, so a press outside every window still counts as held and
  // shows in the flags of later moves.
  pointer.held |= button;
  uint64_t target = captured();
  if (target == 0) {
    target = stack_window_at(x, y);
    if (target == 0) {
      press_outside(x, y);
      return;
    }
    // Only the press that starts a capture gets here; a second button goes to the same window
    // without activating or raising it again.
    pointer.pressed = target;
    stack_activate(target);
    stack_raise(target);
  }
  send_pointer(target, WIN_EVENT_PRESS, x, y, pointer.held | (modifiers & MODIFIERS));
}

void input_release(int64_t x, int64_t y, uint64_t button, uint64_t modifiers) {
  button &= BUTTONS;
  // Taken before the bit is cleared, so the event still names the released button: with both down,
  // releasing the primary sends both bits and leaves the secondary held.
  const uint64_t flags = pointer.held | button | (modifiers & MODIFIERS);
  pointer.held &= ~button;
  const uint64_t target = captured();
  if (target != 0) send_pointer(target, WIN_EVENT_RELEASE, x, y, flags);
  // Must follow the send, which needs the captured window.
  if (pointer.held == 0) pointer.pressed = 0;
}

void input_wheel(int64_t x, int64_t y, int64_t notches, bool horizontal) {
  const uint64_t target = stack_window_at(x, y);
  if (target == 0) return;
  // The wheel ignores any capture. Clamping comes before masking because 32768 would otherwise
  // read back as -32768; a turn of -1 travels as all ones.
  const auto amount = static_cast<uint64_t>(std::clamp(notches, INPUT_WHEEL_MIN_NOTCHES, INPUT_WHEEL_MAX_NOTCHES));
  send_pointer(target, horizontal ? WIN_EVENT_HWHEEL : WIN_EVENT_WHEEL, x, y,
               amount & base::WIN_FIELD_MASK);
}

// The start square brings back the launcher, hidden or not.
void input_start_square() {
  const uint64_t launcher = window_newest_launcher_number();
  if (launcher == 0) {
    log("start square: no launcher window");
    return;
  }
  window_focus(launcher);
}

// No release event is sent to the window that was pressed.
void input_reset() { pointer = pointer_state{}; }

}  // namespace host
