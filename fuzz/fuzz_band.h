// A band of the fuzz target's own laid into the display surface, clipped to itself.
#pragma once

#include <cstdint>

#include "base/surface.h"

inline void fuzz_lay_band(uint32_t* pixels, uint64_t w, uint64_t h) {
  base::surface_state& s = base::surface_get();
  s.band_pixels = pixels;
  s.band_stride = w;
  s.band_rows = h;
  s.band_origin = 0;
  s.clip_x0 = 0;
  s.clip_y0 = 0;
  s.clip_x1 = int64_t(w);
  s.clip_y1 = int64_t(h);
}
