// Symbol records as an app's paint callback hands them to the form layer's icon painter: a
// header of any side over the bytes that follow, registered exactly as long as they are, drawn
// in a box of any side at any UI scale and place. A record is drawn only when its sides are
// 1..64 and every pixel lies in the registered bytes; nothing lands outside the block its sides
// and the box give, and at its natural size each opaque pixel shows as it was given, red first.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/symbol_image.h"
#include "fuzz_band.h"
#include "fuzz_symbol_record.h"
#include "gadra/bridge.h"
#include "gadra/icons.h"
#include "host/gate.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"

namespace {

constexpr uint64_t CANVAS = 192;
constexpr uint64_t BAND_W = 16, BAND_H = 16;
// No drawn pixel lacks its top byte, so the ground is told from every colour.
constexpr uint32_t GROUND = 0xAB000000;
// Input: width, height, box side, UI scale, x, y (signed bytes, so that records start off the
// canvas too), then the pixel bytes.
constexpr uint64_t PREFIX = 6;
constexpr uint64_t WHOLE_FACTORS_BELOW = 32;

struct block {
  int64_t x, y, w, h;
};

// Where the record lands in the box, as the painter places it.
block placed(int64_t x, int64_t y, uint64_t w, uint64_t h, uint64_t side) {
  uint64_t dw = side, dh = side;
  if (w < WHOLE_FACTORS_BELOW || h < WHOLE_FACTORS_BELOW) {
    const uint64_t k = std::max<uint64_t>(1, std::min(side / w, side / h));
    dw = w * k;
    dh = h * k;
  }
  const int64_t ox = dw < side ? static_cast<int64_t>((side - dw) / 2) : 0;
  const int64_t oy = dh < side ? static_cast<int64_t>((side - dh) / 2) : 0;
  return {x + ox, y + oy, static_cast<int64_t>(dw), static_cast<int64_t>(dh)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PREFIX) return 0;
  // Sides 0..67 reach both refusals; boxes 0..127 every factor.
  const uint32_t w = data[0] % 68, h = data[1] % 68;
  const uint64_t side = data[2] % 128;
  const uint64_t ui_scale = 1 + data[3] % 4;
  const int64_t x = static_cast<int8_t>(data[4]), y = static_cast<int8_t>(data[5]);
  const std::vector<uint8_t> record = fuzz_symbol_record(w, h, data + PREFIX, data + size);

  static const bool installed = (host::install(), true);
  (void)installed;
  static std::vector<uint32_t> band(BAND_W * BAND_H);
  fuzz_lay_band(band.data(), BAND_W, BAND_H);
  static std::vector<uint32_t> canvas(CANVAS * CANVAS);
  std::fill(canvas.begin(), canvas.end(), GROUND);
  if (!gadra::bridge_bind_app_pixels(canvas.data(), CANVAS, CANVAS)) abort();
  tarn::form_set_ui_scale(ui_scale);
  gadra::icon_forget_ranges_for_tests();
  if (!gadra::icon_register_range(record.data(), record.size())) abort();

  tarn::form_draw_icon(reinterpret_cast<uintptr_t>(record.data()), x, y, side, "A");

  const bool fits = side > 0 && base::symbol_image_side_ok(w) && base::symbol_image_side_ok(h) &&
                    base::symbol_image_bytes(w, h) <= record.size();
  const block b = fits ? placed(x, y, w, h, side) : block{0, 0, 0, 0};
  const bool natural = fits && static_cast<uint64_t>(b.w) == w && static_cast<uint64_t>(b.h) == h;
  for (int64_t cy = 0; cy < static_cast<int64_t>(CANVAS); ++cy) {
    for (int64_t cx = 0; cx < static_cast<int64_t>(CANVAS); ++cx) {
      const uint32_t got = canvas[cy * CANVAS + cx];
      const bool inside = cx >= b.x && cx < b.x + b.w && cy >= b.y && cy < b.y + b.h;
      if (!inside) {
        if (got != GROUND) abort();
        continue;
      }
      if (!natural) continue;
      const uint8_t* p = record.data() + base::SYMBOL_IMAGE_HEADER_BYTES +
                         base::SYMBOL_IMAGE_PIXEL_BYTES * ((cy - b.y) * w + (cx - b.x));
      if (p[3] != 0xFF) continue;
      const uint32_t rgb =
          static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      if ((got & 0xFFFFFF) != rgb) abort();
    }
  }
  gadra::icon_forget_ranges_for_tests();
  return 0;
}
