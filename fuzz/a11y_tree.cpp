// The host's decoder of accessibility uploads: any bytes as records, any count of them. The
// records are copied into a buffer of exactly that count, so that a read past the last record
// is caught, and the count can be less than the bytes hold: a nonzero remainder of the input
// past whole records picks it from its first byte. The tree has a line for every record, and no
// record's text can add a line of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/a11y.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t whole = size / host::A11Y_RECORD_BYTES;
  const uint64_t rest = size % host::A11Y_RECORD_BYTES;
  const uint64_t n = rest ? data[whole * host::A11Y_RECORD_BYTES] % (whole + 1) : whole;
  const std::vector<uint8_t> records(data, data + n * host::A11Y_RECORD_BYTES);
  const std::string tree = host::a11y_tree_text(records.data(), n);
  uint64_t lines = 0;
  for (const char ch : tree) lines += ch == '\n';
  if (lines != n) __builtin_trap();
  return 0;
}
