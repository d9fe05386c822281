// The kerning searches against the walk they replaced (kept here as the reference): the same
// value and the same work counted for seeded random glyph pairs in the DejaVu faces, also with
// the font cut short (reads past the end give 0) and with small budgets spent beforehand; and
// the plan of a font's tables against the whole walk, pair by pair.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tarn/text/ttf_font.h"
#include "tarn/text/ttf_kern.h"
#include "ttf_test_font.h"

namespace tarn {
namespace {
namespace reference {


constexpr uint32_t GPOS_PAIR_ADJUSTMENT = 2;
constexpr uint32_t GPOS_EXTENSION = 9;
constexpr uint32_t KERN_COVERAGE_HORIZONTAL = 0x0001;
constexpr uint64_t KERN_PAIR_BYTES = 6;
constexpr uint32_t VALUE_X_PLACEMENT = 0x0001;
constexpr uint32_t VALUE_Y_PLACEMENT = 0x0002;
constexpr uint32_t VALUE_X_ADVANCE = 0x0004;

// Spends one unit of work; false once the budget is gone.
inline bool spend(uint64_t* work) { return ++*work <= TTF_KERN_WORK_BUDGET; }

// Binary search over `count` records of `size` bytes from `base`, keyed by the u16 at their
// start. Returns the record's index or -1; -2 when the budget ran out.
int64_t search_u16(const ttf_font* f, uint64_t base, uint64_t count, uint64_t size, uint32_t key,
                   uint64_t* work) {
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    if (!spend(work)) return -2;
    const uint64_t mid = lo + (hi - lo) / 2;
    const uint32_t v = ttf_u16(f, base + mid * size);
    if (v == key) return static_cast<int64_t>(mid);
    if (v < key) lo = mid + 1; else hi = mid;
  }
  return -1;
}

// Range records (start, end, value) of 6 bytes from `base`: the record holding glyph, or -1/-2.
int64_t search_range(const ttf_font* f, uint64_t base, uint64_t count, uint32_t glyph,
                     uint64_t* work) {
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    if (!spend(work)) return -2;
    const uint64_t mid = lo + (hi - lo) / 2;
    const uint64_t rec = base + 6 * mid;
    if (glyph < ttf_u16(f, rec)) hi = mid;
    else if (glyph > ttf_u16(f, rec + 2)) lo = mid + 1;
    else return static_cast<int64_t>(mid);
  }
  return -1;
}

// Coverage index of glyph, -1 when not covered, -2 when out of budget.
int64_t coverage_index(const ttf_font* f, uint64_t cov, uint32_t glyph, uint64_t* work) {
  const uint32_t format = ttf_u16(f, cov);
  const uint64_t count = ttf_u16(f, cov + 2);
  if (format == 1) return search_u16(f, cov + 4, count, 2, glyph, work);
  if (format != 2) return -1;
  const int64_t r = search_range(f, cov + 4, count, glyph, work);
  if (r < 0) return r;
  const uint64_t rec = cov + 4 + 6 * static_cast<uint64_t>(r);
  return ttf_u16(f, rec + 4) + (glyph - ttf_u16(f, rec));
}

// Class of glyph; -2 when out of budget.
int64_t class_of(const ttf_font* f, uint64_t def, uint32_t glyph, uint64_t* work) {
  const uint32_t format = ttf_u16(f, def);
  if (format == 1) {
    const uint32_t start = ttf_u16(f, def + 2);
    const uint32_t count = ttf_u16(f, def + 4);
    if (glyph < start || glyph - start >= count) return 0;
    return ttf_u16(f, def + 6 + 2 * static_cast<uint64_t>(glyph - start));
  }
  if (format != 2) return 0;
  const int64_t r = search_range(f, def + 4, ttf_u16(f, def + 2), glyph, work);
  if (r == -2) return -2;
  if (r < 0) return 0;
  return ttf_u16(f, def + 4 + 6 * static_cast<uint64_t>(r) + 4);
}

uint64_t value_record_bytes(uint32_t format) { return 2 * std::popcount(format & 0xFF); }

int32_t x_advance(const ttf_font* f, uint64_t record, uint32_t format) {
  if (!(format & VALUE_X_ADVANCE)) return 0;
  const uint64_t skip = ((format & VALUE_X_PLACEMENT) ? 2 : 0) + ((format & VALUE_Y_PLACEMENT) ? 2 : 0);
  return ttf_s16(f, record + skip);
}

enum class pair_answer { none, value, exhausted };

struct pair_result {
  pair_answer answer;
  int32_t value;
};

pair_result pair_adjustment(const ttf_font* f, uint64_t sub, uint32_t first, uint32_t second,
                            uint64_t* work) {
  const uint32_t format = ttf_u16(f, sub);
  if (format != 1 && format != 2) return {pair_answer::none, 0};
  const int64_t index = coverage_index(f, sub + ttf_u16(f, sub + 2), first, work);
  if (index == -2) return {pair_answer::exhausted, 0};
  if (index < 0) return {pair_answer::none, 0};
  const uint32_t vf1 = ttf_u16(f, sub + 4);
  const uint32_t vf2 = ttf_u16(f, sub + 6);
  const uint64_t size1 = value_record_bytes(vf1);
  const uint64_t size2 = value_record_bytes(vf2);
  if (format == 1) {
    const uint64_t set = sub + ttf_u16(f, sub + 10 + 2 * static_cast<uint64_t>(index));
    const uint64_t rec_bytes = 2 + size1 + size2;
    const int64_t r = search_u16(f, set + 2, ttf_u16(f, set), rec_bytes, second, work);
    if (r == -2) return {pair_answer::exhausted, 0};
    if (r < 0) return {pair_answer::none, 0};
    return {pair_answer::value, x_advance(f, set + 2 + rec_bytes * static_cast<uint64_t>(r) + 2, vf1)};
  }
  const int64_t c1 = class_of(f, sub + ttf_u16(f, sub + 8), first, work);
  const int64_t c2 = class_of(f, sub + ttf_u16(f, sub + 10), second, work);
  if (c1 == -2 || c2 == -2) return {pair_answer::exhausted, 0};
  const uint64_t class1_count = ttf_u16(f, sub + 12);
  const uint64_t class2_count = ttf_u16(f, sub + 14);
  if (static_cast<uint64_t>(c1) >= class1_count || static_cast<uint64_t>(c2) >= class2_count) {
    return {pair_answer::value, 0};
  }
  const uint64_t cell = static_cast<uint64_t>(c1) * class2_count + static_cast<uint64_t>(c2);
  return {pair_answer::value, x_advance(f, sub + 16 + (size1 + size2) * cell, vf1)};
}

// One lookup's answer for the pair: the first subtable that answers decides.
pair_result lookup_kerning(const ttf_font* f, uint64_t lookup, uint32_t first, uint32_t second,
                           uint64_t* work) {
  const uint32_t type = ttf_u16(f, lookup);
  const uint64_t count = ttf_u16(f, lookup + 4);
  for (uint64_t i = 0; i < count; ++i) {
    if (!spend(work)) return {pair_answer::exhausted, 0};
    uint64_t sub = lookup + ttf_u16(f, lookup + 6 + 2 * i);
    uint32_t real_type = type;
    if (type == GPOS_EXTENSION) {
      real_type = ttf_u16(f, sub + 2);
      sub += ttf_u32(f, sub + 4);
    }
    if (real_type != GPOS_PAIR_ADJUSTMENT) continue;
    const pair_result r = pair_adjustment(f, sub, first, second, work);
    if (r.answer != pair_answer::none) return r;
  }
  return {pair_answer::none, 0};
}

int32_t kern_pair_counted(const ttf_font* f, uint32_t left, uint32_t right, uint64_t* work) {
  if (f->kern_length == 0 || left > 0xFFFF || right > 0xFFFF) return 0;
  const uint32_t key = (left << 16) | right;
  const uint64_t tables = ttf_u16(f, f->kern_offset + 2);
  uint64_t sub = f->kern_offset + 4;
  for (uint64_t t = 0; t < tables; ++t) {
    if (!spend(work)) return 0;
    const uint64_t length = ttf_u16(f, sub + 2);
    const uint32_t coverage = ttf_u16(f, sub + 4);
    if ((coverage & KERN_COVERAGE_HORIZONTAL) && (coverage >> 8) == 0) {
      uint64_t lo = 0, hi = ttf_u16(f, sub + 6);
      while (lo < hi) {
        if (!spend(work)) return 0;
        const uint64_t mid = lo + (hi - lo) / 2;
        const uint64_t pair = sub + 14 + KERN_PAIR_BYTES * mid;
        const uint32_t k = ttf_u32(f, pair);
        if (k == key) return ttf_s16(f, pair + 4);
        if (k < key) lo = mid + 1; else hi = mid;
      }
    }
    if (length == 0) break;
    sub += length;
  }
  return 0;
}

int32_t gpos_kerning_counted(const ttf_font* f, uint32_t left, uint32_t right, uint64_t* work) {
  if (f->kern_lookup_count == 0) return 0;
  const uint64_t list = f->gpos_offset + ttf_u16(f, f->gpos_offset + 8);
  const uint64_t lookups = ttf_u16(f, list);
  int32_t sum = 0;
  for (uint64_t i = 0; i < f->kern_lookup_count; ++i) {
    const uint64_t index = f->kern_lookups[i];
    if (index >= lookups) continue;
    const uint64_t lookup = list + ttf_u16(f, list + 2 + 2 * index);
    const pair_result r = lookup_kerning(f, lookup, left, right, work);
    if (r.answer == pair_answer::exhausted) return 0;
    if (r.answer == pair_answer::value) sum += r.value;
  }
  return sum;
}

}  // namespace reference

