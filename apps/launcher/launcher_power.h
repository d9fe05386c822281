// The power button's and the power key's menu with its questions and the standby request, the
// power actions themselves, and the current user shown in the bottom bar.
#pragma once

#include <cstdint>

namespace launcher {

constexpr const char* LAUNCHER_SVC_COMMAND_FILE = "/run/svc.cmd";
enum launcher_power_kind : uint64_t { LAUNCHER_POWER_OFF = 1, LAUNCHER_POWER_RESTART = 2 };

// Opens the four-item menu above the anchor (unscaled window units) unless it is open.
void launcher_power_menu_open(uint64_t x, uint64_t y);
// The item chosen in the open menu: a question, the host request, or standby.
void launcher_power_pick();
// Asks whether to power off or restart, the focus on Cancel, unless a question is pending.
void launcher_power_confirm(uint64_t kind);
// The question's answer: the first button carries the action out.
void launcher_power_answer();
// Hands the command to the service manager and, half a second later or at once when that
// failed, powers off or restarts directly.
void launcher_power_execute(uint64_t kind);
// Writes the command file; true only when every byte went out.
bool launcher_svc_command(const char* text);
// Syncs and asks the host to restart or power off; returns when the host refuses.
void launcher_power_direct(bool restart);
// The menu's third item: a request for the host; false when the call fails.
bool launcher_power_call9();
// Reads the standby result while a request is pending; a failure shows a box.
void launcher_standby_poll();

// Takes the user's name when the current user differs from the last refresh's.
void launcher_user_refresh();

}  // namespace launcher
