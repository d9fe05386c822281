#include "host/power.h"

namespace host {
namespace {

// More presses than anyone could make while the program looks away.
constexpr uint64_t MAX_PENDING_PRESSES = 1000000;

uint64_t pending = 0;

}  // namespace

void power_press() {
  if (pending < MAX_PENDING_PRESSES) pending++;
}

uint64_t power_pending_presses() { return pending; }

}  // namespace host
