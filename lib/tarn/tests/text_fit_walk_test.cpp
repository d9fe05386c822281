// Fitted and width-limited runs measure in one walk; these draws are checked against the
// measuring done step by step (text_ellipsize, text_fit, text_width, then text_draw_run) on
// seeded random runs, widths and spacings: the returned pen and every pixel must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tarn/glyph_mask_cache.h"
#include "tarn/tests/text_fixture.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_run_cache.h"

namespace tarn {
namespace {

// Rebuilds fitted and width-limited drawing out of separate measuring and drawing calls, then
// compares that with the single-call versions on random input. reference_fitted settles whether
// dots are needed and leaves the drawing to reference_simple, which cuts, aligns and rounds. Both
// sides draw on the fixture's one canvas, so take() has to run between two draws: it hands over
// the pixels and leaves the canvas blank for the next.
constexpr uint32_t INK = 0xFF204080;

double reference_simple(painter& p, const text_style& style, const char* text, uint64_t len,
                        uint32_t align, double x, double y, double width) {
  if (len == 0) return x;
  if (width > 0) {
    len = text_fit(p, style, text, len, width);
    if (len == 0) return x;
  }
  // Measured after the cut, so alignment places what is really drawn. With width 0 the run is
  // aligned about x itself: centring one 40 wide moves x back by 20.
  const double w = text_width(p, style, text, len);
  if (align == TEXT_ALIGN_CENTRE) x += (width - w) / 2;
  else if (align == TEXT_ALIGN_RIGHT) x += width - w;
  // The pen is rounded to a whole column only after alignment, 10.5 going to 11, while y keeps its
  // fraction.
  return text_draw_run(p, style, INK, text, len, false, std::floor(x + 0.5), y, w);
}

double reference_fitted(painter& p, const text_style& style, const char* text, uint64_t len,
                        uint32_t align, double x, double y, double width) {
  // Passes 0 in place of a negative width, which reference_simple would otherwise use when
  // aligning.
  if (width <= 0) return reference_simple(p, style, text, len, align, x, y, 0);
  bool dots = false;
  const uint64_t fit = text_ellipsize(p, style, text, len, dots, width);
  if (!dots) return reference_simple(p, style, text, len, align, x, y, width);
  // Dots are called for but no character fits beside them: nothing is drawn, and x comes back
  // neither aligned nor rounded.
  if (fit == 0) return x;
  const double block = text_width(p, style, text, fit) + text_ellipsis_width(p, style);
  if (align == TEXT_ALIGN_CENTRE) x += (width - block) / 2;
  else if (align == TEXT_ALIGN_RIGHT) x += width - block;
  // The block is aligned already, so both parts go left with width 0, which also keeps them from
  // being cut again. The dots start at the pen the prefix returned, rounded once more.
  const double pen = reference_simple(p, style, text, fit, TEXT_ALIGN_LEFT, x, y, 0);
  return reference_simple(p, style, "...", 3, TEXT_ALIGN_LEFT, pen, y, 0);
}

struct FitWalk : text_test::TextFixture {
  void SetUp() override {
    TextFixture::SetUp();
    runcache_set_budget_for_tests(0);
    maskcache_set_budget_for_tests(0);
  }
  void TearDown() override {
    runcache_set_budget_for_tests(RUNCACHE_BUDGET);
    maskcache_set_budget_for_tests(MASKCACHE_BUDGET);
    TextFixture::TearDown();
  }
  std::vector<uint32_t> take() {
    std::vector<uint32_t> out(c.pixels, c.pixels + c.width * c.height);
    std::memset(c.pixels, 0, c.byte_size);
    return out;
  }
};

// Pieces with strong kerning, spaces, two-byte characters and a stray continuation byte.
const char* const PIECES[] = {"AV", "To", "Wa", "y.", "LT", " ", "  ", "\xC3\xA9", "f", "r,",
                              "11", "P.", "\x80", "Yo", "iii"};

TEST_F(FitWalk, AgreesWithStepByStepMeasuring) {
  std::mt19937_64 rng(16);
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng); };
  for (int round = 0; round < 600; round++) {
    text_style s;
    text_style_init(s, real(8, 30));
    s.kerning = pick(4) != 0;
    // Negative spacing lets a prefix reach further than the whole run (a last space wider
    // than its glyph taken back, say).
    s.letter_spacing = pick(3) == 0 ? real(-4, 3) : 0;
    s.word_spacing = pick(2) == 0 ? real(-14, 6) : 0;
    std::string text;
    for (uint64_t k = 1 + pick(8); k > 0; k--) text += PIECES[pick(std::size(PIECES))];
    if (pick(3) == 0) text += " ";
    const uint64_t len = text.size();
    const double whole = text_width(p, s, text.data(), len);
    // One round in five uses the run's exact width, the boundary of fitting; the others scale it
    // by -0.1 to 1.3, which also reaches widths below zero.
    const double width = pick(5) == 0 ? whole : whole * real(-0.1, 1.3);
    const uint32_t align = static_cast<uint32_t>(pick(3));
    const double x = real(0, 40), y = std::floor(real(30, 90)) + real(0, 1) * (pick(2) == 0);
    SCOPED_TRACE(::testing::Message() << "round " << round << " text '" << text << "' width " << width);

    const double want_fit = reference_fitted(p, s, text.data(), len, align, x, y, width);
    const std::vector<uint32_t> want_fit_px = take();
    const double got_fit = text_draw_fitted(p, s, INK, text.data(), len, align, x, y, width);
    ASSERT_EQ(want_fit, got_fit);
    ASSERT_TRUE(want_fit_px == take());

    const double want = reference_simple(p, s, text.data(), len, align, x, y, width);
    const std::vector<uint32_t> want_px = take();
    const double got = text_draw_simple(p, s, INK, text.data(), len, align, x, y, width);
    ASSERT_EQ(want, got);
    ASSERT_TRUE(want_px == take());
  }
}

}  // namespace
}  // namespace tarn
