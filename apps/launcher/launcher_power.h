// The power button's and the power key's menu with its questions and the standby request, and
// the current user shown in the bottom bar.
#pragma once

#include <cstdint>

namespace launcher {

// The menu, its picks, the questions and standby are not offered yet: these do nothing.
void launcher_power_menu_open(uint64_t x, uint64_t y);
void launcher_power_pick();
void launcher_power_answer();
void launcher_standby_poll();

// Takes the user's name when the current user differs from the last refresh's.
void launcher_user_refresh();

}  // namespace launcher
