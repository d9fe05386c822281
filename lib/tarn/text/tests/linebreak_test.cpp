// Line breaking: the strict decoder, the table lookup, hand-picked maps, and the Unicode
// LineBreakTest.txt 15.0.0 conformance run.
#include "tarn/text/linebreak.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/gate.h"

namespace tarn {
namespace {

// Checks the break map in three ways: against fixed examples, against a slow reference that walks
// the rules one character at a time, and against the Unicode conformance file. A map has one byte
// per text byte plus one for the end, and each byte tells about the position before it: 0 for no
// break, 1 for an allowed break, 2 for a forced one. The fixture loads the table once and all its
// tests share it. The reference calls the library's own lookup, decoder and pair function, so it
// can only reveal differences in the map's control flow, while the examples and the file check the
// rules themselves.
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
    // 0xEE is not a valid map value, so a slot that linebreak_map leaves unwritten shows up in the
    // comparison.
    std::vector<uint8_t> out(s.size() + 1, 0xEE);
    linebreak_map(table_, reinterpret_cast<const uint8_t*>(s.data()), s.size(), out.data());
    return out;
  }
  static const linebreak_table* table_;
};
const linebreak_table* LineBreak::table_ = nullptr;

// Encodes without rejecting surrogates: 0xD800 becomes ED A0 80, which the strict decoder refuses.
// For a valid case, 0xE9 gives C3 from its top bits and A9 from the low six.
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
  // In each malformed case the decoder reports U+FFFD and consumes one byte, so the bytes after a
  // bad lead are decoded again on their own. E2 41 AC thus reads as U+FFFD, the letter A and
  // U+FFFD.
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
    // Starts at a value that no case expects, so a decoder that fails to set the length is
    // noticed.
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
  // Bytes inside a character stay 0, so with four 4-byte regional indicators the break between the
  // pairs is at index 8. The two dollar cases differ only in the character after the parenthesis,
  // which decides whether a break may come before it.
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

// The map step by step in its plainest form: every character looked up by binary search, every
// pair through the whole rule chain. The real map takes shortcuts (ASCII properties, the last
// range remembered, letters inside a word) that must not change a single byte.
std::vector<uint8_t> plain_map(const linebreak_table* t, const std::string& s) {
  const auto* text = reinterpret_cast<const uint8_t*>(s.data());
  const uint64_t len = s.size();
  std::vector<uint8_t> out(len + 1, 0);
  if (len == 0) return out;
  // A mark or joiner with nothing to attach to acts as a letter.
  auto eff_of = [](uint8_t c) { return c == LB_CM || c == LB_ZWJ ? LB_AL : c; };
  linebreak_context ctx{LB_NONE, LB_NONE, 0, 0, LB_NONE, false, false, false};
  uint64_t n;
  uint8_t props = linebreak_lookup(t, linebreak_decode_utf8(text, len, 0, &n));
  // prev holds the class the rules see, prev_raw the class as looked up. Both are needed, because
  // a joiner counts as a letter in prev but still forbids a break after itself.
  uint8_t cur = props & LB_PROP_CLASS_MASK, prev = eff_of(cur), prev_raw = cur;
  ctx.regional_count = prev == LB_RI;
  ctx.number_state = prev == LB_NU;
  ctx.prev_wide = props & LB_PROP_WIDE;
  ctx.prev_picto = props & LB_PROP_PICTO;
  for (uint64_t pos = n; pos < len; pos += n) {
    props = linebreak_lookup(t, linebreak_decode_utf8(text, len, pos, &n));
    cur = props & LB_PROP_CLASS_MASK;
    uint8_t r;
    // The order of these tests is the precedence of the rules. A space after LF gets 2 because
    // this test comes before the one that forbids breaks before spaces, and CR followed by LF
    // stays whole.
    if (prev_raw == LB_BK || prev_raw == LB_LF || prev_raw == LB_NL) r = 2;
    else if (prev_raw == LB_CR) r = cur == LB_LF ? 0 : 2;
    else if (linebreak_is_hard(cur) || cur == LB_SP || cur == LB_ZW) r = 0;
    else if (prev == LB_ZW || (prev == LB_SP && ctx.before_spaces == LB_ZW)) r = 1;
    else if (prev_raw == LB_ZWJ) r = 0;
    else if ((cur == LB_CM || cur == LB_ZWJ) && prev != LB_SP && prev != LB_ZW) {
      // The mark joins the character before it: its position keeps 0 and the context is left
      // alone, so a base with marks acts like the base by itself. Only prev_raw moves on, which
      // lets the next step see a joiner.
      prev_raw = cur;
      continue;
    } else {
      const uint8_t e = eff_of(cur);
      // Only a prefix or postfix class before an opening bracket or hyphen needs the class that
      // follows. pos + n is the first byte after the current character.
      ctx.lookahead = (prev == LB_PR || prev == LB_PO) && (e == LB_OP || e == LB_HY)
                          ? linebreak_peek_class(t, text, len, pos + n)
                          : LB_NONE;
      ctx.cur_wide = props & LB_PROP_WIDE;
      r = linebreak_pair(prev, e, ctx);
    }
    out[pos] = r;
    const uint8_t e = eff_of(cur);
    // Set only at the first space of a run, so further spaces keep the class that stood before
    // them. It must run before prev is replaced.
    if (e == LB_SP && prev != LB_SP) ctx.before_spaces = prev;
    // Counts the unbroken run of regional indicators up to this one. The pair function runs before
    // this update, so at the third indicator it sees 2, a complete pair, and a break is allowed
    // there.
    ctx.regional_count = e == LB_RI ? (prev == LB_RI ? ctx.regional_count + 1 : 1) : 0;
    const uint8_t ns = ctx.number_state;
    // 1 means inside a number, 2 just after a bracket that closes one, 0 anything else. In
    // 1,000.5% the comma and the point keep 1, so the percent sign still meets a number; after 2,
    // anything but a digit falls back to 0.
    ctx.number_state = e == LB_NU ? 1
                       : ns == 1 && (e == LB_SY || e == LB_IS) ? 1
                       : ns == 1 && (e == LB_CL || e == LB_CP) ? 2
                                                               : 0;
    ctx.prev2 = prev;
    prev = e;
    prev_raw = cur;
    // These describe the previous character, so they may change only after linebreak_pair has used
    // the old values.
    ctx.prev_wide = props & LB_PROP_WIDE;
    ctx.prev_picto = props & LB_PROP_PICTO;
  }
  out[len] = 2;
  return out;
}

