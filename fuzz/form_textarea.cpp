// Drives the form layer's text area with keys, presses, height changes and frame paints taken
// from the input, on a window whose only node is the area, and checks after every operation what
// the painter and every later key rely on: the text is NUL-ended within its buffer and at most
// 4,095 bytes long and stays valid UTF-8, the caret lies within it on a character's start, and
// the first visible line is one of the text's lines.
//
// Input: two bytes give the preset's length in characters (big end first), then the preset, a
// character from two bytes each (0xFF first: a line break). Then each operation is one byte:
// below 0x40 a key of KEYS; 0xF0 presses at x, y (a byte each, times 2, reaching past the
// window); 0xF1 sets the node height the keys scroll for from the next byte; 0xF2 paints a frame;
// 0xF3 moves the focus onto or off the area (next byte's bit 0); anything else types the
// character of itself and the next byte, byte by byte as the keyboard hands them over.
#include <cstdint>
#include <cstring>

#include "fuzz_clipboard.h"
#include "fuzz_form_window.h"
#include "fuzz_input.h"
#include "gadra/keys.h"
#include "host/test_root.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/form_textarea.h"

#define FUZZ_TARGET_NAME "form textarea"

using namespace tarn;

namespace {

constexpr uint64_t W = 320, H = 200;
constexpr uint64_t AREA_ID = 9, AREA_W = 300, AREA_H = 180;
constexpr uint64_t POINTER_STEP = 2;
// Past the text's room, so that the preset's cut is reached.
constexpr uint64_t MAX_PRESET_BYTES = FORM_TEXTAREA_BYTES + 200;
constexpr uint8_t LINE_BREAK = 0xFF;

constexpr uint64_t KEYS[] = {
    gadra::KEY_ENTER, gadra::KEY_UP,        gadra::KEY_DOWN,        gadra::KEY_HOME,
    gadra::KEY_END,   gadra::KEY_LEFT,      gadra::KEY_RIGHT,       gadra::KEY_BACKSPACE,
    gadra::KEY_DELETE, gadra::KEY_DELETE_BACK, gadra::KEY_CTRL_A,   gadra::KEY_PAGE_DOWN,
    0,
};
constexpr uint64_t KEY_COUNT = sizeof KEYS / sizeof KEYS[0];
constexpr uint8_t FIRST_TYPED = 0x40;
enum op : uint8_t { PRESS = 0xF0, HEIGHT, PAINT, FOCUS };

struct app {
  host::test_root root;
  tarn::form_build_hook build{[](const tarn::form_build_hook*) {
    form_add_textarea(form_content_root(), AREA_ID, AREA_W, AREA_H);
  }};

  app() {
    check(fuzz::open_form_window(root, W, H, &build));
    check(!form_is_none(form_ctx().textarea.node));
  }
};

app& the_app() {
  static app a;
  return a;
}

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

void check_area() {
  const form_textarea& a = form_ctx().textarea;
  const void* end = std::memchr(a.text, 0, FORM_TEXTAREA_BYTES);
  check(end != nullptr);
  const uint64_t length = static_cast<uint64_t>(static_cast<const char*>(end) - a.text);
  check(length <= FORM_TEXTAREA_CAP);
  check(fuzz::valid_utf8(reinterpret_cast<const uint8_t*>(a.text), length));
  check(a.caret <= length);
  check(a.caret == length || !is_continuation(static_cast<uint8_t>(a.text[a.caret])));
  check(a.first_line < form_textarea_line_count());
}

void set_preset(fuzz::input_reader& in) {
  static uint8_t preset[MAX_PRESET_BYTES + 4];
  const uint64_t want = static_cast<uint64_t>(in.byte()) << 8 | in.byte();
  uint64_t n = 0;
  for (uint64_t k = 0; k < want && n < MAX_PRESET_BYTES && in.more(); k++) {
    const uint8_t hi = in.byte(), lo = in.byte();
    if (hi == LINE_BREAK)
      preset[n++] = '\n';
    else
      n += fuzz::encode_two_bytes(hi, lo, preset + n);
  }
  preset[n] = 0;
  form_textarea_set_text(reinterpret_cast<const char*>(preset));
}

void type(uint8_t hi, uint8_t lo, uint64_t h) {
  uint8_t bytes[4];
  const uint64_t n = fuzz::encode_two_bytes(hi, lo, bytes);
  for (uint64_t k = 0; k < n; k++) form_textarea_key(bytes[k], h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app& a = the_app();
  (void)a;
  fuzz::input_reader in{data, size};
  set_preset(in);
  form_focus_id(AREA_ID);
  check_area();
  uint64_t h = form_node_h(form_ctx().textarea.node);
  while (in.more()) {
    const uint8_t o = in.byte();
    if (o < FIRST_TYPED) {
      form_textarea_key(KEYS[o % KEY_COUNT], h);
    } else if (o == PRESS) {
      const uint64_t x = in.byte() * POINTER_STEP, y = in.byte() * POINTER_STEP;
      form_textarea_click(x, y);
    } else if (o == HEIGHT) {
      h = in.byte();
    } else if (o == PAINT) {
      form_paint_frame();
    } else if (o == FOCUS) {
      if (in.byte() & 1)
        form_focus_id(AREA_ID);
      else
        focus_set(input_focus(form_dispatcher()), -1);
    } else {
      type(o, in.byte(), h);
    }
    check_area();
  }
  return 0;
}
