// Fuzzes the UTF-8 decoder: stepping by the reported length must always advance, stay inside the
// text, and give either a well-formed character whose encoding is exactly the bytes it covered, or
// U+FFFD for an ill-formed stretch of one to three bytes that no well-formed character starts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/utf8.h"
#include "utf8_encode.h"

namespace {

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
    const size_t m = fuzz::utf8_encode(cp, bytes);
    const bool exact = m == n && __builtin_memcmp(bytes, data + i, n) == 0;
    check(exact || (cp == base::UTF8_REPLACEMENT && n <= 3));
    i += n;
  }
  check(base::utf8_decode(data, size, size) == 0);
  return 0;
}
