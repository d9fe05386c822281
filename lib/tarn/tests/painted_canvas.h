// For the effect tests: a canvas of a given size filled with one word, and a painter bound to it,
// over the emulated host (the canvas takes its pixels from anonymous mappings).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"

namespace tarn::testing {

struct painted_canvas : ::testing::Test {
  canvas c;
  painter p;
  void SetUp() override { host::install(); }
  void make(uint64_t w, uint64_t h, uint32_t word) {
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, w, h));
    painter_init(p);
    ASSERT_TRUE(painter_bind(p, &c, w + 2, h + 3));
    for (uint64_t i = 0; i < w * h; ++i) c.pixels[i] = word;
  }
  void TearDown() override { canvas_free(c); }
  uint32_t at(uint64_t x, uint64_t y) const { return c.pixels[y * c.width + x]; }
};

}  // namespace tarn::testing