TEST_F(LineBreak, MapMatchesPlainStepsOnRandomText) {
  // The fixed seed makes a failing round reproducible.
  std::mt19937 rng(134);
  // Code points near range edges of every kind, ASCII of every class, and malformed bytes.
  std::vector<std::string> pieces = {"\x80", "\xFF", "\xE2\x82"};
  for (uint32_t cp = 1; cp < 0x80; cp++) pieces.push_back(utf8(cp));
  const uint32_t probes[] = {0xA0, 0xAD, 0x300, 0x5D0, 0xE01, 0xE31, 0x1100, 0x1160, 0x11A8,
                             0x200B, 0x200D, 0x2014, 0x2060, 0x3000, 0x3041, 0x4E00, 0xAC00,
                             0xAC01, 0xFE59, 0xFFFC, 0x1F1E6, 0x1F1E7, 0x1F466, 0x1F3FB, 0x1FFFD,
                             0x10FFFF};
  for (uint32_t cp : probes) pieces.push_back(utf8(cp));
  // The draw covers 1 to 0x10FFFF, so NUL is never among the pieces.
  for (int i = 0; i < 300; i++) pieces.push_back(utf8(1 + rng() % 0x10FFFF));
  for (int round = 0; round < 2000; round++) {
    std::string s;
    const int count = int(rng() % 40);
    // Surrogates from the random draw come out as malformed bytes, which is wanted.
    for (int i = 0; i < count; i++) s += pieces[rng() % pieces.size()];
    // Pieces are joined as bytes, so a cut-off E2 82 followed by 80 forms a valid character across
    // the seam.
    ASSERT_EQ(map(s), plain_map(table_, s)) << "round " << round;
  }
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
    // Text after # is commentary. A line with nothing before it yields no text and is not counted
    // as a case.
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream words(body);
    std::string w;
    std::string text;
    std::vector<std::pair<uint64_t, bool>> expect;  // byte position, break before it
    while (words >> w) {
      // The division sign marks a break and the multiplication sign none; other words are
      // hexadecimal code points. Each mark records the bytes so far, so a break between 0061 and
      // 0062 is stored at position 1.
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
      // The file does not tell allowed breaks from forced ones, so 1 and 2 both count as a break.
      if ((got[pos] != 0) != brk) ok = false;
    }
    if (ok) {
      passed++;
    } else if (POST_15_PICTOGRAPH_LINES.count(number) != 0) {
      excepted++;
    } else {
      failed++;
      // Only the first 20 failures are printed one by one; the total is still checked at the end.
      if (failed <= 20) ADD_FAILURE() << "line " << number << ": " << line;
    }
  }
  std::printf("LineBreakTest: %llu passed, %llu failed (%llu excepted: pictographs assigned after "
              "15.0)\n",
              static_cast<unsigned long long>(passed), static_cast<unsigned long long>(failed),
              static_cast<unsigned long long>(excepted));
  // A truncated file or one with a different number of cases fails here, even if each line that
  // ran has passed.
  EXPECT_EQ(ran, LINEBREAK_TEST_CASES);
  EXPECT_EQ(failed, 0u);
  // Equality also catches a listed line that passes again, so the exception list cannot go stale.
  EXPECT_EQ(excepted, POST_15_PICTOGRAPH_LINES.size());
}

}  // namespace
}  // namespace tarn
