/*
 * Keeps two process-wide switches that the setting call reads afresh as 1 or 0, so a change shows
 * at the program's next query. Setters and reset write them directly, and nothing is pushed to the
 * program.
 */
#include "host/settings.h"

#include <cerrno>

#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"

namespace host {
namespace {

bool high_contrast = false;
bool a11y_consumer = false;

// 1914 (setting, 0, 0).
int64_t setting_call(const call_args& c) {
  const uint64_t setting = c.a[0];
  switch (setting) {
    case SETTING_HIGH_CONTRAST: return high_contrast ? 1 : 0;
    case SETTING_A11Y_CONSUMER: return a11y_consumer ? 1 : 0;
    // An unknown setting answers -22, which keeps it apart from a switch that is off.
    default: return -EINVAL;
  }
}

}  // namespace

void settings_set_high_contrast(bool on) {
  high_contrast = on;
  log("high contrast %s", on ? "on" : "off");
}
bool settings_high_contrast() { return high_contrast; }

void settings_set_a11y_consumer(bool present) { a11y_consumer = present; }
bool settings_a11y_consumer() { return a11y_consumer; }

void settings_reset() {
  high_contrast = false;
  a11y_consumer = false;
}

void install_settings_service() { register_call(base::CALL_SETTING, setting_call); }

}  // namespace host
