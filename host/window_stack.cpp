// The stacking, the activation history and the active window.
#include "host/window_stack.h"

#include <algorithm>

#include "base/host_calls.h"
#include "host/windows.h"

namespace host {
namespace {

struct stacked {
  uint64_t number;
  uint64_t active_before;  // the window active when this one was made
};

// Holds hidden windows too; a closed one leaves through stack_remove.
std::vector<stacked> order;     // bottom to top
std::vector<uint64_t> history;  // every window active so far, least recently active first
uint64_t active = 0;

bool is_tooltip(const host_window& w) { return w.host_type == base::WIN_TYPE_TOOLTIP; }

const host_window* open_window(uint64_t number) {
  const host_window* w = window_by_number(number);
  return w && w->open ? w : nullptr;
}

void forget_history(uint64_t number) { std::erase(history, number); }

// Each number stands in the history once, at its latest activation. Passing 0 clears only the
// active window and keeps the history for later hand-offs.
void set_active(uint64_t number) {
  active = number;
  if (number == 0) return;
  forget_history(number);
  history.push_back(number);
}

std::vector<stacked>::iterator find_stacked(uint64_t number) {
  return std::find_if(order.begin(), order.end(),
                      [&](const stacked& s) { return s.number == number; });
}

}  // namespace

void stack_add(uint64_t number) {
  // The record must read the active window before set_active changes it, or the window would
  // remember itself.
  order.push_back({number, active});
  set_active(number);
}

void stack_remove(uint64_t number) {
  // The hand-off skips this number itself, since a window being destroyed may still count as open
  // here. A second removal, at destruction after a close, finds nothing left to do.
  stack_hand_off(number);
  forget_history(number);
  const auto it = find_stacked(number);
  if (it != order.end()) order.erase(it);
}

void stack_raise(uint64_t number) {
  const auto it = find_stacked(number);
  if (it == order.end()) return;
  // The record moves whole, so active_before survives a raise.
  const stacked s = *it;
  order.erase(it);
  order.push_back(s);
}

bool stack_activate(uint64_t number) {
  if (number != 0) {
    const host_window* w = open_window(number);
    if (!w || is_tooltip(*w)) return false;
  }
  set_active(number);
  return true;
}

void stack_hand_off(uint64_t number) {
  if (active != number) return;
  active = 0;
  // With history 1, 3, 2, window 2 active and 3 hidden, handing off 2 activates 1. set_active
  // changes the vector being walked, so the loop must end right after it.
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    const host_window* w = *it == number ? nullptr : open_window(*it);
    if (w && !w->hidden && !is_tooltip(*w)) {
      set_active(*it);
      return;
    }
  }
}

void stack_made_tooltip(uint64_t number) {
  forget_history(number);
  if (active != number) return;
  const auto it = find_stacked(number);
  // Uses the window noted at creation, not the history; if that one is closed or a tooltip itself,
  // none becomes active.
  const uint64_t before = it == order.end() ? 0 : it->active_before;
  const host_window* w = open_window(before);
  set_active(w && !is_tooltip(*w) ? before : 0);
}

uint64_t stack_active() { return active; }

std::vector<uint64_t> stack_drawing_order() {
  std::vector<uint64_t> out;
  out.reserve(order.size());
  // Two passes keep the stacking order within each group. Hidden windows are listed as well.
  for (const bool tooltips : {false, true}) {
    for (const stacked& s : order) {
      const host_window* w = window_by_number(s.number);
      if (w && is_tooltip(*w) == tooltips) out.push_back(s.number);
    }
  }
  return out;
}

uint64_t stack_window_at(int64_t x, int64_t y) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const host_window* w = open_window(it->number);
    if (!w || w->hidden || is_tooltip(*w)) continue;
    // The right and bottom edges are outside: x 10 with width 5 covers 10 to 14. The casts keep
    // the comparison signed; otherwise a negative point would compare as a huge number.
    if (x >= w->x && y >= w->y && x < w->x + static_cast<int64_t>(w->width) &&
        y < w->y + static_cast<int64_t>(w->height)) {
      return it->number;
    }
  }
  return 0;
}

void stack_reset() {
  order.clear();
  history.clear();
  active = 0;
}

}  // namespace host
