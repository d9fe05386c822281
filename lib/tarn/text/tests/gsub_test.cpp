// The GSUB plan and the two substitutions on built fonts: which lookups the Arabic script's
// default language system brings in and with which masks, the lookup limit, coverage and glyph
// class formats, single and ligature substitution (extension lookups, marks, consumed positions),
// and bounded work on tables with absurd counts.
#include "tarn/text/gsub.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gsub_test_font.h"
#include "ttf_test_font.h"

using namespace tarn;
using namespace ttf_test;

namespace {

struct gsub_font {
  bytes data;
  ttf_font font{};
  shape_plan plan{};
  bool built = false;
  explicit gsub_font(std::vector<table> extra) {
    data = make_font({.glyphs = std::vector<bytes>(40), .extra = std::move(extra)});
    ttf_init(&font);
    EXPECT_TRUE(ttf_parse(&font, data.data(), data.size()));
    shape_plan_init(&plan);
    built = shape_plan_build(&font, &plan);
  }
  std::vector<std::pair<uint32_t, uint32_t>> entries() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint64_t i = 0; i < shape_plan_count(&plan); i++) out.push_back({plan.lookup_index[i], shape_plan_mask(&plan, i)});
    return out;
  }
};

// n lookups of type 1 that cover nothing.
std::vector<gsub_lookup> empty_lookups(uint32_t n) {
  return std::vector<gsub_lookup>(n, gsub_lookup{1, 0, {single1(coverage_format1({}), 0)}});
}

using entry_list = std::vector<std::pair<uint32_t, uint32_t>>;

TEST(ShapePlan, ArabicDefaultLangSys) {
  const std::vector<feature> features = {
      {"init", {2}},   {"medi", {2, 3}}, {"fina", {1}}, {"isol", {0}}, {"rlig", {5}},
      {"liga", {6}},   {"calt", {4}},    {"ccmp", {7}}, {"rlig", {8}},
  };
  const struct {
    const char* name;
    std::vector<gsub_script> scripts;
    bool built, loaded;
    entry_list entries;
  } cases[] = {
      {"features sorted by lookup, shared masks ORed",
       {{"arab", true, 0xFFFF, {6, 4, 0, 1, 2, 3, 5, 7}}},
       true, true, {{0, 1}, {1, 2}, {2, 12}, {3, 8}, {5, 16}, {6, 32}}},
      {"required feature with its own bit", {{"arab", true, 8, {3}}}, true, true, {{0, 1}, {8, 64}}},
      {"required feature of any tag", {{"arab", true, 7, {}}}, true, true, {{7, 64}}},
      {"feature index beyond the list is ignored", {{"arab", true, 0xFFFF, {40, 3}}}, true, true, {{0, 1}}},
      {"other tags only: loaded, nothing taken", {{"arab", true, 0xFFFF, {6, 7}}}, false, true, {}},
      {"no arab script", {{"latn", true, 0xFFFF, {3}}}, false, false, {}},
      {"arab without default LangSys", {{"arab", false, 0xFFFF, {3}}}, false, false, {}},
      {"the last arab script wins",
       {{"arab", true, 0xFFFF, {3}}, {"latn", true, 0xFFFF, {2}}, {"arab", true, 0xFFFF, {2}}},
       true, true, {{1, 2}}},
  };
  for (const auto& c : cases) {
    gsub_font f({{"GSUB", gsub_table(c.scripts, features, empty_lookups(9))}});
    EXPECT_EQ(f.built, c.built) << c.name;
    EXPECT_EQ(shape_plan_loaded(&f.plan), c.loaded) << c.name;
    EXPECT_EQ(f.entries(), c.entries) << c.name;
  }
}

TEST(ShapePlan, NoGsubAndRebuild) {
  gsub_font none({});
  EXPECT_FALSE(none.built);
  EXPECT_FALSE(shape_plan_loaded(&none.plan));
  // A plan built before is emptied by a build that finds nothing.
  gsub_font with({{"GSUB", gsub_table({{"arab", true, 0xFFFF, {0}}}, {{"isol", {0}}}, empty_lookups(1))}});
  ASSERT_TRUE(with.built);
  EXPECT_FALSE(shape_plan_build(&none.font, &with.plan));
  EXPECT_FALSE(shape_plan_loaded(&with.plan));
  EXPECT_EQ(shape_plan_count(&with.plan), 0u);
}

