// The symbol record "KSYM": magic, u32 width, u32 height (little-endian), then width x height
// RGBA pixels top row first, with nothing after. The painters take 1..64 a side, but an app's
// slot holds only APPDIR_SLOT_PIXELS, so a record that claims more than it holds (a 64 x 64 header
// in a slot of 4,108 bytes) is answered with the app's colour rather than drawn from past its slot.
#include "base/str.h"
#include "launcher/appdir.h"

namespace launcher {
namespace {

constexpr uint8_t MAGIC[4] = {'K', 'S', 'Y', 'M'};
constexpr uint64_t WIDTH_OFFSET = 4;
constexpr uint64_t HEIGHT_OFFSET = 8;
constexpr uint64_t PIXEL_BYTES = 4;
constexpr uint32_t SIDE_MAX = 64;

uint32_t read_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool appdir_symbol_fits(const uint8_t* bytes, uint64_t n) {
  if (n < APPDIR_SYMBOL_HEADER_BYTES) return false;
  for (uint64_t i = 0; i < sizeof MAGIC; ++i) {
    if (bytes[i] != MAGIC[i]) return false;
  }
  const uint64_t w = read_u32(bytes + WIDTH_OFFSET);
  const uint64_t h = read_u32(bytes + HEIGHT_OFFSET);
  if (w == 0 || h == 0 || w > SIDE_MAX || h > SIDE_MAX) return false;
  // Both sides are at most 64, so the product cannot wrap; the pixel bytes are checked against
  // what is left after the header rather than added to it.
  const uint64_t pixels = w * h;
  return pixels <= APPDIR_SLOT_PIXELS && pixels <= (n - APPDIR_SYMBOL_HEADER_BYTES) / PIXEL_BYTES;
}

}  // namespace launcher
