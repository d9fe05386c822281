// Strict UTF-8 decoding with U+FFFD for every maximal ill-formed subpart: a caller that steps by
// the reported length always advances and never skips a well-formed character.
#pragma once

#include <cstdint>

namespace base {

constexpr uint64_t UTF8_REPLACEMENT = 0xFFFD;

// Packed result: (code point << 3) | length; 0 means the position is at or past the end.
constexpr uint64_t utf8_pack(uint64_t cp, uint64_t n) { return (cp << 3) | n; }
constexpr uint64_t utf8_cp_of(uint64_t packed) { return packed >> 3; }
constexpr uint64_t utf8_len_of(uint64_t packed) { return packed & 7; }

// Everything past an ASCII byte; utf8_decode's out-of-line half.
uint64_t utf8_decode_multibyte(const void* text, uint64_t len, uint64_t i);

// The packed result for the sequence at byte i of the len bytes at text (no NUL needed). ASCII,
// most of every text the system shows, is decided here without a call.
inline uint64_t utf8_decode(const void* text, uint64_t len, uint64_t i) {
  if (i >= len) return 0;
  const uint64_t b = static_cast<const uint8_t*>(text)[i];
  return b < 0x80 ? utf8_pack(b, 1) : utf8_decode_multibyte(text, len, i);
}
uint64_t utf8_seq_len(const void* text, uint64_t len, uint64_t i);
uint64_t utf8_byte_at(const void* text, uint64_t i);
bool utf8_is_cont(uint64_t byte);

}  // namespace base
