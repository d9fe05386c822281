// What the fuzz targets of the text fields share: a small clipboard of their own behind the host
// entry (it can refuse puts, so that every road of copy and cut is taken, and keeps a long put's
// text when its short half follows), the valid-UTF-8 check of what they edit, and well-formed
// characters made from two input bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/host_calls.h"
#include "base/syscall.h"
#include "base/utf8.h"
#include "fuzz_input.h"
#include "utf8_encode.h"

namespace fuzz {

struct clipboard {
  uint8_t text[base::CLIP_LONG_MAX];
  uint64_t length;
  bool refuse_puts;
};
inline clipboard clip;

inline int64_t clip_put(uint64_t data, uint64_t n, uint64_t max) {
  if (clip.refuse_puts || n > max) return -22;
  std::memcpy(clip.text, reinterpret_cast<const void*>(data), n);
  clip.length = n;
  return static_cast<int64_t>(n);
}

inline int64_t clip_get(uint64_t buffer, uint64_t capacity, uint64_t max) {
  uint64_t n = clip.length < capacity ? clip.length : capacity;
  if (n > max) n = max;
  std::memcpy(reinterpret_cast<void*>(buffer), clip.text, n);
  return static_cast<int64_t>(n);
}

inline int64_t clip_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t,
                          uint64_t) {
  using namespace base;
  if (nr == CALL_SERVICE && a0 == SERVICE_CLIP_PUT) {
    // A long put's short half after it keeps the long text.
    if (a3 == CLIP_SHORT_MAX && clip.length > CLIP_SHORT_MAX &&
        std::memcmp(clip.text, reinterpret_cast<const void*>(a2), CLIP_SHORT_MAX) == 0) {
      return static_cast<int64_t>(a3);
    }
    return clip_put(a2, a3, CLIP_SHORT_MAX);
  }
  if (nr == CALL_SERVICE && a0 == SERVICE_CLIP_GET) return clip_get(a2, a3, CLIP_SHORT_MAX);
  if (nr == CALL_CLIP_LONG_PUT) return clip_put(a0, a1, CLIP_LONG_MAX);
  if (nr == CALL_CLIP_LONG_GET) return clip_get(a0, a1, CLIP_LONG_MAX);
  return ENOSYS_RESULT;
}

inline bool valid_utf8(const uint8_t* text, uint64_t n) {
  for (uint64_t i = 0; i < n;) {
    const uint64_t packed = base::utf8_decode(text, n, i);
    const uint64_t len = base::utf8_len_of(packed);
    // U+FFFD stands for ill-formed bytes unless it is spelled out.
    if (base::utf8_cp_of(packed) == base::UTF8_REPLACEMENT &&
        !(len == 3 && text[i] == 0xEF && text[i + 1] == 0xBF && text[i + 2] == 0xBD)) {
      return false;
    }
    i += len;
  }
  return true;
}

// The UTF-8 bytes of a code point from two input bytes, by the top two bits of the first:
// ASCII, two bytes, 0x800..0x47FF (three bytes), or spread over the rest up to 0x10FFFF.
inline uint64_t encode_two_bytes(uint8_t hi, uint8_t lo, uint8_t* out) {
  const uint64_t low14 = static_cast<uint64_t>(hi & 0x3F) << 8 | lo;
  uint64_t cp = 0;
  switch (hi >> 6) {
    case 0: cp = lo & 0x7F; break;
    case 1: cp = low14 & 0x7FF; break;
    case 2: cp = 0x800 + low14; break;
    default: cp = 0x4800 + low14 * 69; break;
  }
  if (cp < 0x20 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 'x';
  return utf8_encode(cp, out);
}

// The clipboard's new text of at most max bytes, its length from the next byte: raw bytes, or in
// the whole-character mode characters from two bytes each (so a little longer than asked).
inline void set_clipboard(input_reader& in, bool whole, uint64_t max) {
  const uint64_t want = in.byte() % (max + 1);
  clip.length = 0;
  while (clip.length < want && in.more()) {
    if (!whole) {
      clip.text[clip.length++] = in.byte();
      continue;
    }
    const uint8_t hi = in.byte(), lo = in.byte();
    clip.length += encode_two_bytes(hi, lo, clip.text + clip.length);
  }
}

}  // namespace fuzz
