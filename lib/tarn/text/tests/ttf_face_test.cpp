// Face metrics at a pixel size: the answers without a loaded face, rounding, scaling by the
// face's units per em, fallback glyphs and kerning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tarn/text/ttf_face.h"
#include "ttf_test_font.h"

using namespace tarn;
using namespace ttf_test;

namespace {

// Checks the metrics a face gives at a pixel size, from rounding up to fallback glyphs. Fonts are
// built in memory by make_font and parsed into the face's own font record; the loaded flag is then
// set by hand, because parsing alone leaves the face counted as absent. Ascent and descent come
// back as whole pixels, while advances and kerning stay fractional. The last tests attach a hook
// for unmapped characters, and one of them a second font for it to point into.
TEST(TtfRound, HalfUpAndLimits) {
  struct tcase {
    double x, want;
  };
  // Halves go towards positive infinity, not away from zero: -2.5 plus 0.5 has the floor -2. 9e15
  // still comes back as it is, while larger magnitudes and NaN give 0.
  const tcase cases[] = {
      {2.5, 3}, {-2.5, -2}, {2.49, 2}, {-2.51, -3}, {0, 0}, {14.84, 15}, {3.906, 4},
      {std::numeric_limits<double>::quiet_NaN(), 0}, {9.1e15, 0}, {-9.1e15, 0},
      {std::numeric_limits<double>::infinity(), 0}, {9e15, 9e15},
  };
  for (const tcase& c : cases) EXPECT_EQ(ttf_round(c.x), c.want) << c.x;
}

TEST(TtfFace, WithoutALoadedFace) {
  ttf_face unloaded;
  ttf_face_init(&unloaded);
  // A parsed font whose loaded flag is still 0 counts as no face.
  const bytes data = make_font({.glyphs = {bytes{}, bytes{}}, .cmap = {{'A', 'A', 1 - 'A'}}});
  ttf_face parsed_not_loaded;
  ttf_face_init(&parsed_not_loaded);
  ASSERT_TRUE(ttf_parse(ttf_face_font(&parsed_not_loaded), data.data(), data.size()));
  const ttf_face* const faces[] = {nullptr, &unloaded, &parsed_not_loaded};
  // With no face, a size of 15 splits into 12 above the baseline and 3 below, four fifths and one
  // fifth, and a character advances by the full size.
  for (const ttf_face* face : faces) {
    EXPECT_FALSE(ttf_face_loaded(face));
    EXPECT_EQ(ttf_face_units_per_em(face), 1000u);
    EXPECT_EQ(ttf_face_ascent_px(face, 15), 12);
    EXPECT_EQ(ttf_face_descent_px(face, 15), 3);
    EXPECT_EQ(ttf_face_advance_px(face, 'A', 15), 15);
    EXPECT_EQ(ttf_face_advance_px(face, 0x4E00, 15), 15);
    EXPECT_EQ(ttf_face_kerning_px(face, 'A', 'V', 15), 0);
  }
}

struct loaded_face {
  bytes data;
  ttf_face face;
  // The parsed font points into data, so the bytes must live as long as the face. A copy of this
  // struct would still point at the first one's bytes.
  explicit loaded_face(font_parts p) : data(make_font(p)) {
    ttf_face_init(&face);
    EXPECT_TRUE(ttf_parse(ttf_face_font(&face), data.data(), data.size()));
    face.loaded = 1;
  }
};

TEST(TtfFace, MetricsAtASize) {
  // Units per em 2048, ascender 1900, descender -500; glyph i advances 100 (i + 1).
  loaded_face f({.glyphs = {bytes{}, bytes{}, bytes{}},
                 .cmap = {{'A', 'B', 1 - 'A'}},
                 .extra = {{"kern", kern_table({kern_subtable(1, {{1, 2, -205}})})}}});
  EXPECT_TRUE(ttf_face_loaded(&f.face));
  EXPECT_EQ(ttf_face_units_per_em(&f.face), 2048u);
  // 1900 * 16 / 2048 is 14.84 and rounds to 15; the descent, 500 * 16 / 2048 = 3.906, rounds to 4.
  EXPECT_EQ(ttf_face_ascent_px(&f.face, 16), 15);
  EXPECT_EQ(ttf_face_descent_px(&f.face, 16), 4);
  EXPECT_DOUBLE_EQ(ttf_face_advance_px(&f.face, 'A', 16), 200 * 16 / 2048.0) << "not rounded";
  EXPECT_DOUBLE_EQ(ttf_face_advance_px(&f.face, 'B', 10.5), 300 * 10.5 / 2048.0);
  EXPECT_DOUBLE_EQ(ttf_face_advance_px(&f.face, 'Z', 16), 100 * 16 / 2048.0) << "glyph 0's advance";
  EXPECT_DOUBLE_EQ(ttf_face_kerning_px(&f.face, 'A', 'B', 20), -205 * 20 / 2048.0);
  EXPECT_EQ(ttf_face_kerning_px(&f.face, 'B', 'A', 20), 0);
}

// The top byte 1 of the answer names the first fallback font and the low 24 bits its glyph 2; 0
// leaves the character missing.
uint32_t to_fallback(uint32_t cp, uint32_t, ttf_missing_glyph_hook*) {
  return cp == 0x4E00 ? 0x01000002 : 0;
}

TEST(TtfFace, FallbackGlyphsScaleByTheFacesUnits) {
  loaded_face f({.glyphs = {bytes{}, bytes{}},
                 .cmap = {{'A', 'A', 1 - 'A'}},
                 .extra = {{"kern", kern_table({kern_subtable(1, {{1, 2, -205}})})}}});
  loaded_face fb({.glyphs = {bytes{}, bytes{}, bytes{}}, .units_per_em = 1000});
  ttf_missing_glyph_hook hook{to_fallback};
  ttf_set_fallbacks(ttf_face_font(&f.face), ttf_face_font(&fb.face), nullptr, &hook);
  // Glyph 2 of the fallback is 300 units wide and is divided by the main face's 2048, giving 2.34
  // pixels; the fallback's own 1000 would give 4.8.
  EXPECT_DOUBLE_EQ(ttf_face_advance_px(&f.face, 0x4E00, 16), 300 * 16 / 2048.0);
  // 'A' is glyph 1 and the fallback id ends in 2, so dropping the top byte would wrongly hit the
  // (1, 2) pair in the kern table.
  EXPECT_EQ(ttf_face_kerning_px(&f.face, 'A', 0x4E00, 16), 0) << "fallback glyphs are not kerned";
}

TEST(TtfFace, NoKerningTablesMeansNoLookups) {
  loaded_face f({.glyphs = {bytes{}, bytes{}}, .cmap = {{'A', 'A', 1 - 'A'}}});
  struct hook_count {
    // The cell must stay the first member: the callback casts its address back to the whole struct
    // to reach the counter.
    ttf_missing_glyph_hook cell;
    uint32_t calls = 0;
  } hook{{[](uint32_t, uint32_t, ttf_missing_glyph_hook* c) {
    ++reinterpret_cast<hook_count*>(c)->calls;
    return 0u;
  }}};
  ttf_set_fallbacks(ttf_face_font(&f.face), nullptr, nullptr, &hook.cell);
  EXPECT_EQ(ttf_face_kerning_px(&f.face, 0x4E00, 0x4E01, 16), 0);
  EXPECT_EQ(hook.calls, 0u) << "the glyphs are not even looked up";
  // An advance does ask the hook, which proves that it was connected and that the zero count above
  // means something.
  ttf_face_advance_px(&f.face, 0x4E00, 16);
  EXPECT_EQ(hook.calls, 1u);
}

}  // namespace
