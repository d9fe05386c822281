// Writes a small gallery of pictures drawn by the painter into the build folder
// (<build>/gallery/*.png, straight alpha) for a person to look at: shapes, gradients and glows,
// and drawing through clip rectangles and a clip mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"

#ifdef SM_HAVE_PNG
#include <png.h>
#endif

namespace tarn {
namespace {

#ifdef SM_HAVE_PNG
// Premultiplied canvas bytes to straight-alpha RGBA rows.
bool write_png(const canvas& c, const std::string& path) {
  std::vector<uint8_t> rgba(c.width * c.height * 4);
  for (uint64_t i = 0; i < c.width * c.height; ++i) {
    const uint32_t px = c.pixels[i];
    const uint32_t a = px >> 24;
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
#endif

struct gallery : ::testing::Test {
  canvas c;
  painter p;
  std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  void SetUp() override {
#ifndef SM_HAVE_PNG
    GTEST_SKIP() << "libpng not found";
#endif
    host::install();
    std::filesystem::create_directories(dir);
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, 360, 240));
    painter_init(p);
    ASSERT_TRUE(painter_bind(p, &c, 362, 243));
  }
  void TearDown() override { canvas_free(c); }
  void save(const char* name) {
#ifdef SM_HAVE_PNG
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(write_png(c, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
#endif
  }
};

TEST_F(gallery, Shapes) {
  painter_fill_rect(p, 0xFFF2F2F5, 0, 0, 360, 240);
  painter_fill_rrect(p, 0xFF3366CC, 12.5, 12.5, 100, 70, 12);
  painter_fill_rrect(p, 0xFFCC3366, 125.3, 14.7, 110, 30, 100);           // pill
  painter_fill_rrect(p, 0xFF33AA66, 250, 10, 90, 90, 45);                 // circle
  painter_stroke_rrect(p, 0xFF202020, 125.5, 55.5, 110, 40, 10, 1);
  painter_stroke_rrect(p, 0xFFE08020, 12.2, 100.6, 100, 60, 18, 6);
  painter_stroke_rrect(p, 0xFF8040C0, 125.4, 110.4, 110, 24, 100, 3);     // pill outline
  painter_fill_rrect(p, 0x803366CC, 180, 150, 120, 70, 16);               // translucent overlap
  painter_fill_rrect(p, 0x80CC3366, 230, 120, 110, 80, 30);
  painter_fill_rect(p, 0xFF000000, 20.25, 180.5, 60.5, 0.5);              // hairlines
  painter_fill_rect(p, 0xFF000000, 20.25, 190, 60.5, 1.25);
  painter_fill_rrect(p, 0xFF4D4D4D, 20.6, 200.6, 120, 28, 6);
  save("shapes.png");
  EXPECT_EQ(c.pixels[50 * 360 + 60], 0xFFCC6633u);  // inside the first rounded rectangle
}

TEST_F(gallery, GradientsAndGlows) {
  painter_fill_rect(p, 0xFF101018, 0, 0, 360, 240);
  painter_gradient_rrect(p, 0xFF2040E0, 0xFFF0A010, 10, 10, 160, 50, 12, 1, 0);
  painter_gradient_rrect(p, 0xFF20C080, 0xFF102040, 190, 10, 160, 50, 25, 0, 1);
  painter_gradient_rrect(p, 0xFFFFFFFF, 0xFF000000, 10, 75, 160, 70, 8, 1, 1);
  painter_gradient_rrect(p, 0x00FF0000, 0x000000FF, 190, 75, 160, 70, 35, -1, 0);
  painter_fill_rrect(p, 0xFF303040, 10, 160, 160, 70, 14);
  painter_radial_glow(p, 0xC0FFFFFF, 10, 160, 160, 70, 14, 60, 180, 90, 45);
  painter_radial_glow(p, 0xFF40A0FF, 190, 160, 160, 70, 0, 270, 195, 80, 35);
  save("gradients.png");
}

TEST_F(gallery, ClipsAndMasks) {
  painter_fill_rect(p, 0xFFFFFFFF, 0, 0, 360, 240);
  // A radial mask over the right half: coverage falls off towards its rim.
  auto* mask = static_cast<uint8_t*>(page_map_canvas(360 * 240));
  ASSERT_NE(mask, nullptr);
  for (uint64_t y = 0; y < 240; ++y)
    for (uint64_t x = 0; x < 360; ++x) {
      const double d = std::hypot(x + 0.5 - 270, y + 0.5 - 120) / 110;
      mask[y * 360 + x] = uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
    }
  ASSERT_TRUE(canvas_clip_push(c, 10.5, 10.5, 170.5, 230.5));  // fractional clip edges
  for (int i = 0; i < 12; ++i)
    painter_fill_rrect(p, 0xFF000000 | (uint32_t(i * 20) << 16) | 0x6040, -20 + i * 18, 20 + i * 15, 80, 40, 10);
  canvas_clip_pop(c);
  c.clip_mask[0] = mask;
  ASSERT_TRUE(canvas_clip_push(c, 180, 0, 360, 240));
  for (int i = 0; i < 8; ++i) painter_fill_rect(p, i % 2 ? 0xFF3060C0 : 0xFFC03060, 180 + i * 22.5, 0, 22.5, 240);
  painter_stroke_rrect(p, 0xFF000000, 200, 30, 140, 180, 30, 4);
  canvas_clip_pop(c);
  save("clip_masks.png");
  canvas_free(c);  // releases the mask with the canvas
  EXPECT_EQ(c.clip_mask[0], nullptr);
}

}  // namespace
}  // namespace tarn
