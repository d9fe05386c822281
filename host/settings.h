// The host's system settings (call 1914): the high-contrast switch (setting 7) and whether an
// accessibility consumer listens (setting 12). Both can be switched while the program runs.
#pragma once

#include <cstdint>

#include "base/host_calls.h"

namespace host {

using base::SETTING_A11Y_CONSUMER;
using base::SETTING_HIGH_CONTRAST;

void settings_set_high_contrast(bool on);
bool settings_high_contrast();
void settings_set_a11y_consumer(bool present);
bool settings_a11y_consumer();
// Both off.
void settings_reset();

}  // namespace host
