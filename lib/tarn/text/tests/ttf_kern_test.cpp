// Kerning on built fonts: the kern table's subtable walk, the fall-through to GPOS, the GPOS
// 'kern' lookup collection and the pair adjustment formats, and the work budget on crafted
// tables; the plan of a font's tables gives the same answers in every case.
#include <gtest/gtest.h>

#include <chrono>

#include "tarn/text/ttf_kern.h"
#include "ttf_test_font.h"

using namespace tarn;
using namespace ttf_test;

namespace {

// ttf_kerning through a plan of the font's tables.
int32_t planned(const ttf_font* f, uint32_t left, uint32_t right) {
  // The plan is asked without the font, so whatever it needs of the font it takes when it is made.
  // A plan that turns out not usable still answers, and the tests can compare it with the direct
  // walk in every case.
  ttf_kern_plan plan;
  ttf_kern_plan_make(plan, f);
  return ttf_kern_plan_kerning(plan, left, right);
}

// A parsed font together with the bytes it reads. `font` points into `data`, so a copied kern_font
// would still read the original's bytes. The 40 glyphs are empty, since only the tables in `extra`
// matter here. The check is EXPECT because gtest's ASSERT macros return from the function, which a
// constructor does not allow.
struct kern_font {
  bytes data;
  ttf_font font;
  explicit kern_font(std::vector<table> extra) {
    data = make_font({.glyphs = std::vector<bytes>(40), .extra = std::move(extra)});
    ttf_init(&font);
    EXPECT_TRUE(ttf_parse(&font, data.data(), data.size()));
  }
};

// A format 1 subtable that answers for exactly one pair. Value format 0x0004 stores one word per
// pair, the advance; the second format is 0, so the second glyph's record is empty.
bytes one_pair_lookup_subtable(uint32_t first, uint32_t second, int32_t advance) {
  return pair_pos1(coverage_format1({first}), 0x0004, 0, {{{second, {advance}, {}}}});
}

TEST(TtfKernTable, SubtableWalk) {
  // Pairs ascend by left glyph, then right, as the kern format requires; the first three cases
  // take the first, third and last of them.
  const bytes main = kern_subtable(0x0001, {{1, 2, -40}, {1, 5, 7}, {3, 3, -1}, {9, 1, 12}});
  struct tcase {
    const char* name;
    std::vector<bytes> subtables;
    uint32_t left, right;
    int32_t want;
  };
  // Several cases would answer differently under a near-miss reading. The pair (0x8000, 1) has the
  // key 0x80000001, negative if compared as signed. Coverage 0x0000 lacks the horizontal bit, and
  // 0x0201 carries format 2 in its high byte. "First hit wins" gives -3, not the sum -43. With a
  // length of 0 there is no step to the next subtable, so the pair in `main` is not reached. Left
  // id 0x10001 cut to 16 bits would be glyph 1 and give -40.
  const tcase cases[] = {
      {"first of several", {main}, 1, 2, -40},
      {"middle", {main}, 3, 3, -1},
      {"last", {main}, 9, 1, 12},
      {"not listed", {main}, 2, 1, 0},
      {"key compares as unsigned", {kern_subtable(1, {{1, 1, 5}, {0x8000, 1, 9}})}, 0x8000, 1, 9},
      {"vertical subtable skipped", {kern_subtable(0x0000, {{1, 2, -40}})}, 1, 2, 0},
      {"format 2 subtable skipped", {kern_subtable(0x0201, {{1, 2, -40}})}, 1, 2, 0},
      {"other coverage bits ignored", {kern_subtable(0x000F, {{1, 2, -40}})}, 1, 2, -40},
      {"second subtable searched", {kern_subtable(1, {{4, 4, 1}}), main}, 1, 2, -40},
      {"first hit wins", {kern_subtable(1, {{1, 2, -3}}), main}, 1, 2, -3},
      {"length 0 ends the walk", {kern_subtable(1, {{4, 4, 1}}, 0), main}, 1, 2, 0},
      {"ids beyond 16 bits", {main}, 0x10001, 2, 0},
  };
  for (const tcase& c : cases) {
    kern_font f({{"kern", kern_table(c.subtables)}});
    EXPECT_EQ(ttf_kern_pair(&f.font, c.left, c.right), c.want) << c.name;
    EXPECT_EQ(planned(&f.font, c.left, c.right), c.want) << c.name;
    // True even where the only subtable is one the walk skips: this tells whether there is kerning
    // data to consult, not whether a pair will be found.
    EXPECT_TRUE(ttf_has_kerning(&f.font)) << c.name;
  }
  writer v1;  // a version 1 (Apple) header: u32 version, u32 count
  // Read as two 16-bit fields, 0x00010000 is version 1 followed by a count of 0, so the subtable
  // after it is not visited.
  v1.u32(0x00010000).u32(1).add(kern_subtable(1, {{1, 2, -40}}));
  kern_font apple({{"kern", v1.b}});
  EXPECT_EQ(ttf_kern_pair(&apple.font, 1, 2), 0) << "version 1 reads as no subtables";
}

TEST(TtfKerning, KernTableFirstThenGpos) {
  // Pair sets follow coverage order: glyph 1 has (2, -70) and glyph 3 has (4, -20).
  const bytes gpos = gpos_table({{"kern", {0}}}, {{2, {pair_pos1(coverage_format1({1, 3}), 0x0004, 0,
                                                                {{{2, {-70}, {}}}, {{4, {-20}, {}}}})}}});
  kern_font f({{"kern", kern_table({kern_subtable(1, {{1, 2, -40}, {3, 4, 0}})})}, {"GPOS", gpos}});
  struct tcase {
    const char* name;
    uint32_t left, right;
    int32_t want;
  };
  // The two sources do not add up: (1, 2) gives -40, not -110. A pair listed with 0 in the kern
  // table is treated like a missing one, so (3, 4) takes -20 from GPOS. The fallback ids carry a
  // font number above the glyph bits; cut to 16 bits, both pairs would be (1, 2) and wrongly kern.
  const tcase cases[] = {
      {"in both: the kern table", 1, 2, -40},
      {"kern-table 0 falls through", 3, 4, -20},
      {"in neither", 2, 1, 0},
      {"left from a fallback font", 0x01000001, 2, 0},
      {"right from a fallback font", 1, 0x02000002, 0},
  };
  for (const tcase& c : cases) {
    EXPECT_EQ(ttf_kerning(&f.font, c.left, c.right), c.want) << c.name;
    EXPECT_EQ(planned(&f.font, c.left, c.right), c.want) << c.name;
  }
  // GPOS alone does have a value for (1, 2), so the first case above shows precedence and not an
  // absent pair.
  EXPECT_EQ(ttf_gpos_kerning(&f.font, 1, 2), -70);
}

TEST(TtfGpos, LookupCollection) {
  // The lookup list holds this single empty lookup although the features name indices up to 40:
  // collection keeps indices without checking them against the list.
  const lookup dummy{2, {}};
  struct tcase {
    const char* name;
    std::vector<feature> features;
    std::vector<uint32_t> want;
  };
  std::vector<uint32_t> twenty;
  for (uint32_t i = 0; i < 20; ++i) twenty.push_back(40 - 2 * i);  // 40, 38, ... 2
  // Duplicates collapse across features and the result is sorted. The limit of 16 applies in order
  // of appearance, before the sort: 40 down to 10 are kept and 8, 6, 4, 2 dropped. Sorting first
  // would have kept 2 to 32.
  const tcase cases[] = {
      {"4, 2, 4, 7 over three features", {{"kern", {4, 2}}, {"kern", {4}}, {"kern", {7}}}, {2, 4, 7}},
      {"other features ignored", {{"mark", {1}}, {"kern", {3}}, {"kerx", {5}}}, {3}},
      {"20 distinct: the first 16, sorted", {{"kern", twenty}},
       {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40}},
  };
  for (const tcase& c : cases) {
    kern_font f({{"GPOS", gpos_table(c.features, {dummy})}});
    const std::vector<uint32_t> got(f.font.kern_lookups, f.font.kern_lookups + f.font.kern_lookup_count);
    EXPECT_EQ(got, c.want) << c.name;
  }
  bytes v2 = gpos_table({{"kern", {0}}}, {dummy});
  v2[1] = 2;  // majorVersion 2
  kern_font f({{"GPOS", v2}});
  EXPECT_EQ(f.font.kern_lookup_count, 0u) << "only major version 1";
  EXPECT_FALSE(ttf_has_kerning(&f.font));
}

// A font cut inside the 'kern' feature's index list, of three indices 5, 7, 9: the two past the
// end read as index 0, as every byte there does.
TEST(TtfGpos, LookupIndicesPastTheEndReadAsZero) {
  writer gpos;
  // Header (no lookup list), no scripts, the feature list, the feature table cut after its first index.
  gpos.u16(1).u16(0).u16(10).u16(12).u16(0).u16(0);
  // The feature table starts 8 bytes into the feature list: 2 for the count, 4 for the tag, 2 for
  // the offset.
  gpos.u16(1).tag("kern").u16(8).u16(0).u16(3).u16(5).u16(7).u16(9);
  bytes file = make_font({.glyphs = std::vector<bytes>(10), .extra = {{"GPOS", gpos.b}}});
  ttf_font whole;
  ttf_init(&whole);
  ASSERT_TRUE(ttf_parse(&whole, file.data(), file.size()));
  EXPECT_EQ(std::vector<uint32_t>(whole.kern_lookups, whole.kern_lookups + whole.kern_lookup_count),
            (std::vector<uint32_t>{5, 7, 9}));
  // Drops the last two indices, 2 bytes each, with anything stored after the table. The count
  // still says 3, so the indices read as 5, 0, 0 and collapse to {0, 5}. `whole` must not be read
  // through afterwards, as its length covers the dropped bytes.
  file.resize(whole.gpos_offset + gpos.size() - 4);
  ttf_font cut;
  ttf_init(&cut);
  ASSERT_TRUE(ttf_parse(&cut, file.data(), file.size()));
  EXPECT_EQ(std::vector<uint32_t>(cut.kern_lookups, cut.kern_lookups + cut.kern_lookup_count),
            (std::vector<uint32_t>{0, 5}));
}

TEST(TtfGpos, PairAdjustmentFormats) {
  // Glyphs 1..3 are class 1 on the left, 5..6 class 1 and 7 class 2 on the right.
  const bytes class1 = class_def1(1, {1, 1, 1});
  // The last number of a range is a class here; in the coverage built with the same helper below
  // it is the coverage index of the range's first glyph.
  const bytes class2 = ranges(2, {{5, 6, 1}, {7, 7, 2}});
  // Indexed by left class, then right class, then value word. For (2, 7) the classes are 1 and 2,
  // which gives -22.
  const std::vector<std::vector<std::vector<int32_t>>> matrix = {
      {{0}, {0}, {0}}, {{0}, {-11}, {-22}}};
  struct tcase {
    const char* name;
    std::vector<lookup> lookups;
    uint32_t left, right;
    int32_t want;
  };
  // Coverage ranges: 20..21 start at index 3, so glyph 21 has index 4, the fifth pair set, where 9
  // gives -2. Value words are stored in bit order, so the advance follows the words of any lower
  // bits set: second in 0x0005, third in 0x0007. A second value format only widens each record:
  // with 0x0004 and 0x0005 a class cell is three words. Inside a lookup the first answering
  // subtable ends the search, even with 0, as when right class 2 meets a count of 2; across
  // lookups the values add, -8 - 30 = -38.
  const tcase cases[] = {
      {"format 1, coverage format 1", {{2, {one_pair_lookup_subtable(3, 9, -55)}}}, 3, 9, -55},
      {"format 1, second glyph missing", {{2, {one_pair_lookup_subtable(3, 9, -55)}}}, 3, 8, 0},
      {"format 1, first glyph not covered", {{2, {one_pair_lookup_subtable(3, 9, -55)}}}, 4, 9, 0},
      {"format 1, coverage ranges",
       {{2, {pair_pos1(ranges(2, {{10, 12, 0}, {20, 21, 3}}), 0x0004, 0,
                       {{}, {}, {}, {}, {{8, {-1}, {}}, {9, {-2}, {}}}})}}},
       21, 9, -2},
      {"value format 0x0005: the second word",
       {{2, {pair_pos1(coverage_format1({3}), 0x0005, 0, {{{9, {100, -33}, {}}}})}}}, 3, 9, -33},
      {"value format 0x0007",
       {{2, {pair_pos1(coverage_format1({3}), 0x0007, 0x0004, {{{9, {1, 2, -44}, {77}}}})}}}, 3, 9, -44},
      {"value format without XAdvance",
       {{2, {pair_pos1(coverage_format1({3}), 0x0001, 0, {{{9, {100}, {}}}})}}}, 3, 9, 0},
      {"format 2 classes",
       {{2, {pair_pos2(coverage_format1({1, 2, 3}), 0x0004, 0, class1, class2, matrix, 2, 3)}}}, 2, 7, -22},
      {"format 2 class 0 on the right",
       {{2, {pair_pos2(coverage_format1({1, 2, 3}), 0x0004, 0, class1, class2, matrix, 2, 3)}}}, 2, 9, 0},
      {"format 2 with a second value record",
       {{2, {pair_pos2(coverage_format1({1, 2, 3}), 0x0004, 0x0005, class1, class2, matrix, 2, 3)}}}, 1, 5, -11},
      {"format 2 class beyond the counts ends the lookup",
       {{2, {pair_pos2(coverage_format1({1, 2, 3}), 0x0004, 0, class1, class2, matrix, 2, 2),
             one_pair_lookup_subtable(2, 7, -99)}}},
       2, 7, 0},
      {"first answering subtable ends the lookup",
       {{2, {one_pair_lookup_subtable(2, 7, -5), one_pair_lookup_subtable(2, 7, -99)}}}, 2, 7, -5},
      {"a subtable that does not answer passes on",
       {{2, {one_pair_lookup_subtable(2, 8, -5), one_pair_lookup_subtable(2, 7, -99)}}}, 2, 7, -99},
      {"extension wrapping type 2", {{9, {extension(2, one_pair_lookup_subtable(2, 7, -8))}}}, 2, 7, -8},
      {"extension wrapping type 1", {{9, {extension(1, one_pair_lookup_subtable(2, 7, -8))}}}, 2, 7, 0},
      {"single adjustment lookup", {{1, {one_pair_lookup_subtable(2, 7, -8)}}}, 2, 7, 0},
      {"two lookups add up",
       {{2, {one_pair_lookup_subtable(2, 7, -8)}}, {2, {one_pair_lookup_subtable(2, 7, -30)}}}, 2, 7, -38},
  };
  for (const tcase& c : cases) {
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < c.lookups.size(); ++i) indices.push_back(i);
    kern_font f({{"GPOS", gpos_table({{"kern", indices}}, c.lookups)}});
    EXPECT_EQ(ttf_gpos_kerning(&f.font, c.left, c.right), c.want) << c.name;
    // With no kern table in the font, the combined entry must fall through to the same GPOS
    // answer.
    EXPECT_EQ(ttf_kerning(&f.font, c.left, c.right), c.want) << c.name;
    EXPECT_EQ(planned(&f.font, c.left, c.right), c.want) << c.name;
  }
}

