// shape_run's per-run glyph memo against the direct cmap lookups, on DejaVu Sans through its GSUB
// plan and through the presentation-form fallback: seeded texts of Arabic letters, marks and
// lam-alef pairs mixed with mirrored brackets, Latin, presentation forms, code points that share
// a memo slot with the Arabic letters and ones past the last code point, at lengths on both sides
// of the memo's threshold.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "host/gate.h"
#include "tarn/text/arabic.h"
#include "tarn/text/gsub.h"
#include "tarn/text/ttf_font.h"

namespace {

using namespace tarn;

// Holds what one shape_run call returns and writes, apart from the components array. The defaulted
// operator== compares all five members, so a memo that changed only the missing count or one
// consumed flag would still fail the test.
struct shaped {
  uint32_t result = 0;
  uint64_t missing = 0;
  std::vector<uint32_t> glyphs;
  std::vector<uint8_t> consumed, forms;
  bool operator==(const shaped&) const = default;
};

struct ShapeMemo : ::testing::Test {
  static const ucd_block* block;
  static std::vector<uint8_t> data;
  static ttf_font font;
  static shape_plan plan;

  // Runs once for the suite, so the font is read and parsed a single time. The parse and build
  // results are not asserted here; the test asserts that the plan is loaded before it shapes
  // anything.
  static void SetUpTestSuite() {
    host::install();
    block = ucd_load();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ttf_init(&font);
    ttf_parse(&font, data.data(), data.size());
    shape_plan_init(&plan);
    shape_plan_build(&font, &plan);
  }
  // The memo switch outlives the call that sets it, so it is put back on even after an assertion
  // ends the test early.
  void TearDown() override { shape_glyph_memo_for_tests(true); }

  // Sets the switch on each call, so the result does not depend on which mode ran before. levels
  // needs one entry per code point of text.
  static shaped shape(bool memo, bool use_plan, const std::vector<uint32_t>& text,
                      const std::vector<uint8_t>& levels) {
    shape_glyph_memo_for_tests(memo);
    const uint64_t n = text.size();
    std::vector<uint8_t> classes(n);
    for (uint64_t i = 0; i < n; i++) classes[i] = ucd_bidi_class(block, text[i]);
    shaped s;
    s.glyphs.assign(n, 0);
    s.consumed.assign(n, 0);
    s.forms.assign(n, 0);
    uint32_t components[SHAPE_COMPONENT_SLOTS];
    s.result = shape_run(block, &font, &plan, use_plan, text.data(), classes.data(), levels.data(), n,
                         s.glyphs.data(), s.consumed.data(), s.forms.data(), components, &s.missing);
    return s;
  }
};

const ucd_block* ShapeMemo::block = nullptr;
std::vector<uint8_t> ShapeMemo::data;
ttf_font ShapeMemo::font{};
shape_plan ShapeMemo::plan{};

std::vector<uint32_t> random_text(std::mt19937& rng, uint64_t n) {
  // 0x0728 and 0x0128 end in the same byte as beh (0x0628), and 0x0744 in the same byte as lam
  // (0x0644). 0x110000 and 0xFFFFFFFF lie beyond the last code point, 0x10FFFF.
  const uint32_t others[] = {' ', '(', ')', '[', ']', '<', '>', '{', '}', 'a', 'Z', '7',
                             0x0660, 0x061F, 0x0728, 0x0128, 0x0744, 0xFE8D, 0xFEFB, 0xFB50,
                             0xE000, 0x10FFFF, 0x110000, 0xFFFFFFFF, 0x00AB, 0x00BB};
  std::vector<uint32_t> text;
  while (text.size() < n) {
    const uint32_t pick = rng() % 10;
    if (pick < 6) {
      text.push_back(0x0621 + rng() % (0x064A - 0x0621 + 1));
    } else if (pick == 6) {
      text.push_back(0x0644);
      const uint32_t alefs[] = {0x0622, 0x0623, 0x0625, 0x0627};
      text.push_back(alefs[rng() % 4]);
    } else if (pick == 7) {
      text.push_back(0x064B + rng() % 8);
    } else {
      text.push_back(others[rng() % (sizeof others / sizeof others[0])]);
    }
  }
  // A lam-alef pair adds two code points and can overshoot: with n = 5 and four present it makes
  // six, and the cut leaves a lam at the end.
  text.resize(n);
  return text;
}

TEST_F(ShapeMemo, MemoGivesTheDirectLookupsResults) {
  ASSERT_TRUE(shape_plan_loaded(&plan)) << "DejaVu Sans has a GSUB plan";
  // One generator feeds all the texts, so text 7 can be reproduced only by drawing the seven
  // before it.
  std::mt19937 rng(5151);
  for (int seed = 0; seed < 60; seed++) {
    const uint64_t n = 1 + rng() % 400;
    const std::vector<uint32_t> text = random_text(rng, n);
    std::vector<uint8_t> levels(n);
    // Even-numbered texts draw level 0 or 1 for each position, odd-numbered ones are at level 1
    // throughout.
    const bool mixed = seed % 2 == 0;
    for (uint64_t i = 0; i < n; i++) levels[i] = mixed ? static_cast<uint8_t>(rng() % 2) : 1;
    for (const bool use_plan : {true, false}) {
      const shaped direct = shape(false, use_plan, text, levels);
      const shaped memo = shape(true, use_plan, text, levels);
      ASSERT_TRUE(memo == direct) << "text " << seed << " of " << n << " code points, "
                                  << (use_plan ? "plan" : "fallback");
    }
  }
}

}  // namespace
