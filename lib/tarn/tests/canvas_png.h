// For the gallery tests: a canvas written as a PNG file for a person to look at, its premultiplied
// bytes turned back into straight-alpha RGBA. Built where libpng is (SM_HAVE_PNG).
#pragma once

#ifdef SM_HAVE_PNG
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tarn/canvas.h"

namespace tarn::testing {

inline bool write_png(const canvas& c, const std::string& path) {
  std::vector<uint8_t> rgba(c.width * c.height * 4);
  for (uint64_t i = 0; i < c.width * c.height; ++i) {
    const uint32_t px = c.pixels[i], a = px >> 24;
    for (int ch = 0; ch < 3; ++ch) {
      const uint32_t v = (px >> (8 * ch)) & 255;
      rgba[i * 4 + ch] = a ? uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)) : 0;
    }
    rgba[i * 4 + 3] = uint8_t(a);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && !setjmp(png_jmpbuf(png));
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(c.width), png_uint_32(c.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint64_t y = 0; y < c.height; ++y) png_write_row(png, rgba.data() + y * c.width * 4);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return ok;
}

}  // namespace tarn::testing
#endif