TEST(TtfGpos, LookupIndexBeyondTheListIsSkipped) {
  kern_font f({{"GPOS", gpos_table({{"kern", {0, 5}}}, {{2, {one_pair_lookup_subtable(2, 7, -8)}}})}});
  // The stray index 5 is collected at parsing and passed over only when a pair is looked up;
  // without it in the list the next check would prove nothing.
  ASSERT_EQ(f.font.kern_lookup_count, 2u);
  EXPECT_EQ(ttf_gpos_kerning(&f.font, 2, 7), -8);
}

// Crafted tables: every lookup must end within its budget, answering 0.
TEST(TtfKernBudget, CraftedTablesAnswerZeroQuickly) {
  // 20000 subtables that miss, then one that has the pair. A walk without a budget would reach it
  // and answer -9, so the 0 below shows that the walk stopped early.
  std::vector<bytes> misses(20000, kern_subtable(1, {{1, 1, 1}}));
  misses.push_back(kern_subtable(1, {{2, 3, -9}}));
  kern_font many_kern({{"kern", kern_table(misses)}});
  uint64_t work = 0;
  EXPECT_EQ(ttf_kern_pair_counted(&many_kern.font, 2, 3, &work), 0);
  EXPECT_LE(work, TTF_KERN_WORK_BUDGET + 1);
  ttf_kern_plan plan;
  ttf_kern_plan_make(plan, &many_kern.font);
  EXPECT_FALSE(plan.usable) << "a walk that can reach the budget is not planned";
  EXPECT_EQ(ttf_kern_plan_kerning(plan, 2, 3), 0);

  // One lookup of 30000 subtables, all the same non-answering one; 16 such lookups.
  writer lk;
  const uint32_t n = 30000;
  lk.u16(2).u16(0).u16(n);
  // Every offset leads to the one subtable placed after the offsets: 6 + 2 * 30000 = 60006, which
  // still fits 16 bits. That subtable covers glyph 2 but lists only 8 after it, so (2, 7) misses
  // each time.
  for (uint32_t i = 0; i < n; ++i) lk.u16(6 + 2 * n);
  lk.add(one_pair_lookup_subtable(2, 8, -1));
  writer gpos;
  std::vector<uint32_t> sixteen(16, 0);
  // Header, script list (none), feature list (one record), its feature table (16 indices),
  // then the lookup list.
  gpos.u16(1).u16(0).u16(10).u16(12).u16(12 + 2 + 6 + 4 + 2 * 16).u16(0);
  gpos.u16(1).tag("kern").u16(8).u16(0).u16(16);
  // The indices must differ, because equal ones would collapse into one; the repetition comes from
  // the lookup list, whose 16 offsets all lead to the same lookup. A full walk would visit 16 *
  // 30000 = 480000 subtables.
  for (uint32_t i = 0; i < 16; ++i) gpos.u16(i);
  gpos.u16(16);
  for (uint32_t i = 0; i < 16; ++i) gpos.u16(2 + 32);
  gpos.add(lk.b);
  kern_font many_gpos({{"GPOS", gpos.b}});
  ASSERT_EQ(many_gpos.font.kern_lookup_count, 16u);
  work = 0;
  EXPECT_EQ(ttf_gpos_kerning_counted(&many_gpos.font, 2, 7, &work), 0);
  EXPECT_LE(work, TTF_KERN_WORK_BUDGET + 1);
  ttf_kern_plan_make(plan, &many_gpos.font);
  EXPECT_FALSE(plan.usable);
  EXPECT_EQ(ttf_kern_plan_kerning(plan, 2, 7), 0);
}

