// The 320-byte line.
#include "gadra/trace.h"

#include <algorithm>

#include "base/syscall.h"

namespace gadra {
namespace {

// Room for the newline and one byte more: a line never fills its buffer.
constexpr uint64_t TRACE_RESERVED_BYTES = 2;
// The decimal digits of the largest 64-bit word.
constexpr uint64_t DECIMAL_DIGITS_MAX = 20;

struct trace_state {
  char line[TRACE_LINE_BYTES];
};

trace_state s{};

bool fits(uint64_t position) { return position + TRACE_RESERVED_BYTES < TRACE_LINE_BYTES; }

}  // namespace

char* wpaint_trace_line() { return s.line; }

uint64_t wpaint_trace_append(char* buffer, uint64_t position, const char* text) {
  for (uint64_t i = 0; text && text[i] != 0 && fits(position); i++) buffer[position++] = text[i];
  return position;
}

uint64_t wpaint_trace_number(char* buffer, uint64_t position, uint64_t value) {
  char digits[DECIMAL_DIGITS_MAX + 1] = {};
  uint64_t n = DECIMAL_DIGITS_MAX;
  do {
    digits[--n] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return wpaint_trace_append(buffer, position, digits + n);
}

uint64_t wpaint_trace_field(char* buffer, uint64_t position, const char* label, uint64_t value) {
  return wpaint_trace_number(buffer, wpaint_trace_append(buffer, position, label), value);
}

void wpaint_trace_write(char* buffer, uint64_t position) {
  position = std::min(position, TRACE_LINE_BYTES - TRACE_RESERVED_BYTES);
  buffer[position++] = '\n';
  base::sys_print_bytes(buffer, position);
}

void trace_forget_for_tests() { s = trace_state{}; }

}  // namespace gadra
