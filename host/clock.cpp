#include "host/clock.h"

#include <sched.h>
#include <time.h>

#include <algorithm>

namespace host {
namespace {

// Virtual time starts as a machine that booted a minute ago, on a fixed date, so that runs repeat.
constexpr uint64_t VIRTUAL_START_NS = 60ull * 1000000000ull;
constexpr uint64_t VIRTUAL_EPOCH_NS = 1767603600ull * 1000000000ull;  // 2026-01-05 09:00 UTC
constexpr uint64_t YIELD_NS = 1000;

bool virtual_mode = true;
uint64_t virtual_now = VIRTUAL_START_NS;
clock_listener_fn listener = nullptr;
clock_hook_fn real_time_hook = nullptr;

constexpr uint64_t NS_PER_MINUTE = 60ull * 1000000000ull;
constexpr uint64_t MINUTES_PER_DAY = 1440;
constexpr uint64_t NS_PER_DAY = MINUTES_PER_DAY * NS_PER_MINUTE;

// Set by clock_set_local_time: local time = (realtime + shift) mod one day.
bool local_set = false;
uint64_t local_shift_ns = 0;

uint64_t read_clock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void advance(uint64_t ns) {
  virtual_now += ns;
  if (listener) listener(virtual_now);
}

void real_time_passed() {
  if (real_time_hook) real_time_hook();
  if (listener) listener(read_clock(CLOCK_MONOTONIC));
}

void sleep_real(uint64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

uint64_t local_ns() { return (clock_realtime_ns() % NS_PER_DAY + local_shift_ns) % NS_PER_DAY; }

// Makes the local clock read `wanted` nanoseconds past midnight now.
void set_local_ns(uint64_t wanted) {
  local_shift_ns = (wanted + NS_PER_DAY - clock_realtime_ns() % NS_PER_DAY) % NS_PER_DAY;
}

}  // namespace

// A local time set before the switch (the host's options come before the front end) reads on
// from where it was, in the clock switched to.
void clock_set_virtual(bool on) {
  const uint64_t local = local_ns();
  virtual_mode = on;
  if (local_set) set_local_ns(local);
}
bool clock_is_virtual() { return virtual_mode; }

uint64_t clock_monotonic_ns() { return virtual_mode ? virtual_now : read_clock(CLOCK_MONOTONIC); }

uint64_t clock_realtime_ns() {
  return virtual_mode ? VIRTUAL_EPOCH_NS + (virtual_now - VIRTUAL_START_NS)
                      : read_clock(CLOCK_REALTIME);
}

// Against a deadline, so that the time the hook and the listener take counts as slept.
void clock_sleep_ns(uint64_t ns) {
  if (virtual_mode) {
    advance(ns);
    return;
  }
  const uint64_t end = read_clock(CLOCK_MONOTONIC) + ns;
  for (;;) {
    const uint64_t now = read_clock(CLOCK_MONOTONIC);
    if (now >= end) break;
    sleep_real(std::min(end - now, CLOCK_SLICE_NS));
    real_time_passed();
  }
}

void clock_yield() {
  if (virtual_mode) {
    advance(YIELD_NS);
  } else {
    sched_yield();
    real_time_passed();
  }
}

void clock_set_listener(clock_listener_fn fn) { listener = fn; }

void clock_set_real_time_hook(clock_hook_fn fn) { real_time_hook = fn; }

uint64_t clock_ticks() { return clock_monotonic_ns() / 10000000ull; }

bool clock_set_local_time(uint64_t hour, uint64_t minute) {
  if (hour > 23 || minute > 59) return false;
  set_local_ns((hour * 60 + minute) * NS_PER_MINUTE);
  local_set = true;
  return true;
}

uint64_t clock_local_minutes() {
  const uint64_t now = clock_realtime_ns();
  if (local_set) return local_ns() / NS_PER_MINUTE;
  if (virtual_mode) return now % NS_PER_DAY / NS_PER_MINUTE;
  const time_t seconds = static_cast<time_t>(now / 1000000000ull);
  tm local{};
  localtime_r(&seconds, &local);
  return static_cast<uint64_t>(local.tm_hour) * 60 + static_cast<uint64_t>(local.tm_min);
}

}  // namespace host
