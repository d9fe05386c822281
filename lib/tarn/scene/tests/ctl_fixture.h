// For the control painter tests: a canvas filled with the window background, a painter with
// DejaVu Sans, a scene theme (light or dark) and a paint context over them, and helpers that
// read pixels as 0xRRGGBB.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/tests/text_fixture.h"

namespace tarn::testing {

struct control_canvas : text_test::TextFixture {
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};

  void SetUp() override {
    TextFixture::SetUp();
    use_theme(false);
  }
  void use_theme(bool dark) {
    theme::scenetheme_init(&theme, dark);
    scenepaint_init(&ctx, &theme, &p);
  }
  void make(uint64_t w, uint64_t h) {
    bind(w, h);
    scenepaint_init(&ctx, &theme, &p);
    clear();
  }
  void clear() {
    const uint32_t bg = word(palette(0));
    for (uint64_t i = 0; i < c.width * c.height; ++i) c.pixels[i] = bg;
  }
  uint32_t palette(uint64_t i) const { return theme.palette[i] & 0xFFFFFF; }
  // Opaque 0xRRGGBB as the canvas stores it (bytes R, G, B, A in memory).
  static uint32_t word(uint32_t rgb) {
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  uint32_t rgb(uint64_t x, uint64_t y) const {
    const uint32_t w = at(x, y);
    return ((w & 0xFF) << 16) | (w & 0xFF00) | ((w >> 16) & 0xFF);
  }
  std::vector<uint32_t> pixels() const { return {c.pixels, c.pixels + c.width * c.height}; }
  // Largest channel difference between the pixel and a colour.
  uint32_t distance(uint64_t x, uint64_t y, uint32_t colour) const {
    const uint32_t a = rgb(x, y);
    uint32_t d = 0;
    for (int s = 0; s < 24; s += 8) {
      const int v = std::abs(int((a >> s) & 255) - int((colour >> s) & 255));
      if (uint32_t(v) > d) d = uint32_t(v);
    }
    return d;
  }
  // Pixels of the box (x, y, w, h) whose colour is within `tolerance` of `colour`.
  uint64_t count_near(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour,
                      uint32_t tolerance) const {
    uint64_t n = 0;
    for (uint64_t j = y; j < y + h; ++j)
      for (uint64_t i = x; i < x + w; ++i)
        if (distance(i, j, colour) <= tolerance) ++n;
    return n;
  }
};

inline scene_node make_node(int32_t kind, double x, double y, double w, double h) {
  scene_node n;
  node_init(&n, kind);
  node_set_rect(&n, x, y, w, h);
  return n;
}

}  // namespace tarn::testing
