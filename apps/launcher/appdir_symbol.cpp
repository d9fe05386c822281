// The symbol record "KSYM": magic, u32 width, u32 height (little-endian), then width x height
// RGBA pixels top row first, with nothing after. The painters take 1..64 a side, but an app's
// slot holds only APPDIR_SLOT_PIXELS, so a record that claims more than it holds (a 64 x 64 header
// in a slot of 4,108 bytes) is answered with the app's colour rather than drawn from past its slot.
#include "base/symbol_image.h"
#include "launcher/appdir.h"

namespace launcher {

bool appdir_symbol_fits(const uint8_t* bytes, uint64_t n) {
  if (n < APPDIR_SYMBOL_HEADER_BYTES) return false;
  for (uint64_t i = 0; i < base::SYMBOL_IMAGE_MAGIC_BYTES; ++i) {
    if (bytes[i] != base::SYMBOL_IMAGE_MAGIC[i]) return false;
  }
  const uint64_t w = base::symbol_image_u32(bytes + base::SYMBOL_IMAGE_WIDTH_OFFSET);
  const uint64_t h = base::symbol_image_u32(bytes + base::SYMBOL_IMAGE_HEIGHT_OFFSET);
  if (!base::symbol_image_side_ok(w) || !base::symbol_image_side_ok(h)) return false;
  // Both sides are at most 64, so the product cannot wrap; the pixel bytes are checked against
  // what is left after the header rather than added to it.
  const uint64_t pixels = w * h;
  return pixels <= APPDIR_SLOT_PIXELS &&
         pixels <= (n - APPDIR_SYMBOL_HEADER_BYTES) / base::SYMBOL_IMAGE_PIXEL_BYTES;
}

}  // namespace launcher
