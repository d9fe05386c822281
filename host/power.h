// The power key: its presses wait here until the program takes them.
#pragma once

#include <cstdint>

namespace host {

// One press of the power key (a front end's key).
void power_press();
uint64_t power_pending_presses();

}  // namespace host
