// FreeType as the oracle of the widths the painters fit and align text by: unhinted advances plus
// the kerning of the same font file, added in 26.6 pixels.
#if SM_HAVE_FREETYPE

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "gadra/paint_text.h"
#include "painter_fixture.h"

namespace {

using namespace gadra;
using namespace painter_test;

class PainterOracle : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::string path = std::string(SM_BINARY_DIR) + "/demo-root/lib/sans.ttf";
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(base::surface_font_px())), 0);
  }

  // The painters and FreeType again at another UI scale, so at another font size.
  void rescale(uint64_t scale) {
    start(scale);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(base::surface_font_px())), 0);
  }
  void TearDown() override {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    PainterTest::TearDown();
  }

  // Whole pixels of the first n bytes (ASCII only in these cases).
  uint64_t oracle(const std::string& text, uint64_t n) const {
    FT_Pos pen = 0;
    FT_UInt last = 0;
    for (uint64_t i = 0; i < n; ++i) {
      const FT_UInt g = FT_Get_Char_Index(face, static_cast<unsigned char>(text[i]));
      if (last) {
        FT_Vector k{};
        FT_Get_Kerning(face, last, g, FT_KERNING_UNFITTED, &k);
        pen += k.x;
      }
      if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING) == 0) pen += face->glyph->linearHoriAdvance >> 10;
      last = g;
    }
    return uint64_t(pen >> 6);
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// The text stack scales each advance with a factor of 1/1024 steps, FreeType with 16.16: over a
// line the sums may part by a fraction of a pixel, which the floor to whole pixels can make one.
constexpr uint64_t ROUNDING = 1;

const std::string TEXTS[] = {"AVATAR Tower", "Wally's yard, To Vo", "The quick brown fox jumps"};

TEST_F(PainterOracle, FitAndEllipsisCutWhereFreeTypeSaysTheTextStopsFitting) {
  for (uint64_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    rescale(scale);
    const uint64_t px = base::surface_font_px();
    const uint64_t dots = oracle("...", 3);
    for (const std::string& t : TEXTS) {
      for (uint64_t width = 10; width < oracle(t, t.size()); width += 7) {
        SCOPED_TRACE(t + " " + std::to_string(width));
        const uint64_t n = wpaint_fit_prefix(tarn::FAMILY_SANS, px, t.data(), t.size(), width);
        EXPECT_LE(oracle(t, n), width + ROUNDING);
        EXPECT_GT(oracle(t, n + 1) + ROUNDING, width);
        const uint64_t cut = wpaint_ellipsis(tarn::FAMILY_SANS, px, t.data(), t.size(), width);
        ASSERT_GE(cut, 3u);
        const uint64_t kept = cut - 3;
        EXPECT_LE(oracle(t, kept), (width > dots ? width - dots : 0) + ROUNDING);
        if (width > dots) {
          EXPECT_GT(oracle(t, kept + 1) + ROUNDING, width - dots);
        }
      }
    }
  }
}

TEST_F(PainterOracle, AlignmentPlacesTextByFreeTypesWidth) {
  const uint64_t px = base::surface_font_px();
  for (const std::string& t : TEXTS) {
    SCOPED_TRACE(t);
    const uint64_t w = oracle(t, t.size());
    picture.lay_whole();
    wpaint_text(tarn::FAMILY_SANS, px, 5, 30, 300, t.data(), t.size(), WINDOW_TEXT, ALIGN_CENTRE);
    EXPECT_EQ(wpaint_last_text_x(), 5 + (300 - w) / 2);
    wpaint_text(tarn::FAMILY_SANS, px, 5, 30, 300, t.data(), t.size(), WINDOW_TEXT, ALIGN_RIGHT);
    EXPECT_EQ(wpaint_last_text_x(), 5 + 300 - w);
  }
}

}  // namespace

#endif
