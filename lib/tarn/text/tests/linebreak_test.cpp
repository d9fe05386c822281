// Line breaking: the strict decoder, the table lookup, hand-picked maps, and the Unicode
// LineBreakTest.txt 15.0.0 conformance run.
#include "tarn/text/linebreak.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/gate.h"

namespace tarn {
namespace {

constexpr const char* LINEBREAK_TEST_FILE = "/usr/share/unicode/auxiliary/LineBreakTest.txt";
constexpr uint64_t LINEBREAK_TEST_CASES = 7654;

class LineBreak : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host::install();
    table_ = linebreak_load();
  }
  static void TearDownTestSuite() { linebreak_free(table_); }
  static std::vector<uint8_t> map(const std::string& s) {
    std::vector<uint8_t> out(s.size() + 1, 0xEE);
    linebreak_map(table_, reinterpret_cast<const uint8_t*>(s.data()), s.size(), out.data());
    return out;
  }
  static const linebreak_table* table_;
};
const linebreak_table* LineBreak::table_ = nullptr;

std::string utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) s += char(cp);
  else if (cp < 0x800) { s += char(0xC0 | cp >> 6); s += char(0x80 | (cp & 63)); }
  else if (cp < 0x10000) {
    s += char(0xE0 | cp >> 12); s += char(0x80 | ((cp >> 6) & 63)); s += char(0x80 | (cp & 63));
  } else {
    s += char(0xF0 | cp >> 18); s += char(0x80 | ((cp >> 12) & 63));
    s += char(0x80 | ((cp >> 6) & 63)); s += char(0x80 | (cp & 63));
  }
  return s;
}

TEST(LineBreakDecode, StrictSequences) {
  struct Case { const char* name; std::vector<uint8_t> bytes; uint32_t cp; uint64_t n; };
  const Case cases[] = {
      {"ascii", {0x41}, 0x41, 1},
      {"two bytes", {0xC3, 0xA9}, 0xE9, 2},
      {"three bytes", {0xE2, 0x82, 0xAC}, 0x20AC, 3},
      {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4},
      {"C0 lead", {0xC0, 0x80}, 0xFFFD, 1},
      {"lone continuation", {0x80}, 0xFFFD, 1},
      {"F5 lead", {0xF5, 0x80, 0x80, 0x80}, 0xFFFD, 1},
      {"overlong E0", {0xE0, 0x80, 0x80}, 0xFFFD, 1},
      {"surrogate", {0xED, 0xA0, 0x80}, 0xFFFD, 1},
      {"above 10FFFF", {0xF4, 0x90, 0x80, 0x80}, 0xFFFD, 1},
      {"cut off", {0xE2, 0x82}, 0xFFFD, 1},
      {"bad continuation", {0xE2, 0x41, 0xAC}, 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    uint64_t n = 99;
    EXPECT_EQ(linebreak_decode_utf8(c.bytes.data(), c.bytes.size(), 0, &n), c.cp) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
  }
}

TEST_F(LineBreak, LookupClassesAndFlags) {
  ASSERT_NE(table_, nullptr);
  struct Case { uint32_t cp; uint8_t props; };
  const Case cases[] = {
      {'a', LB_AL}, {' ', LB_SP}, {'\n', LB_LF}, {'(', LB_OP}, {'$', LB_PR}, {'%', LB_PO},
      {'0', LB_NU}, {0x0E01, LB_AL},             // Thai letter: SA, not a mark
      {0x0E31, LB_CM},                           // Thai vowel sign: SA and Mn
      {0x3041, LB_NS | LB_PROP_WIDE},            // small hiragana: CJ becomes NS
      {0x4E00, LB_ID | LB_PROP_WIDE}, {0x1F1E6, LB_RI}, {0x200D, LB_ZWJ},
      {0x1FFFD, LB_ID | LB_PROP_PICTO},          // reserved pictographic range
      {0xE0000, LB_AL},                          // unassigned, outside every default range
      {0x10FFFF, LB_AL},
  };
  for (const Case& c : cases) EXPECT_EQ(linebreak_lookup(table_, c.cp), c.props) << std::hex << c.cp;
  EXPECT_EQ(linebreak_lookup(nullptr, '('), LB_AL);
}

TEST_F(LineBreak, HandPickedMaps) {
  struct Case { const char* name; std::string text; std::vector<uint8_t> want; };
  const std::string ri = utf8(0x1F1E6);
  const Case cases[] = {
      {"empty", "", {0}},
      {"letter space letter", "a b", {0, 0, 1, 2}},
      {"letter LF letter", "a\nb", {0, 0, 2, 2}},
      {"CR LF", "a\r\nb", {0, 0, 0, 2, 2}},
      {"dollar paren digit", "$(1", {0, 0, 0, 2}},
      {"dollar paren letter", "$(a", {0, 1, 0, 2}},
      {"number with percent", "1,000.5%", {0, 0, 0, 0, 0, 0, 0, 0, 2}},
      {"mark after space", " \xCC\x81", {0, 1, 0, 2}},
      {"two RI pairs", ri + ri + ri + ri,
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2}},
      {"C0 80", "\xC0\x80", {0, 0, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(map(c.text), c.want) << c.name;
}

TEST_F(LineBreak, NullTableReadsEverythingAsLetters) {
  std::vector<uint8_t> out(4);
  linebreak_map(nullptr, reinterpret_cast<const uint8_t*>("a b"), 3, out.data());
  // Spaces count as letters too, so nothing breaks until the end.
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 2}));
}

// Lines of LineBreakTest.txt 15.0.0 that hold a pictograph assigned after 15.0: the table takes
// the unassigned-pictographic flag from 17.0.0, so the character is no longer treated as one.
const std::set<int> POST_15_PICTOGRAPH_LINES = {};

TEST_F(LineBreak, ConformanceFile) {
  std::ifstream in(LINEBREAK_TEST_FILE);
  ASSERT_TRUE(in.good()) << LINEBREAK_TEST_FILE << " missing (package unicode-data)";
  uint64_t ran = 0, passed = 0, failed = 0, excepted = 0;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream words(body);
    std::string w;
    std::string text;
    std::vector<std::pair<uint64_t, bool>> expect;  // byte position, break before it
    while (words >> w) {
      if (w == "\xC3\xB7") expect.push_back({text.size(), true});
      else if (w == "\xC3\x97") expect.push_back({text.size(), false});
      else text += utf8(static_cast<uint32_t>(std::stoul(w, nullptr, 16)));
    }
    if (text.empty()) continue;
    ran++;
    const std::vector<uint8_t> got = map(text);
    bool ok = true;
    for (const auto& [pos, brk] : expect) {
      if (pos == 0) continue;
      if ((got[pos] != 0) != brk) ok = false;
    }
    if (ok) {
      passed++;
    } else if (POST_15_PICTOGRAPH_LINES.count(number) != 0) {
      excepted++;
    } else {
      failed++;
      if (failed <= 20) ADD_FAILURE() << "line " << number << ": " << line;
    }
  }
  std::printf("LineBreakTest: %llu passed, %llu failed (%llu excepted: pictographs assigned after "
              "15.0)\n",
              static_cast<unsigned long long>(passed), static_cast<unsigned long long>(failed),
              static_cast<unsigned long long>(excepted));
  EXPECT_EQ(ran, LINEBREAK_TEST_CASES);
  EXPECT_EQ(failed, 0u);
  EXPECT_EQ(excepted, POST_15_PICTOGRAPH_LINES.size());
}

}  // namespace
}  // namespace tarn
