// A symbol record of a fuzz target's own: the header of the sides it was given over whatever
// pixel bytes follow, so that the header may claim more than the bytes hold.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/symbol_image.h"

inline std::vector<uint8_t> fuzz_symbol_record(uint32_t w, uint32_t h, const uint8_t* pixels,
                                               const uint8_t* end) {
  std::vector<uint8_t> record(base::SYMBOL_IMAGE_HEADER_BYTES);
  std::memcpy(record.data(), base::SYMBOL_IMAGE_MAGIC, base::SYMBOL_IMAGE_MAGIC_BYTES);
  for (uint64_t i = 0; i < 4; ++i) {
    record[base::SYMBOL_IMAGE_WIDTH_OFFSET + i] = static_cast<uint8_t>(w >> 8 * i);
    record[base::SYMBOL_IMAGE_HEIGHT_OFFSET + i] = static_cast<uint8_t>(h >> 8 * i);
  }
  record.insert(record.end(), pixels, end);
  return record;
}
