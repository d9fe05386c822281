// Host call 1002: the tick clock (sub 0, ticks of 10 ms).
#include <cerrno>

#include "host/clock.h"
#include "host/gate.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t CALL_TIME = 1002;
constexpr uint64_t SUB_TICKS = 0;

int64_t time_call(const call_args& c) {
  switch (c.a[0]) {
    case SUB_TICKS: return static_cast<int64_t>(clock_ticks());
    default: return -EINVAL;
  }
}

}  // namespace

void install_time_service() { register_call(CALL_TIME, time_call); }

}  // namespace host
