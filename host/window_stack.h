// Focus and stacking of the host's windows, by creation number.
//
// Property 8 is the only focus signal: no event tells a window it became active. A window is
// active when it is made, shown, pressed, or focused from outside (then even while hidden: the
// launcher re-shows itself only when it finds itself active). Hiding, closing or destroying the
// active window hands the activity to the last active other open shown window, else to none.
// A tooltip (type 6) is never active, takes no pointer input and is drawn above every other
// window.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

// A new window: on top and active; the window active before it is remembered for its becoming
// a tooltip.
void stack_add(uint64_t number);
// Gone or closed: out of the stacking; its activity handed on.
void stack_remove(uint64_t number);
void stack_raise(uint64_t number);
// 0 = none. A tooltip is refused (false).
bool stack_activate(uint64_t number);
// When number is active, the activity goes to the last active other open shown window.
void stack_hand_off(uint64_t number);
// The window became a tooltip: when it was active, the window active before it was made is again.
void stack_made_tooltip(uint64_t number);

uint64_t stack_active();
// Bottom to top, tooltips last: the compositor's drawing order.
std::vector<uint64_t> stack_drawing_order();
// The topmost open shown window other than a tooltip that holds the screen point; 0 for none.
uint64_t stack_window_at(int64_t x, int64_t y);

void stack_reset();

}  // namespace host
