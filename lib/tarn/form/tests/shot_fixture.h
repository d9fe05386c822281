// Fixtures of the form layer's screenshot tests: palette words as the screen shows them, and the
// screenshot read back at canvas coordinates.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "life_fixture.h"
#include "tarn/scene/scenepaint_field.h"

namespace form_test {

// A palette word as the screen shows it: the scene theme keeps red and blue exchanged.
inline uint32_t on_screen(uint64_t word) {
  const uint32_t c = tarn::frame_theme()->palette[word];
  return (c & 0x00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
}

// Where a field's caret bar stands after the text before it, as the painter measures it: the bar
// is one whole pixel column at the text's start plus the text's width, rounded, over the line box.
struct caret_place {
  uint64_t column, top, mid;
};

inline caret_place caret_after(const tarn::scene_node* field, const char* before) {
  using namespace tarn;
  scenepaint_ctx* ctx = frame_painter();
  field_measure_ctx m;
  scenepaint_field_measure_ctx(&m, ctx, field);
  const double prefix =
      scenepaint_field_measure(&m, reinterpret_cast<const uint8_t*>(before), std::strlen(before),
                               &scenepaint_field_measure_cell);
  double top = 0, height = 0;
  scenepaint_text_baseline(ctx, field, top, height);
  return {static_cast<uint64_t>(std::lround(scenepaint_text_x(ctx, field) + prefix)),
          static_cast<uint64_t>(top), static_cast<uint64_t>(top + height / 2)};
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
  // Pixels of the box in exactly that colour.
  uint64_t count(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) const {
    return count_where(x, y, w, h, [colour](uint32_t p) { return p == colour; });
  }
  host_test::image img;
};

}  // namespace form_test
