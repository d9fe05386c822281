// Host call 1960, the service call: its first argument names a sub-function, served by the module
// that registered it (clipboard 10 and 11, drag 17 and 18). An unknown sub-function answers -38.
#pragma once

#include <cstdint>

#include "host/gate.h"

namespace host {

constexpr uint64_t MAX_SERVICE_SUBS = 64;

// fn gets the call's words as they came: a[0] is the sub-function, a[1..4] its arguments.
void register_service_sub(uint64_t sub, call_fn fn);

}  // namespace host
