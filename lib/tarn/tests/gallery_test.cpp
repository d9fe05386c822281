// Writes a small gallery of pictures drawn by the painter into the build folder
// (<build>/gallery/*.png, straight alpha) for a person to look at: shapes, gradients and glows,
// drawing through clip rectangles and a clip mask, scaled, tinted and fitted images, box shadows,
// group-opacity layers, the small marks and blob groups. Each picture is also checked at chosen
// pixels, with the colours worked out by hand from the drawing rules, so a wrong picture fails
// even when nobody looks at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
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

// A pixel the drawing defines: its opaque colour 0xRRGGBB, each channel within tol of it. Partly
// covered pixels get a tolerance of one or two where the rule rounds a half or the rasterizer's
// area may miss an exact half by a hair; whole pixels are exact.
struct spot {
  uint64_t x, y;
  uint32_t rgb;
  uint32_t tol;
  const char* what;
};

constexpr uint32_t BACKDROP = 0xF2F2F5;  // the light ground of most pictures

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
  void expect(std::initializer_list<spot> spots) const {
    for (const spot& s : spots) {
      const uint32_t px = c.pixels[s.y * c.width + s.x];  // bytes R, G, B, A in memory order
      const uint32_t r = px & 255, g = px >> 8 & 255, b = px >> 16 & 255, a = px >> 24;
      const uint32_t want[4] = {s.rgb >> 16 & 255, s.rgb >> 8 & 255, s.rgb & 255, 255};
      const uint32_t have[4] = {r, g, b, a};
      int worst = 0;
      for (int i = 0; i < 4; ++i) worst = std::max(worst, std::abs(int(have[i]) - int(want[i])));
      char text[80];
      std::snprintf(text, sizeof text, "(%u, %u) holds %02X%02X%02X alpha %u, want %06X", unsigned(s.x),
                    unsigned(s.y), r, g, b, a, s.rgb);
      EXPECT_LE(worst, int(s.tol)) << s.what << " at " << text;
    }
  }
  void save(const char* name) {
#ifdef SM_HAVE_PNG
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(tarn::testing::write_png(c, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 100u) << path;
#endif
  }
};

TEST_F(gallery, Shapes) {
  painter_fill_rect(p, 0xFF000000 | BACKDROP, 0, 0, 360, 240);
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
  expect({
      {60, 50, 0x3366CC, 0, "inside the first rounded rectangle"},
      {13, 13, BACKDROP, 0, "outside its rounded corner"},
      {180, 29, 0xCC3366, 0, "in the pill"},
      {126, 16, BACKDROP, 0, "outside the pill's round end (its radius is cut to half its height)"},
      {295, 55, 0x33AA66, 0, "in the circle"},
      {252, 12, BACKDROP, 0, "in the circle's box, outside the circle"},
      // A one-pixel outline on a half-pixel edge covers two rows by half each.
      {180, 55, 0x89898B, 2, "the thin outline's upper half row"},
      {180, 56, 0x89898B, 2, "the thin outline's lower half row"},
      {180, 75, BACKDROP, 0, "inside the thin outline"},
      {180, 94, 0x89898B, 2, "the thin outline's bottom, upper half row"},
      {15, 130, 0xE08020, 0, "in the thick outline's left side"},
      {60, 130, BACKDROP, 0, "inside the thick outline"},
      {109, 130, 0xE08020, 0, "in the thick outline's right side"},
      {60, 157, 0xE08020, 0, "in the thick outline's bottom"},
      // Half-transparent fills: 0x80 over the ground, then the second over the first.
      {200, 210, 0x92ACE0, 0, "the translucent blue alone"},
      {270, 160, 0xAF6FA3, 0, "the translucent pink over the blue"},
      {50, 179, BACKDROP, 0, "above the half-pixel hairline"},
      {50, 180, 0x79797B, 1, "the half-pixel hairline"},
      {50, 181, BACKDROP, 0, "below the half-pixel hairline"},
      {50, 190, 0x000000, 0, "the whole row of the 1.25 hairline"},
      {50, 191, 0xB6B6B8, 1, "the 1.25 hairline's quarter row"},
  });
}

