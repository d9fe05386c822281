// The symbol record "KSYM", the one icon format of the system: an app's "symbol" file, the icon
// records the app directory hands out and the records the painters draw. Little-endian: the magic,
// the width and the height as unsigned 32-bit words, then width x height pixels of 4 bytes, rows
// from the top, each left to right, with no gaps, no stride and nothing after. Each pixel's bytes
// are red, green, blue, alpha.
#pragma once

#include <cstdint>

namespace base {

constexpr uint8_t SYMBOL_IMAGE_MAGIC[4] = {'K', 'S', 'Y', 'M'};
constexpr uint64_t SYMBOL_IMAGE_MAGIC_BYTES = sizeof SYMBOL_IMAGE_MAGIC;
constexpr uint64_t SYMBOL_IMAGE_WIDTH_OFFSET = 4;
constexpr uint64_t SYMBOL_IMAGE_HEIGHT_OFFSET = 8;
constexpr uint64_t SYMBOL_IMAGE_HEADER_BYTES = 12;
constexpr uint64_t SYMBOL_IMAGE_PIXEL_BYTES = 4;
// Painters refuse a record with a side of 0 or above this: an icon is never drawn from more than
// 64 x 64 record pixels, and the bound keeps 4 x w x h far from wrapping.
constexpr uint32_t SYMBOL_IMAGE_MAX_SIDE = 64;
static_assert(SYMBOL_IMAGE_HEIGHT_OFFSET + 4 == SYMBOL_IMAGE_HEADER_BYTES);

// The little-endian word at p, which need not be aligned.
constexpr uint32_t symbol_image_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr bool symbol_image_side_ok(uint64_t side) {
  return side >= 1 && side <= SYMBOL_IMAGE_MAX_SIDE;
}

// The bytes a record of w x h pixels takes; only for sides that passed symbol_image_side_ok.
constexpr uint64_t symbol_image_bytes(uint64_t w, uint64_t h) {
  return SYMBOL_IMAGE_HEADER_BYTES + SYMBOL_IMAGE_PIXEL_BYTES * w * h;
}

}  // namespace base
