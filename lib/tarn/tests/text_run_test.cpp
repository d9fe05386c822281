// Text run drawing: alignment, cutting, ellipsis, wrapped lines, effects at chosen pixels, a PNG
// gallery, and runs drawn through the painter against FreeType's unhinted rendering.
#include "tarn/text_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tarn/glyph_mask_cache.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text/text_gamma.h"
#include "tarn/text_measure.h"
#include "tarn/text_run_cache.h"
#include "tarn/tests/canvas_png.h"

#ifdef SM_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#endif

namespace tarn {
namespace {

// Draws short runs on a small canvas and checks them by returned pen, by counts of inked pixels
// and by colours at chosen places. The Run fixture turns both caches off and supplies the pixel
// readers the tests share. Ink stays on the canvas until clear() or a new bind, so a test that
// draws several times must clear between draws it wants to tell apart. The last test measures the
// same runs against a second rasterizer, with tolerances in place of exact values.
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Outline path only: the caches are checked on their own.
struct Run : text_test::TextFixture {
  // The budgets are set through calls that take no painter, so they outlast the fixture; TearDown
  // has to put the normal values back for later tests.
  void SetUp() override {
    TextFixture::SetUp();
    textgamma_set(0, 0);
    runcache_set_budget_for_tests(0);
    maskcache_set_budget_for_tests(0);
  }
  void TearDown() override {
    runcache_set_budget_for_tests(RUNCACHE_BUDGET);
    maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
    TextFixture::TearDown();
  }
  void clear() { std::memset(c.pixels, 0, c.byte_size); }
  uint32_t alpha(uint64_t x, uint64_t y) const { return at(x, y) >> 24; }
  // Canvas words keep red in the low byte and blue in the third.
  uint32_t red(uint64_t x, uint64_t y) const { return at(x, y) & 0xFF; }
  // Colour arguments have red and blue the other way round from canvas words: a fill with
  // 0xFFF4F1EA reads back here as blue 0xEA, and as red 0xF4.
  uint32_t blue(uint64_t x, uint64_t y) const { return at(x, y) >> 16 & 0xFF; }
  // Counts pixels with any alpha at all, however faint. The upper bounds are exclusive and nothing
  // is clipped, so the rectangle must lie inside the canvas.
  uint64_t ink(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) const {
    uint64_t n = 0;
    for (uint64_t y = y0; y < y1; y++)
      for (uint64_t x = x0; x < x1; x++) n += alpha(x, y) != 0;
    return n;
  }
  uint64_t ink() const { return ink(0, 0, c.width, c.height); }
  // Leftmost and rightmost inked columns.
  std::pair<int64_t, int64_t> columns() const {
    // Both stay -1 on a blank canvas. Columns are visited left to right, so the first hit fixes lo
    // and the last one leaves hi.
    int64_t lo = -1, hi = -1;
    for (uint64_t x = 0; x < c.width; x++)
      for (uint64_t y = 0; y < c.height; y++)
        if (alpha(x, y) != 0) {
          if (lo < 0) lo = int64_t(x);
          hi = int64_t(x);
        }
    return {lo, hi};
  }
};

TEST_F(Run, AlignmentAndReturnedPen) {
  const std::string s = "Hi";
  const double w = text_width(p, style, s.data(), s.size());
  struct Case { uint32_t align; double x, width, pen; };
  const Case cases[] = {
      {TEXT_ALIGN_LEFT, 10.3, 100, 10},
      {TEXT_ALIGN_CENTRE, 10.3, 100, std::floor(10.3 + (100 - w) / 2 + 0.5)},
      {TEXT_ALIGN_RIGHT, 10.3, 100, std::floor(10.3 + 100 - w + 0.5)},
  };
  // The start is rounded but the width added to it is not: left-aligned at 10.3, the run starts at
  // 10 and returns 10 + w.
  for (const Case& k : cases) {
    EXPECT_DOUBLE_EQ(text_draw_simple(p, style, WHITE, s.data(), s.size(), k.align, k.x, 50, k.width),
                     k.pen + w)
        << k.align;
  }
  // A text 40 wide right-aligned in 100 at 10.3 lands at pen 70 and returns 110.
  text_style_with_letter_spacing(style, style, 40 - w);
  // Letter spacing goes after a character only when another follows, so "Hi" receives it once: w +
  // (40 - w) = 40.
  EXPECT_DOUBLE_EQ(text_width(p, style, s.data(), s.size()), 40);
  EXPECT_DOUBLE_EQ(text_draw_simple(p, style, WHITE, s.data(), s.size(), TEXT_ALIGN_RIGHT, 10.3, 50, 100), 110);
}

TEST_F(Run, NothingDrawnReturnsX) {
  EXPECT_EQ(text_draw(p, style, WHITE, "abc", 0, 0, 7, 50, 0), 7);
  // Without a face the text measures 0 wide and draws nothing, so the pen must not move and no
  // wrapped line may be counted.
  painter_set_font(p, nullptr);
  EXPECT_EQ(text_draw(p, style, WHITE, "abc", 3, 0, 7, 50, 0), 7);
  EXPECT_EQ(text_draw_fitted(p, style, WHITE, "abc", 3, 0, 7, 50, 100), 7);
  EXPECT_EQ(text_draw_lines(p, style, WHITE, "abc", 3, 0, 7, 50, 100, 20, 3), 0u);
  EXPECT_EQ(ink(), 0u);
}

TEST_F(Run, ClipAboveDrawsNothing) {
  canvas_clip_push(c, 0, 80, 400, 120);
  // The baseline at 30 lies well above the clip's top at 80, so the run is skipped. The pen still
  // advances by the width handed in, 10 + 44 = 54, so callers can go on placing text after a
  // clipped run.
  EXPECT_EQ(text_draw_run(p, style, WHITE, "Hello", 5, false, 10, 30, 44), 54);
  canvas_clip_pop(c);
  EXPECT_EQ(ink(), 0u);
}

TEST_F(Run, FittedAndEllipsis) {
  const char* s = "Hello wonderful world";
  const uint64_t n = std::strlen(s);
  const double ell = text_ellipsis_width(p, style);
  // One pixel less than the dots need: not even they are drawn, and x comes back as it was.
  EXPECT_EQ(text_draw_fitted(p, style, WHITE, s, n, 0, 10, 50, ell - 1), 10);
  EXPECT_EQ(ink(), 0u);
  const double end = text_draw_fitted(p, style, WHITE, s, n, 0, 10, 50, 80);
  // The extra 1 leaves room for rounding: the dots start at the prefix's end rounded to a whole
  // column, which can push them up to half a pixel right.
  EXPECT_LE(end, 10 + 80 + 1);
  // The dots sit just before the returned pen, on the baseline.
  EXPECT_GT(ink(uint64_t(end) - 4, 46, uint64_t(end), 51), 0u);
}

TEST_F(Run, WrappedLinesCapWithEllipsis) {
  const char* s = "word word word word word";
  const double word = text_width(p, style, "word", 4);
  // The width holds one word, so five words would need five lines, but the cap is two. Baselines
  // fall at 20 and 40, which is why the row bands split at 25 and 45; a third line at 60 would put
  // ink below 45.
  EXPECT_EQ(text_draw_lines(p, style, WHITE, s, std::strlen(s), 0, 5, 20, word, 20, 2), 2u);
  EXPECT_GT(ink(0, 0, c.width, 25), 0u);
  EXPECT_GT(ink(0, 25, c.width, 45), 0u);
  EXPECT_EQ(ink(0, 45, c.width, c.height), 0u);
  clear();
  // One character wider than the width: counted as a line, cut away when drawn.
  EXPECT_EQ(text_draw_lines(p, style, WHITE, "W", 1, 0, 5, 20, 2, 20, 3), 1u);
  EXPECT_EQ(ink(), 0u);
}

TEST_F(Run, CaretAndSecret) {
  // The position 20.6 rounds to column 21 and the width 0.4 is raised to one full pixel, so 12
  // rows give 12 opaque pixels.
  text_fill_caret(p, WHITE, 20.6, 10, 12, 0.4);
  EXPECT_EQ(ink(), 12u);
  EXPECT_EQ(alpha(21, 10), 255u);
  char out[8];
  // Three bytes hold two characters, and each becomes one three-byte bullet, hence 6.
  EXPECT_EQ(text_mask_secret("a\xC3\xA9", 3, out, 8), 6u);
  EXPECT_EQ(std::string(out, 6), "\xE2\x80\xA2\xE2\x80\xA2");
  // Room for 5 bytes takes one whole bullet; the second is left out entirely, not cut in the
  // middle of its encoding.
  EXPECT_EQ(text_mask_secret("a\xC3\xA9", 3, out, 5), 3u);
}

TEST_F(Run, BoxGrowth) {
  struct Case { const char* name; text_style s; double dx, dy, dw, dh; };
  text_style base, shadow, outline0, bold, italic;
  text_style_init(base, 10);
  text_style_with_shadow(shadow, base, 0xFF000000, 3, -2);
  text_style_with_outline(outline0, base, 0xFF000000, 0);
  text_style_with_weight(bold, base, 700);
  text_style_with_italic(italic, base, 1);
  const Case cases[] = {
      {"plain", base, 0, 0, 0, 0},
      {"shadow 3,-2", shadow, -3, -2, 6, 4},
      {"outline width 0", outline0, -1, -1, 2, 2},
      {"bold", bold, -1.05, -1.05, 2.1, 2.1},
      {"italic", italic, -2.1, -2.1, 4.2, 4.2},
  };
  for (const Case& k : cases) {
    // The plain box is 30 wide and 20 high with its top 14 above the baseline, at 36. Effects grow
    // it on both sides: a shadow of 3,-2 adds 3 left and right and 2 above and below, whatever its
    // direction. An outline adds 1 a side even at width 0. Bold copies reach 2 * 0.035 * 10 = 0.7
    // to the right, within the 1.05 allowed.
    const text_box b = text_run_box(k.s, 20, 50, 30);
    EXPECT_NEAR(b.x, 20 + k.dx, 1e-9) << k.name;
    EXPECT_NEAR(b.y, 50 - 14 + k.dy, 1e-9) << k.name;
    EXPECT_NEAR(b.w, 30 + k.dw, 1e-9) << k.name;
    EXPECT_NEAR(b.h, 20 + k.dh, 1e-9) << k.name;
  }
}

TEST_F(Run, EffectsAtChosenPixels) {
  // Shadow drawn first, in its colour, offset; the text over it in the text colour.
  text_style sh;
  text_style_init(sh, 40);
  text_style_with_shadow(sh, sh, 0xFFFF0000, 6, 6);
  text_draw_run(p, sh, 0xFF0000FF, "l", 1, false, 20, 80, 12);
  // As colour arguments 0xFFFF0000 is red and 0xFF0000FF is blue, so red_only finds the shadow and
  // blue the text. The local blue hides the method of that name, hence this->blue below.
  bool red_only = false, blue = false;
  for (uint64_t y = 40; y < 90; y++) {
    for (uint64_t x = 18; x < 40; x++) {
      // Only opaque pixels of one pure colour count, so blended edge pixels cannot satisfy either
      // check.
      blue |= alpha(x, y) == 255 && this->blue(x, y) == 0xFF && red(x, y) == 0;
      red_only |= alpha(x, y) == 255 && red(x, y) == 0xFF && this->blue(x, y) == 0;
    }
  }
  EXPECT_TRUE(blue);
  EXPECT_TRUE(red_only);

  // A gradient of half-transparent colours is opaque wherever the coverage is full.
  clear();
  text_style gr;
  text_style_init(gr, 40);
  text_style_with_gradient(gr, gr, 0x800000FF);
  // The text colour is the top of the gradient and the style's gradient colour its bottom.
  text_draw_run(p, gr, 0x80FF0000, "l", 1, false, 20, 80, 12);
  uint64_t full = 0;
  uint64_t top_y = 0, bottom_y = 0;
  for (uint64_t y = 0; y < c.height; y++)
    for (uint64_t x = 0; x < 60; x++)
      if (alpha(x, y) == 255) {
        full++;
        // Zero stands for "not found yet", which works because a letter on baseline 80 has no ink
        // in row 0.
        if (top_y == 0) top_y = y;
        bottom_y = y;
      }
  EXPECT_GT(full, 50u);
  // Reads one channel from the first opaque pixel of the row, or gives 0 if the row has none.
  auto row_colour = [&](uint64_t y, bool want_red) {
    for (uint64_t x = 0; x < 60; x++)
      if (alpha(x, y) == 255) return want_red ? red(x, y) : this->blue(x, y);
    return 0u;
  };
  EXPECT_GT(row_colour(top_y, true), row_colour(top_y, false));        // reddish at the top
  EXPECT_GT(row_colour(bottom_y, false), row_colour(bottom_y, true));  // bluish at the bottom

  // Outline width 0 draws no outline pass: the same pixels as the plain run.
  clear();
  text_draw_run(p, style, WHITE, "o", 1, false, 20, 60, 10);
  const uint64_t plain = ink();
  clear();
  text_style o0;
  text_style_with_outline(o0, style, 0xFFFF0000, 0);
  text_draw_run(p, o0, WHITE, "o", 1, false, 20, 60, 10);
  // Compares the number of inked pixels; the outline 2 wide below must raise that same number.
  EXPECT_EQ(ink(), plain);
  clear();
  text_style o2;
  text_style_with_outline(o2, style, 0xFFFF0000, 2);
  text_draw_run(p, o2, WHITE, "o", 1, false, 20, 60, 10);
  EXPECT_GT(ink(), plain);

  // Weight 699 is one copy, 700 reaches further right.
  auto right = [&](uint64_t weight) {
    // Cleared on entry, so columns() sees this weight's ink alone.
    clear();
    text_style b;
    text_style_init(b, 40);
    text_style_with_weight(b, b, weight);
    text_draw_run(p, b, WHITE, "l", 1, false, 20, 80, 12);
    return columns().second;
  };
  EXPECT_EQ(right(699), right(400));
  // The furthest bold copy lies 2 * 0.035 * 40 = 2.8 pixels to the right, so the edge must move by
  // at least two whole columns.
  EXPECT_GE(right(700) - right(400), 2);

  // Italic leans right: the top of an "l" lies further right than its foot.
  clear();
  text_style it;
  text_style_init(it, 40);
  text_style_with_italic(it, it, 1);
  text_draw_run(p, it, WHITE, "l", 1, false, 20, 80, 12);
  auto row_right = [&](uint64_t y) {
    // The threshold of half alpha skips faint edge pixels, which would blur where the stem ends.
    int64_t r = -1;
    for (uint64_t x = 0; x < c.width; x++)
      if (alpha(x, y) > 128) r = int64_t(x);
    return r;
  };
  // Rows 55 and 78 lie 25 and 2 above the baseline, so the stem must lean at least 4 columns over
  // 23 rows.
  EXPECT_GE(row_right(55) - row_right(78), 4);
}

#ifdef SM_HAVE_PNG

// One picture of every effect, for a person to look at (<build>/gallery/text.png).
TEST_F(Run, Gallery) {
  // Replaces the fixture's canvas with a larger one. The fill then makes the whole background
  // opaque, so alpha can no longer tell ink from background and the checks below go by colour.
  bind(420, 330);
  canvas_fill_rect(c, 0xFFF4F1EA, 0, 0, 420, 330);
  text_style s;
  text_style_init(s, 18);
  const char* label = "Sphinx of black quartz, judge my vow";
  const uint64_t n = std::strlen(label);
  text_draw_fitted(p, s, 0xFF202020, label, n, 0, 10, 28, 200);
  // The three alignments share one baseline and one band 400 wide from x = 10, so a misplaced word
  // would run into its neighbours.
  text_draw(p, s, 0xFF202020, "left", 4, 0, 10, 56, 400);
  text_draw(p, s, 0xFF202020, "centre", 6, 1, 10, 56, 400);
  text_draw(p, s, 0xFF202020, "right", 5, 2, 10, 56, 400);
  text_style o;
  text_style_with_outline(o, s, 0xFF1050C0, 1.5);
  text_draw(p, o, 0xFFFFFFFF, "Outline", 7, 0, 10, 92, 0);
  text_style sh;
  text_style_with_shadow(sh, s, 0x80000000, 2, 2);
  text_draw(p, sh, 0xFFE0A020, "Shadow", 6, 0, 150, 92, 0);
  text_style b;
  text_style_with_weight(b, s, 700);
  text_draw(p, b, 0xFF202020, "Synthetic bold", 14, 0, 10, 128, 0);
  text_style it;
  text_style_with_italic(it, s, 1);
  text_draw(p, it, 0xFF202020, "Synthetic italic", 16, 0, 200, 128, 0);
  text_style g;
  text_style_init(g, 40);
  text_style_with_gradient(g, g, 0xFF2040FF);
  text_draw(p, g, 0xFFFF3020, "Gradient", 8, 0, 10, 186, 0);
  const char* para = "Wrapped lines break at the opportunities of the line-break map and end "
                     "with an ellipsis when they run out of lines.";
  text_draw_lines(p, s, 0xFF303030, para, std::strlen(para), 0, 10, 230, 400, 24, 3);
  // The picture goes straight into SM_BINARY_DIR as gallery_text.png.
  EXPECT_TRUE(tarn::testing::write_png(c, std::string(SM_BINARY_DIR) + "/gallery_text.png"));
  // Chosen pixels: the outline colour around white letters, the background untouched.
  EXPECT_EQ(red(415, 5), 0xF4u);
  EXPECT_EQ(blue(415, 5), 0xEAu);
  bool outline_blue = false;
  // This window covers the start of "Outline" above its baseline at 92. The outline has blue 0xC0
  // and red 0x10; the white letters and the pale background both have far too much red to pass.
  for (uint64_t y = 76; y < 94; y++)
    for (uint64_t x = 10; x < 30; x++) outline_blue |= blue(x, y) > 0xB0 && red(x, y) < 0x40;
  EXPECT_TRUE(outline_blue);
}
#endif

#ifdef SM_HAVE_FREETYPE
constexpr double MEAN_LIMIT = 1.6;        // levels, as for single glyphs against FreeType
constexpr double FAR_SHARE_LIMIT = 0.03;  // share of inked pixels further off than FAR_LEVELS
constexpr int FAR_LEVELS = 8;

// FreeType's unhinted rendering of the same run: each glyph translated by its fractional pen
// position, coverages added and clamped into one buffer.
TEST_F(Run, AgainstFreeType) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face ft;
  // FreeType reads the font from this buffer without copying it, so font_bytes must stay alive and
  // unchanged until FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(font_bytes.data()),
                               FT_Long(font_bytes.size()), 0, &ft), 0);
  const char* runs[] = {"Hamburgefonstiv", "AVATAR Wave, 1234567890", "(qy) jig% fffi"};
  for (const double size : {11.0, 13.0, 16.0}) {
    for (const char* run : runs) {
      clear();
      text_style s;
      text_style_init(s, size);
      const uint64_t n = std::strlen(run);
      const double x = 10.37, y = 40.6;
      text_draw_run(p, s, WHITE, run, n, false, x, y, text_width(p, s, run, n));
      std::vector<double> ref(c.width * c.height, 0.0);
      std::vector<uint8_t> in_box(c.width * c.height, 0);  // inside a glyph's box, grown by 1
      // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 13 becomes 832. The
      // height of 0 means the same as the width.
      FT_Set_Char_Size(ft, FT_F26Dot6(size * 64 + 0.5), 0, 72, 72);
      double pen = x;
      const auto* bytes = reinterpret_cast<const uint8_t*>(run);
      uint64_t step;
      for (uint64_t pos = 0; pos < n; pos += step) {
        const uint32_t cp = painter_decode_utf8(bytes, n, pos, step);
        ASSERT_EQ(FT_Load_Char(ft, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        const double px = std::floor(pen), py = std::floor(y);
        // Only the fraction of the pen goes into the outline; the whole part is added when copying
        // to the buffer. For x = 10.37 that is 24 sixty-fourths. The y shift is negated because
        // FreeType's y axis points up.
        FT_Outline_Translate(&ft->glyph->outline, FT_Pos((pen - px) * 64 + 0.5),
                             -FT_Pos((y - py) * 64 + 0.5));
        ASSERT_EQ(FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL), 0);
        const FT_Bitmap& bm = ft->glyph->bitmap;
        // Runs one pixel past the bitmap on all sides, so slight spill at a glyph's edge is judged
        // as a difference in level, not as stray ink.
        for (int64_t r = -1; r <= int64_t(bm.rows); r++)
          for (int64_t q = -1; q <= int64_t(bm.width); q++) {
            const int64_t cx = int64_t(px) + ft->glyph->bitmap_left + q;
            const int64_t cy = int64_t(py) - ft->glyph->bitmap_top + r;
            if (cx >= 0 && cy >= 0 && cx < int64_t(c.width) && cy < int64_t(c.height))
              in_box[cy * c.width + cx] = 1;
          }
        for (unsigned r = 0; r < bm.rows; r++)
          for (unsigned q = 0; q < bm.width; q++) {
            const int64_t cx = int64_t(px) + ft->glyph->bitmap_left + q;
            const int64_t cy = int64_t(py) - ft->glyph->bitmap_top + r;
            if (cx < 0 || cy < 0 || cx >= int64_t(c.width) || cy >= int64_t(c.height)) continue;
            double& v = ref[cy * c.width + cx];
            // Neighbouring glyphs may overlap: 0.7 and 0.6 add up to 1.0, not 1.3. Rows are pitch
            // bytes apart, which can be more than the bitmap's width.
            v = std::fmin(1.0, v + bm.buffer[r * bm.pitch + q] / 255.0);
          }
        // The pen moves by tarn's own advance, kerning included and unrounded, so the comparison
        // is about glyph shapes and coverage, not spacing.
        pen += text_advance(p, s, cp, text_next_code_point(run, n, pos, step));
      }
      double sum = 0;
      uint64_t inked = 0, far = 0, stray = 0;
      for (uint64_t i = 0; i < ref.size(); i++) {
        const int want = int(ref[i] * 255 + 0.5), got = int(c.pixels[i] >> 24);
        if (!in_box[i]) {
          // Ink outside all the grown boxes is counted apart and must be zero; it does not enter
          // the mean.
          stray += got != 0;
          continue;
        }
        // Counts the pixels inside a box whether or not they carry ink, so this is the divisor for
        // both the mean and the share.
        inked++;
        const int d = std::abs(want - got);
        sum += d;
        far += d > FAR_LEVELS;
      }
      // Keeps the divisions below away from zero and stops an empty rendering from passing.
      ASSERT_GT(inked, 100u);
      const double mean = sum / double(inked), share = double(far) / double(inked);
      std::fprintf(stderr, "%g px \"%s\": mean %.3f, >%d levels %.3f%%\n", size, run, mean, FAR_LEVELS,
                   100 * share);
      EXPECT_LE(mean, MEAN_LIMIT) << size << " " << run;
      EXPECT_LE(share, FAR_SHARE_LIMIT) << size << " " << run;
      EXPECT_EQ(stray, 0u) << size << " " << run;
    }
  }
  // The face goes first: closing the library also destroys the faces still open in it.
  FT_Done_Face(ft);
  FT_Done_FreeType(lib);
}
#endif

}  // namespace
}  // namespace tarn
