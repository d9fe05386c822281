// Byte strings and memory.
#include "base/str.h"

namespace base {
namespace {

// Strings that agree this far compare equal: the longest text any caller keeps is shorter.
constexpr uint64_t COMPARE_LIMIT = 4096;
// The parse stops growing the value here, which bounds it below 10^19 < 2^64.
constexpr uint64_t PARSE_LIMIT = 1000000000000000000ull;

}  // namespace

void mem_copy(void* dst, const void* src, uint64_t n) {
  auto* d = static_cast<unsigned char*>(dst);
  const auto* s = static_cast<const unsigned char*>(src);
  for (uint64_t i = 0; i < n; i++) d[i] = s[i];
}

void mem_fill(void* buf, uint64_t byte, uint64_t n) {
  auto* d = static_cast<unsigned char*>(buf);
  for (uint64_t i = 0; i < n; i++) d[i] = static_cast<unsigned char>(byte);
}

// The NUL is copied as well but not counted, so dst needs one byte more than the returned length.
uint64_t str_copy(char* dst, const char* src) {
  uint64_t n = 0;
  while ((dst[n] = src[n]) != 0) n++;
  return n;
}

uint64_t str_copy_bounded(char* dst, const char* src, uint64_t size) {
  if (size == 0) return 0;
  uint64_t n = 0;
  if (src) {
    // Testing n + 1 keeps the last byte free for the NUL: "abcdef" with size 4 stores "abc" and
    // returns 3.
    while (n + 1 < size && src[n] != 0) {
      dst[n] = src[n];
      n++;
    }
  }
  dst[n] = 0;
  return n;
}

uint64_t str_append(char* dst, const char* src) {
  uint64_t n = 0;
  while (dst[n] != 0) n++;
  return n + str_copy(dst + n, src);
}

uint64_t str_parse_uint(const char* text) {
  uint64_t value = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p >= '0' && *p <= '9'; p++) {
    // Later digits are still walked over but leave the value alone: "12345678901234567890" gives
    // 1234567890123456789. Text that does not start with a digit, including a sign or a space,
    // gives 0.
    if (value < PARSE_LIMIT) value = value * 10 + (*p - '0');
  }
  return value;
}

uint64_t str_compare(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (uint64_t i = 0; i < COMPARE_LIMIT; i++) {
    // This test comes before the NUL test, so a prefix sorts first: for "ab" and "abc" the NUL at
    // index 2 is below 'c'. Bytes from 0x80 up sort after ASCII because they are compared
    // unsigned.
    if (x[i] != y[i]) return x[i] < y[i] ? STR_FIRST : STR_AFTER;
    if (x[i] == 0) return STR_EQUAL;
  }
  return STR_EQUAL;
}

}  // namespace base
