// A band of the test's own for the band raster and the glyph cache: the surface record's band
// fields pointed at a vector, the clip the whole band, and the record restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/surface.h"

namespace band_test {

class BandTest : public ::testing::Test {
 protected:
  // A band of w x rows pixels holding window rows origin.., filled with ground.
  void use_band(uint64_t w, uint64_t rows, uint64_t origin, uint32_t ground) {
    pixels.assign(w * rows, ground);
    base::surface_state& s = base::surface_get();
    s.band_pixels = pixels.data();
    s.band_stride = w;
    s.band_rows = rows;
    s.band_origin = origin;
    s.screen_width = w;
    s.screen_height = origin + rows;
    s.clip_x0 = 0;
    s.clip_y0 = 0;
    s.clip_x1 = static_cast<int64_t>(w);
    s.clip_y1 = static_cast<int64_t>(origin + rows);
  }
  void SetUp() override {
    saved = base::surface_get();
    use_band(64, 64, 0, 0);
  }
  void TearDown() override { base::surface_get() = saved; }

  uint32_t at(uint64_t x, uint64_t y) const {
    const base::surface_state& s = base::surface_get();
    return pixels[(y - s.band_origin) * s.band_stride + x];
  }

  void at_put(uint64_t x, uint64_t y, uint32_t word) {
    const base::surface_state& s = base::surface_get();
    pixels[(y - s.band_origin) * s.band_stride + x] = word;
  }

  std::vector<uint32_t> pixels;
  base::surface_state saved{};
};

}  // namespace band_test
