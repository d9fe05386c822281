// Symbol records: whatever the bytes, a record the app directory accepts is read whole by the
// painters without leaving the bytes read or an icon slot.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/appdir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (!launcher::appdir_symbol_fits(bytes.data(), size)) return 0;
  uint32_t w, h;
  std::memcpy(&w, bytes.data() + 4, 4);
  std::memcpy(&h, bytes.data() + 8, 4);
  const uint64_t end = launcher::APPDIR_SYMBOL_HEADER_BYTES + 4ull * w * h;
  if (std::memcmp(bytes.data(), "KSYM", 4) != 0 || w == 0 || h == 0 || w > 64 || h > 64 ||
      end > size || end > launcher::APPDIR_SLOT_BYTES) {
    abort();
  }
  // Every pixel as a painter reads it.
  volatile uint32_t sum = 0;
  for (uint64_t at = launcher::APPDIR_SYMBOL_HEADER_BYTES; at < end; at += 4) {
    uint32_t px;
    std::memcpy(&px, bytes.data() + at, 4);
    sum = sum + px;
  }
  return 0;
}
