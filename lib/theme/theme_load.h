// Theme load, the light/dark schedule, rebuild and change polling. A full load starts from the
// defaults, reads the theme files in a fixed order and rebuilds; a rebuild derives palettes,
// tokens and role colours for the current light/dark choice; a poll notices the host's
// high-contrast switch, an edited "/etc/theme.conf" and a flip of the schedule, and reports
// whether anything a painter reads changed, judged by a 64-bit fingerprint.
#pragma once

#include <cstdint>

#include "base/host_calls.h"

namespace theme {

// The host clock the schedule and the poll read (base/host_calls.h).
using base::CALL_TIME;
using base::TIME_LOCAL_HOUR;
using base::TIME_LOCAL_MINUTE;
using base::TIME_TICKS;
// theme_local_minutes when the host clock does not answer.
constexpr uint64_t NO_LOCAL_TIME = 1441;
// The last poll tick before the first due poll.
constexpr uint64_t POLL_NEVER = 0xFFFFFFFFFFFFull;
constexpr uint64_t POLL_INTERVAL_TICKS = 50;

// Installs theme_load as the display surface's theme loader.
void theme_install();

void theme_load();
uint64_t theme_reload(bool from_kept);
void theme_rebuild();
uint64_t theme_local_minutes();
bool theme_schedule_is_dark();
bool theme_want_dark();
bool theme_is_dark();
uint64_t theme_mode();
bool theme_poll();
bool theme_poll_due();
bool theme_conf_changed();
uint64_t theme_fingerprint();
uint64_t theme_apply_override_file(const char* path);
// The host's high-contrast switch, as the load reads it.
bool theme_host_high_contrast();

// Every theme module back to its state at process start; for tests.
void theme_reset_all();

}  // namespace theme