// More pair-adjustment subtables than a plan holds: no plan, the same answers.
TEST(TtfKernPlan, TablesBeyondItsRoomTakeTheWalk) {
  std::vector<bytes> subs;
  // These fill the plan's room exactly, and the one added after them is the first too many. It
  // holds (2, 7), so a plan that silently dropped it would answer 0 instead of -6.
  for (uint32_t i = 0; i < TTF_KERN_PLAN_POS_TABLES; ++i) subs.push_back(one_pair_lookup_subtable(2, 8 + i, -1));
  subs.push_back(one_pair_lookup_subtable(2, 7, -6));
  kern_font f({{"GPOS", gpos_table({{"kern", {0}}}, {{2, subs}})}});
  ttf_kern_plan plan;
  ttf_kern_plan_make(plan, &f.font);
  EXPECT_FALSE(plan.usable);
  EXPECT_EQ(ttf_kern_plan_kerning(plan, 2, 7), -6);
  EXPECT_EQ(ttf_kern_plan_kerning(plan, 2, 9), -1);
}

// 10000 'kern' feature records sharing one feature table of 65535 copies of one index: without
// a bound the collection reads 655 million indices while parsing.
TEST(TtfKernBudget, CollectionOfManyDuplicateIndicesStops) {
  const uint32_t records = 10000, indices = 65535;
  const uint32_t table_at = 2 + 6 * records;  // relative to the feature list, fits 16 bits
  writer gpos;
  gpos.u16(1).u16(0).u16(10).u16(10).u16(0);
  gpos.u16(records);
  for (uint32_t i = 0; i < records; ++i) gpos.tag("kern").u16(table_at);
  gpos.u16(0).u16(indices);
  for (uint32_t i = 0; i < indices; ++i) gpos.u16(3);
  // A guard against unbounded work, not a speed measurement: the bounded walk takes a
  // millisecond, the unbounded one seconds.
  const auto t0 = std::chrono::steady_clock::now();
  kern_font f({{"GPOS", gpos.b}});
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  // Only one distinct index ever turns up, so the list of 16 never fills and a stop on a full list
  // could not have ended this collection.
  EXPECT_EQ(f.font.kern_lookup_count, 1u);
  EXPECT_EQ(f.font.kern_lookups[0], 3u);
}

}  // namespace
