// Fixtures of the form layer's screenshot tests: palette words as the screen shows them, and the
// screenshot read back at canvas coordinates.
#pragma once

#include <cstdint>

#include "life_fixture.h"

namespace form_test {

// A palette word as the screen shows it: the scene theme keeps red and blue exchanged.
inline uint32_t on_screen(uint64_t word) {
  const uint32_t c = tarn::frame_theme()->palette[word];
  return (c & 0x00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
}

class ShotHost : public LifeHost {
 protected:
  // The screenshot's pixel at canvas (x, y).
  uint32_t px(uint64_t x, uint64_t y) const {
    const host::host_window& w = host_window();
    return img.at(static_cast<uint64_t>(w.x) + x, static_cast<uint64_t>(w.y) + y);
  }
  // Pixels of the box for which keep holds.
  template <class Keep>
  uint64_t count_where(uint64_t x, uint64_t y, uint64_t w, uint64_t h, Keep keep) const {
    uint64_t n = 0;
    for (uint64_t py = y; py < y + h; py++)
      for (uint64_t qx = x; qx < x + w; qx++) n += keep(px(qx, py)) ? 1 : 0;
    return n;
  }
  host_test::image img;
};

}  // namespace form_test
