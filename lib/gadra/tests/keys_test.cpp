// The key decoder: its byte table with the modifier each case leaves, every letter and tilde
// code, sequences across batches and the saturated number.
#include <string>
#include <vector>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

class KeyDecoder : public GadraTest {
 protected:
  // The codes the bytes give, no keys left out; "|" ends a batch (the flush's code, when any, is
  // added) and is not itself fed.
  static std::vector<uint64_t> feed(const std::string& bytes) {
    std::vector<uint64_t> codes;
    for (const char c : bytes) {
      const uint64_t code = c == '|' ? wevent_end_batch() : wevent_decode_key(uint8_t(c));
      if (code != KEY_NONE) codes.push_back(code);
    }
    return codes;
  }
  // Leaves the modifier at m with a key of its own.
  static void hold_modifier(uint64_t m) {
    feed(m == 0 ? std::string("a") : "\x1b[1;" + std::to_string(m) + "A");
  }
};

TEST_F(KeyDecoder, BytesGiveTheirCodesAndLeaveTheModifier) {
  const std::string esc = "\x1b";
  struct row {
    uint64_t held;  // the modifier of the key before
    std::string bytes;
    std::vector<uint64_t> codes;
    bool shift, ctrl;
  } rows[] = {
      {0, "a", {'a'}, false, false},
      {6, "a", {'a'}, false, false},
      {6, "\x7f\t\r\xc3\xa9", {127, 9, 13, 0xc3, 0xa9}, false, false},
      {6, std::string(1, '\0') + "\n", {13}, false, false},  // 0 is no key, 10 is Enter
      {6, "\x0e", {KEY_UP}, true, true},                     // Ctrl-N is up, modifier kept
      {6, esc + "|", {KEY_ESCAPE}, true, true},
      {6, esc + esc + "|", {KEY_ESCAPE, KEY_ESCAPE}, true, true},
      {6, esc + "xa", {KEY_ESCAPE, 'a'}, false, false},  // the x is lost
      {6, esc + "[A", {KEY_UP}, false, false},
      {6, esc + "[1A", {KEY_UP}, false, false},
      {0, esc + "[1;2A", {KEY_UP}, true, false},
      {0, esc + "[1;5D", {KEY_LEFT}, false, true},
      {0, esc + "[1;8H", {KEY_HOME}, true, true},
      {6, esc + "[3~", {KEY_DELETE}, true, true},  // ESC [ n ~ keeps the last modifier
      {0, esc + "[3;2~", {KEY_SHIFT_DELETE}, true, false},
      {0, esc + "[3;5~", {KEY_DELETE}, false, true},
      {6, esc + "[5;1~", {KEY_PAGE_UP}, false, false},
      {0, esc + "[20;2~", {KEY_F6 + 3}, true, false},
      {0, esc + "[20;3~", {KEY_ALT_F9}, false, false},
      {6, esc + "[24~", {}, true, true},
      {6, esc + "[[A", {'A'}, false, false},  // the second "[" ends the sequence with no key
      {6, esc + "[1;2Q", {}, true, false},
      {0, esc + "[18446744073709551627~", {}, false, false},             // would wrap to 11, F1
      {0, esc + "[3;18446744073709551618~", {KEY_DELETE}, false, true},  // saturated, not 2
  };
  for (const row& r : rows) {
    keys_forget_for_tests();
    hold_modifier(r.held);
    EXPECT_EQ(feed(r.bytes), r.codes) << r.bytes.substr(1);
    EXPECT_EQ(wevent_key_shift(), r.shift) << r.bytes.substr(1);
    EXPECT_EQ(wevent_key_ctrl(), r.ctrl) << r.bytes.substr(1);
  }
}

TEST_F(KeyDecoder, LettersEndASequenceInEveryStateOfIt) {
  const std::string letters = "ABCDFHZ";
  const uint64_t codes[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_END, KEY_HOME, KEY_SHIFT_TAB};
  for (uint64_t i = 0; i < letters.size(); i++) {
    for (const std::string& middle : {std::string(""), std::string("1"), std::string("1;5")}) {
      const std::vector<uint64_t> want{codes[i]};
      EXPECT_EQ(feed("\x1b[" + middle + letters[i]), want) << middle << letters[i];
    }
  }
  for (uint64_t b = 0; b < 256; b++) {
    if (letters.find(char(b)) == std::string::npos) {
      EXPECT_EQ(wevent_csi_letter(b), 0u) << b;
    }
  }
}

TEST_F(KeyDecoder, TildeCodesTakeTheirRowsInOrder) {
  struct row {
    uint64_t n, m, code;
  } rows[] = {
      {11, 0, 272},  {15, 3, 276}, {13, 5, 274},  // F1-F5 whatever the modifier
      {17, 1, 277},  {19, 3, 279}, {20, 3, 289}, {21, 3, 290}, {20, 2, 280}, {21, 5, 281},
      {22, 3, 291},  {80, 3, 292}, {27, 3, 288}, {30, 5, 304}, {31, 5, 305}, {22, 0, 0},
      {80, 5, 0},    {27, 1, 0},   {30, 3, 0},   {31, 0, 0},   {1, 0, 261},  {1, 2, 261},
      {3, 0, 265},   {3, 2, 266},  {3, 6, 265},  {4, 1, 262},  {5, 1, 263},  {6, 8, 264},
      {0, 0, 0},     {2, 0, 0},    {7, 0, 0},    {16, 0, 0},   {23, 0, 0},   {24, 0, 0},
      {65535, 3, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(wevent_csi_tilde(r.n, r.m), r.code) << r.n << ";" << r.m;
    const std::string bytes = "\x1b[" + std::to_string(r.n) + ";" + std::to_string(r.m) + "~";
    EXPECT_EQ(feed(bytes), r.code ? std::vector<uint64_t>{r.code} : std::vector<uint64_t>{})
        << r.n << ";" << r.m;
  }
}

TEST_F(KeyDecoder, SequenceCutByABatchEndStaysPending) {
  EXPECT_EQ(feed("\x1b[1;|2A"), std::vector<uint64_t>{KEY_UP});
  EXPECT_TRUE(wevent_key_shift());
  EXPECT_EQ(feed("\x1b[|3~|\x1b|[6~"),
            (std::vector<uint64_t>{KEY_DELETE, KEY_ESCAPE, '[', '6', '~'}));
}

}  // namespace
