// Symbol records as the band painter meets them: a header of any side over the bytes that follow,
// registered exactly as long as they are, drawn at any scale and place. A record is drawn only
// when its sides are 1..64 and every pixel lies in the registered bytes, and nothing lands outside
// the block it claims on the band.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/surface.h"
#include "fuzz_band.h"
#include "fuzz_symbol_record.h"
#include "base/symbol_image.h"
#include "gadra/icons.h"

namespace {

constexpr uint64_t BAND_W = 96, BAND_H = 48;
// No drawn pixel has a top byte, so the ground is told from every colour.
constexpr uint32_t GROUND = 0xAB000000;
// Input: width, height, scale, x, y (signed bytes, so that records start off the band too), then
// the pixel bytes.
constexpr uint64_t PREFIX = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PREFIX) return 0;
  // Sides 0..67 reach both refusals; the scale 0..15 both clamps.
  const uint32_t w = data[0] % 68, h = data[1] % 68;
  const uint64_t scale = data[2] % 16;
  const int64_t x = static_cast<int8_t>(data[3]), y = static_cast<int8_t>(data[4]);
  const std::vector<uint8_t> record = fuzz_symbol_record(w, h, data + PREFIX, data + size);

  std::vector<uint32_t> band(BAND_W * BAND_H, GROUND);
  fuzz_lay_band(band.data(), BAND_W, BAND_H);
  gadra::icon_forget_ranges_for_tests();
  if (!gadra::icon_register_range(record.data(), record.size())) abort();
  if (!gadra::icon_is_record(reinterpret_cast<uintptr_t>(record.data()))) abort();

  const bool fits = base::symbol_image_side_ok(w) && base::symbol_image_side_ok(h) &&
                    base::symbol_image_bytes(w, h) <= record.size();
  if (gadra::icon_draw_record(record.data(), x, y, scale) != fits) abort();
  const int64_t s = scale == 0 ? 1 : scale > gadra::ICON_MAX_SCALE ? gadra::ICON_MAX_SCALE : scale;
  for (int64_t by = 0; by < static_cast<int64_t>(BAND_H); ++by) {
    for (int64_t bx = 0; bx < static_cast<int64_t>(BAND_W); ++bx) {
      const bool inside = fits && bx >= x && bx < x + s * w && by >= y && by < y + s * h;
      if (!inside && band[by * BAND_W + bx] != GROUND) abort();
    }
  }
  gadra::icon_forget_ranges_for_tests();
  return 0;
}
