// The complex-script text path through the painter's text entries: which runs it takes, advances,
// breaking (line feeds included), visual order, the ellipsis side and mixed-direction labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tarn/ctext.h"
#include "tarn/tests/canvas_png.h"
#include "tarn/text/ttf_font.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_wrap.h"
#include "text_fixture.h"


using namespace tarn;

namespace {

const std::string HEB = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";        // shalom, 4 letters
const std::string ARA = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";  // marhaba, 5 letters
const std::string LAM_ALEF = "\xD9\x84\xD8\xA7";

struct Ctext : text_test::TextFixture {
  uint64_t prep(const std::string& s) { return ctext_prepare(p, style, s.data(), s.size()); }
  uint64_t ink_columns(uint64_t x0, uint64_t x1) {
    uint64_t n = 0;
    for (uint64_t x = x0; x < x1 && x < c.width; x++)
      for (uint64_t y = 0; y < c.height; y++)
        if (at(x, y) != 0) { n++; break; }
    return n;
  }
  void clear() { std::fill(c.pixels, c.pixels + c.width * c.height, 0u); }
};

TEST_F(Ctext, WhichRunsAreTaken) {
  struct Case { const char* name; std::string text; uint32_t direction; uint64_t want; uint8_t dir; };
  const Case cases[] = {
      {"Latin, auto", "abc", BIDI_MODE_AUTO, 0, 0},
      {"Latin, right to left", "abc", BIDI_MODE_RTL, 3, 1},
      {"Hebrew, left to right", HEB, BIDI_MODE_LTR, 4, 0},
      {"Arabic, auto", ARA, BIDI_MODE_AUTO, 5, 1},
      {"Latin then Hebrew, auto", "ab " + HEB, BIDI_MODE_AUTO, 7, 0},
      {"empty", "", BIDI_MODE_RTL, 0, 0},
  };
  for (const Case& k : cases) {
    style.direction = k.direction;
    EXPECT_EQ(prep(k.text), k.want) << k.name;
    EXPECT_EQ(p.ctext_count, k.want) << k.name;
    if (k.want) {
      EXPECT_EQ(p.ctext_direction, k.dir) << k.name;
      EXPECT_EQ(ctext_byte_offset(p, k.want), k.text.size()) << k.name;
    }
  }
}

TEST_F(Ctext, DeclinesWithoutDataOrFontOrPastTheLimit) {
  std::string text(CTEXT_MAX_CODE_POINTS - 4, 'a');
  text += HEB;
  EXPECT_EQ(prep(text), CTEXT_MAX_CODE_POINTS);
  const std::string longer = text + "a";
  EXPECT_EQ(prep(longer), 0u);
  EXPECT_EQ(p.ctext_count, 0u);
  // Declined, the simple path measures it left to right.
  EXPECT_GT(text_width(p, style, longer.data(), longer.size()), 0);

  const ucd_block* unicode = p.unicode;
  p.unicode = nullptr;
  EXPECT_EQ(prep(HEB), 0u);
  p.unicode = unicode;
  ttf_face none;
  ttf_face_init(&none);
  painter_set_font(p, &none);
  EXPECT_EQ(prep(HEB), 0u);
  painter_set_font(p, &face);
  EXPECT_EQ(prep(HEB), 4u);
}

TEST_F(Ctext, LamAlefIsOneVisibleGlyph) {
  ASSERT_EQ(prep(LAM_ALEF), 2u);
  EXPECT_FALSE(ctext_is_invisible(p, 0));
  EXPECT_TRUE(ctext_is_invisible(p, 1));
  EXPECT_EQ(ctext_advance(p, 1), 0);
  text_style spaced;
  text_style_with_letter_spacing(spaced, style, 5);
  ASSERT_EQ(ctext_prepare(p, spaced, LAM_ALEF.data(), LAM_ALEF.size()), 2u);
  EXPECT_DOUBLE_EQ(ctext_width(p, spaced, 0, 2), ctext_advance(p, 0));
}

TEST_F(Ctext, LetterSpacingBetweenVisibleGlyphs) {
  text_style spaced;
  text_style_with_letter_spacing(spaced, style, 2);
  const std::string three = HEB.substr(0, 6);
  ASSERT_EQ(ctext_prepare(p, spaced, three.data(), three.size()), 3u);
  const double sum = ctext_advance(p, 0) + ctext_advance(p, 1) + ctext_advance(p, 2);
  EXPECT_DOUBLE_EQ(ctext_width(p, spaced, 0, 3), sum + 4);
  EXPECT_DOUBLE_EQ(text_width(p, spaced, three.data(), three.size()), sum + 4);
  EXPECT_DOUBLE_EQ(ctext_spaced_advance(p, spaced, 2, 3), ctext_advance(p, 2));
  EXPECT_DOUBLE_EQ(ctext_spaced_advance(p, spaced, 1, 3), ctext_advance(p, 1) + 2);
}

TEST_F(Ctext, KerningOnlyAtEvenLevels) {
  const ttf_font* font = ttf_face_font(&face);
  const uint32_t a = ttf_glyph_index(font, 'A'), v = ttf_glyph_index(font, 'V');
  ASSERT_NE(ttf_kerning(font, a, v), 0);
  const double plain = ttf_advance(font, a) * style.size / ttf_face_units_per_em(&face);
  text_style kerned;
  text_style_with_kerning(kerned, style, 1);
  kerned.direction = BIDI_MODE_RTL;  // Latin at level 2
  ASSERT_EQ(ctext_prepare(p, kerned, "AV", 2), 2u);
  EXPECT_EQ(ctext_level(p, 0), 2);
  EXPECT_LT(ctext_advance(p, 0), plain);
  const std::string rlo = "\xE2\x80\xAE" "AV";  // forced to level 1
  kerned.direction = BIDI_MODE_LTR;
  ASSERT_EQ(ctext_prepare(p, kerned, rlo.data(), rlo.size()), 3u);
  EXPECT_EQ(ctext_level(p, 1), 1);
  EXPECT_DOUBLE_EQ(ctext_advance(p, 1), plain);
  EXPECT_EQ(ctext_advance(p, 0), 0);  // RLO is removed by the bidi rules
}

// Whether a run is taken is decided without decoding it into the scratch; the plain decision
// decodes every code point and asks bidi_needed of all of them. Texts near the code-point limit
// mix ASCII with right-to-left letters at any byte offset, and with malformed bytes, some of which
// the lenient step reads as right-to-left code points ("\xD7" then "a" is U+05E1).
TEST_F(Ctext, TakesTheRunsThePlainDecisionTakes) {
  const char* plain[] = {"word ", "a", "  ", "\n", "\xC3\xA9", "\xE4\xB8\x80", "\xF0\x9F\x98\x80",
                         "\x80", "\xFF", "12345678"};
  const char* rtl[] = {"\xD7\xA9", "\xD9\x85", "\xD9\xA3", "\xE2\x80\x8F", "\xE2\x80\xAE", "\xD7" "a"};
  std::mt19937 rng(51);
  uint64_t taken = 0, declined = 0;
  for (int round = 0; round < 200; round++) {
    // Mostly plain pieces, so that the right-to-left ones are rare and land at any byte offset;
    // every other text has none.
    std::string s;
    const uint64_t target = round % 4 == 0 ? rng() % 64 : CTEXT_MAX_CODE_POINTS - 40 + rng() % 80;
    const bool mixed = round % 2 == 0;
    while (s.size() < target) {
      if (mixed && rng() % 200 == 0) s += rtl[rng() % std::size(rtl)];
      else s += plain[rng() % std::size(plain)];
    }
    if (round % 3 == 0) s.push_back(char(0xD7));  // a lead byte cut off at the end
    const uint32_t mode = rng() % 3;
    std::vector<uint32_t> cps;
    const auto* b = reinterpret_cast<const uint8_t*>(s.data());
    for (uint64_t pos = 0, step; pos < s.size(); pos += step) cps.push_back(painter_decode_utf8(b, s.size(), pos, step));
    const bool want_taken = !s.empty() && cps.size() <= CTEXT_MAX_CODE_POINTS &&
                            bidi_needed(p.unicode, cps.data(), cps.size(), static_cast<uint8_t>(mode));
    style.direction = mode;
    const uint64_t got = prep(s);
    ASSERT_EQ(got, want_taken ? cps.size() : 0) << "round " << round << ", mode " << mode;
    if (got == 0) {
      declined++;
      continue;
    }
    taken++;
    for (uint64_t i = 0; i < got; i++) ASSERT_EQ(ctext_code_point(p, i), cps[i]) << "round " << round;
  }
  // Both answers occur often enough for the table of pieces to matter.
  EXPECT_GT(taken, 30u);
  EXPECT_GT(declined, 30u);
}

// Glyph indices, byte offsets and the line entries that use them.
TEST_F(Ctext, BreakingLines) {
  style.direction = BIDI_MODE_RTL;
  const std::string word = HEB;
  const double ww = text_width(p, style, word.data(), word.size());
  const double space = text_width(p, style, " ", 1);
  struct Case { const char* name; std::string text; double width; uint64_t len, next, lines; };
  const Case cases[] = {
      {"fits", word + " " + word, 3 * ww, 17, 17, 1},
      {"space dropped", word + " " + word, ww + space / 2, 8, 9, 2},
      {"line feed", word + "\n" + word, 3 * ww, 8, 9, 2},
      {"CR LF is one break", word + "\r\n" + word, 3 * ww, 8, 10, 2},
      {"two line feeds", word + "\n\n" + word, 3 * ww, 8, 9, 2},
      {"leading line feed ignored", "\n" + word, 3 * ww, 9, 9, 1},
      {"blanks before a line feed", "  \n" + word, 3 * ww, 11, 11, 1},
      {"trailing line feed", word + "\n", 3 * ww, 8, 9, 1},
      {"wide first glyph", word, 1, 2, 2, 4},
  };
  for (const Case& k : cases) {
    uint64_t next;
    EXPECT_EQ(text_break_line(p, style, k.text.data(), k.text.size(), next, k.width), k.len)
        << k.name;
    EXPECT_EQ(next, k.next) << k.name;
    EXPECT_EQ(text_count_lines(p, style, k.text.data(), k.text.size(), 10, k.width), k.lines)
        << k.name;
    EXPECT_EQ(text_draw_lines(p, style, 0xFFFFFFFF, k.text.data(), k.text.size(), 0, 0, 40,
                              k.width, 20, 10),
              k.lines)
        << k.name;
  }
}

TEST_F(Ctext, LineFeedIsInvisible) {
  const std::string text = HEB + "\n" + HEB;
  ASSERT_EQ(prep(text), 9u);
  EXPECT_TRUE(ctext_is_invisible(p, 4));
  EXPECT_EQ(ctext_advance(p, 4), 0);
  const std::string joined = HEB + HEB;
  EXPECT_DOUBLE_EQ(text_width(p, style, text.data(), text.size()),
                   text_width(p, style, joined.data(), joined.size()));
}

TEST_F(Ctext, VisualOrderOfAMixedLabel) {
  const std::string label = "ab " + HEB.substr(0, 6) + " c";  // a b _ alef bet gimel _ c
  ASSERT_EQ(prep(label), 8u);
  const double w = ctext_visual_order(p, style, 0, 8);
  EXPECT_DOUBLE_EQ(w, ctext_width(p, style, 0, 8));
  ASSERT_EQ(p.ctext_visible, 8u);
  const uint32_t want[] = {0, 1, 2, 5, 4, 3, 6, 7};
  for (uint64_t k = 0; k < 8; k++) EXPECT_EQ(ctext_visible_glyph(p, k), want[k]) << k;
  // A right-to-left paragraph puts its first word at the right.
  const std::string rtl = ARA + " " + HEB;
  ASSERT_EQ(prep(rtl), 10u);
  ctext_visual_order(p, style, 0, 10);
  ASSERT_EQ(p.ctext_visible, 10u);
  for (uint64_t k = 0; k < 10; k++) EXPECT_EQ(ctext_visible_glyph(p, k), 9 - k) << k;
  ASSERT_EQ(prep(label), 8u);
  ctext_visual_order(p, style, 0, 8);
  // Measuring, fitting and drawing agree on the label.
  EXPECT_DOUBLE_EQ(text_width(p, style, label.data(), label.size()), w);
  EXPECT_EQ(text_fit(p, style, label.data(), label.size(), w), label.size());
  const double end = text_draw(p, style, 0xFFFFFFFF, label.data(), label.size(), 0, 10, 40, 0);
  EXPECT_DOUBLE_EQ(end, 10 + w);
  EXPECT_GT(ink_columns(10, uint64_t(10 + w)), uint64_t(w / 2));
  EXPECT_EQ(ink_columns(uint64_t(12 + w), c.width), 0u);
}

TEST_F(Ctext, EllipsisStandsOnTheParagraphStart) {
  const std::string text = HEB + " " + HEB + " " + HEB;
  const double e = text_ellipsis_width(p, style);
  const double width = 80;
  style.direction = BIDI_MODE_AUTO;
  ASSERT_GT(text_width(p, style, text.data(), text.size()), width);
  const double end = text_draw_fitted(p, style, 0xFFFFFFFF, text.data(), text.size(), 0, 100, 40,
                                      width);
  // Right to left: "..." at the left edge, the kept glyphs after it; the result is their end.
  EXPECT_GT(ink_columns(100, uint64_t(100 + e)), 0u);
  EXPECT_LE(end, 100 + width + 1);
  EXPECT_GT(end, 100 + e);
  EXPECT_EQ(ink_columns(uint64_t(end + 2), c.width), 0u);
  EXPECT_EQ(ink_columns(0, 99), 0u);
}

TEST_F(Ctext, LastAllowedLineEndsInAnEllipsis) {
  style.direction = BIDI_MODE_RTL;
  const std::string text = HEB + " " + HEB + " " + HEB;
  const double width = text_width(p, style, HEB.data(), HEB.size()) * 1.5;
  ASSERT_GE(text_count_lines(p, style, text.data(), text.size(), 10, width), 2u);
  EXPECT_EQ(text_draw_lines(p, style, 0xFFFFFFFF, text.data(), text.size(), 0, 10, 40, width, 20, 1),
            1u);
  const std::vector<uint32_t> lines(c.pixels, c.pixels + c.width * c.height);
  clear();
  text_draw_fitted(p, style, 0xFFFFFFFF, text.data(), text.size(), 0, 10, 40, width);
  EXPECT_TRUE(std::equal(lines.begin(), lines.end(), c.pixels));
  EXPECT_GT(ink_columns(0, c.width), 0u);
}

#ifdef SM_HAVE_PNG

// A picture for a person to look at: Arabic and Hebrew beside Latin, one line each, wrapped and cut.
TEST_F(Ctext, Gallery) {
  bind(400, 120);
  painter_fill_rect(p, 0xFF202020, 0, 0, 400, 120);
  const std::string l1 = "Start " + ARA + " " + LAM_ALEF + " end";
  const std::string l2 = "Menu " + HEB + " (1-2) files";
  const std::string l3 = ARA + " " + HEB + " " + ARA + " " + HEB + " " + ARA;
  text_draw(p, style, 0xFFFFFFFF, l1.data(), l1.size(), 0, 8, 22, 0);
  text_draw(p, style, 0xFFFFFFFF, l2.data(), l2.size(), 2, 8, 44, 384);
  text_draw_lines(p, style, 0xFFFFD080, l3.data(), l3.size(), 2, 8, 66, 200, 20, 2);
  const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  std::remove((dir + "/ctext.png").c_str());
  std::string cmd = "mkdir -p " + dir;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(tarn::testing::write_png(c, dir + "/ctext.png"));
}
#endif

}  // namespace
