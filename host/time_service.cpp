// Host call 1002: the tick clock (sub 0, ticks of 10 ms) and the local time of day (sub 15 the
// hour 0..23, sub 16 the minute 0..59), all read from the host clock.
#include <cerrno>

#include "host/clock.h"
#include "host/gate.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t CALL_TIME = 1002;
constexpr uint64_t SUB_TICKS = 0;
constexpr uint64_t SUB_LOCAL_HOUR = 15;
constexpr uint64_t SUB_LOCAL_MINUTE = 16;

int64_t time_call(const call_args& c) {
  switch (c.a[0]) {
    case SUB_TICKS: return static_cast<int64_t>(clock_ticks());
    case SUB_LOCAL_HOUR: return static_cast<int64_t>(clock_local_minutes() / 60);
    case SUB_LOCAL_MINUTE: return static_cast<int64_t>(clock_local_minutes() % 60);
    default: return -EINVAL;
  }
}

}  // namespace

void install_time_service() { register_call(CALL_TIME, time_call); }

}  // namespace host
