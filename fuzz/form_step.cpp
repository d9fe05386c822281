// Any sequence of host events through the form layer's step on a small form (a field, a text
// list of 40 rows showing 8 and a button), with the popup menu and the modal dialog opened when
// the input says so, in host time that moves only when the input moves it. After every step:
// the step answered 0, a user id of the form or one of the five codes; every field's text and
// the dialog's input line are NUL-ended within their buffers with the caret inside the text; the
// list's first row lies within 0..rows - visible rows.
//
// Input: a sequence of operations, each one byte (the low 4 bits the operation) and its
// arguments: 0 a key byte; 1 a named key (its escape sequence); 2, 3, 4 press, release and move
// at x, y (a byte each, times 3) with a flags byte; 5, 6 vertical and horizontal wheel (a signed
// byte of notches) at x, y; 7 resize to w, h (a byte each, times 4); 8 open the popup menu; 9
// open the dialog (kind from the next byte); 10 run a step; 11 the host's drag on or off (next
// byte's bit 0); 12 let host time pass (next byte times 10 ms); 13 focus the field, the list or
// the button (next byte); 14 a release while a drag runs, which is a drop; 15 several steps.
#include <cstdint>
#include <cstring>

#include "apps/form_probe/probe_form.h"
#include "fuzz_form_window.h"
#include "fuzz_input.h"
#include "gadra/events.h"
#include "gadra/keys.h"
#include "gadra/windows.h"
#include "host/clock.h"
#include "host/drag.h"
#include "host/test_root.h"
#include "host/windows.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_popup.h"
#include "tarn/form/form_step.h"

#define FUZZ_TARGET_NAME "form step"

using namespace tarn;

namespace {

constexpr uint64_t W = 640, H = 480;
// Pointer bytes reach a little past the window on either axis.
constexpr uint64_t POINTER_STEP = 3, SIZE_STEP = 4;
constexpr uint64_t TIME_STEP_MS = 10;
constexpr uint64_t MAX_STEPS_AT_ONCE = 4;

// Keys as the host's keyboard sends them: Enter, Tab, Escape, Backspace, Delete, the arrows,
// Shift-Tab, Home and End, copy, cut, paste.
const char* const NAMED_KEYS[] = {
    "\r", "\t", "\x1b", "\x7f", "\x1b[3~", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",
    "\x1b[Z", "\x1b[H", "\x1b[F", "\x03", "\x18", "\x16",
};
constexpr uint64_t NAMED_KEY_COUNT = sizeof NAMED_KEYS / sizeof NAMED_KEYS[0];

const char POPUP_ITEMS[] = "One\0Two\0Three";
constexpr uint64_t POPUP_COUNT = 3, POPUP_W = 120;
const char CHOICES[] = "Red\0Green\0Blue";

struct app {
  host::test_root root;
  uint64_t window = 0;
  tarn::form_build_hook build{[](const tarn::form_build_hook*) { form_probe::build_form(); }};

