#include "host/stamps.h"

#include <time.h>

#include <cstdio>

#include "host/log.h"

namespace host {
namespace {

uint64_t read_us(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

// Taken while the executable's static objects are made, before main: the nearest the process
// can see of its exec (the dynamic loader's work before it is left out).
const uint64_t START_US = read_us(CLOCK_MONOTONIC);

bool enabled = false;

void stamp(const char* what, uint64_t value, const char* value_format) {
  if (!enabled) return;
  const uint64_t mono = read_us(CLOCK_MONOTONIC);
  const uint64_t cpu = read_us(CLOCK_PROCESS_CPUTIME_ID);
  char value_text[24];
  snprintf(value_text, sizeof value_text, value_format, static_cast<unsigned long long>(value));
  log("stamp %s %s us=%llu mono=%llu cpu=%llu", what, value_text,
      static_cast<unsigned long long>(mono - START_US), static_cast<unsigned long long>(mono),
      static_cast<unsigned long long>(cpu));
}

}  // namespace

void stamps_set_enabled(bool on) { enabled = on; }
void stamp_key(uint64_t byte) { stamp("key", byte, "%02llx"); }
void stamp_present(uint64_t window_number) { stamp("present", window_number, "%llu"); }

}  // namespace host
