// Form instances and the app's hook cells. Only instance 0 exists: the count is 1 and nothing
// raises it, so no instance is ever parked in a slot. Neither the paint hook nor the event hook
// is installed yet.
#pragma once

#include <cstdint>

#include "tarn/form/frame.h"

namespace tarn {

// The app's paint hook, after the scene and before the overlays, when the current instance is
// the hook's.
void form_instance_paint_hook();
// The app's event hook, before the step routes the event, when the current instance is the
// hook's: true when the hook swallowed it (no routing, no activation check).
bool form_instance_event_hook(const form_event* ev);

uint64_t inst_count();
uint64_t inst_current();
// Whether instance n was ever parked, so that a switch could bring it back.
bool inst_has_slot(uint64_t n);
// True when instance n is current afterwards.
bool inst_switch(uint64_t n);

// Tests only: the instance count as if instances had been added (none gets a slot); 0 puts
// back the count of 1.
void inst_set_count_for_tests(uint64_t n);

}  // namespace tarn