TEST(ShapePlan, AddMergesInsertsAndStopsAt48) {
  shape_plan plan;
  shape_plan_init(&plan);
  shape_plan_add(&plan, 7, 4);
  shape_plan_add(&plan, 3, 1);
  shape_plan_add(&plan, 7, 8);
  shape_plan_add(&plan, 9, 2);
  EXPECT_EQ(shape_plan_count(&plan), 3u);
  EXPECT_EQ(plan.lookup_index[0], 3);
  EXPECT_EQ(plan.lookup_index[1], 7);
  EXPECT_EQ(shape_plan_mask(&plan, 1), 12u);
  EXPECT_EQ(shape_plan_mask(&plan, 3), 0u);  // beyond the count

  // Descending indices: the first 48 added stay, the later (lower) ones are dropped, and a
  // lookup already held still takes more mask bits.
  std::vector<uint32_t> many;
  for (uint32_t k = 100; k > 40; k--) many.push_back(k);
  gsub_font f({{"GSUB", gsub_table({{"arab", true, 0xFFFF, {0, 1}}}, {{"fina", many}, {"init", {60, 30}}},
                                   empty_lookups(101))}});
  ASSERT_EQ(shape_plan_count(&f.plan), SHAPE_MAX_LOOKUPS);
  EXPECT_EQ(f.plan.lookup_index[0], 53);
  EXPECT_EQ(f.plan.lookup_index[SHAPE_MAX_LOOKUPS - 1], 100);
  EXPECT_EQ(shape_plan_mask(&f.plan, 60 - 53), 6u);
}

TEST(ShapePlan, FeatureMaskTags) {
  const struct {
    const char* tag;
    uint32_t mask;
  } cases[] = {{"isol", 1}, {"fina", 2}, {"init", 4}, {"medi", 8}, {"rlig", 16}, {"liga", 32},
               {"calt", 0}, {"fin2", 0}, {"Isol", 0}, {"iso ", 0}};
  for (const auto& c : cases) {
    writer w;
    w.tag(c.tag);
    bytes data = w.b;
    ttf_font font{};
    ttf_init(&font);
    font.data = data.data();
    font.length = data.size();
    EXPECT_EQ(shape_feature_mask(&font, 0), c.mask) << c.tag;
    EXPECT_EQ(shape_feature_mask(&font, 2), 0u) << c.tag << " read past the end";
  }
}

// Coverage and glyph class tables read from a bare buffer through the reader's reads.
struct raw {
  bytes data;
  ttf_font font{};
  explicit raw(bytes b) : data(std::move(b)) {
    ttf_init(&font);
    font.data = data.data();
    font.length = data.size();
  }
};

TEST(ShapeCoverage, Formats) {
  raw f1(coverage_format1({3, 8, 9, 20}));
  raw f2(ranges(2, {{10, 20, 0}, {30, 30, 11}}));
  raw f3(ranges(3, {{10, 20, 0}}));
  bytes truncated = coverage_format1({3, 8, 9, 20});
  truncated.resize(8);
  raw cut(truncated);
  const struct {
    const char* name;
    const raw* table;
    uint32_t glyph;
    int64_t index;
  } cases[] = {
      {"format 1 first", &f1, 3, 0},  {"format 1 last", &f1, 20, 3},   {"format 1 middle", &f1, 9, 2},
      {"format 1 absent", &f1, 10, -1}, {"format 1 below", &f1, 0, -1},
      {"format 2 in range", &f2, 15, 5}, {"format 2 single", &f2, 30, 11}, {"format 2 gap", &f2, 25, -1},
      {"format 2 above", &f2, 31, -1}, {"format 2 start", &f2, 10, 0},
      {"unknown format", &f3, 15, -1},
      {"glyph id of another font", &f1, 0x01000003, -1},
      // Past the end the array reads zeros (and is no longer sorted): nothing read from outside.
      {"truncated array", &cut, 20, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shape_coverage(&c.table->font, 0, c.glyph), c.index) << c.name;
  }
}

TEST(ShapeGlyphClass, Marks) {
  shape_plan plan;
  shape_plan_init(&plan);
  plan.glyph_class_def = 4;  // past 4 filler bytes, so that 0 keeps meaning "none"
  bytes filler = {0, 0, 0, 0};
  bytes c1 = filler, c2 = filler, c9 = filler;
  bytes t1 = class_def1(10, {1, 3, 2, 3});
  bytes t2 = ranges(2, {{5, 9, 1}, {20, 29, 3}, {40, 40, 3}});
  bytes t9 = ranges(9, {{0, 100, 3}});
  c1.insert(c1.end(), t1.begin(), t1.end());
  c2.insert(c2.end(), t2.begin(), t2.end());
  c9.insert(c9.end(), t9.begin(), t9.end());
  raw r1(c1), r2(c2), r9(c9);
  const struct {
    const raw* table;
    uint32_t glyph;
    bool mark;
  } cases[] = {
      {&r1, 11, true},  {&r1, 13, true},  {&r1, 10, false}, {&r1, 12, false}, {&r1, 14, false},
      {&r1, 9, false},  {&r2, 20, true},  {&r2, 29, true},  {&r2, 40, true},  {&r2, 7, false},
      {&r2, 30, false}, {&r9, 50, false},
  };
  for (const auto& c : cases) EXPECT_EQ(shape_is_mark(&c.table->font, &plan, c.glyph), c.mark) << c.glyph;
  plan.glyph_class_def = 0;
  EXPECT_FALSE(shape_is_mark(&r2.font, &plan, 20));
}

