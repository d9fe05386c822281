// The host clock. Headless runs use virtual time: it moves only when the program sleeps or yields,
// so idle back-off costs no wall time and every run repeats exactly. The window front end uses the
// machine's real clocks. nanosleep, clock_gettime, sched_yield and the tick call all read this one.
//
// The host has no thread of its own: whatever must happen while the program waits (the script's
// next command, the desktop's events) happens inside its sleeps and yields. In virtual time that
// is the listener, after each move of the clock. In real time a sleep is cut into slices of
// CLOCK_SLICE_NS at most, and after each slice and each yield the real-time hook runs and then
// the listener, with the real monotonic time.
#pragma once

#include <cstdint>

namespace host {

void clock_set_virtual(bool on);
bool clock_is_virtual();

// Monotonic nanoseconds; and the wall clock in nanoseconds since 1970.
uint64_t clock_monotonic_ns();
uint64_t clock_realtime_ns();

// Lets ns pass: in virtual time at once, in real time by sleeping.
void clock_sleep_ns(uint64_t ns);
// A yield: a microsecond of virtual time, so that a loop that polls the clock still advances.
void clock_yield();

// The longest a real-time sleep goes without serving the desktop: half a 60 Hz frame, so that
// a frame's input and its redraw are never held back by a long sleep.
constexpr uint64_t CLOCK_SLICE_NS = 8'000'000;

// Called after the clock moved, with the new monotonic time (the script runner listens here).
using clock_listener_fn = void (*)(uint64_t now_ns);
void clock_set_listener(clock_listener_fn fn);
// Called in real time only, before the listener: the window front end reads the desktop here.
// Null removes it.
using clock_hook_fn = void (*)();
void clock_set_real_time_hook(clock_hook_fn fn);

// Ticks of 10 ms of the monotonic clock.
uint64_t clock_ticks();

// Local time of day. Until it is set, virtual time reads its fixed date as local time and the
// real clock follows the machine's time zone. Setting it makes the local clock read hour:minute
// now and run on with the host clock from there. Out-of-range values are refused (false).
bool clock_set_local_time(uint64_t hour, uint64_t minute);
// Minutes since local midnight, 0..1439.
uint64_t clock_local_minutes();

}  // namespace host
