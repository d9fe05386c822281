// shape_run on built fonts (mirroring, the presentation-form fallback with its lam ligatures, and
// the GSUB pass's choice of positions per feature), and the fallback on DejaVu Sans against
// FriBidi's Arabic shaping at the glyph level.
#include <gtest/gtest.h>
#include <fribidi.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gsub_test_font.h"
#include "host/gate.h"
#include "tarn/text/arabic.h"
#include "tarn/text/gsub.h"
#include "tarn/text/tests/fribidi_oracle.h"
#include "tarn/text/ttf_font.h"
#include "ttf_test_font.h"

namespace {

using namespace tarn;
using namespace ttf_test;

const ucd_block* shared_block() {
  static const ucd_block* block = [] {
    host::install();
    return ucd_load();
  }();
  return block;
}

constexpr uint32_t BEH = 0x0628, ALEF = 0x0627, LAM = 0x0644, MEEM = 0x0645, YEH = 0x064A, FATHA = 0x064E;

// The code points a built font maps, glyph k + 1 for the k-th; the presentation forms and lam
// ligatures of the letters come from the character data, less the ones left out.
std::vector<uint32_t> mapped_code_points(const std::vector<uint32_t>& left_out) {
  std::vector<uint32_t> cps = {'(', ')', '[', ']', 'a'};
  for (uint32_t letter : {ALEF, BEH, LAM, MEEM, YEH, FATHA}) {
    cps.push_back(letter);
    for (uint32_t form = FORM_FINAL; form <= FORM_MEDIAL; form++) {
      if (uint32_t p = ucd_presentation_form(shared_block(), letter, form)) cps.push_back(p);
    }
    for (uint32_t which = 0; which < 2; which++) {
      if (uint32_t l = ucd_ligature(shared_block(), LAM, letter, which)) cps.push_back(l);
    }
  }
  std::vector<uint32_t> kept;
  for (uint32_t cp : cps) {
    bool drop = false;
    for (uint32_t x : left_out) drop |= x == cp;
    if (!drop) kept.push_back(cp);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

struct built_font {
  std::vector<uint32_t> cps;
  bytes data;
  ttf_font font{};
  shape_plan plan{};
  explicit built_font(const std::vector<uint32_t>& left_out = {}, std::vector<table> extra = {}) {
    cps = mapped_code_points(left_out);
    std::vector<segment> cmap;
    for (size_t k = 0; k < cps.size(); k++) {
      cmap.push_back({cps[k], cps[k], static_cast<int32_t>(k + 1) - static_cast<int32_t>(cps[k])});
    }
    data = make_font({.glyphs = std::vector<bytes>(cps.size() + 40), .cmap = cmap, .extra = std::move(extra)});
    ttf_init(&font);
    EXPECT_TRUE(ttf_parse(&font, data.data(), data.size()));
    shape_plan_init(&plan);
    shape_plan_build(&font, &plan);
  }
  uint32_t glyph(uint32_t cp) const { return ttf_glyph_index(&font, cp); }
};

struct shaped {
  uint32_t result;
  std::vector<uint32_t> glyphs;
  std::vector<uint8_t> consumed, forms;
  uint64_t missing;
};

shaped run(const built_font& f, const std::vector<uint32_t>& text, bool use_plan, uint8_t level = 1) {
  const size_t n = text.size();
  std::vector<uint8_t> classes(n), levels(n, level);
  for (size_t i = 0; i < n; i++) classes[i] = ucd_bidi_class(shared_block(), text[i]);
  shaped s{0, std::vector<uint32_t>(n, 0xDEAD), std::vector<uint8_t>(n, 7), std::vector<uint8_t>(n), 99};
  uint32_t components[SHAPE_COMPONENT_SLOTS];
  s.result = shape_run(shared_block(), &f.font, &f.plan, use_plan, text.data(), classes.data(), levels.data(), n,
                       s.glyphs.data(), s.consumed.data(), s.forms.data(), components, &s.missing);
  return s;
}

uint32_t pres(uint32_t letter, uint32_t form) { return ucd_presentation_form(shared_block(), letter, form); }
uint32_t lig(uint32_t second, uint32_t which) { return ucd_ligature(shared_block(), LAM, second, which); }

TEST(ShapeRun, MirroringWithoutArabic) {
  built_font f;
  built_font no_close({')', ']'});
  const struct {
    const char* name;
    const built_font* font;
    std::vector<uint32_t> text;
    uint8_t level;
    std::vector<uint32_t> glyph_of;
  } cases[] = {
      {"odd level mirrors", &f, {'(', 'a', ')'}, 1, {')', 'a', '('}},
      {"even level does not", &f, {'(', 'a', ')'}, 2, {'(', 'a', ')'}},
      {"mirror the font lacks stays", &no_close, {'('}, 1, {'('}},
      {"mirror of a character the font lacks", &no_close, {']'}, 1, {'['}},
  };
  for (const auto& c : cases) {
    shaped s = run(*c.font, c.text, false, c.level);
    EXPECT_EQ(s.result, SHAPE_NO_ARABIC) << c.name;
    std::vector<uint32_t> want;
    for (uint32_t cp : c.glyph_of) want.push_back(c.font->glyph(cp));
    EXPECT_EQ(s.glyphs, want) << c.name;
    EXPECT_EQ(s.consumed, std::vector<uint8_t>(c.text.size(), 0)) << c.name;
    EXPECT_EQ(s.forms, std::vector<uint8_t>(c.text.size(), FORM_OUTSIDE)) << c.name;
  }
}

TEST(ShapeRun, Fallback) {
  built_font f;
  built_font no_medial_beh({pres(BEH, FORM_MEDIAL)});
  built_font no_lam_alef({lig(ALEF, 0)});
  const uint32_t O = 0;  // consumed: no glyph compared
  const struct {
    const char* name;
    const built_font* font;
    std::vector<uint32_t> text;
    std::vector<uint32_t> glyph_of;  // code point whose glyph each position shows
    std::vector<uint8_t> consumed;
    uint64_t missing;
  } cases[] = {
      {"beh beh beh", &f, {BEH, BEH, BEH}, {pres(BEH, 2), pres(BEH, 3), pres(BEH, 1)}, {0, 0, 0}, 0},
      {"isolated keeps the letter", &f, {BEH}, {BEH}, {0}, 0},
      {"lam alef at word start", &f, {LAM, ALEF}, {lig(ALEF, 0), O}, {0, 1}, 0},
      {"lam alef in mid-word", &f, {BEH, LAM, ALEF}, {pres(BEH, 2), lig(ALEF, 1), O}, {0, 0, 1}, 0},
      {"lam alef across a mark", &f, {LAM, FATHA, ALEF}, {lig(ALEF, 0), FATHA, O}, {0, 0, 1}, 0},
      {"lam meem ending the word", &f, {LAM, MEEM}, {lig(MEEM, 0), O}, {0, 1}, 0},
      {"lam yeh after beh", &f, {BEH, LAM, YEH}, {pres(BEH, 2), lig(YEH, 1), O}, {0, 0, 1}, 0},
      // The partner joins on: a ligature would cut the word, so both keep their own forms.
      {"initial lam, medial meem", &f, {LAM, MEEM, BEH}, {pres(LAM, 2), pres(MEEM, 3), pres(BEH, 1)}, {0, 0, 0}, 0},
      {"medial lam, medial yeh", &f, {BEH, LAM, YEH, BEH},
       {pres(BEH, 2), pres(LAM, 3), pres(YEH, 3), pres(BEH, 1)}, {0, 0, 0, 0}, 0},
      {"final lam has no ligature", &f, {BEH, LAM}, {pres(BEH, 2), pres(LAM, 1)}, {0, 0}, 0},
      {"font lacks the medial beh", &no_medial_beh, {BEH, BEH, BEH}, {pres(BEH, 2), BEH, pres(BEH, 1)}, {0, 0, 0}, 1},
      {"font lacks lam-alef", &no_lam_alef, {LAM, ALEF}, {pres(LAM, 2), pres(ALEF, 1)}, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    shaped s = run(*c.font, c.text, true);  // no GSUB: the plan is empty, so the fallback runs
    EXPECT_EQ(s.result, SHAPE_BY_FALLBACK) << c.name;
    EXPECT_EQ(s.consumed, c.consumed) << c.name;
    EXPECT_EQ(s.missing, c.missing) << c.name;
    for (size_t i = 0; i < c.text.size(); i++) {
      if (!c.consumed[i]) {
        EXPECT_EQ(s.glyphs[i], c.font->glyph(c.glyph_of[i])) << c.name << " at " << i;
      }
    }
  }
}

// One single-substitution lookup per feature; each maps one glyph to the next lookup's input,
// so the final glyph tells which lookups a position met.
TEST(ShapeRun, PlanPositionsPerFeature) {
  built_font probe;
  const uint32_t beh = probe.glyph(BEH), paren = probe.glyph(')');  // '(' mirrored
  const uint32_t G = 100;  // glyphs G.. are outputs, never mapped by the cmap
  std::vector<gsub_lookup> lookups = {
      {1, 0, {single2(coverage_format1({beh}), {G + 1})}},         // 0 init: beh -> G+1
      {1, 0, {single2(coverage_format1({beh}), {G + 2})}},         // 1 isol: beh -> G+2
      {1, 0, {single2(coverage_format1({paren, G + 2}), {G + 9, G + 3})}},  // 2 rlig
      {1, 0, {single2(coverage_format1({G + 3}), {G + 4})}},       // 3 liga
      {1, 0, {single2(coverage_format1({G + 4}), {G + 5})}},       // 4 required
      {1, 0, {single2(coverage_format1({beh}), {G + 6})}},         // 5 fina
  };
  std::vector<feature> features = {{"init", {0}}, {"isol", {1}}, {"rlig", {2}}, {"liga", {3}}, {"ccmp", {4}},
                                   {"fina", {5}}};
  built_font f({}, {{"GSUB", gsub_table({{"arab", true, 4, {0, 1, 2, 3, 5}}}, features, lookups)}});
  ASSERT_EQ(shape_plan_count(&f.plan), 6u);

  shaped lone = run(f, {BEH, '('}, true);
  EXPECT_EQ(lone.result, SHAPE_BY_PLAN);
  // isol, rlig, liga, required in turn; never the init lookup; '(' is outside and stays.
  EXPECT_EQ(lone.glyphs, (std::vector<uint32_t>{G + 5, paren}));
  shaped pair = run(f, {BEH, BEH}, true);
  EXPECT_EQ(pair.glyphs, (std::vector<uint32_t>{G + 1, G + 6}));
  // Without the plan the fallback runs on the same font.
  shaped fallback = run(f, {BEH, BEH}, false);
  EXPECT_EQ(fallback.result, SHAPE_BY_FALLBACK);
  EXPECT_EQ(fallback.glyphs, (std::vector<uint32_t>{f.glyph(pres(BEH, 2)), f.glyph(pres(BEH, 1))}));
}

TEST(ShapeRun, PlanLigaturesAndMarks) {
  built_font probe;
  const uint32_t lam = probe.glyph(LAM), alef = probe.glyph(ALEF), fatha = probe.glyph(FATHA);
  const uint32_t lam_alef = 150;
  std::vector<gsub_lookup> lookups = {
      {4, 0x0008, {ligature_subst(coverage_format1({lam}), {{{lam_alef, {alef}}}})}},
      // Ignores marks: would turn fatha into 151 if marks were not skipped.
      {1, 0x0008, {single2(coverage_format1({fatha}), {151})}},
  };
  built_font f({}, {{"GSUB", gsub_table({{"arab", true, 0xFFFF, {0, 1}}}, {{"rlig", {0}}, {"rlig", {1}}}, lookups)},
                    {"GDEF", gdef_table(class_def1(fatha, {3}))}});
  ASSERT_EQ(shape_plan_count(&f.plan), 2u);
  shaped s = run(f, {LAM, FATHA, ALEF, ' ', LAM, ALEF}, true);
  EXPECT_EQ(s.result, SHAPE_BY_PLAN);
  EXPECT_EQ(s.consumed, (std::vector<uint8_t>{0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(s.glyphs[0], lam_alef);
  EXPECT_EQ(s.glyphs[1], fatha);
  EXPECT_EQ(s.glyphs[4], lam_alef);
}

// The fallback on DejaVu Sans (its GSUB left unused) against FriBidi's presentation forms and
// lam-alef ligatures, turned into DejaVu glyphs. Compared: joined letters (forms 1 to 3) and
// lam-alef. Not compared, on purpose: isolated forms (the fallback keeps the plain letter), the
// lam ligatures with meem, alef maksura and yeh (FriBidi has none), and lam-alef across a mark
// (FriBidi does not join them); the last two are counted.
std::vector<uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint32_t> fribidi_presentation(std::vector<uint32_t> text) {
  tarn::testing::fribidi_shapes(text, true);
  return text;
}

bool is_alef(uint32_t cp) { return cp == 0x0622 || cp == 0x0623 || cp == 0x0625 || cp == ALEF; }

TEST(ShapeRun, FallbackAgreesWithFribidiOnDejaVuSans) {
  const std::vector<uint8_t> data = read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(data.empty());
  ttf_font font{};
  ttf_init(&font);
  ASSERT_TRUE(ttf_parse(&font, data.data(), data.size()));
  shape_plan plan;
  shape_plan_init(&plan);
  ASSERT_TRUE(shape_plan_build(&font, &plan));

  // FriBidi's data is Unicode 10.0: letters whose joining types have not changed since.
  std::vector<uint32_t> letters;
  for (uint32_t cp = 0x0620; cp <= 0x064A; cp++) letters.push_back(cp);
  for (uint32_t cp = 0x066E; cp <= 0x06D3; cp++) {
    if (cp != 0x0670) letters.push_back(cp);
  }
  const uint32_t others[] = {0x064B, FATHA, 0x0651, 0x0640, 0x200D, 0x200C, ' '};
  std::mt19937 rng(133);
  uint64_t forms_compared = 0, ligatures_compared = 0, differing = 0, font_lacks = 0, lam_others = 0,
           across_marks = 0;
  for (int w = 0; w < 20000; w++) {
    std::vector<uint32_t> text(1 + rng() % 10);
    for (auto& cp : text) cp = (rng() % 4) ? letters[rng() % letters.size()] : others[rng() % std::size(others)];
    if (rng() % 3 == 0) {
      size_t at = rng() % text.size();
      text[at] = LAM;
      const uint32_t partners[] = {0x0622, 0x0623, 0x0625, ALEF, MEEM, 0x0649, YEH};
      text.insert(text.begin() + static_cast<long>(at) + 1, partners[rng() % std::size(partners)]);
    }
    const size_t n = text.size();
    std::vector<uint8_t> classes(n), levels(n, 1), consumed(n), forms(n);
    std::vector<uint32_t> glyphs(n), components(SHAPE_COMPONENT_SLOTS);
    for (size_t i = 0; i < n; i++) classes[i] = ucd_bidi_class(shared_block(), text[i]);
    uint64_t missing = 0;
    if (shape_run(shared_block(), &font, &plan, false, text.data(), classes.data(), levels.data(), n, glyphs.data(),
                  consumed.data(), forms.data(), components.data(), &missing) != SHAPE_BY_FALLBACK) {
      continue;
    }
    std::vector<uint32_t> theirs = fribidi_presentation(text);
    auto report = [&](size_t i, uint32_t want) {
      if (++differing <= 10) {
        ADD_FAILURE() << std::hex << "U+" << text[i] << " form " << int(forms[i]) << " glyph " << glyphs[i]
                      << ", FriBidi's U+" << theirs[i] << " glyph " << want;
      }
    };
    for (size_t i = 0; i < n; i++) {
      if (forms[i] > FORM_MEDIAL || consumed[i]) continue;
      if (text[i] == LAM && i + 1 < n && consumed[i + 1]) {
        if (!is_alef(text[i + 1])) {
          lam_others++;
          continue;
        }
        ligatures_compared++;
        uint32_t want = ttf_glyph_index(&font, theirs[i + 1]);
        if (glyphs[i] != want || theirs[i] != 0xFEFF) report(i, want);
        continue;
      }
      if (text[i] == LAM && i + 1 < n && !consumed[i + 1]) {
        size_t j = i + 1;
        while (j < n && consumed[j] == 0 && ucd_joining_type(shared_block(), text[j]) == JOIN_T) j++;
        if (j > i + 1 && j < n && consumed[j]) {
          across_marks++;
          continue;
        }
      }
      if (forms[i] == FORM_ISOLATED) continue;
      uint32_t want = ttf_glyph_index(&font, theirs[i]);
      if (want == 0) {  // the font lacks the form: the plain letter stays, and is counted missing
        font_lacks++;
        if (glyphs[i] != ttf_glyph_index(&font, text[i]) || missing == 0) report(i, want);
        continue;
      }
      forms_compared++;
      if (glyphs[i] != want) report(i, want);
    }
  }
  std::printf("Fallback on DejaVu Sans against FriBidi: %llu joined forms and %llu lam-alef compared, "
              "%llu differing; %llu forms the font lacks (plain letter kept); not compared: %llu lam "
              "ligatures with meem, alef maksura or yeh, %llu lam-alef across marks\n",
              static_cast<unsigned long long>(forms_compared), static_cast<unsigned long long>(ligatures_compared),
              static_cast<unsigned long long>(differing), static_cast<unsigned long long>(font_lacks),
              static_cast<unsigned long long>(lam_others), static_cast<unsigned long long>(across_marks));
  EXPECT_GT(forms_compared, 20000u);
  EXPECT_GT(ligatures_compared, 1000u);
  EXPECT_EQ(differing, 0u);
}

}  // namespace