TEST_F(gallery, GradientsAndGlows) {
  constexpr uint32_t ground = 0x101018;
  painter_fill_rect(p, 0xFF000000 | ground, 0, 0, 360, 240);
  painter_gradient_rrect(p, 0xFF2040E0, 0xFFF0A010, 10, 10, 160, 50, 12, 1, 0);
  painter_gradient_rrect(p, 0xFF20C080, 0xFF102040, 190, 10, 160, 50, 25, 0, 1);
  painter_gradient_rrect(p, 0xFFFFFFFF, 0xFF000000, 10, 75, 160, 70, 8, 1, 1);
  painter_gradient_rrect(p, 0x00FF0000, 0x000000FF, 190, 75, 160, 70, 35, -1, 0);
  painter_fill_rrect(p, 0xFF303040, 10, 160, 160, 70, 14);
  painter_radial_glow(p, 0xC0FFFFFF, 10, 160, 160, 70, 14, 60, 180, 90, 45);
  painter_radial_glow(p, 0xFF40A0FF, 190, 160, 160, 70, 0, 270, 195, 80, 35);
  save("gradients.png");
  // A gradient's t is taken at pixel centres: 0.5 / span in from the edge it leaves from.
  expect({
      {9, 35, ground, 0, "left of the horizontal gradient"},
      {10, 35, 0x2140DF, 0, "the horizontal gradient's first column"},
      {89, 35, 0x877079, 0, "the horizontal gradient's middle"},
      {169, 35, 0xEFA011, 0, "the horizontal gradient's last column"},
      {170, 35, ground, 0, "right of the horizontal gradient"},
      {270, 9, ground, 0, "above the vertical gradient"},
      {270, 10, 0x20BE7F, 0, "the vertical gradient's first row"},
      {270, 34, 0x187261, 0, "the vertical gradient's middle"},
      {270, 59, 0x102241, 0, "the vertical gradient's last row"},
      {270, 60, ground, 0, "below the vertical gradient"},
      {20, 85, 0xE8E8E8, 0, "the diagonal gradient near its start"},
      {89, 109, 0x818181, 0, "the diagonal gradient's middle"},
      {160, 135, 0x151515, 0, "the diagonal gradient near its end"},
      // dx = -1 runs from the right edge leftward; alpha 0 colours are drawn opaque.
      {340, 110, 0xF0000F, 0, "the leftward gradient near its right end"},
      {270, 110, 0x80007F, 0, "the leftward gradient's middle"},
      {200, 110, 0x1100EE, 0, "the leftward gradient near its left end"},
      // Glow alpha A (1 - e)^2, e the ellipse's squared distance: 192 near the centre, 108 at
      // e = 0.25, over the box beneath it.
      {59, 179, 0xCCCCD0, 0, "the glow's centre"},
      {59, 202, 0x888891, 0, "the glow at e = 1/4"},
      {160, 180, 0x303040, 0, "the box outside the glow's ellipse"},
      // The square glow takes the per-pixel path; its alpha 255 is stored at the centre.
      {269, 194, 0x40A0FF, 0, "the square glow's centre"},
      {269, 212, 0x2B619A, 0, "the square glow at e = 1/4"},
      {269, 229, ground, 0, "the square glow where its alpha rounds to 0"},
  });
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
  expect({
      {9, 25, 0xFFFFFF, 0, "left of the clip's edge at 10.5"},
      {10, 25, 0x80B0A0, 1, "the column the clip's edge halves"},
      {11, 25, 0x006040, 0, "inside the clip"},
      {270, 120, 0xC03161, 1, "the mask's centre, byte 254"},
      {185, 5, 0xFFFFFF, 0, "outside the mask's circle"},
  });
  canvas_free(c);  // releases the mask with the canvas
  EXPECT_EQ(c.clip_mask[0], nullptr);
}


// A 32 x 32 icon: a ring with a soft edge and a diagonal colour ramp (red rising with x, green
// falling with y), transparent outside and in its hole.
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

// A 24 x 12 opaque card of 3 x 3 cells, each corner and the centre in its own colour, the rest
// grey: where a fitted picture's corners and centre land shows at a glance.
constexpr uint32_t CARD_TOP_LEFT = 0xE04040, CARD_TOP_RIGHT = 0x40C060, CARD_BOTTOM_LEFT = 0x3060C0,
                   CARD_BOTTOM_RIGHT = 0x9040B0, CARD_CENTRE = 0xF0A020, CARD_REST = 0x808890;

