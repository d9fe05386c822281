// Writes a small gallery of pictures drawn by the painter into the build folder
// (<build>/gallery/*.png, straight alpha) for a person to look at: shapes, gradients and glows,
// drawing through clip rectangles and a clip mask, scaled and tinted images, box shadows,
// group-opacity layers, the small marks and blob groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/blob.h"
#include "tarn/box_shadow.h"
#include "tarn/canvas.h"
#include "tarn/tests/canvas_png.h"
#include "tarn/image.h"
#include "tarn/layer.h"
#include "tarn/marks.h"
#include "tarn/painter.h"


namespace tarn {
namespace {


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
    ASSERT_TRUE(tarn::testing::write_png(c, path)) << path;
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


// A 32 x 32 icon: a ring with a soft edge and a diagonal colour ramp, transparent outside.
std::vector<uint8_t> ring_icon() {
  std::vector<uint8_t> px(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      const double a = std::clamp(std::min(15 - d, d - 6), 0.0, 1.0);
      uint8_t* p = &px[(y * 32 + x) * 4];
      p[0] = uint8_t(x * 8), p[1] = uint8_t(255 - y * 8), p[2] = 200, p[3] = uint8_t(a * 255);
    }
  return px;
}

TEST_F(gallery, Images) {
  painter_fill_rect(p, 0xFFF2F2F5, 0, 0, 360, 240);
  const std::vector<uint8_t> icon = ring_icon();
  image_view v;
  image_view_init(v, icon.data(), 32, 32, 0);
  const double sizes[] = {8, 12, 16, 24, 32, 48, 64, 96};
  double x = 10;
  for (double s : sizes) {
    image_draw(p, v, 0, x, 10, s, s);
    image_draw(p, v, 0xFF3060C0, x, 120, s, s);  // tinted
    x += s + 8;
  }
  image_draw_fitted(p, v, IMAGE_FIT_CONTAIN, 0, 250, 200, 100, 30);
  save("images.png");
}

TEST_F(gallery, Shadows) {
  painter_fill_rect(p, 0xFFF2F2F5, 0, 0, 360, 240);
  const double blurs[] = {4, 8, 16};
  for (int i = 0; i < 3; ++i) {
    const double x = 20 + i * 115;
    effect_box_shadow(p, 0x60000000, x, 30, 90, 60, 10, 2 + 2 * i, blurs[i]);
    painter_fill_rrect(p, 0xFFFFFFFF, x, 30, 90, 60, 10);
    effect_box_shadow(p, 0xA0203080, x, 140, 90, 50, 25, 6, blurs[i]);
    painter_fill_rrect(p, 0xFFE0E8FF, x, 140, 90, 50, 25);
  }
  save("shadows.png");
}

TEST_F(gallery, Layers) {
  painter_fill_rect(p, 0xFFFFFFFF, 0, 0, 360, 240);
  for (int i = 0; i < 12; ++i) painter_fill_rect(p, i % 2 ? 0xFF303030 : 0xFFC0C0C0, i * 30, 0, 30, 240);
  const uint32_t alphas[] = {255, 160, 64};
  for (int i = 0; i < 3; ++i) {
    // Overlapping circles: inside a layer their overlap does not show through.
    ASSERT_TRUE(effect_layer_push(p, 20 + i * 115, 40, 100, 80, 4));
    painter_fill_rrect(p, 0xFFE03030, 20 + i * 115, 40, 60, 60, 30);
    painter_fill_rrect(p, 0xFF3060E0, 50 + i * 115, 60, 60, 60, 30);
    effect_layer_pop(p, alphas[i]);
    painter_fill_rrect(p, (alphas[i] << 24) | 0xE03030, 20 + i * 115, 140, 60, 60, 30);
    painter_fill_rrect(p, (alphas[i] << 24) | 0x3060E0, 50 + i * 115, 160, 60, 60, 30);
  }
  save("layers.png");
}

TEST_F(gallery, Marks) {
  painter_fill_rect(p, 0xFFFFFFFF, 0, 0, 360, 240);
  for (int i = 0; i <= 10; ++i) {
    const double x = 10 + i * 31;
    painter_stroke_rrect(p, 0xFF606060, x, 10, 24, 24, 4, 1);
    effect_check_mark_partial(p, 0xFF2060C0, x, 10, 24, 2.5, i / 10.0);
  }
  effect_dash(p, 0xFF2060C0, 10, 50, 24, 3);
  effect_dot(p, 0xFF2060C0, 45.5, 50.5, 12);
  effect_dot(p, 0xFF2060C0, 70, 50, 24);
  for (int way = 0; way < 4; ++way) effect_triangle(p, way, 0xFF303030, 110 + way * 30, 50, 16);
  effect_chevron_down(p, 0xFFC03030, 230.5, 50.5, 11);
  for (int i = 0; i < 8; ++i) effect_thick_line(p, 0xFF000000, 180, 160, 180 + 70 * std::cos(i * 0.785), 160 + 70 * std::sin(i * 0.785), 1 + i * 0.5);
  save("marks.png");
}

TEST_F(gallery, Blobs) {
  painter_fill_rect(p, 0xFF101820, 0, 0, 360, 240);
  const int32_t modes[] = {BLOB_QUADRATIC, BLOB_CUBIC, BLOB_METABALL, BLOB_NORMAL_WEIGHTED};
  for (int m = 0; m < 4; ++m) {
    effect_blob b;
    effect_blob_init(b, 6);
    b.mode = modes[m];
    const double x = 10 + (m % 2) * 180, y = 10 + (m / 2) * 115;
    effect_blob_add(b, x, y + 20, 60, 40, 10);
    effect_blob_add(b, x + 68, y + 30, 40, 40, 20);
    effect_blob_add(b, x + 30, y + 70, 100, 24, 12);
    effect_blob_add(b, x + 120, y + 10, 30, 50, 6);
    effect_blob_set_colour(b, 0, 0xFFE04040);
    effect_blob_set_colour(b, 1, 0xFF40C0E0);
    effect_blob_set_colour(b, 2, 0xFFE0C040);
    effect_blob_set_colour(b, 3, 0xFF80E060);
    effect_blob_draw_colours(p, b);
  }
  save("blobs.png");
}

}  // namespace
}  // namespace tarn
