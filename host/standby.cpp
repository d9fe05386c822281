/*
 * Tracks a single standby request: the start stamps it with host time, each poll measures from
 * that stamp, and the poll that delivers an outcome clears it.
 */
#include "host/standby.h"

#include <cerrno>

#include "base/host_calls.h"
#include "host/clock.h"
#include "host/log.h"

namespace host {
namespace {

bool requested = false;
uint64_t requested_at_ns = 0;
uint64_t outcome = base::STANDBY_DONE;

}  // namespace

int64_t standby_start() {
  requested = true;
  requested_at_ns = clock_monotonic_ns();
  log("standby request");
  return 0;
}

int64_t standby_result() {
  if (!requested) return -EINVAL;
  if (clock_monotonic_ns() - requested_at_ns < STANDBY_TAKES_NS) return base::STANDBY_WAITING;
  // The request stays open here, so an outcome set later can still end it.
  if (outcome == base::STANDBY_WAITING) return base::STANDBY_WAITING;
  requested = false;
  log("standby result %llu", static_cast<unsigned long long>(outcome));
  return static_cast<int64_t>(outcome);
}

void standby_set_result(uint64_t result) { outcome = result; }

void standby_reset() {
  requested = false;
  requested_at_ns = 0;
  outcome = base::STANDBY_DONE;
}

}  // namespace host
