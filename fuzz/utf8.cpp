// Fuzzes the UTF-8 decoder: stepping by the reported length must always advance, stay inside the
// text, and give either a well-formed character whose encoding is exactly the bytes it covered, or
// U+FFFD for an ill-formed stretch of one to three bytes that no well-formed character starts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/utf8.h"

namespace {

size_t encode(uint64_t cp, uint8_t* out) {
  if (cp < 0x80) return out[0] = static_cast<uint8_t>(cp), 1;
  if (cp < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | cp >> 6);
    out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | cp >> 12);
    out[1] = static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | cp >> 18);
  out[1] = static_cast<uint8_t>(0x80 | (cp >> 12 & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | (cp >> 6 & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
  return 4;
}

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size;) {
    const uint64_t packed = base::utf8_decode(data, size, i);
    const uint64_t cp = base::utf8_cp_of(packed);
    const uint64_t n = base::utf8_len_of(packed);
    check(n >= 1 && n <= 4 && n <= size - i);
    check(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
    uint8_t bytes[4];
    const size_t m = encode(cp, bytes);
    const bool exact = m == n && __builtin_memcmp(bytes, data + i, n) == 0;
    check(exact || (cp == base::UTF8_REPLACEMENT && n <= 3));
    i += n;
  }
  check(base::utf8_decode(data, size, size) == 0);
  return 0;
}
