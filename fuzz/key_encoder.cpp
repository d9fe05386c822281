// The key encoder: whatever key, character and modifier bits it is given, it answers a refusal
// or bytes of the one grammar the key decoder reads: one byte, or ESC "[" [digits [";" digits]]
// and one of A B C D F H Z "~", at most 8 bytes. A spelling that parses writes back to one that
// parses to a key of the same bytes. Where the window front end is built, the desktop's key
// mapping is driven too: any key code and modifier bits give no key, a desktop meaning, or a key
// of the encoder's own (a character only with Ctrl and a small letter) whose bytes are in the
// grammar.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/key_encoder.h"
#if SM_WINDOW_FRONT
#include "host/window/desktop_keys.h"
#endif

namespace {

bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

bool in_grammar(const uint8_t* s, uint64_t n) {
  if (n <= 1) return true;
  if (n > host::INPUT_KEY_MAX_BYTES || s[0] != 27 || s[1] != '[') return false;
  uint64_t i = 2;
  if (i < n && is_digit(s[i])) {
    while (i < n && is_digit(s[i])) i++;
    if (i < n && s[i] == ';') {
      const uint64_t start = ++i;
      while (i < n && is_digit(s[i])) i++;
      if (i == start) return false;
    }
  }
  return i + 1 == n && strchr("ABCDFHZ~", s[i]) != nullptr && s[i] != 0;
}

uint64_t encode_checked(host::key_stroke key, uint8_t* out) {
  const uint64_t n = host::key_encode(key, out);
  if (!in_grammar(out, n)) __builtin_trap();
  return n;
}

#if SM_WINDOW_FRONT
// The first four bytes are the key code, little-endian, the next two the modifier bits.
void map_desktop_key(const uint8_t* data, size_t size) {
  if (size < 6) return;
  const auto code = static_cast<int32_t>(static_cast<uint32_t>(data[0]) | data[1] << 8 |
                                         data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
  const auto modifiers = static_cast<uint16_t>(data[4] | data[5] << 8);
  if ((host::desktop_key_modifiers(modifiers) & ~host::KEY_MOD_ALL) != 0) __builtin_trap();
  const host::desktop_key key = host::desktop_key_map(code, modifiers);
  if (key.kind != host::DESKTOP_KEY_ENCODED) return;
  const host::key_stroke s = key.stroke;
  if (s.id > host::KEY_LAST || (s.modifiers & ~host::KEY_MOD_ALL) != 0) __builtin_trap();
  if (s.id == host::KEY_CHAR && (s.ch < 'a' || s.ch > 'z' || !(s.modifiers & host::KEY_MOD_CTRL))) {
    __builtin_trap();
  }
  uint8_t out[host::INPUT_KEY_MAX_BYTES];
  encode_checked(s, out);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 3) {
    uint8_t out[host::INPUT_KEY_MAX_BYTES];
    const host::key_stroke key{.id = static_cast<host::key_id>(data[0]),
                               .ch = static_cast<char>(data[1]),
                               .modifiers = data[2]};
    encode_checked(key, out);
  }
#if SM_WINDOW_FRONT
  map_desktop_key(data, size);
#endif
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::key_stroke parsed;
  if (host::key_parse(text.c_str(), &parsed)) {
    uint8_t first[host::INPUT_KEY_MAX_BYTES];
    uint8_t again[host::INPUT_KEY_MAX_BYTES];
    const uint64_t n = encode_checked(parsed, first);
    host::key_stroke back;
    if (!host::key_parse(host::key_text(parsed).c_str(), &back)) __builtin_trap();
    if (encode_checked(back, again) != n || memcmp(first, again, n) != 0) __builtin_trap();
  }
  return 0;
}