constexpr uint32_t LAM = 5, MARK = 6, ALEF = 7, BEH = 8, LAM_ALEF = 30, LAM_BEH = 31, LAM_ALEF_BEH = 32;

// A font whose lookups, one per feature, exercise the substitutions.
gsub_font substitution_font() {
  std::vector<gsub_lookup> lookups = {
      // 0: format 1 with a negative delta, then format 2 for what format 1 does not cover
      {1, 0, {single1(coverage_format1({5, 6}), 0xFFFF), single2(ranges(2, {{10, 12, 0}}), {20, 21})}},
      // 1: an extension lookup wrapping a single substitution
      {7, 0, {extension(1, single1(coverage_format1({9}), 3))}},
      // 2: ligatures that ignore marks
      {4, 0x0008,
       {ligature_subst(coverage_format1({LAM}),
                       {{{LAM_ALEF_BEH, {ALEF, BEH}}, {LAM_ALEF, {ALEF}}, {LAM_BEH, {BEH}}}})}},
      // 3: the same without the flag, through an extension
      {7, 0, {extension(4, ligature_subst(coverage_format1({LAM}), {{{LAM_ALEF, {ALEF}}}}))}},
      // 4: a broken component count and one longer than any capacity, before a good one
      {4, 0,
       {ligature_subst(coverage_format1({LAM}),
                       {{{33, {}, 0}, {34, std::vector<uint32_t>(17, ALEF)}, {0, {BEH}}, {LAM_ALEF, {ALEF}}}})}},
  };
  std::vector<feature> features = {{"isol", {0}}, {"fina", {1}}, {"rlig", {2}}, {"liga", {3}}, {"init", {4}}};
  return gsub_font({{"GSUB", gsub_table({{"arab", true, 0xFFFF, {0, 1, 2, 3, 4}}}, features, lookups)},
                    {"GDEF", gdef_table(class_def1(MARK, {3}))}});
}

TEST(ShapeSubst, Single) {
  gsub_font f = substitution_font();
  ASSERT_TRUE(f.built);
  ASSERT_EQ(shape_plan_count(&f.plan), 5u);
  EXPECT_EQ(shape_lookup_type(&f.font, &f.plan, 1), 1u);
  EXPECT_EQ(shape_lookup_type(&f.font, &f.plan, 3), 4u);
  EXPECT_TRUE(shape_lookup_ignores_marks(&f.font, &f.plan, 2));
  EXPECT_FALSE(shape_lookup_ignores_marks(&f.font, &f.plan, 3));
  const struct {
    uint64_t entry;
    uint32_t glyph, result;
  } cases[] = {
      {0, 5, 4},   // delta 0xFFFF wraps to -1
      {0, 6, 5},   {0, 11, 21}, {0, 12, 12},  // format 2: index 2 is beyond GlyphCount
      {0, 13, 13}, {0, 0x01000005, 0x01000005},  // not covered; another font's id
      {1, 9, 12},  {1, 8, 8},   // through the extension
      {7, 5, 5},   // an entry the plan does not have
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shape_single_subst(&f.font, &f.plan, c.entry, c.glyph), c.result) << c.entry << " " << c.glyph;
  }
}

