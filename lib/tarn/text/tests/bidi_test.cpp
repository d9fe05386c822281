// The bidirectional algorithm: chosen cases for each rule group, then the two conformance files of
// the Unicode data (BidiTest.txt over bidi classes, BidiCharacterTest.txt over code points), every
// case of both, with the counts run and passed.
#include "tarn/text/bidi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gate.h"

namespace {

using namespace tarn;

// Runs the resolver over short texts and compares what comes out: paragraph direction, levels and
// visual order. Most tests go through `resolved`, which allocates the arrays, resolves in its
// constructor and then levels the whole text as one line, so a test only reads its fields. The
// hand-written cases compare those fields directly. The conformance tests parse a data file, build
// a `resolved` per case, let `check_case` compare it and collect the outcome in a `tally`. The
// character data is loaded once and shared by the tests.
const char* const kUnicodeDir = "/usr/share/unicode/";

// The static local runs the lambda on the first call only, with the host installed before the
// load. BidiTest alone resolves 770241 cases, so the block must not be loaded again for each.
const ucd_block* shared_block() {
  static const ucd_block* block = [] {
    host::install();
    return ucd_load();
  }();
  return block;
}

// One resolution with arrays of its own.
struct resolved {
  std::vector<uint32_t> cps;
  // One entry per character in each array. `levels` holds the result before line rule L1, `para`
  // the level of the paragraph each character belongs to, and `line` the levels after L1.
  std::vector<uint8_t> classes, working, levels, para, line;
  std::vector<uint64_t> scratch;  // 8-byte aligned
  // The context works on the vectors above, so they must not be resized after `bidi_init`. A copy
  // of this struct would carry a context that still leads to the original's arrays.
  bidi_context ctx;
  uint8_t direction = 0;

