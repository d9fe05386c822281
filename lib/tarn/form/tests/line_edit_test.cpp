// The line editor one key at a time: select all and what ends it, the movement and deleting keys,
// and the rule that only whole characters go in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gadra/field_edit.h"
#include "gadra/keys.h"
#include "tarn/form/form_line_edit.h"

namespace {

using namespace tarn;

// Each case feeds key codes one by one to frame_line_edit over a plain char buffer and compares
// the resulting text and caret. The select-all state lives outside the buffer and outlasts a call,
// so it is cleared before each run. Capacities and carets count bytes, not characters: the
// capacity leaves out the closing zero, and a two-byte character moves the caret by 2.
constexpr uint64_t CAP = 255;
const std::string E_ACUTE = "\xC3\xA9";

struct edited {
  std::string text;
  uint64_t caret;
};

// The keys into a fresh 256-byte buffer holding text with the caret at caret.
edited run(const std::string& text, uint64_t caret, const std::vector<uint64_t>& keys) {
  // Without this a select all left active earlier would make the first letter replace the whole
  // text.
  form_select_all_clear();
  char buf[CAP + 1] = {};
  // std::string::copy writes no closing zero; the zeroed array supplies it, even for a text of all
  // 255 bytes.
  text.copy(buf, CAP);
  for (uint64_t key : keys) frame_line_edit(buf, CAP, &caret, key, false);
  return {buf, caret};
}

TEST(LineEdit, KeysGiveTextAndCaret) {
  using namespace gadra;
  // One byte free under CAP, and none.
  const std::string a254(254, 'a'), a255(255, 'a');
  struct {
    const char* what;
    std::string text;
    uint64_t caret;
    std::vector<uint64_t> keys;
    std::string want;
    uint64_t want_caret;
  } const cases[] = {
      {"select all, then a letter replaces all", "hello", 2, {KEY_CTRL_A, 'x'}, "x", 1},
      {"select all, then Left only ends it", "hello", 2, {KEY_CTRL_A, KEY_LEFT, 'x'},
       "hellxo", 5},
      {"select all, then Backspace empties", "hello", 2, {KEY_CTRL_A, KEY_BACKSPACE}, "",
       0},
      {"select all, then Delete empties", "hello", 5, {KEY_CTRL_A, KEY_DELETE}, "", 0},
      {"select all, then Tab only ends it", "hello", 0, {KEY_CTRL_A, 9, 'x'}, "hellox", 6},
      {"Home, then Delete", "abc", 2, {KEY_HOME, KEY_DELETE}, "bc", 0},
      {"End, Left, Right", "abc", 0, {KEY_END, KEY_LEFT, KEY_LEFT, KEY_RIGHT}, "abc", 2},
      {"Backspace takes a whole character", "a" + E_ACUTE, 3, {KEY_BACKSPACE}, "a", 1},
      {"Left steps over a whole character", "a" + E_ACUTE, 3, {KEY_LEFT, 'x'}, "ax" + E_ACUTE, 2},
      {"a character typed as its two bytes", "", 0, {0xC3, 0xA9}, E_ACUTE, 2},
      {"a lone continuation byte is refused", "a", 1, {0xA9}, "a", 1},
      {"a continuation after a whole character is refused", E_ACUTE, 2, {0xA9}, E_ACUTE, 2},
      {"at 254 bytes a two-byte character is refused whole", a254, 254, {0xC3, 0xA9}, a254, 254},
      {"at 254 bytes one more ASCII byte fits", a254, 254, {'b'}, a254 + "b", 255},
      {"a full text takes nothing", a255, 10, {'b'}, a255, 10},
      {"control keys and codes past a byte change nothing", "ab", 1, {0, 13, 127 + 256, 300},
       "ab", 1},
      {"a caret past the text is brought back to its end", "ab", 9, {'c'}, "abc", 3},
  };
  // In the Left case Ctrl-A takes the caret from 2 to 5, Left ends the selection and still moves
  // to 4, and the x lands there: "hellxo", caret 5.
  for (const auto& c : cases) {
    const edited got = run(c.text, c.caret, c.keys);
    EXPECT_EQ(got.text, c.want) << c.what;
    EXPECT_EQ(got.caret, c.want_caret) << c.what;
  }
}

TEST(LineEdit, SelectAllPutsTheCaretAtTheEndUntilTheNextKey) {
  form_select_all_clear();
  char buf[CAP + 1] = "hello";
  uint64_t caret = 1;
  frame_line_edit(buf, CAP, &caret, gadra::KEY_CTRL_A, false);
  EXPECT_TRUE(form_select_all_active());
  EXPECT_EQ(caret, 5u);
  // Any key ends it, also one that changes nothing.
  frame_line_edit(buf, CAP, &caret, 300, false);
  EXPECT_FALSE(form_select_all_active());
  EXPECT_STREQ(buf, "hello");
}

TEST(LineEdit, ReplacingAfterSelectAllClearsTheWholeCapacity) {
  // A text area's larger buffer: every byte up to the capacity is zero after the replacement.
  form_select_all_clear();
  constexpr uint64_t AREA = 4095;
  std::vector<char> buf(AREA + 1, 0);
  // Select all must find the end of the text at 3000, not at the capacity.
  std::fill(buf.begin(), buf.begin() + 3000, 'q');
  uint64_t caret = 0;
  frame_line_edit(buf.data(), AREA, &caret, gadra::KEY_CTRL_A, false);
  EXPECT_EQ(caret, 3000u);
  frame_line_edit(buf.data(), AREA, &caret, 'z', false);
  EXPECT_EQ(std::string(buf.data()), "z");
  // The string comparison stops at the first zero, so only this count sees a leftover q further
  // on; the range past the z holds exactly AREA bytes.
  EXPECT_EQ(std::count(buf.begin() + 1, buf.end(), 0), static_cast<long>(AREA));
}

}  // namespace
