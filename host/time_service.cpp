// Host call 1002: the tick clock (sub 0, ticks of 10 ms) and the local time of day (sub 15 the
// hour 0..23, sub 16 the minute 0..59), all read from the host clock.
#include <cerrno>

#include "base/host_calls.h"
#include "host/clock.h"
#include "host/gate.h"
#include "host/services.h"

namespace host {
namespace {

int64_t time_call(const call_args& c) {
  const uint64_t sub = c.a[0];
  switch (sub) {
    case base::TIME_TICKS: return static_cast<int64_t>(clock_ticks());
    case base::TIME_LOCAL_HOUR: return static_cast<int64_t>(clock_local_minutes() / 60);
    case base::TIME_LOCAL_MINUTE: return static_cast<int64_t>(clock_local_minutes() % 60);
    default: return -EINVAL;
  }
}

}  // namespace

void install_time_service() { register_call(base::CALL_TIME, time_call); }

}  // namespace host