  resolved(std::vector<uint32_t> text, uint8_t mode) : cps(std::move(text)) {
    uint64_t n = cps.size();
    classes.resize(n), working.resize(n), levels.resize(n), para.resize(n), line.resize(n);
    // The size is in bytes and the vector in 8-byte words; the extra word covers what the division
    // drops. One character needs 920 bytes: 920 / 8 + 1 = 116 words, or 928 bytes.
    scratch.resize(bidi_scratch_size(n) / 8 + 1);
    bidi_init(&ctx, shared_block(), cps.data(), n, classes.data(), working.data(), levels.data(),
              para.data(), scratch.data());
    direction = bidi_resolve(&ctx, mode);
    bidi_line_levels(&ctx, 0, n, line.data());
  }
};

// `std::to_string` takes the byte as an int, so level 1 becomes the digit "1" and not a control
// character. An empty vector gives an empty string.
std::string levels_text(const std::vector<uint8_t>& v) {
  std::string s;
  for (uint8_t l : v) s += (s.empty() ? "" : " ") + std::to_string(l);
  return s;
}

constexpr uint32_t ALEF_HE = 0x05D0, BET_HE = 0x05D1, ALEF_AR = 0x0627, RLE = 0x202B, PDF = 0x202C,
                   LRI = 0x2066, FSI = 0x2068, PDI = 0x2069, ACUTE = 0x0301, TAB = 0x09;

// The three values fit 888 fixed bytes plus 25 per character, rounded up to 8: for one character
// 25 becomes 32, giving 920; for 4096 it is 888 + 102400 = 103288.
TEST(Bidi, ScratchSize) {
  EXPECT_EQ(bidi_scratch_size(0), 888u);
  EXPECT_EQ(bidi_scratch_size(1), 920u);
  EXPECT_EQ(bidi_scratch_size(4096), 103288u);
}

// The answer is true when some level could be odd. Forced right to left starts at level 1, so even
// an empty text needs the algorithm, while LRE only raises Latin to the even level 2 and changes
// no order.
TEST(Bidi, Needed) {
  const ucd_block* b = shared_block();
  const struct {
    const char* name;
    std::vector<uint32_t> text;
    uint8_t mode;
    bool needed;
  } cases[] = {
      {"latin", {'a', 'b'}, BIDI_MODE_AUTO, false},
      {"latin forced rtl", {'a'}, BIDI_MODE_RTL, true},
      {"empty forced rtl", {}, BIDI_MODE_RTL, true},
      {"hebrew", {'a', ALEF_HE}, BIDI_MODE_LTR, true},
      {"arabic", {ALEF_AR}, BIDI_MODE_AUTO, true},
      {"arabic digit", {0x0660}, BIDI_MODE_AUTO, true},
      {"european digits only", {'1', '2'}, BIDI_MODE_AUTO, false},
      {"fsi alone", {FSI, 'a', PDI}, BIDI_MODE_AUTO, false},
      {"rli", {0x2067}, BIDI_MODE_AUTO, true},
      {"rlo", {0x202E}, BIDI_MODE_AUTO, true},
      {"rle", {RLE}, BIDI_MODE_AUTO, true},
      {"lre", {0x202A}, BIDI_MODE_AUTO, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bidi_needed(b, c.text.data(), c.text.size(), c.mode), c.needed) << c.name;
  }
}

// Parentheses pick the constructor that takes a count and a value; braces would mean a list of two
// elements.
std::vector<uint32_t> repeat(uint32_t cp, int n) { return std::vector<uint32_t>(n, cp); }
std::vector<uint32_t> cat(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(Bidi, ResolvedLevels) {
  const struct {
    const char* name;
    std::vector<uint32_t> text;
    uint8_t mode;
    uint8_t direction;
    std::string levels;  // after L1 over the whole text as one line
  } cases[] = {
      {"first strong hebrew", {' ', ALEF_HE, 'a'}, BIDI_MODE_AUTO, 1, "1 1 2"},
      {"isolate skipped for direction", {LRI, 'a', PDI, ALEF_HE}, BIDI_MODE_AUTO, 1, "1 2 1 1"},
      {"no strong character", {'1', ' '}, BIDI_MODE_AUTO, 0, "0 0"},
      {"forced ltr", {ALEF_HE, BET_HE}, BIDI_MODE_LTR, 0, "1 1"},
      {"fsi with arabic acts as rli", {'a', FSI, ALEF_AR, PDI, 'b'}, BIDI_MODE_LTR, 0, "0 0 1 0 0"},
      {"fsi with latin acts as lri", {ALEF_HE, FSI, 'a', PDI}, BIDI_MODE_RTL, 1, "1 1 2 1"},
      {"brackets take L from inside and before", {'a', '(', 'b', ')', 'c'}, BIDI_MODE_RTL, 1,
       "2 2 2 2 2"},
      // N0 gives the closing bracket L; both marks after it follow, not only the first.
      {"bracket then two marks", {'a', '(', 'b', ')', ACUTE, ACUTE, ALEF_HE}, BIDI_MODE_RTL, 1,
       "2 2 2 2 2 2 1"},
      {"canonical brackets pair", {ALEF_HE, 0x2329, 'a', 0x3009, 'b'}, BIDI_MODE_RTL, 1, "1 1 2 1 2"},
      {"numbers after arabic", {ALEF_AR, ' ', '1', '2'}, BIDI_MODE_AUTO, 1, "1 1 2 2"},
      {"trailing blanks and tab take the paragraph level", {'a', ' ', TAB, 'b', ' '}, BIDI_MODE_RTL, 1,
       "2 1 1 2 1"},
      {"segment in the middle", {ALEF_HE, ' ', TAB, 'a'}, BIDI_MODE_LTR, 0, "1 0 0 0"},
  };
  for (const auto& c : cases) {
    // In the canonical bracket case U+2329 counts as U+3008 and so pairs with U+3009. The Latin
    // inside is opposite to the right-to-left embedding, but the Hebrew before the opener is not,
    // so both brackets take R and stay at level 1.
    resolved r(c.text, c.mode);
    EXPECT_EQ(r.direction, c.direction) << c.name;
    EXPECT_EQ(levels_text(r.line), c.levels) << c.name;
  }
}

// The separator U+2029 belongs to the paragraph it ends, hence its level 1. `direction` reports
// the first paragraph; the second finds its own from 'a' and gets 0.
TEST(Bidi, ParagraphsResolvedApart) {
  resolved r({ALEF_HE, 0x2029, 'a', ' ', ALEF_HE}, BIDI_MODE_AUTO);
  EXPECT_EQ(r.direction, 1);
  EXPECT_EQ(levels_text(r.para), "1 1 0 0 0");
  EXPECT_EQ(levels_text(r.line), "1 1 0 0 1");
}

TEST(Bidi, EmbeddingDepthAndOverflow) {
  // 63 RLEs reach 125; the 64th overflows and the first PDF only takes the overflow back.
  resolved r(cat({repeat(RLE, 64), {'a'}, {PDF}, {'b'}, {PDF}, {'c'}}), BIDI_MODE_LTR);
  // The RLEs fill positions 0 to 63, so 'a' is at 64, 'b' at 66 and 'c' at 68, with a PDF between
  // each two. The second PDF leaves level 125 for 123, where L becomes 124.
  EXPECT_EQ(r.levels[64], 126);  // L at the odd level 125
  EXPECT_EQ(r.levels[66], 126);
  EXPECT_EQ(r.levels[68], 124);
  // Removed characters take the level of the character before them.
  EXPECT_EQ(r.levels[65], 126);
  // The first RLE has no character before it and takes the paragraph level.
  EXPECT_EQ(r.levels[0], 0);
}

TEST(Bidi, OpenerStackLimit) {
  // With room for the opener the closer pairs and takes R; past the limit it is a plain neutral
  // between R and L and takes the embedding direction.
  for (int openers : {63, 64}) {
    resolved r(cat({{ALEF_HE}, repeat('(', openers), {BET_HE, ')', 'a'}}), BIDI_MODE_LTR);
    // The closer sits after the Hebrew letter, the openers and the second Hebrew letter, at index
    // openers + 2. When paired it finds R inside and R before the opener, giving level 1.
    EXPECT_EQ(r.levels[openers + 2], openers == 63 ? 1 : 0) << openers;
  }
}

// Each output entry is the logical index shown at that visual place. In the first case the level 2
// run is reversed first, making 4 5 into 5 4; then everything at level 1 or more, 2 3 5 4 6, is
// reversed to 6 4 5 3 2.
TEST(Bidi, VisualOrder) {
  const struct {
    std::vector<uint8_t> levels;
    std::vector<uint32_t> order;
  } cases[] = {
      {{0, 0, 1, 1, 2, 2, 1, 0}, {0, 1, 6, 4, 5, 3, 2, 7}},
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 1, 1}, {2, 1, 0}},
      {{2, 2, 0}, {0, 1, 2}},  // even levels only: logical order stays
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> out(c.levels.size());
    bidi_visual_order(c.levels.data(), c.levels.size(), out.data());
    EXPECT_EQ(out, c.order) << levels_text(c.levels);
  }
}

