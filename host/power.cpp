// Call 1750 with argument 54: each answer takes one pending press, so two presses are seen as
// two even when the program polls only once a turn.
#include "host/power.h"

#include <cerrno>

#include "base/host_calls.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"

namespace host {
namespace {

uint64_t pending = 0;
bool refuses = false;

int64_t power_key_call(const call_args& c) {
  const uint64_t key = c.a[0];
  if (key != base::POWER_KEY_ARG) return -EINVAL;
  if (pending == 0) return 0;
  pending--;
  return 1;
}

}  // namespace

void power_press() {
  if (pending < POWER_MAX_PENDING_PRESSES) pending++;
  log("power key");
}

uint64_t power_pending_presses() { return pending; }

void power_set_refuses(bool on) { refuses = on; }
bool power_refuses() { return refuses; }

void power_reset() {
  pending = 0;
  refuses = false;
}

void install_power_service() { register_call(base::CALL_POWER_KEY, power_key_call); }

}  // namespace host