std::string bytes_of(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Faces whose kern and GPOS tables differ in size and layout.
constexpr const char* KERN_FACES[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};

TEST(TtfKernSearch, SameAnswersAndWorkAsTheReferenceWalk) {
  std::mt19937_64 rng(16);
  uint64_t kerned = 0;
  for (const char* path : KERN_FACES) {
    const std::string bytes = bytes_of(path);
    ASSERT_FALSE(bytes.empty()) << path;
    ttf_font f;
    ttf_init(&f);
    ASSERT_TRUE(ttf_parse(&f, bytes.data(), bytes.size()));
    ttf_gpos_collect(&f);
    const uint64_t whole = f.length;
    // Half from the Latin glyphs, where the pairs are, half from anywhere (and a little past).
    auto glyph = [&] {
      return static_cast<uint32_t>(rng() % 2 == 0 ? rng() % 120 : rng() % (f.glyph_count + 8));
    };
    for (int round = 0; round < 40000; round++) {
      // Now and then the font ends early somewhere in its kerning tables.
      f.length = round % 8 == 7 ? f.gpos_offset + rng() % (whole - f.gpos_offset + 1)
                 : round % 8 == 6 ? f.kern_offset + rng() % (whole - f.kern_offset + 1)
                                  : whole;
      const uint32_t a = glyph(), b = glyph();
      const uint64_t before = round % 5 == 0 ? TTF_KERN_WORK_BUDGET - rng() % 24 : rng() % 4;
      uint64_t w_ref = before, w_new = before;
      const int32_t k_ref = reference::kern_pair_counted(&f, a, b, &w_ref);
      ASSERT_EQ(k_ref, ttf_kern_pair_counted(&f, a, b, &w_new)) << path << " " << a << " " << b;
      ASSERT_EQ(w_ref, w_new);
      w_ref = w_new = before;
      const int32_t g_ref = reference::gpos_kerning_counted(&f, a, b, &w_ref);
      ASSERT_EQ(g_ref, ttf_gpos_kerning_counted(&f, a, b, &w_new)) << path << " " << a << " " << b;
      ASSERT_EQ(w_ref, w_new);
      kerned += (k_ref != 0) + (g_ref != 0);
    }
    f.length = whole;
  }
  EXPECT_GT(kerned, 100u);  // the pairs reach real kerning, not only empty answers
}

// The fuzz target's kept inputs hold lookups of thousands of subtables, the same one often
// listed again and again (every offset past the end reads as 0): the same answers and the same
// work as the reference walk, from budgets spent to where a pair runs out in the middle of them.
TEST(TtfKernSearch, RepeatedSubtablesCountAsTheReferenceWalk) {
  uint64_t fonts = 0, exhausted = 0;
  const std::string corpus = std::string(SM_SOURCE_DIR) + "/fuzz/corpus/ttf";
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = bytes_of(entry.path().c_str());
    ttf_font f;
    ttf_init(&f);
    if (!ttf_parse(&f, bytes.data(), bytes.size()) || f.kern_lookup_count == 0) continue;
    ++fonts;
    for (uint32_t a = 0; a < 6; ++a) {
      for (uint32_t b = 0; b < 6; ++b) {
        for (const uint64_t before : {uint64_t{0}, uint64_t{700}, TTF_KERN_WORK_BUDGET - 1}) {
          uint64_t w_ref = before, w_new = before;
          const int32_t want = reference::gpos_kerning_counted(&f, a, b, &w_ref);
          ASSERT_EQ(ttf_gpos_kerning_counted(&f, a, b, &w_new), want) << entry.path() << " " << a << " " << b;
          ASSERT_EQ(w_new, w_ref) << entry.path() << " " << a << " " << b << " from " << before;
          exhausted += w_ref > TTF_KERN_WORK_BUDGET;
        }
      }
    }
  }
  EXPECT_GT(fonts, 20u);
  EXPECT_GT(exhausted, 1000u);  // the walks reach the budget, not only their ends
}

