// Line breaking at a width and line counting, with and without the break table, and a seeded
// differential run against a plain greedy wrapper over the same break opportunities and advances.
#include "tarn/text_wrap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tarn/tests/text_fixture.h"
#include "tarn/tests/wrap_reference.h"
#include "tarn/text_measure.h"

namespace tarn {
namespace {

struct Wrap : text_test::TextFixture {
  void TearDown() override {
    text_wrap_force_no_table(false);
    TextFixture::TearDown();
  }
  double w(const std::string& s) { return text_width(p, style, s.data(), s.size()); }
  std::pair<uint64_t, uint64_t> line(const std::string& s, double width) {
    uint64_t next = 999999;
    const uint64_t l = text_break_line(p, style, s.data(), s.size(), next, width);
    return {l, next};
  }
};

TEST_F(Wrap, BreakLineCases) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    bool table;
    uint64_t line, next;
  };
  // "abc d" plus "e" measured as a run: the first word, the space and two letters of the second.
  const double abc_de = w("abc de");
  const Case cases[] = {
      {"second word overflows", "abc def", abc_de, true, 3, 4},
      {"same without a table", "abc def", abc_de, false, 3, 4},
      {"LF ends the line", "ab\ncd", 1000, true, 2, 3},
      {"LF is ordinary without a table", "ab\ncd", 1000, false, 5, 5},
      {"final LF stays", "ab\n", 1000, true, 3, 3},
      {"one wide character", "W", 1, true, 1, 1},
      {"first character alone too wide", "WW", 1, true, 1, 1},
      {"no break before overflow", "abcdef", w("abc"), true, 3, 3},
      {"leading spaces before LF", "  \nab", 1000, true, 5, 5},
      {"spaces never overflow", "ab     ", w("ab"), true, 7, 7},
      {"empty", "", 10, true, 0, 0},
  };
  for (const Case& k : cases) {
    text_wrap_force_no_table(!k.table);
    EXPECT_EQ(line(k.text, k.width), std::make_pair(k.line, k.next)) << k.name;
  }
}

TEST_F(Wrap, NoFontIsOneLine) {
  painter_set_font(p, nullptr);
  EXPECT_EQ(line("abc def", 1), std::make_pair(uint64_t{7}, uint64_t{7}));
}

// Without a table a leading space must not become a break: it would give an empty first line, so
// a label would be counted as one line and draw nothing.
TEST_F(Wrap, LeadingSpacesWithoutTableMakeNoEmptyLine) {
  text_wrap_force_no_table(true);
  const std::string s = "  abcdef";
  const auto [l, next] = line(s, w("  abc"));
  EXPECT_EQ(l, 5u);
  EXPECT_EQ(next, 5u);
  EXPECT_EQ(text_count_lines(p, style, s.data(), s.size(), 10, w("  abc")), 2u);
}

TEST_F(Wrap, NoBreakBeyondTheMapLimit) {
  // 8191 letters, a two-byte letter across the limit, then words: the only breaks lie past it.
  std::string s(8191, 'a');
  s += "\xC3\xA9";
  while (s.size() < 10000) s += " ab";
  const auto [l, next] = line(s, 1e9);
  EXPECT_EQ(l, s.size());
  const auto [l2, next2] = line(s, w(std::string(100, 'a')));
  EXPECT_EQ(l2, next2);  // cut where it overflows, no break opportunity found
  EXPECT_LT(l2, 8191u);
}

TEST_F(Wrap, CountLines) {
  struct Case { const char* name; std::string text; uint64_t max; double width; uint64_t want; };
  const double word = w("word");
  const Case cases[] = {
      {"three spaces", "   ", 10, 100, 0},
      {"five lines capped at two", "word word word word word", 2, word, 2},
      {"five lines", "word word word word word", 10, word, 5},
      {"zero width", "word", 10, 0, 0},
      {"one wide character", "W", 10, 1, 1},
      {"empty", "", 10, 100, 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(text_count_lines(p, style, k.text.data(), k.text.size(), k.max, k.width), k.want)
        << k.name;
}

TEST_F(Wrap, MatchesGreedyReferenceOnRandomTexts) {
  const char* pieces[] = {"a", "word", " ", "  ", "\n", "-", "(", ")", "1", "2,5", "$", "%",
                          "\xE4\xB8\x80", "\xC3\xA9", "\xE2\x80\x8B", "\xCC\x81", "\t", "\r\n",
                          "\xF0\x9F\x98\x80", "\xC2\xA0", "\x80", "\xFF", "W",
                          "\xF0\x9F\x87\xA6", "\xE2\x80\x8D"};
  std::mt19937 rng(9);
  uint64_t lines_checked = 0;
  // The reference is the simple path's; malformed bytes can decode to right-to-left code points,
  // which the complex path would take, so it is kept off here.
  const ucd_block* unicode = p.unicode;
  p.unicode = nullptr;
  for (int round = 0; round < 60; round++) {
    std::string s;
    const uint64_t target = round < 5 ? 8192 + rng() % 2000 : rng() % 600;
    while (s.size() < target) s += pieces[rng() % std::size(pieces)];
    const double width = 5 + rng() % 300;
    const std::vector<wrap_reference::line> want = wrap_reference::greedy(p, style, s, width);
    uint64_t start = 0;
    for (const wrap_reference::line& r : want) {
      uint64_t next;
      const uint64_t l = text_break_line(p, style, s.data() + start, s.size() - start, next, width);
      ASSERT_EQ(l, r.len) << "round " << round << " at " << start;
      ASSERT_EQ(next, r.next) << "round " << round << " at " << start;
      start += next;
      lines_checked++;
    }
  }
  p.unicode = unicode;
  EXPECT_GT(lines_checked, 500u);
}

}  // namespace
}  // namespace tarn
