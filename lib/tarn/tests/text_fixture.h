// A bound painter with DejaVu Sans loaded as its current face, for the text tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/text/ttf_face.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text_style.h"

namespace text_test {

// Loads a font from disk, parses it into a face and binds a painter to a 400 by 120 canvas, ready
// for drawing at size 16. A fixture that overrides SetUp must run this one first, and may then
// call bind for another canvas size.
inline const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An unreadable file gives an empty string, which SetUp reports with the path.
inline std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TextFixture : ::testing::Test {
  tarn::canvas c;
  tarn::painter p;
  tarn::ttf_face face;
  std::string font_bytes;
  tarn::text_style style;

  void SetUp() override {
    host::install();
    font_bytes = file_bytes(SANS);
    ASSERT_FALSE(font_bytes.empty()) << SANS;
    tarn::ttf_face_init(&face);
    ASSERT_TRUE(tarn::ttf_parse(&face.font, font_bytes.data(), font_bytes.size()));
    tarn::ttf_gpos_collect(&face.font);
    face.loaded = 1;
    bind(400, 120);
    tarn::text_style_init(style, 16);
  }
  // The painter is initialised afresh, so the face has to be set again afterwards. A failed ASSERT
  // leaves only bind; its caller carries on.
  void bind(uint64_t w, uint64_t h) {
    tarn::canvas_clear(c);
    ASSERT_TRUE(tarn::canvas_init(c, w, h));
    tarn::painter_init(p);
    ASSERT_TRUE(tarn::painter_bind(p, &c, w + 2, h + 3));
    tarn::painter_set_font(p, &face);
  }
  void TearDown() override { tarn::canvas_free(c); }
  uint32_t at(uint64_t x, uint64_t y) const { return c.pixels[y * c.width + x]; }
};

}  // namespace text_test