// One lookup listing one pair-adjustment subtable n times over, then (or not) one that answers
// the pair: the walk runs out of budget inside a repeat or between two, ends on the budget
// exactly, or reaches the answer.
TEST(TtfKernSearch, RepeatsOfOneSubtableSpendAsTheReferenceWalk) {
  using ttf_test::writer;
  const auto pair_of_glyph_2 = [](uint32_t second, int32_t advance) {
    return ttf_test::pair_pos1(ttf_test::coverage_format1({2}), 0x0004, 0, {{{second, {advance}, {}}}});
  };
  // Glyph 2 is covered and kerned against 8 only: each repeat spends a visit and two probes.
  const ttf_test::bytes miss = pair_of_glyph_2(8, -1), hit = pair_of_glyph_2(7, -5);
  uint64_t answered = 0, exhausted = 0, on_the_budget = 0;
  for (const bool with_hit : {true, false}) {
    for (uint32_t n = 330; n < 346; ++n) {
      writer lookup;
      lookup.u16(2).u16(0).u16(n + (with_hit ? 1 : 0));
      const uint32_t miss_at = 6 + 2 * (n + 1);
      for (uint32_t i = 0; i < n; ++i) lookup.u16(miss_at);
      lookup.u16(miss_at + static_cast<uint32_t>(miss.size())).add(miss).add(hit);
      // Header, no scripts, one 'kern' feature of lookup 0, the lookup list of that one lookup.
      writer gpos;
      gpos.u16(1).u16(0).u16(10).u16(12).u16(26).u16(0);
      gpos.u16(1).tag("kern").u16(8).u16(0).u16(1).u16(0);
      gpos.u16(1).u16(4).add(lookup.b);
      const ttf_test::bytes file =
          ttf_test::make_font({.glyphs = std::vector<ttf_test::bytes>(10), .extra = {{"GPOS", gpos.b}}});
      ttf_font f;
      ttf_init(&f);
      ASSERT_TRUE(ttf_parse(&f, file.data(), file.size()));
      for (const uint64_t before : {uint64_t{0}, uint64_t{1}, uint64_t{2}}) {
        uint64_t w_ref = before, w_new = before;
        const int32_t want = reference::gpos_kerning_counted(&f, 2, 7, &w_ref);
        EXPECT_EQ(ttf_gpos_kerning_counted(&f, 2, 7, &w_new), want) << n << " repeats from " << before;
        EXPECT_EQ(w_new, w_ref) << n << " repeats from " << before;
        answered += want == -5;
        exhausted += w_ref > TTF_KERN_WORK_BUDGET;
        on_the_budget += w_ref == TTF_KERN_WORK_BUDGET;
      }
    }
  }
  EXPECT_GT(answered, 0u);
  EXPECT_GT(exhausted, 0u);
  EXPECT_GT(on_the_budget, 0u);
}

