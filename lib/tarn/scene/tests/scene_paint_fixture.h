// For the scene painter tests: a canvas filled with one colour, a painter bound to it with DejaVu
// Sans as its font, a scene theme (light or dark, at a UI scale) and a paint context over both.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_kern.h"
#include "theme/scenetheme.h"

namespace tarn::testing {

// 0xRRGGBB as the canvas holds it opaque: bytes R, G, B, 255 in memory order.
constexpr uint32_t canvas_word(uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

struct scene_paint : ::testing::Test {
  canvas c;
  painter p;
  ttf_face face;
  std::string font_bytes;
  theme::scenetheme theme{};
  scenepaint_ctx ctx{};

  void SetUp() override {
    host::install();
    font_bytes = text_test::file_bytes(text_test::SANS);
    ASSERT_FALSE(font_bytes.empty()) << text_test::SANS;
    ttf_face_init(&face);
    ASSERT_TRUE(ttf_parse(&face.font, font_bytes.data(), font_bytes.size()));
    ttf_gpos_collect(&face.font);
    face.loaded = 1;
    canvas_clear(c);
    painter_init(p);
    use_theme(false, 1000);
    make(200, 100, 0xFFFFFF);
  }
  void TearDown() override { canvas_free(c); }

  void use_theme(bool dark, uint64_t scale) {
    theme::scenetheme_init(&theme, dark);
    theme::scenetheme_set_scale(&theme, scale);
  }
  // A canvas of w x h in one opaque colour, with the painter and the context over it.
  void make(uint64_t w, uint64_t h, uint32_t rgb) {
    canvas_free(c);
    canvas_clear(c);
    ASSERT_TRUE(canvas_init(c, w, h));
    ASSERT_TRUE(painter_bind(p, &c, w + 2, h + 3));
    painter_set_font(p, &face);
    scenepaint_init(&ctx, &theme, &p);
    fill(rgb);
  }
  void fill(uint32_t rgb) {
    for (uint64_t i = 0; i < c.width * c.height; ++i) c.pixels[i] = canvas_word(rgb);
  }
  uint32_t at(uint64_t x, uint64_t y) const { return c.pixels[y * c.width + x]; }
  uint32_t palette(uint64_t i) const { return canvas_word(theme.palette[i]); }
  int64_t metric(uint64_t i) const { return theme.metrics.word[i]; }
};

}  // namespace tarn::testing
