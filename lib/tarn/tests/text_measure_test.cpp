// Text style builders, advances, widths, fits, the ellipsis and outline placement, and the
// run walk against the plain loop of decoding and text_advance it replaces.
#include "tarn/text_measure.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tarn/ctext.h"
#include "tarn/tests/text_fixture.h"

namespace tarn {
namespace {

using text_test::TextFixture;

TEST(TextStyle, InitAndBuilders) {
  text_style s;
  text_style_init(s, 14);
  EXPECT_EQ(s.size, 14);
  EXPECT_EQ(s.kerning, 1u);
  EXPECT_EQ(s.weight, 400u);
  EXPECT_EQ(s.letter_spacing + s.word_spacing + s.line_height + s.outline_width + s.shadow_dx +
                s.shadow_dy,
            0);
  EXPECT_EQ(s.italic | s.outline | s.shadow | s.gradient | s.outline_colour | s.shadow_colour |
                s.gradient_colour | s.direction,
            0u);

  text_style t;
  text_style_with_kerning(t, s, 2);
  EXPECT_EQ(t.kerning, 1u);
  text_style_with_kerning(t, t, 0);
  EXPECT_EQ(t.kerning, 0u);
  // Source and destination the same record: every other field survives.
  text_style_with_outline(s, s, 0xFF112233, 1.5);
  text_style_with_shadow(s, s, 0x80000000, 1, 2);
  text_style_with_gradient(s, s, 0xFF00FF00);
  text_style_with_italic(s, s, 5);
  text_style_with_weight(s, s, 700);
  EXPECT_EQ(s.outline, 1u);
  EXPECT_EQ(s.outline_colour, 0xFF112233u);
  EXPECT_EQ(s.outline_width, 1.5);
  EXPECT_EQ(s.shadow, 1u);
  EXPECT_EQ(s.shadow_dy, 2);
  EXPECT_EQ(s.gradient, 1u);
  EXPECT_EQ(s.italic, 5u);
  EXPECT_EQ(s.weight, 700u);
  EXPECT_EQ(s.size, 14);
}

TEST_F(TextFixture, AdvanceSpacingAndKerning) {
  text_style_with_letter_spacing(style, style, 2);
  text_style_with_word_spacing(style, style, 5);
  const double a = ttf_face_advance_px(&face, 'A', 16);
  const double sp = ttf_face_advance_px(&face, ' ', 16);
  const double kav = ttf_face_kerning_px(&face, 'A', 'V', 16);
  ASSERT_NE(kav, 0) << "DejaVu Sans kerns A V";
  EXPECT_DOUBLE_EQ(text_advance(p, style, 'A', 0), a);  // last: no spacing, no kerning
  EXPECT_DOUBLE_EQ(text_advance(p, style, 'A', 'V'), a + kav + 2);
  EXPECT_DOUBLE_EQ(text_advance(p, style, ' ', 0), sp + 5);  // word spacing even when last
  text_style_with_kerning(style, style, 0);
  EXPECT_DOUBLE_EQ(text_advance(p, style, 'A', 'V'), a + 2);
  EXPECT_DOUBLE_EQ(text_width(p, style, "AV", 2), a + 2 + ttf_face_advance_px(&face, 'V', 16));
}

TEST_F(TextFixture, FitAndEllipsis) {
  const char* text = "Hello world";
  const uint64_t len = 11;
  const double two = text_advance(p, style, 'H', 'e') + text_advance(p, style, 'e', 'l');
  EXPECT_EQ(text_fit(p, style, text, len, two), 2u);          // equal still fits
  EXPECT_EQ(text_fit(p, style, text, len, two - 1e-9), 1u);
  EXPECT_EQ(text_fit(p, style, text, len, 1e9), len);

  const double whole = text_width(p, style, text, len);
  bool dots = true;
  EXPECT_EQ(text_ellipsize(p, style, text, len, dots, whole), len);
  EXPECT_FALSE(dots);
  const double ell = text_ellipsis_width(p, style);
  EXPECT_DOUBLE_EQ(ell, 3 * ttf_face_advance_px(&face, '.', 16) + 2 * ttf_face_kerning_px(&face, '.', '.', 16));
  EXPECT_EQ(text_ellipsize(p, style, text, len, dots, ell - 0.5), 0u);
  EXPECT_TRUE(dots);
  EXPECT_EQ(text_ellipsize(p, style, text, len, dots, ell + two), 2u);
  EXPECT_TRUE(dots);
}

TEST_F(TextFixture, NoFontMeasuresNothingAndFitsEverything) {
  painter_set_font(p, nullptr);
  EXPECT_EQ(text_width(p, style, "abc", 3), 0);
  EXPECT_EQ(text_fit(p, style, "abc", 3, 1), 3u);
  bool dots = true;
  EXPECT_EQ(text_ellipsize(p, style, "abc", 3, dots, 1), 3u);
  EXPECT_FALSE(dots);
  EXPECT_EQ(text_line_height(p, style), 13 + 3);  // 0.8 and 0.2 of 16, each rounded
  EXPECT_DOUBLE_EQ(text_advance(p, style, 'x', 0), 16);
  text_style_with_line_height(style, style, 21);
  EXPECT_EQ(text_line_height(p, style), 21);
}

// What the plain loop sees at each character: where it starts, its bytes, the code point and
// the bits of its advance.
struct walk_step {
  uint64_t pos, step;
  uint32_t cp;
  uint64_t advance_bits;
  bool operator==(const walk_step&) const = default;
};

std::vector<walk_step> plain_steps(const painter& p, const text_style& s, const std::string& t) {
  std::vector<walk_step> out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(t.data());
  uint64_t step;
  for (uint64_t pos = 0; pos < t.size(); pos += step) {
    const uint32_t cp = painter_decode_utf8(bytes, t.size(), pos, step);
    const double adv = text_advance(p, s, cp, text_next_code_point(t.data(), t.size(), pos, step));
    out.push_back({pos, step, cp, std::bit_cast<uint64_t>(adv)});
  }
  return out;
}

// Kerned pairs, spaces, two-, three- and four-byte characters (the last one DejaVu lacks),
// stray and truncated sequences, and a NUL, which ends kerning like the end of the text.
const char* const WALK_PIECES[] = {"AV", "To", "Wa", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                   "\x80", "\xC3", "\xE2\x82", "\xFF", "y.", "LT", "f"};

TEST_F(TextFixture, WalkStepsAndMeasuresAsThePlainLoop) {
  std::mt19937_64 rng(4130);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  uint64_t kerned = 0;
  for (int round = 0; round < 3000; round++) {
    const int font_state = round % 10;  // mostly loaded; now and then not loaded, or no face
    face.loaded = font_state != 8;
    painter_set_font(p, font_state == 9 ? nullptr : &face);
    text_style s;
    text_style_init(s, real(6, 40));
    s.kerning = rng() % 4 != 0;
    s.letter_spacing = rng() % 3 == 0 ? real(-3, 3) : 0;
    s.word_spacing = rng() % 3 == 0 ? real(-5, 8) : 0;
    std::string t;
    for (uint64_t k = rng() % 9; k > 0; k--) {
      if (rng() % 12 == 0) t.push_back('\0');
      else t += WALK_PIECES[rng() % std::size(WALK_PIECES)];
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << " size " << s.size);
    const std::vector<walk_step> want = plain_steps(p, s, t);
    std::vector<walk_step> got;
    double want_total = 0;
    for (text_walk w(p, s, t.data(), t.size()); w.more(); w.step_on())
      got.push_back({w.pos, w.step, w.cp, std::bit_cast<uint64_t>(w.advance())});
    ASSERT_TRUE(got == want);
    for (const walk_step& st : want) want_total += std::bit_cast<double>(st.advance_bits);
    // Runs the complex-script path takes are measured there, not by the walk.
    if (font_state < 8 && ctext_prepare(p, s, t.data(), t.size()) == 0) {
      EXPECT_EQ(std::bit_cast<uint64_t>(text_width(p, s, t.data(), t.size())), std::bit_cast<uint64_t>(want_total));
      // Fit to a width reached somewhere inside: the first character whose running sum passes it.
      const double width = want_total * real(-0.2, 1.2);
      uint64_t want_fit = t.size();
      double run = 0;
      for (const walk_step& st : want) {
        run += std::bit_cast<double>(st.advance_bits);
        if (run > width) {
          want_fit = st.pos;
          break;
        }
      }
      EXPECT_EQ(text_fit(p, s, t.data(), t.size(), width), want_fit);
      kerned += s.kerning && t.find("AV") != std::string::npos;
    }
  }
  EXPECT_GT(kerned, 100u);
  face.loaded = 1;
  painter_set_font(p, &face);
}

// Bold lays three copies 0.035 x size apart: the ink reaches that much further right.
TEST_F(TextFixture, BoldWidensTheInkBySeventyThousandthsOfTheSize) {
  auto right_edge = [&](uint64_t weight) {
    text_style s;
    text_style_init(s, 100);
    text_style_with_weight(s, s, weight);
    cov_reset(p.raster, 200, 120, 0, 0);
    text_run_outline(p, s, "l", 1, 20, 100, 0, 0);
    cov_finish(p.raster);
    double edge = 0;
    for (uint64_t x = 0; x < cov_width(p.raster); ++x)
      for (uint64_t y = 0; y < cov_height(p.raster); ++y)
        if (cov_value(p.raster, x, y) > 0.5) edge = std::fmax(edge, double(x));
    return edge;
  };
  bind(200, 120);
  EXPECT_NEAR(right_edge(700) - right_edge(400), 2 * 0.035 * 100, 1.0);
}

}  // namespace
}  // namespace tarn