int32_t reference_kerning(const ttf_font* f, uint32_t a, uint32_t b) {
  if (a > TTF_GLYPH_MASK || b > TTF_GLYPH_MASK) return 0;
  uint64_t work = 0;
  const int32_t v = reference::kern_pair_counted(f, a, b, &work);
  if (v != 0) return v;
  work = 0;
  return reference::gpos_kerning_counted(f, a, b, &work);
}

TEST(TtfKernPlan, SameAnswersAsTheWholeWalk) {
  std::mt19937_64 rng(3111);
  uint64_t kerned = 0, planned = 0;
  for (const char* path : KERN_FACES) {
    const std::string bytes = bytes_of(path);
    ASSERT_FALSE(bytes.empty()) << path;
    ttf_font f;
    ttf_init(&f);
    ASSERT_TRUE(ttf_parse(&f, bytes.data(), bytes.size()));
    const uint64_t whole = f.length;
    auto glyph = [&] {
      const uint64_t pick = rng() % 16;
      uint32_t g = static_cast<uint32_t>(pick < 9 ? rng() % 120 : rng() % (f.glyph_count + 8));
      if (pick == 0) g = static_cast<uint32_t>(0x10000 + rng() % 0x20000);  // past 16 bits
      if (pick == 1) g = static_cast<uint32_t>(0x1000000 | (rng() % 120));  // a fallback's
      return g;
    };
    for (int cut = 0; cut < 60; cut++) {
      // The whole font first, then cut short somewhere in its kerning tables.
      f.length = cut == 0 ? whole
                 : cut % 2 ? f.gpos_offset + rng() % (whole - f.gpos_offset + 1)
                           : f.kern_offset + rng() % (whole - f.kern_offset + 1);
      ttf_kern_plan plan;
      ttf_kern_plan_make(plan, &f);
      if (cut == 0) {
        EXPECT_TRUE(plan.usable) << path;
      }
      planned += plan.usable;
      for (int k = 0; k < 2000; k++) {
        const uint32_t a = glyph(), b = glyph();
        const int32_t want = reference_kerning(&f, a, b);
        ASSERT_EQ(ttf_kern_plan_kerning(plan, a, b), want) << path << " cut " << cut << " " << a << " " << b;
        kerned += want != 0;
      }
    }
    f.length = whole;
  }
  EXPECT_GT(kerned, 500u);
  EXPECT_GT(planned, 100u);
}

}  // namespace
}  // namespace tarn
