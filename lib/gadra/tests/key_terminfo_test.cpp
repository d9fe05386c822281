// The decoder against terminfo: every key string of the xterm and linux entries that begins with
// ESC "[" decodes, after a plain letter, to the key and the Shift and Ctrl its capability names.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

struct key_meaning {
  uint64_t code;
  uint64_t m;  // 1 + Shift + 2 Alt + 4 Ctrl; 0 = unmodified
};

// terminfo's escapes: \E, ^X, \\ and the other backslashed characters, and \NNN in octal.
std::string unescape(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); i++) {
    if (v[i] == '^' && i + 1 < v.size()) {
      out += char(v[++i] & 0x1F);
    } else if (v[i] == '\\' && i + 1 < v.size()) {
      const char c = v[++i];
      if (c == 'E' || c == 'e') {
        out += '\x1b';
      } else if (c >= '0' && c <= '7') {
        int n = 0;
        for (int d = 0; d < 3 && i < v.size() && v[i] >= '0' && v[i] <= '7'; d++)
          n = n * 8 + (v[i++] - '0');
        i--;
        out += char(n);
      } else {
        out += c;
      }
    } else {
      out += v[i];
    }
  }
  return out;
}

// The key capabilities of `infocmp -1 -x TERM`, name to bytes.
std::map<std::string, std::string> key_strings(const char* term) {
  std::map<std::string, std::string> keys;
  FILE* p = popen((std::string("infocmp -1 -x ") + term + " 2>/dev/null").c_str(), "r");
  if (!p) return keys;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == ',')) s.pop_back();
    const size_t start = s.find_first_not_of(" \t"), eq = s.find('=');
    if (start == std::string::npos || eq == std::string::npos || s[start] != 'k') continue;
    keys[s.substr(start, eq - start)] = unescape(s.substr(eq + 1));
  }
  pclose(p);
  return keys;
}

// F1..F12 with m as this system reads them: F1-F4 and F11, F12 are no keys of its.
std::optional<key_meaning> function_key(uint64_t f, uint64_t m) {
  if (f < 5 || f > 10) return std::nullopt;
  if (m == 3 && f == 9) return key_meaning{KEY_ALT_F9, m};
  if (m == 3 && f == 10) return key_meaning{KEY_ALT_F10, m};
  return key_meaning{f < 6 ? KEY_F1 + f - 1 : KEY_F6 + f - 6, m};
}

// What the capability names; nullopt for a key this system has no code for.
std::optional<key_meaning> meaning(const std::string& term, const std::string& name) {
  const std::map<std::string, key_meaning> plain = {
      {"kcuu1", {KEY_UP, 0}},       {"kcud1", {KEY_DOWN, 0}},      {"kcub1", {KEY_LEFT, 0}},
      {"kcuf1", {KEY_RIGHT, 0}},    {"khome", {KEY_HOME, 0}},      {"kend", {KEY_END, 0}},
      {"kdch1", {KEY_DELETE, 0}},   {"kpp", {KEY_PAGE_UP, 0}},     {"knp", {KEY_PAGE_DOWN, 0}},
      {"kcbt", {KEY_SHIFT_TAB, 0}}, {"kcbt2", {KEY_SHIFT_TAB, 0}}, {"kri", {KEY_UP, 2}},
      {"kind", {KEY_DOWN, 2}},
  };
  if (const auto it = plain.find(name); it != plain.end()) return it->second;
  // The extended names: Shift without a suffix, else the suffix is m.
  const std::map<std::string, uint64_t> modified = {
      {"kUP", KEY_UP},     {"kDN", KEY_DOWN},     {"kLFT", KEY_LEFT},
      {"kRIT", KEY_RIGHT}, {"kHOM", KEY_HOME},    {"kEND", KEY_END},
      {"kDC", KEY_DELETE}, {"kPRV", KEY_PAGE_UP}, {"kNXT", KEY_PAGE_DOWN},
  };
  const size_t digits = name.find_first_of("0123456789");
  const std::string stem = name.substr(0, digits);
  if (const auto it = modified.find(stem); it != modified.end()) {
    const uint64_t m = digits == std::string::npos ? 2 : std::stoul(name.substr(digits));
    if (it->second == KEY_DELETE && m == 2) return key_meaning{KEY_SHIFT_DELETE, m};
    return key_meaning{it->second, m};
  }
  if (stem == "kf" && digits != std::string::npos) {
    const uint64_t n = std::stoul(name.substr(digits));
    // xterm counts on past F12 in groups of twelve: Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift.
    const uint64_t group_m[] = {0, 2, 5, 6, 3, 4};
    if (term == "xterm" && n <= 12 * std::size(group_m))
      return function_key((n - 1) % 12 + 1, group_m[(n - 1) / 12]);
    if (n <= 12) return function_key(n, 0);
  }
  return std::nullopt;  // kich1, kIC*, kb2, kmous and linux's F13-F20
}

class KeyTerminfo : public GadraTest {};

TEST_F(KeyTerminfo, KeyStringsDecodeToTheKeysTheyName) {
  uint64_t checked = 0, keys = 0;
  for (const std::string term : {"xterm", "linux"}) {
    const std::map<std::string, std::string> caps = key_strings(term.c_str());
    ASSERT_FALSE(caps.empty()) << "infocmp " << term;
    for (const auto& [name, bytes] : caps) {
      if (bytes.rfind("\x1b[", 0) != 0) continue;
      SCOPED_TRACE(term + " " + name);
      keys_forget_for_tests();
      ASSERT_EQ(wevent_decode_key('q'), uint64_t('q'));
      std::vector<uint64_t> codes;
      for (const char c : bytes) {
        if (const uint64_t code = wevent_decode_key(uint8_t(c))) codes.push_back(code);
      }
      checked++;
      const std::optional<key_meaning> want = meaning(term, name);
      if (bytes.size() == 4 && bytes[2] == '[') {
        // linux's F1-F5: the second "[" ends the sequence, and the letter is a key of its own.
        EXPECT_EQ(codes, std::vector<uint64_t>{uint8_t(bytes[3])});
        continue;
      }
      if (!want) {
        EXPECT_EQ(codes, std::vector<uint64_t>{});
        continue;
      }
      keys++;
      EXPECT_EQ(codes, std::vector<uint64_t>{want->code});
      EXPECT_EQ(wevent_key_shift(), want->m == 2 || want->m == 4 || want->m == 6 || want->m == 8);
      EXPECT_EQ(wevent_key_ctrl(), want->m > 4);
    }
  }
  std::printf("checked %llu key strings, %llu of them keys\n", (unsigned long long)checked,
              (unsigned long long)keys);
  // Every listed capability was seen: the oracle did not come back short.
  EXPECT_GE(checked, 150u);
}

}  // namespace