  app() {
    gadra::wevent_set_drag_drop_for_tests(true);
    check(fuzz::open_form_window(root, W, H, &build));
    window = host::window_by_handle(gadra::win_handle(frame_window()))->number;
  }
};

app& the_app() {
  static app a;
  return a;
}

bool allowed(uint64_t code) {
  switch (code) {
    case 0:
    case form_probe::FIELD_ID:
    case form_probe::LIST_ID:
    case form_probe::BUTTON_ID:
    case 0xFFFFFFFE:
    case FORM_DIALOG_ANSWERED:
    case FORM_SECONDARY_PRESS:
    case FORM_ITEM_DRAG:
    case FORM_DROPPED: return true;
    default: return false;
  }
}

void check_text(const char* text, uint64_t bytes, uint64_t caret) {
  const void* end = std::memchr(text, 0, bytes);
  check(end != nullptr);
  check(caret <= static_cast<uint64_t>(static_cast<const char*>(end) - text));
}

void check_state() {
  const form_context& c = form_ctx();
  for (uint64_t slot = 0; slot < c.fields.count && slot < FORM_MAX_FIELDS; slot++)
    check_text(c.fields.texts[slot], FORM_FIELD_TEXT_BYTES, c.fields.carets[slot]);
  check_text(c.dialog.input, DIALOG_INPUT_MAX + 1, c.dialog.input_caret);
  const uint64_t slot = list_slot_of_id(form_probe::LIST_ID);
  if (form_is_none(slot) || form_is_none(c.lists.nodes[slot])) return;
  const uint64_t rows = c.lists.rows[slot];
  const uint64_t visible = list_visible_rows(slot, form_node_h(c.lists.nodes[slot]));
  check(c.lists.first_row[slot] <= (rows > visible ? rows - visible : 0));
}

// The chosen item and the answer taken as an app takes them.
void step() {
  check(allowed(form_step()));
  check_state();
  form_popup_take();
  dialog_take_result();
}

// Each input starts from the form as the first step leaves it: no dialog or popup, an empty
// field, the list at its top, the window at its size and no drag.
void reset(app& a) {
  form_context& c = form_ctx();
  c.dialog.open = 0;
  c.popup.open = 0;
  host::drag_set_active(false);
  host::window_resize(a.window, W, H);
  step();
  for (uint64_t slot = 0; slot < c.fields.count && slot < FORM_MAX_FIELDS; slot++) {
    c.fields.texts[slot][0] = 0;
    c.fields.carets[slot] = 0;
  }
  const uint64_t list = list_slot_of_id(form_probe::LIST_ID);
  if (!form_is_none(list)) c.lists.first_row[list] = 0;
}

void pointer(app& a, fuzz::input_reader& in, uint64_t type) {
  const uint64_t x = in.byte() * POINTER_STEP, y = in.byte() * POINTER_STEP;
  host::window_send(a.window, type, base::win_payload{x, y, in.byte()});
}

void wheel(app& a, fuzz::input_reader& in, uint64_t type) {
  const uint64_t x = in.byte() * POINTER_STEP, y = in.byte() * POINTER_STEP;
  const int64_t notches = static_cast<int8_t>(in.byte());
  host::window_send(a.window, type, base::win_payload{x, y, static_cast<uint64_t>(notches)});
}

void open_dialog(uint8_t how) {
  switch (how % 4) {
    case 0: dialog_show_message("Title", "Text", "OK", nullptr); break;
    case 1: dialog_show_message("Title", "Text", "OK", "Cancel"); break;
    case 2:
      dialog_begin(DIALOG_INPUT);
      form_ctx().dialog.title = "Name";
      form_ctx().dialog.text = "Text";
      form_ctx().dialog.first_button = "OK";
      form_ctx().dialog.second_button = "Cancel";
      break;
    default:
      dialog_begin(DIALOG_CHOICE);
      form_ctx().dialog.title = "Colour";
      form_ctx().dialog.text = "Text";
      form_ctx().dialog.choices = CHOICES;
      form_ctx().dialog.button_count = 3;
      break;
  }
  form_request_repaint();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app& a = the_app();
  reset(a);
  fuzz::input_reader in{data, size};
  while (in.more()) {
    const uint8_t op = in.byte();
    switch (op & 0x0F) {
      case 0: {
        const uint8_t key = in.byte();
        host::window_send_key(a.window, &key, 1);
        break;
      }
      case 1: {
        const char* keys = NAMED_KEYS[in.byte() % NAMED_KEY_COUNT];
        host::window_send_key(a.window, reinterpret_cast<const uint8_t*>(keys),
                              std::strlen(keys));
        break;
      }
      case 2: pointer(a, in, base::WIN_EVENT_PRESS); break;
      case 3: pointer(a, in, base::WIN_EVENT_RELEASE); break;
      case 4: pointer(a, in, base::WIN_EVENT_MOVE); break;
      case 5: wheel(a, in, base::WIN_EVENT_WHEEL); break;
      case 6: wheel(a, in, base::WIN_EVENT_HWHEEL); break;
      case 7: {
        const uint64_t w = in.byte() * SIZE_STEP, h = in.byte() * SIZE_STEP;
        host::window_resize(a.window, w, h);
        break;
      }
      case 8:
        if (!form_popup_is_open()) {
          const uint64_t x = in.byte() * POINTER_STEP, y = in.byte() * POINTER_STEP;
          form_popup_open(x, y, POPUP_W, POPUP_ITEMS, POPUP_COUNT);
        }
        break;
      case 9: open_dialog(in.byte()); break;
      case 10: step(); break;
      case 11: host::drag_set_active(in.byte() & 1); break;
      case 12: host::clock_sleep_ns(in.byte() * TIME_STEP_MS * 1000000); break;
      case 13: form_focus_id(1 + in.byte() % 3); break;
      case 14:
        host::drag_set_active(true);
        pointer(a, in, base::WIN_EVENT_RELEASE);
        break;
      default:
        for (uint64_t i = 0; i < 1 + in.byte() % MAX_STEPS_AT_ONCE; i++) step();
        break;
    }
  }
  step();
  return 0;
}
