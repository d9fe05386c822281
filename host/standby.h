// Standby as the host's session call serves it (1870 subs 11 and 12): a request is answered
// "waiting" for a second of host time, then once with the result a test set (the script's
// `standby N`, default done), which ends the request. A result of 0 keeps it waiting for ever.
#pragma once

#include <cstdint>

namespace host {

// How long a standby takes on this host: long enough that a program polls it more than once.
constexpr uint64_t STANDBY_TAKES_NS = 1000000000ull;

// Sub 11: starts a request (a second one starts over); 0.
int64_t standby_start();
// Sub 12: -22 without a request, 0 while it waits, then the result once.
int64_t standby_result();

void standby_set_result(uint64_t result);
// No request, the result back to done.
void standby_reset();

}  // namespace host
