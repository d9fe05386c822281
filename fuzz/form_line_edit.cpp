// Drives one field slot of the form layer with keys, clipboard texts, copies, cuts and pastes
// taken from the input, and checks after every step what the painters and every later key rely
// on: the text is NUL-ended within its 256 bytes and at most 255 long, the caret lies within it,
// and, in the whole-character mode (a valid preset, typed characters fed as their bytes one at a
// time, valid clipboard texts), the text stays valid UTF-8.
//
// Input: byte 0 is the mode (bit 0 whole characters only, bit 1 clipboard off, bit 2 puts
// refused), byte 1 the preset's length, then the preset (bytes, or characters from two bytes
// each). Then each step is one byte: below 0x40 a key of KEYS; 0xEF types the next byte whatever
// it is (not in the whole-character mode); 0xF0 sets the clipboard's text; 0xF1 sets the caret
// word from the next byte; 0xF2 pastes, 0xF3 copies, 0xF4 cuts; anything else is typed: the byte
// itself, or in the whole-character mode a character from the next two bytes.
#include <cstdint>
#include <cstring>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/field_edit.h"
#include "gadra/keys.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_line_edit.h"
#include "fuzz_input.h"
#include "fuzz_clipboard.h"

#define FUZZ_TARGET_NAME "form line edit"

using namespace tarn;

namespace {

constexpr uint64_t ID = 7;
constexpr uint64_t CAP = FORM_FIELD_TEXT_BYTES - 1;
// Longer than a paste reads, so that its cut end is reached.
constexpr uint64_t MAX_CLIP_SET = 300;

constexpr uint64_t KEYS[] = {
    gadra::KEY_CTRL_A, gadra::KEY_BACKSPACE, gadra::KEY_DELETE_BACK, gadra::KEY_LEFT,
    gadra::KEY_RIGHT,        gadra::KEY_HOME,        gadra::KEY_END,           gadra::KEY_DELETE,
    gadra::KEY_ENTER,        9,                      0,                        gadra::KEY_UP,
};
constexpr uint64_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];
constexpr uint8_t FIRST_TYPED = 0x40;
constexpr uint8_t TYPE_NEXT = 0xEF;
enum op : uint8_t { SET_CLIP = 0xF0, SET_CARET, PASTE, COPY, CUT };

void check_slot(uint64_t slot, bool whole) {
  const form_fields& f = form_ctx().fields;
  const char* text = f.texts[slot];
  const uint64_t length = strnlen(text, FORM_FIELD_TEXT_BYTES);
  check(length <= CAP);
  check(f.carets[slot] <= length);
  if (whole) check(fuzz::valid_utf8(reinterpret_cast<const uint8_t*>(text), length));
}

// The preset: raw bytes, or whole characters.
void set_preset(fuzz::input_reader& in, bool whole) {
  char preset[2 * FORM_FIELD_TEXT_BYTES] = {};
  const uint64_t want = in.byte();
  uint64_t n = 0;
  while (n < want && in.more()) {
    if (!whole) {
      const uint8_t b = in.byte();
      preset[n++] = b == 0 ? 'z' : static_cast<char>(b);
      continue;
    }
    const uint8_t hi = in.byte(), lo = in.byte();
    n += fuzz::encode_two_bytes(hi, lo, reinterpret_cast<uint8_t*>(preset + n));
  }
  form_field_set_text(ID, preset);
}

void key(uint64_t slot, uint64_t k) {
  form_fields& f = form_ctx().fields;
  frame_line_edit(f.texts[slot], CAP, &f.carets[slot], k, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::input_reader in{data, size};
  const uint8_t mode = in.byte();
  const bool whole = mode & 1;

  static const base::host_entry_fn previous = base::sys_install_host_entry(fuzz::clip_entry);
  (void)previous;
  fuzz::clip = fuzz::clipboard{};
  fuzz::clip.refuse_puts = mode & 4;
  base::surface_get().no_clipboard = (mode & 2) ? 1 : 0;
  form_context_forget_for_tests();
  form_defaults();
  form_fields_forget_for_tests();
  set_preset(in, whole);
  const uint64_t slot = form_field_slot(ID);
  check(slot == 0);
  check_slot(slot, whole);

  while (in.more()) {
    const uint8_t o = in.byte();
    if (o == SET_CLIP) {
      fuzz::set_clipboard(in, whole, MAX_CLIP_SET);
    } else if (o == SET_CARET) {
      form_ctx().fields.carets[slot] = in.byte();
      // The next key snaps it; what is checked is what a key leaves.
      key(slot, gadra::KEY_UP);
    } else if (o == PASTE) {
      form_field_paste(slot);
    } else if (o == COPY || o == CUT) {
      form_field_copy(slot, o == CUT);
    } else if (o > CUT || o < FIRST_TYPED) {
      key(slot, KEYS[o % KEY_COUNT]);
    } else if (o == TYPE_NEXT && !whole) {
      key(slot, in.byte());
    } else if (whole) {
      uint8_t bytes[4];
      const uint8_t hi = in.byte(), lo = in.byte();
      const uint64_t n = fuzz::encode_two_bytes(hi, lo, bytes);
      for (uint64_t k = 0; k < n; ++k) key(slot, bytes[k]);
    } else {
      key(slot, o);
    }
    check_slot(slot, whole);
  }
  return 0;
}
