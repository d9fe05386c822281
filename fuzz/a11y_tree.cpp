// The host's decoder of accessibility uploads: any bytes as records, any count of them. The tree
// has a line for every record, and no record's text can add a line of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/a11y.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint64_t n = size / host::A11Y_RECORD_BYTES;
  const std::string tree = host::a11y_tree_text(data, n);
  uint64_t lines = 0;
  for (const char ch : tree) lines += ch == '\n';
  if (lines != n) __builtin_trap();
  return 0;
}