TEST(ShapeSubst, Ligature) {
  gsub_font f = substitution_font();
  ASSERT_TRUE(f.built);
  const struct {
    const char* name;
    uint64_t entry;
    std::vector<uint32_t> glyphs;
    std::vector<uint8_t> consumed;
    uint64_t position, capacity;
    uint32_t result;
    std::vector<uint32_t> components;
  } cases[] = {
      {"first ligature that matches wins", 2, {LAM, ALEF, BEH}, {}, 0, 16, LAM_ALEF_BEH, {1, 2}},
      {"shorter one when the run ends", 2, {LAM, ALEF}, {}, 0, 16, LAM_ALEF, {1}},
      {"marks skipped with IgnoreMarks", 2, {LAM, MARK, ALEF}, {}, 0, 16, LAM_ALEF, {2}},
      {"marks block without it", 3, {LAM, MARK, ALEF}, {}, 0, 16, 0, {}},
      {"consumed positions skipped", 3, {LAM, BEH, ALEF}, {0, 1, 0}, 0, 16, LAM_ALEF, {2}},
      {"capacity limits the components", 2, {LAM, ALEF, BEH}, {}, 0, 1, LAM_ALEF, {1}},
      {"no component fits capacity 0", 2, {LAM, ALEF}, {}, 0, 0, 0, {}},
      {"not at the covered glyph", 2, {BEH, LAM, ALEF}, {}, 0, 16, 0, {}},
      {"later position", 2, {BEH, LAM, ALEF}, {}, 1, 16, LAM_ALEF, {2}},
      {"position past the run", 2, {LAM, ALEF}, {}, 2, 16, 0, {}},
      {"broken and overlong ligatures passed over", 4, {LAM, ALEF}, {}, 0, 16, LAM_ALEF, {1}},
      // Found by fuzzing: a matching ligature to glyph 0 must not name components to consume.
      {"ligature to glyph 0 substitutes nothing", 4, {LAM, BEH}, {}, 0, 16, 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> consumed = c.consumed;
    consumed.resize(c.glyphs.size());
    uint32_t components[16] = {};
    uint64_t n = 99;
    uint32_t r = shape_ligature_subst(&f.font, &f.plan, c.entry, c.glyphs.data(), consumed.data(), c.glyphs.size(),
                                      c.position, components, c.capacity, &n);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(std::vector<uint32_t>(components, components + n), c.components) << c.name;
  }
}

// Tables whose counts ask for far more work than their bytes hold; a count's entries past the
// end of the data read as zeros, so a few bytes name 65535 entries.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 200 subtables that share one ligature set of 65535 ligatures, none of which matches.
TEST(ShapeSubst, LigatureWorkIsBounded) {
  writer g;
  g.u16(1).u16(0).u16(10).u16(30).u16(50);
  g.u16(1).tag("arab").u16(8).u16(4).u16(0).u16(0).u16(0xFFFF).u16(1).u16(0);  // 10..29
  g.u16(1).tag("rlig").u16(8).u16(0).u16(1).u16(0);                            // 30..43
  g.pad(50 - g.size());
  g.u16(1).u16(4);                     // lookup list: lookup 0 at 54
  g.u16(4).u16(0).u16(200);            // 54: ligature lookup of 200 subtables
  for (int k = 0; k < 200; k++) g.u16(406);  // all at 54 + 406 = 460
  g.u16(1).u16(8).u16(1).u16(18);      // 460: coverage at 468, one set at 478
  g.u16(2).u16(1).u16(1).u16(1).u16(0);  // 468: glyph 1 has index 0
  // 478: 65535 ligatures. The first offset (2) names a ligature with no components; every
  // further offset reads 0 and names the set itself read as a ligature: two components, the
  // second glyph 0, which never follows glyph 1 here.
  g.u16(0xFFFF).u16(2);
  ASSERT_EQ(g.size(), 482u);
  gsub_font f({{"GSUB", g.b}});
  ASSERT_EQ(shape_plan_count(&f.plan), 1u);
  ASSERT_EQ(shape_lookup_type(&f.font, &f.plan, 0), 4u);
  std::vector<uint32_t> glyphs(4096, 1);
  std::vector<uint8_t> consumed(4096);
  uint32_t components[16];
  uint64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (uint64_t p = 0; p < glyphs.size(); p++) {
    EXPECT_EQ(shape_ligature_subst(&f.font, &f.plan, 0, glyphs.data(), consumed.data(), glyphs.size(), p,
                                   components, 16, &n), 0u);
  }
  EXPECT_LT(seconds_since(start), 2.0);
}

// A LangSys of 65535 feature indices, all naming one feature of 65535 lookup indices.
TEST(ShapePlan, BuildWorkIsBounded) {
  writer g;
  g.u16(1).u16(0).u16(30).u16(10).u16(22);  // script list last, so the LangSys ends the data
  g.u16(1).tag("rlig").u16(8).u16(0).u16(0xFFFF);  // 10: feature 0 at 18, indices from 22 on
  g.u16(1).u16(4).u16(1).u16(0);                   // 22: lookup list, lookup 0 at 26
  ASSERT_EQ(g.size(), 30u);
  g.u16(1).tag("arab").u16(8).u16(4).u16(0).u16(0).u16(0xFFFF).u16(0xFFFF);  // 30..47
  gsub_font f({{"GSUB", g.b}});
  auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 20; k++) shape_plan_build(&f.font, &f.plan);
  EXPECT_LT(seconds_since(start), 2.0);
  EXPECT_TRUE(shape_plan_loaded(&f.plan));
  EXPECT_GE(shape_plan_count(&f.plan), 1u);
}

}  // namespace