std::vector<uint8_t> card_picture() {
  const uint32_t cells[3][3] = {{CARD_TOP_LEFT, CARD_REST, CARD_TOP_RIGHT},
                                {CARD_REST, CARD_CENTRE, CARD_REST},
                                {CARD_BOTTOM_LEFT, CARD_REST, CARD_BOTTOM_RIGHT}};
  std::vector<uint8_t> px(24 * 12 * 4);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint32_t rgb = cells[y / 4][x / 8];
      uint8_t* p = &px[(y * 24 + x) * 4];
      p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
    }
  return px;
}

TEST_F(gallery, Images) {
  painter_fill_rect(p, 0xFF000000 | BACKDROP, 0, 0, 360, 240);
  const std::vector<uint8_t> icon = ring_icon(), card = card_picture();
  image_view v, cv;
  image_view_init(v, icon.data(), 32, 32, 0);
  image_view_init(cv, card.data(), 24, 12, 0);
  // Two rows of rising sizes, plain and tinted; the largest ends 10 pixels short of the right edge.
  const double sizes[] = {8, 12, 16, 24, 32, 48, 64, 96};
  double x = 8;
  for (double s : sizes) {
    image_draw(p, v, 0, x, 8, s, s);
    image_draw(p, v, 0xFF3060C0, x, 112, s, s);  // tinted
    x += s + 6;
  }
  // Fitted pictures below the small tinted ones, each box outlined just outside it: the ring
  // contained in a wide box (scale 2, centred across), the card in a tall one (scale 2.5, centred
  // down).
  painter_stroke_rrect(p, 0xFFB0B4BC, 7, 163, 98, 66, 0, 1);
  image_draw_fitted(p, v, IMAGE_FIT_CONTAIN, 0, 8, 164, 96, 64);
  painter_stroke_rrect(p, 0xFFB0B4BC, 111, 169, 62, 62, 0, 1);
  image_draw_fitted(p, cv, IMAGE_FIT_CONTAIN, 0, 112, 170, 60, 60);
  save("images.png");
  // The ring's colour at source pixel (x, y) is (8x, 255 - 8y, 200). At 16 pixels each pixel
  // averages a 2 x 2 block; at 96 every third pixel samples one source pixel exactly.
  expect({
      {53, 16, 0xD47BC8, 0, "the 16-pixel ring: source pixels 26..27 x 16..17 averaged"},
      {53, 120, 0x3060C0, 0, "the tinted 16-pixel ring, in the tint"},
      {333, 57, 0xD07FC8, 1, "the 96-pixel ring at source pixel (26, 16)"},
      {342, 57, 0xE87FC8, 1, "the 96-pixel ring at source pixel (29, 16), near its right edge"},
      {351, 57, BACKDROP, 0, "right of the 96-pixel ring"},
      {333, 161, 0x3060C0, 0, "the tinted 96-pixel ring, in the tint"},
      // The ring fitted into (8, 164, 96, 64): 64 x 64 at (24, 164).
      {23, 196, BACKDROP, 0, "left of the fitted ring"},
      {24, 164, BACKDROP, 0, "the fitted ring's transparent corner"},
      {30, 196, 0x1681C8, 1, "the fitted ring's left side"},
      {56, 196, BACKDROP, 0, "the fitted ring's hole at its centre"},
      {81, 196, 0xE281C8, 1, "the fitted ring's right side"},
      {88, 196, BACKDROP, 0, "right of the fitted ring"},
      // The card fitted into (112, 170, 60, 60): 60 x 30 at (112, 185).
      {142, 184, BACKDROP, 0, "above the fitted card"},
      {112, 185, CARD_TOP_LEFT, 0, "the fitted card's top-left corner"},
      {171, 185, CARD_TOP_RIGHT, 0, "the fitted card's top-right corner"},
      {142, 200, CARD_CENTRE, 0, "the fitted card's centre"},
      {112, 214, CARD_BOTTOM_LEFT, 0, "the fitted card's bottom-left corner"},
      {171, 214, CARD_BOTTOM_RIGHT, 0, "the fitted card's bottom-right corner"},
      {142, 215, BACKDROP, 0, "below the fitted card"},
  });
}