// ---- conformance files ----------------------------------------------------------------------

// A code point of each bidi class, for BidiTest.txt, which names classes only. None is a bracket.
const struct {
  const char* name;
  // Never 0, since BidiTest takes 0 to mean that a class name was not found. A bracket would bring
  // in pairing rule N0, which a file of class names cannot express.
  uint32_t cp;
} kClassSamples[] = {
    {"L", 'a'},       {"R", ALEF_HE},    {"AL", ALEF_AR},   {"EN", '1'},       {"ES", '+'},
    {"ET", '$'},      {"AN", 0x0660},    {"CS", ','},       {"NSM", 0x0300},   {"BN", 0x00AD},
    {"B", 0x2029},    {"S", TAB},        {"WS", ' '},       {"ON", '!'},       {"LRE", 0x202A},
    {"LRO", 0x202D},  {"RLE", RLE},      {"RLO", 0x202E},   {"PDF", PDF},      {"LRI", LRI},
    {"RLI", 0x2067},  {"FSI", FSI},      {"PDI", PDI},
};

// Splits on runs of white space and yields no empty words, so a blank field gives an empty list.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Counts every failure but reports only the first ten. `ADD_FAILURE` does not stop the test, so
// the totals still cover the whole file.
struct tally {
  uint64_t passed = 0, failed = 0;
  int shown = 0;
  void fail(const std::string& what) {
    failed++;
    if (shown++ < 10) ADD_FAILURE() << what;
  }
};

// Compares one case; expected levels use -1 for x (removed, no level).
bool check_case(const resolved& r, const std::vector<int>& want_levels, const std::vector<uint32_t>& want_order,
                int want_direction, std::string& why) {
  uint64_t n = r.cps.size();
  // A negative direction means the file states none, as in BidiTest.
  if (want_direction >= 0 && r.direction != want_direction) {
    why = "paragraph level " + std::to_string(r.direction);
    return false;
  }
  for (uint64_t i = 0; i < n; i++) {
    if (want_levels[i] < 0) {
      if (!bidi_is_removed(r.classes[i])) {
        why = "position " + std::to_string(i) + " kept";
        return false;
      }
    } else if (r.line[i] != want_levels[i]) {
      why = "levels " + levels_text(r.line);
      return false;
    }
  }
  // The order is worked out with removed characters still in place, and they are filtered out
  // afterwards. With wanted levels 1 x 1 the line holds 1 1 1, the order is 2 1 0 and 2 0 remains.
  // A removed character left at level 0 would split the run and give 0 2.
  std::vector<uint32_t> order(n);
  bidi_visual_order(r.line.data(), n, order.data());
  std::vector<uint32_t> visible;
  for (uint32_t i : order) {
    if (want_levels[i] >= 0) visible.push_back(i);
  }
  if (visible != want_order) {
    why = "order differs";
    return false;
  }
  return true;
}

