// Drives one text field of the widget library with keys and clipboard texts taken from the input
// and checks, after every key, what the field's painter and every later key rely on: the text
// stays NUL-terminated within capacity - 1 (the buffer is allocated to exactly the capacity, so
// the sanitizer sees any byte written past it), caret and anchor lie within it on code-point
// boundaries, and, in the whole-character mode, valid text stays valid UTF-8.
//
// The clipboard is a small one of this target's own behind the host entry, which can be switched
// off or made to refuse puts, so that every road of copy, cut and paste is taken.
//
// Input: byte 0 is the capacity (0..255), byte 1 the mode (bit 0 password, bit 1 whole characters
// only, bit 2 clipboard off, bit 3 puts refused). Then each step is one byte: below 0xF0 a key
// (below 0x40 an index into KEYS; 0xEF types the next byte, whatever it is; else the byte itself
// is typed, or in the whole-character mode a code point from the next two bytes as its UTF-8
// bytes); 0xF0 sets the clipboard's text from the next bytes
// (its length first); 0xF1 sets caret and anchor words from the next two bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/host_calls.h"
#include "base/lineedit.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "base/utf8.h"
#include "gadra/field_edit.h"
#include "gadra/keys.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "fuzz_input.h"
#include "fuzz_clipboard.h"

#define FUZZ_TARGET_NAME "gadra field"

using namespace gadra;

namespace {

// Room for a whole paste (127 bytes) and more, so that the paste's cut end is reached too.
constexpr uint64_t MAX_CAPACITY = 256;
// Longer than a paste reads, so that its cut end is reached.
constexpr uint64_t MAX_CLIP_SET = 200;

constexpr uint64_t KEYS[] = {
    KEY_CTRL_A, KEY_CTRL_C, KEY_CTRL_X, KEY_CTRL_V, KEY_BACKSPACE, KEY_DELETE_BACK,
    KEY_LEFT,         KEY_RIGHT,  KEY_HOME,  KEY_END,     KEY_DELETE,      KEY_ENTER,
    9,                0,          KEY_UP,    KEY_SHIFT_DELETE,
};
constexpr uint64_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];
// Op bytes below this name a key of KEYS by op % KEY_COUNT, the rest up to 0xEF type.
constexpr uint8_t FIRST_TYPED = 0x40;
constexpr uint8_t TYPE_NEXT = 0xEF;


void check_field(uint64_t id, const uint8_t* buffer, uint64_t capacity, bool whole) {
  if (capacity == 0) return;
  const uint64_t length = strnlen(reinterpret_cast<const char*>(buffer), capacity);
  check(length <= capacity - 1);
  base::lineedit_state e;
  check(wevent_field_load(id, &e));
  check(e.length == length);
  const uint64_t caret = widget_get(id, WD_CARET), anchor = widget_get(id, WD_ANCHOR);
  check(caret <= length && anchor <= length);
  check(base::lineedit_is_boundary(&e, caret) && base::lineedit_is_boundary(&e, anchor));
  if (whole) check(fuzz::valid_utf8(buffer, length));
}

using reader = fuzz::input_reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  reader in{data, size};
  const uint64_t capacity = in.byte() % MAX_CAPACITY;
  const uint8_t mode = in.byte();
  const bool whole = mode & 2;

  static const base::host_entry_fn previous = base::sys_install_host_entry(fuzz::clip_entry);
  (void)previous;
  fuzz::clip = fuzz::clipboard{};
  fuzz::clip.refuse_puts = mode & 8;
  tables_forget_for_tests();
  widgets_forget_for_tests();
  base::surface_get().no_clipboard = (mode & 4) ? 1 : 0;

  auto* buffer = static_cast<uint8_t*>(std::malloc(capacity == 0 ? 1 : capacity));
  if (capacity > 0) buffer[0] = 0;
  widget_set_next_flags((mode & 1) ? WF_PASSWORD : 0);
  const uint64_t id = widget_create(KIND_TEXT_FIELD, buffer, 100, 20, true);
  widget_set(id, WD_CAPACITY, capacity);

  while (in.more()) {
    const uint8_t op = in.byte();
    if (op == 0xF0) {
      fuzz::set_clipboard(in, whole, MAX_CLIP_SET);
    } else if (op == 0xF1) {
      widget_set(id, WD_CARET, in.byte());
      widget_set(id, WD_ANCHOR, in.byte());
      // Loading snaps them; what is checked is what a key leaves.
      wevent_field_key(id, KEY_PAGE_DOWN);
    } else if (op > 0xF1 || op < FIRST_TYPED) {
      wevent_field_key(id, KEYS[op % KEY_COUNT]);
    } else if (op == TYPE_NEXT && !whole) {
      wevent_field_key(id, in.byte());
    } else if (whole) {
      uint8_t bytes[4];
      const uint8_t hi = in.byte(), lo = in.byte();
      const uint64_t n = fuzz::encode_two_bytes(hi, lo, bytes);
      for (uint64_t k = 0; k < n; ++k) wevent_field_key(id, bytes[k]);
    } else {
      wevent_field_key(id, op);
    }
    check_field(id, buffer, capacity, whole);
  }
  std::free(buffer);
  return 0;
}