TEST_F(gallery, Shadows) {
  painter_fill_rect(p, 0xFF000000 | BACKDROP, 0, 0, 360, 240);
  const double blurs[] = {4, 8, 16};
  for (int i = 0; i < 3; ++i) {
    const double x = 20 + i * 115;
    effect_box_shadow(p, 0x60000000, x, 30, 90, 60, 10, 2 + 2 * i, blurs[i]);
    painter_fill_rrect(p, 0xFFFFFFFF, x, 30, 90, 60, 10);
    effect_box_shadow(p, 0xA0203080, x, 140, 90, 50, 25, 6, blurs[i]);
    painter_fill_rrect(p, 0xFFE0E8FF, x, 140, 90, 50, 25);
  }
  save("shadows.png");
  // The shadow starts at the box's middle row and fades from its colour's alpha half a blur inside
  // the lifted box to nothing a blur outside it, by one minus smoothstep.
  expect({
      {19, 59, BACKDROP, 0, "beside the first box, above its middle"},
      {19, 60, 0xB9B9BB, 0, "beside the first box, its middle row: alpha 60 of 0x60"},
      {65, 60, 0xFFFFFF, 0, "the first box"},
      {65, 90, 0x99999B, 0, "under the first box: alpha 94"},
      {65, 93, 0xD0D0D2, 0, "under the first box, further down: alpha 36"},
      {65, 95, 0xF0F0F3, 0, "under the first box, near the end: alpha 2"},
      {65, 96, BACKDROP, 0, "a blur below the lifted box"},
      {131, 164, BACKDROP, 0, "beside the second pill, above its middle"},
      {131, 165, 0xE6E7EF, 0, "beside the second pill, its middle row: alpha 14 of 0xA0"},
      {180, 190, 0x6E78AC, 0, "under the second pill: the full alpha"},
      {180, 197, 0xA8AECC, 0, "under the second pill, further down: alpha 90"},
      {180, 204, BACKDROP, 0, "a blur below the lifted pill"},
  });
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
  // All points on light stripes but the last. In a layer the overlap is the blue alone; drawn
  // straight, the red shows through the blue.
  expect({
      {70, 85, 0x3060E0, 0, "the opaque layer's overlap"},
      {185, 85, 0x6684D5, 0, "the overlap in the layer at alpha 160"},
      {200, 110, 0x6684D5, 0, "the blue alone in the layer at alpha 160"},
      {300, 85, 0x9CA8C8, 0, "the overlap in the layer at alpha 64"},
      {185, 185, 0x6D62B3, 0, "the overlap drawn straight at alpha 160"},
      {200, 210, 0x6684D4, 0, "the blue alone drawn straight at alpha 160"},
      {178, 118, 0x303030, 0, "a dark stripe through the layer's empty part"},
  });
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
  for (int i = 0; i < 8; ++i)
    effect_thick_line(p, 0xFF000000, 180, 160, 180 + 70 * std::cos(i * 0.785), 160 + 70 * std::sin(i * 0.785),
                      1 + i * 0.5);
  save("marks.png");
  constexpr uint32_t white = 0xFFFFFF, blue = 0x2060C0, grey = 0x303030;
  expect({
      // Check marks in 24-pixel boxes through P1 (0.22, 0.52), P2 (0.42, 0.72), P3 (0.78, 0.28).
      {20, 27, white, 0, "no mark at progress 0"},
      {108, 22, blue, 0, "progress 0.3: the short stroke's start"},
      {112, 26, blue, 0, "progress 0.3: five sixths of the short stroke"},
      {114, 28, white, 0, "progress 0.3: short of the corner"},
      {239, 24, blue, 0, "progress 0.7: the long stroke's first half"},
      {245, 16, white, 0, "progress 0.7: short of the long stroke's end"},
      {330, 27, blue, 0, "the full mark's corner"},
      {20, 59, white, 0, "above the dash"},
      {20, 61, blue, 0, "the dash"},
      {20, 62, blue, 0, "the dash"},
      {20, 64, white, 0, "below the dash"},
      {51, 56, blue, 0, "the small dot"},
      {82, 62, blue, 0, "the large dot"},
      {71, 51, white, 0, "the large dot's box outside the dot"},
      // Triangles of d = 16: eight lines of 16, 14, ... 2 pixels, one pixel apart.
      {109, 50, white, 0, "left of the down triangle's top row"},
      {110, 50, grey, 0, "the down triangle's top row, first pixel"},
      {125, 50, grey, 0, "the down triangle's top row, last pixel"},
      {126, 50, white, 0, "right of the down triangle's top row"},
      {117, 57, grey, 0, "the down triangle's tip row"},
      {118, 57, grey, 0, "the down triangle's tip row"},
      {116, 57, white, 0, "left of the down triangle's tip row"},
      {117, 58, white, 0, "below the down triangle's tip"},
      {140, 57, grey, 0, "the up triangle's bottom row"},
      {155, 57, grey, 0, "the up triangle's bottom row"},
      {147, 50, grey, 0, "the up triangle's tip row"},
      {146, 50, white, 0, "left of the up triangle's tip row"},
      {147, 49, white, 0, "above the up triangle's tip"},
      {177, 50, grey, 0, "the left triangle's right column"},
      {177, 65, grey, 0, "the left triangle's right column"},
      {177, 66, white, 0, "below the left triangle's right column"},
      {170, 57, grey, 0, "the left triangle's tip column"},
      {169, 57, white, 0, "left of the left triangle's tip"},
      {200, 50, grey, 0, "the right triangle's left column"},
      {200, 65, grey, 0, "the right triangle's left column"},
      {207, 58, grey, 0, "the right triangle's tip column"},
      {207, 56, white, 0, "above the right triangle's tip column"},
      {208, 57, white, 0, "right of the right triangle's tip"},
      // The chevron on half-pixel edges: its rows overlap by half.
      {236, 51, 0xD06464, 1, "the chevron's first and second rows, half each"},
      {236, 55, 0xE09898, 1, "the chevron's tip row, half"},
      {236, 56, white, 0, "below the chevron"},
      {180, 160, 0x000000, 0, "the lines' common end"},
      {179, 200, 0x000000, 0, "the 2-pixel line down"},
      {180, 200, 0x000000, 0, "the 2-pixel line down"},
      {140, 159, 0x000000, 0, "the 3-pixel line to the left"},
      {140, 160, 0x000000, 0, "the 3-pixel line to the left"},
      {140, 157, white, 0, "above the 3-pixel line"},
      {252, 160, white, 0, "past the square end of the 1-pixel line"},
  });
}