std::vector<int> parse_levels(const std::vector<std::string>& words) {
  std::vector<int> out;
  for (const auto& w : words) out.push_back(w == "x" ? -1 : std::stoi(w));
  return out;
}

TEST(BidiConformance, BidiTest) {
  std::ifstream in(std::string(kUnicodeDir) + "BidiTest.txt");
  ASSERT_TRUE(in) << "BidiTest.txt missing (package unicode-data)";
  // `levels` and `order` stay in force for every data line until the next @ line of their kind
  // replaces them.
  std::vector<int> levels;
  std::vector<uint32_t> order;
  tally t;
  uint64_t lines = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@Levels:", 0) == 0) {
      levels = parse_levels(split(line.substr(8)));
      continue;
    }
    if (line.rfind("@Reorder:", 0) == 0) {
      order.clear();
      for (const auto& w : split(line.substr(9))) order.push_back(static_cast<uint32_t>(std::stoul(w)));
      continue;
    }
    if (line[0] == '@') continue;
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    lines++;
    std::vector<uint32_t> text;
    for (const auto& name : split(line.substr(0, semi))) {
      uint32_t cp = 0;
      for (const auto& s : kClassSamples) {
        if (name == s.name) cp = s.cp;
      }
      ASSERT_NE(cp, 0u) << "unknown class " << name;
      text.push_back(cp);
    }
    ASSERT_EQ(text.size(), levels.size()) << line;
    // The field is a hexadecimal bit set: 5 has bits 0 and 2, so the line runs in auto and
    // right-to-left mode and counts as two cases.
    unsigned bits = static_cast<unsigned>(std::stoul(line.substr(semi + 1), nullptr, 16));
    // The file's bits: 1 auto, 2 left to right, 4 right to left.
    const uint8_t modes[3] = {BIDI_MODE_AUTO, BIDI_MODE_LTR, BIDI_MODE_RTL};
    for (int k = 0; k < 3; k++) {
      if (!(bits & (1u << k))) continue;
      resolved r(text, modes[k]);
      std::string why;
      if (check_case(r, levels, order, -1, why)) t.passed++;
      else t.fail(line + " mode " + std::to_string(modes[k]) + ": " + why);
    }
  }
  std::printf("BidiTest: %llu passed, %llu failed\n", static_cast<unsigned long long>(t.passed),
              static_cast<unsigned long long>(t.failed));
  // Exact counts catch a shortened file or skipped lines, which would otherwise pass with no
  // failures. They belong to the installed data files and change if those gain or lose cases.
  EXPECT_EQ(lines, 490846u);
  EXPECT_EQ(t.passed + t.failed, 770241u);
  EXPECT_EQ(t.failed, 0u);
}

TEST(BidiConformance, BidiCharacterTest) {
  std::ifstream in(std::string(kUnicodeDir) + "BidiCharacterTest.txt");
  ASSERT_TRUE(in) << "BidiCharacterTest.txt missing (package unicode-data)";
  tally t;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::string f;
    std::istringstream fs(line);
    while (std::getline(fs, f, ';')) fields.push_back(f);
    // The fields are code points, direction, paragraph level, levels and visual order.
    ASSERT_EQ(fields.size(), 5u) << line;
    std::vector<uint32_t> text;
    for (const auto& w : split(fields[0])) text.push_back(static_cast<uint32_t>(std::stoul(w, nullptr, 16)));
    // The file's field: 0 left to right, 1 right to left, 2 auto.
    const uint8_t modes[3] = {BIDI_MODE_LTR, BIDI_MODE_RTL, BIDI_MODE_AUTO};
    int field = std::stoi(fields[1]);
    // Guards the index into `modes`, whose order differs from the one in BidiTest.
    ASSERT_TRUE(field >= 0 && field <= 2) << line;
    std::vector<int> levels = parse_levels(split(fields[3]));
    ASSERT_EQ(levels.size(), text.size()) << line;
    std::vector<uint32_t> order;
    for (const auto& w : split(fields[4])) order.push_back(static_cast<uint32_t>(std::stoul(w)));
    resolved r(text, modes[field]);
    std::string why;
    // This file gives the resolved paragraph level, so the direction is compared too.
    if (check_case(r, levels, order, std::stoi(fields[2]), why)) t.passed++;
    else t.fail(line + ": " + why);
  }
  std::printf("BidiCharacterTest: %llu passed, %llu failed\n", static_cast<unsigned long long>(t.passed),
              static_cast<unsigned long long>(t.failed));
  EXPECT_EQ(t.passed + t.failed, 91707u);
  EXPECT_EQ(t.failed, 0u);
}

}  // namespace
