// The two small configuration files that decide where the launcher stands and how it looks:
// "/etc/taskbar.conf" (the taskbar's height and alignment) and "/etc/startmenu.conf" (the list
// style). Each is read once at start; a missing, unreadable or empty file leaves the defaults.
#pragma once

#include <cstdint>

namespace launcher {

// Only the first bytes of each file count.
constexpr uint64_t LAUNCHER_TASKBAR_CONF_MAX = 255;
constexpr uint64_t LAUNCHER_STARTMENU_CONF_MAX = 127;
// A taskbar value is read up to its line's end, but only this many of its bytes are used.
constexpr uint64_t LAUNCHER_CONF_VALUE_MAX = 23;
// Taskbar heights outside 1 .. LAUNCHER_TASKBAR_HEIGHT_MAX are ignored.
constexpr uint64_t LAUNCHER_TASKBAR_HEIGHT_MAX = 399;

struct taskbar_conf {
  uint64_t height;
  bool centred;
};

// True when the n bytes at data are the NUL-terminated word, no more and no less.
bool launcher_key_equals(const char* data, uint64_t n, const char* word);

// Applies the "align" and "height" lines of n bytes of taskbar configuration to conf; everything
// else in them leaves conf as it is.
void launcher_taskbar_conf_parse(const char* data, uint64_t n, taskbar_conf* conf);
// True when n bytes of start-menu configuration ask for the list style.
bool launcher_startmenu_conf_lists(const char* data, uint64_t n);

// Read the files into the launcher's state.
void launcher_taskbar_conf_load();
void launcher_startmenu_conf_load();

}  // namespace launcher
