#include "host/clock.h"

#include <sched.h>
#include <time.h>

namespace host {
namespace {

// Virtual time starts as a machine that booted a minute ago, on a fixed date, so that runs repeat.
constexpr uint64_t VIRTUAL_START_NS = 60ull * 1000000000ull;
constexpr uint64_t VIRTUAL_EPOCH_NS = 1767603600ull * 1000000000ull;  // 2026-01-05 09:00 UTC
constexpr uint64_t YIELD_NS = 1000;

bool virtual_mode = true;
uint64_t virtual_now = VIRTUAL_START_NS;
clock_listener_fn listener = nullptr;

uint64_t read_clock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void advance(uint64_t ns) {
  virtual_now += ns;
  if (listener) listener(virtual_now);
}

}  // namespace

void clock_set_virtual(bool on) { virtual_mode = on; }
bool clock_is_virtual() { return virtual_mode; }

uint64_t clock_monotonic_ns() { return virtual_mode ? virtual_now : read_clock(CLOCK_MONOTONIC); }

uint64_t clock_realtime_ns() {
  return virtual_mode ? VIRTUAL_EPOCH_NS + (virtual_now - VIRTUAL_START_NS)
                      : read_clock(CLOCK_REALTIME);
}

void clock_sleep_ns(uint64_t ns) {
  if (virtual_mode) {
    advance(ns);
    return;
  }
  timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void clock_yield() {
  if (virtual_mode) {
    advance(YIELD_NS);
  } else {
    sched_yield();
  }
}

void clock_set_listener(clock_listener_fn fn) { listener = fn; }

uint64_t clock_ticks() { return clock_monotonic_ns() / 10000000ull; }

}  // namespace host