TEST_F(gallery, Blobs) {
  constexpr uint32_t ground = 0x101820;
  painter_fill_rect(p, 0xFF000000 | ground, 0, 0, 360, 240);
  const int32_t modes[] = {BLOB_QUADRATIC, BLOB_CUBIC, BLOB_METABALL, BLOB_NORMAL_WEIGHTED};
  for (int m = 0; m < 4; ++m) {
    effect_blob b;
    effect_blob_init(b, 6);
    b.mode = modes[m];
    const double x = 10 + (m % 2) * 180, y = 10 + (m / 2) * 115;
    // The box and the circle face each other across 4 pixels, less than the smoothing of 6: a
    // bridge joins them. The circle touches the pill, which melts into it with a fillet.
    effect_blob_add(b, x, y + 20, 64, 40, 10);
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
  // In the middle of the gap the box is 1.5 away and the circle 2.5: each mode's smooth minimum
  // takes the merged distance below -0.5, so the pixel is whole, in the two colours blended by
  // the reach of the mode (12, 18, 10.24 and 12).
  expect({
      {75, 59, 0x977A89, 1, "the bridge of the quadratic group"},
      {255, 59, 0x957C8B, 1, "the bridge of the cubic group"},
      {75, 174, 0x987988, 1, "the bridge of the metaball group"},
      {255, 174, 0x977A89, 1, "the bridge of the normal-weighted group"},
      {87, 77, 0x81C09F, 1, "the quadratic group's fillet beside the circle's foot"},
      {42, 50, 0xE04040, 0, "the box's middle, in its own colour"},
      {145, 45, 0x80E060, 0, "the tall box's middle, in its own colour"},
      {222, 165, 0xE04040, 0, "the normal-weighted group's box middle"},
      {5, 5, ground, 0, "far from every shape"},
  });
}

}  // namespace
}  // namespace tarn
