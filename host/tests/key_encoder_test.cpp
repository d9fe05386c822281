// The key encoder against xterm's own key table (terminfo, read with infocmp), the keys where it
// differs on purpose, its refusals, and the script's spelling of keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "host/key_encoder.h"

namespace {

using host::key_stroke;
// The encoder tests need these to be the bits 1, 2 and 4, because a sequence carries one plus
// their sum: Shift gives 2, Ctrl gives 5, all three give 8.
constexpr uint64_t S = host::KEY_MOD_SHIFT;
constexpr uint64_t A = host::KEY_MOD_ALT;
constexpr uint64_t C = host::KEY_MOD_CTRL;

// A refused key yields zero bytes and so an empty string. Building the string from the length
// keeps whatever bytes the encoder wrote.
std::string encode(key_stroke k) {
  uint8_t out[host::INPUT_KEY_MAX_BYTES];
  const uint64_t n = host::key_encode(k, out);
  return std::string(reinterpret_cast<const char*>(out), n);
}

key_stroke named(host::key_id id, uint64_t mods = 0) { return {.id = id, .modifiers = mods}; }
key_stroke ch(char c, uint64_t mods = 0) { return {.id = host::KEY_CHAR, .ch = c, .modifiers = mods}; }
// Counts from 1 and relies on the function key ids being consecutive: fkey(5) is KEY_F1 + 4.
key_stroke fkey(int n, uint64_t mods = 0) {
  return named(static_cast<host::key_id>(host::KEY_F1 + n - 1), mods);
}

// Printable, so that a failure shows the sequence: ESC as "\E" the way terminfo writes it.
std::string shown(const std::string& bytes) {
  std::string s;
  // Read as unsigned, so that a byte above 127 prints as a positive number.
  for (unsigned char c : bytes) {
    if (c == 27) {
      s += "\\E";
    } else if (c < 32 || c > 126) {
      // The number is decimal: DEL shows as \x127, not \x7f.
      s += "\\x" + std::to_string(c);
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

// The string capabilities of `infocmp -x -1 xterm`, with terminfo's escapes undone.
std::map<std::string, std::string> xterm_keys() {
  // Stays empty when infocmp cannot be run, since its error text is discarded. Callers must check
  // for that before looking anything up.
  std::map<std::string, std::string> caps;
  FILE* p = popen("infocmp -x -1 xterm 2>/dev/null", "r");
  if (!p) return caps;
  char line[1024];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    const size_t eq = s.find('=');
    // Capabilities sit on lines that start with a tab. The header line fails that test, and flags
    // and numbers have no equals sign.
    if (s.empty() || s[0] != '\t' || eq == std::string::npos) continue;
    const std::string name = s.substr(1, eq - 1);
    std::string value;
    // The value ends at the first comma that is not escaped.
    for (size_t i = eq + 1; i < s.size() && s[i] != ','; i++) {
      if (s[i] == '\\' && i + 1 < s.size()) {
        // Steps over the escaped character here, so that an escaped comma does not reach the
        // loop's test and cut the value short.
        const char e = s[++i];
        value += e == 'E' || e == 'e' ? '\x1b' : e;  // \, \\ \^ stand for themselves
      } else if (s[i] == '^' && i + 1 < s.size()) {
        // A caret form names a control character by its low five bits: ^H is 0x48, which gives 8.
        value += static_cast<char>(s[++i] & 0x1F);
      } else {
        value += s[i];
      }
    }
    caps[name] = value;
  }
  pclose(p);
  return caps;
}

// Pairs a terminfo name with the key that should produce its sequence.
struct xterm_case {
  std::string cap;
  key_stroke key;
};

// Extended names: kUP is Shift-up (m 2), kUP3..kUP7 m 3..7.
void add_modified(std::vector<xterm_case>& cases, const char* base, host::key_id id) {
  cases.push_back({base, named(id, S)});
  // The suffix is one more than the modifier bits, hence m - 1: kUP5 is Ctrl-up with bits 4, and
  // kUP7 is Ctrl-Alt-up with bits 6. Together with the bare name, this makes six cases for each
  // key.
  for (uint64_t m = 3; m <= 7; m++) cases.push_back({base + std::to_string(m), named(id, m - 1)});
}

TEST(KeyEncoder, MatchesXtermTerminfo) {
  const auto caps = xterm_keys();
  ASSERT_FALSE(caps.empty()) << "infocmp (ncurses-bin) is missing: run scripts/deps.sh";
  std::vector<xterm_case> cases;
  add_modified(cases, "kUP", host::KEY_UP);
  add_modified(cases, "kDN", host::KEY_DOWN);
  add_modified(cases, "kLFT", host::KEY_LEFT);
  add_modified(cases, "kRIT", host::KEY_RIGHT);
  add_modified(cases, "kHOM", host::KEY_HOME);
  add_modified(cases, "kEND", host::KEY_END);
  add_modified(cases, "kDC", host::KEY_DELETE);
  add_modified(cases, "kNXT", host::KEY_PAGE_DOWN);
  add_modified(cases, "kPRV", host::KEY_PAGE_UP);
  cases.push_back({"kcbt", named(host::KEY_TAB, S)});
  // kf17..kf22 are Shift-F5..F10, kf29..kf34 Ctrl-F5..F10.
  for (int f = 5; f <= 10; f++) {
    cases.push_back({"kf" + std::to_string(f + 12), fkey(f, S)});
    cases.push_back({"kf" + std::to_string(f + 24), fkey(f, C)});
  }
  int compared = 0;
  for (const xterm_case& c : cases) {
    const auto it = caps.find(c.cap);
    // Stops at a name missing from the terminfo entry, because the next line reads through the
    // iterator.
    ASSERT_NE(it, caps.end()) << c.cap;
    EXPECT_EQ(shown(encode(c.key)), shown(it->second)) << c.cap;
    compared++;
  }
  // Nine keys of six cases, Shift-Tab and twelve function keys make 67. The count catches a case
  // dropped from the lists above.
  EXPECT_EQ(compared, 9 * 6 + 1 + 12);
}

// Where xterm's table is not followed: the decoder keeps the previous key's modifier after a bare
// "n ~", so every tilde key says ";1"; and xterm's SS3 forms (ESC O) of F1-F4, Home, End and
// the arrows, which it sends in keypad mode, are sent as CSI, which the decoder reads.
TEST(KeyEncoder, DeliberateDifferencesFromXterm) {
  const auto caps = xterm_keys();
  ASSERT_FALSE(caps.empty()) << "infocmp (ncurses-bin) is missing: run scripts/deps.sh";
  // Both sequences are written in the form that shown() gives. Rows such as kf5 differ only by the
  // ";1" that stands for no modifier, while kf13 is Shift-F1 and kf28 is Ctrl-F4.
  struct row {
    const char* cap;
    key_stroke key;
    const char* xterm;
    const char* ours;
  } rows[] = {
      {"kdch1", named(host::KEY_DELETE), "\\E[3~", "\\E[3;1~"},
      {"kpp", named(host::KEY_PAGE_UP), "\\E[5~", "\\E[5;1~"},
      {"knp", named(host::KEY_PAGE_DOWN), "\\E[6~", "\\E[6;1~"},
      {"kf5", fkey(5), "\\E[15~", "\\E[15;1~"},
      {"kf6", fkey(6), "\\E[17~", "\\E[17;1~"},
      {"kf10", fkey(10), "\\E[21~", "\\E[21;1~"},
      {"kf1", fkey(1), "\\EOP", "\\E[11;1~"},
      {"kf4", fkey(4), "\\EOS", "\\E[14;1~"},
      {"kf13", fkey(1, S), "\\E[1;2P", "\\E[11;2~"},
      {"kf28", fkey(4, C), "\\E[1;5S", "\\E[14;5~"},
      {"khome", named(host::KEY_HOME), "\\EOH", "\\E[H"},
      {"kend", named(host::KEY_END), "\\EOF", "\\E[F"},
      {"kcuu1", named(host::KEY_UP), "\\EOA", "\\E[A"},
      {"kcud1", named(host::KEY_DOWN), "\\EOB", "\\E[B"},
      {"kcuf1", named(host::KEY_RIGHT), "\\EOC", "\\E[C"},
      {"kcub1", named(host::KEY_LEFT), "\\EOD", "\\E[D"},
  };
  for (const row& r : rows) {
    const auto it = caps.find(r.cap);
    ASSERT_NE(it, caps.end()) << r.cap;
    // Checks xterm's side too, so a row fails if the installed terminfo entry no longer says what
    // the row claims to differ from.
    EXPECT_EQ(shown(it->second), r.xterm) << r.cap;
    EXPECT_EQ(shown(encode(r.key)), r.ours) << r.cap;
  }
}

// Ctrl with a letter keeps the low five bits, so the letter's case and Shift make no difference:
// 'z' is 0x7a and gives 0x1a. Alt-F9 ends in ";3~" because Alt is bit 2, plus one.
TEST(KeyEncoder, BytesOfEachForm) {
  struct row {
    const char* what;
    key_stroke key;
    std::string bytes;
  } rows[] = {
      {"a letter", ch('a'), "a"},
      {"Shift gives the capital", ch('a', S), "A"},
      {"a capital stays", ch('Q', S), "Q"},
      {"a non-letter", ch('~'), "~"},
      {"Ctrl-a", ch('a', C), "\x01"},
      {"Ctrl-Shift-z", ch('z', C | S), "\x1a"},
      {"Ctrl on a capital", ch('A', C), "\x01"},
      {"Ctrl-n, which the decoder reads as up", ch('n', C), "\x0e"},
      {"enter", named(host::KEY_ENTER), "\r"},
      {"tab", named(host::KEY_TAB), "\t"},
      {"backspace", named(host::KEY_BACKSPACE), "\x7f"},
      {"escape", named(host::KEY_ESCAPE), "\x1b"},
      {"space", named(host::KEY_SPACE), " "},
      {"a space character", ch(' '), " "},
      {"Shift-Tab", named(host::KEY_TAB, S), "\x1b[Z"},
      {"Shift-right", named(host::KEY_RIGHT, S), "\x1b[1;2C"},
      {"Alt-up", named(host::KEY_UP, A), "\x1b[1;3A"},
      {"Ctrl-Alt-Shift-end", named(host::KEY_END, C | A | S), "\x1b[1;8F"},
      {"Alt-F9", fkey(9, A), "\x1b[20;3~"},
      {"the longest", fkey(10, C | A | S), "\x1b[21;8~"},
      {"Shift-Delete", named(host::KEY_DELETE, S), "\x1b[3;2~"},
  };
  for (const row& r : rows) EXPECT_EQ(shown(encode(r.key)), shown(r.bytes)) << r.what;
}

// A refusal is an empty result, never a sequence with the modifier left out. Ctrl-[ shows why that
// matters: its low five bits would give 27, the same byte as Escape.
TEST(KeyEncoder, RefusedKeys) {
  struct row {
    const char* what;
    key_stroke key;
  } rows[] = {
      {"F11", fkey(11)},
      {"F12", fkey(12, C)},
      {"Insert", named(host::KEY_INSERT)},
      {"Shift-Insert", named(host::KEY_INSERT, S)},
      {"Alt-a", ch('a', A)},
      {"Alt-Shift-a", ch('a', A | S)},
      {"Ctrl-Alt-a", ch('a', C | A)},
      {"Alt-Space", named(host::KEY_SPACE, A)},
      {"Ctrl-Space", named(host::KEY_SPACE, C)},
      {"Shift-Space", named(host::KEY_SPACE, S)},
      {"Ctrl on a space character", ch(' ', C)},
      {"Ctrl-1", ch('1', C)},
      {"Shift-1", ch('1', S)},
      {"Ctrl-[", ch('[', C)},
      {"Shift-Enter", named(host::KEY_ENTER, S)},
      {"Ctrl-Enter", named(host::KEY_ENTER, C)},
      {"Alt-Tab", named(host::KEY_TAB, A)},
      {"Ctrl-Tab", named(host::KEY_TAB, C)},
      {"Ctrl-Shift-Tab", named(host::KEY_TAB, C | S)},
      {"Shift-Backspace", named(host::KEY_BACKSPACE, S)},
      {"Shift-Escape", named(host::KEY_ESCAPE, S)},
      {"Alt-Escape", named(host::KEY_ESCAPE, A)},
      {"a control character", ch('\n')},
      {"DEL as a character", ch('\x7f')},
      {"a byte past ASCII", ch('\xe9')},
      {"an unknown modifier bit", ch('a', 8)},
      {"an unknown key", named(static_cast<host::key_id>(host::KEY_LAST + 1))},
  };
  for (const row& r : rows) EXPECT_EQ(shown(encode(r.key)), "") << r.what;
}

// Reading is stricter than it looks: names are in lower case only, a modifier alone is no key, and
// a single character must be one ASCII byte. The last plus sign in "ctrl++" is the key itself.
// Writing back puts the modifiers in the fixed order shift, alt, ctrl and drops repeats.
TEST(KeyEncoder, ScriptSpelling) {
  struct row {
    const char* text;
    bool ok;
    const char* back;  // key_text of what was read
  } rows[] = {
      {"a", true, "a"},
      {"A", true, "A"},
      {"+", true, "+"},
      {"ctrl++", true, "ctrl++"},
      {"shift+right", true, "shift+right"},
      {"ctrl+shift+alt+f10", true, "shift+alt+ctrl+f10"},
      {"shift+shift+a", true, "shift+a"},
      {"f11", true, "f11"},  // read, then refused by the encoder
      {"insert", true, "insert"},
      {"pageup", true, "pageup"},
      {"", false, ""},
      {"shift", false, ""},
      {"shift+", false, ""},
      {"Enter", false, ""},
      {"f13", false, ""},
      {"ctrl+foo", false, ""},
      {"ab", false, ""},
      {"\xc3\xa9", false, ""},
  };
  for (const row& r : rows) {
    key_stroke k;
    ASSERT_EQ(host::key_parse(r.text, &k), r.ok) << r.text;
    // After a refusal, the contents of k are not looked at.
    if (!r.ok) continue;
    EXPECT_EQ(host::key_text(k), r.back) << r.text;
    key_stroke again;
    ASSERT_TRUE(host::key_parse(host::key_text(k).c_str(), &again)) << r.text;
    // The text that key_text writes must be readable again and mean the same key. For f11 and
    // insert both sides are empty, as the encoder refuses them.
    EXPECT_EQ(encode(again), encode(k)) << r.text;
  }
}

}  // namespace
