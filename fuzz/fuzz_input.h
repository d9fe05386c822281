// What the fuzz targets that play an input as a sequence of operations share: a reader that hands
// out its bytes and answers 0 once they are used up, and a check that names the failed condition
// before stopping, so that a finding reads without a debugger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

struct input_reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool more() const { return pos < size; }
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  // Up to n bytes straight from the input, without copying; *got says how many.
  const uint8_t* take(uint64_t n, uint64_t* got) {
    *got = n < size - pos ? n : size - pos;
    const uint8_t* p = data + pos;
    pos += *got;
    return p;
  }
};

inline void check_at(const char* target, bool ok, const char* what, int line) {
  if (ok) return;
  std::fprintf(stderr, "%s fuzz: check failed at line %d: %s\n", target, line, what);
  std::abort();
}

}  // namespace fuzz

// FUZZ_TARGET_NAME names the target in the message.
#define check(condition) ::fuzz::check_at(FUZZ_TARGET_NAME, (condition), #condition, __LINE__)
