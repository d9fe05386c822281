// The key decoder over any bytes, with a window's batch ending at chosen points: every code it
// gives is no key or one of the system's key codes, and two plain letters afterwards always give
// the second letter, whatever sequence was left pending. The first 8 input bytes choose the
// batch ends: bit i (mod 64) ends a batch before byte i of the rest.
#include <cstddef>
#include <cstdint>

#include "gadra/keys.h"

namespace {

constexpr size_t MASK_BYTES = 8;

bool listed(uint64_t code) {
  if (code >= 1 && code <= 255) return code != 10 && code != 14;
  return (code >= gadra::KEY_UP && code <= gadra::KEY_SHIFT_TAB) ||
         (code >= gadra::KEY_F1 && code <= gadra::KEY_F6 + 4) ||
         (code >= gadra::KEY_CSI_27_ALT && code <= gadra::KEY_CSI_80_ALT) ||
         code == gadra::KEY_CSI_30_CTRL || code == gadra::KEY_CSI_31_CTRL;
}

void check(uint64_t code) {
  if (code != gadra::KEY_NONE && !listed(code)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gadra::keys_forget_for_tests();
  uint64_t ends = 0;
  for (size_t i = 0; i < MASK_BYTES && i < size; i++) ends |= uint64_t(data[i]) << (8 * i);
  for (size_t i = MASK_BYTES; i < size; i++) {
    if (ends >> ((i - MASK_BYTES) % 64) & 1) check(gadra::wevent_end_batch());
    check(gadra::wevent_decode_key(data[i]));
  }
  check(gadra::wevent_decode_key('x'));
  if (gadra::wevent_decode_key('y') != 'y') __builtin_trap();
  return 0;
}
