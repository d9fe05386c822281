// The UTF-8 decoder. The valid range of each second byte carries the whole strictness: it rejects
// overlong forms (after E0 and F0), surrogates (after ED) and values past U+10FFFF (after F4) at
// the second byte, so the rest only has to check continuation bytes.
#include "base/utf8.h"

namespace base {
namespace {

struct second_range {
  uint8_t lo, hi;
};

second_range second_byte_range(unsigned lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

}  // namespace

uint64_t utf8_byte_at(const void* text, uint64_t i) { return static_cast<const uint8_t*>(text)[i]; }

bool utf8_is_cont(uint64_t byte) { return byte >= 0x80 && byte <= 0xBF; }

uint64_t utf8_decode_multibyte(const void* text, uint64_t len, uint64_t i) {
  if (i >= len) return 0;
  const auto* s = static_cast<const uint8_t*>(text) + i;
  const uint64_t left = len - i;
  const unsigned b = s[0];
  if (b < 0x80) return utf8_pack(b, 1);
  if (b < 0xC2 || b > 0xF4) return utf8_pack(UTF8_REPLACEMENT, 1);
  if (b < 0xE0) {
    if (left < 2 || !utf8_is_cont(s[1])) return utf8_pack(UTF8_REPLACEMENT, 1);
    return utf8_pack(((b & 0x1Fu) << 6) | (s[1] & 0x3Fu), 2);
  }
  const second_range r = second_byte_range(b);
  if (left < 2 || s[1] < r.lo || s[1] > r.hi) return utf8_pack(UTF8_REPLACEMENT, 1);
  if (left < 3 || !utf8_is_cont(s[2])) return utf8_pack(UTF8_REPLACEMENT, 2);
  if (b < 0xF0) {
    return utf8_pack(((b & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu), 3);
  }
  if (left < 4 || !utf8_is_cont(s[3])) return utf8_pack(UTF8_REPLACEMENT, 3);
  return utf8_pack(((b & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) |
                       (s[3] & 0x3Fu),
                   4);
}

uint64_t utf8_seq_len(const void* text, uint64_t len, uint64_t i) {
  return utf8_len_of(utf8_decode(text, len, i));
}

}  // namespace base
