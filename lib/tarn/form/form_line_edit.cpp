// The line editor over the base library's edit record.
#include "tarn/form/form_line_edit.h"

#include <cstring>

#include "gadra/field_edit.h"
#include "gadra/keys.h"

namespace tarn {
namespace {

// One for all buffers: the state is ended by the next key, whichever buffer it goes to.
bool select_all = false;

// The count stops at max, so a text with no NUL in its first max bytes has length max and nothing
// at or beyond text[max] is read.
uint64_t bounded_len(const char* text, uint64_t max) {
  uint64_t n = 0;
  while (n < max && text[n] != 0) ++n;
  return n;
}

bool is_delete(uint64_t key) {
  return key == gadra::KEY_BACKSPACE || key == gadra::KEY_DELETE_BACK ||
         key == gadra::KEY_DELETE;
}

void apply(base::lineedit_state* e, uint64_t key) {
  switch (key) {
    case gadra::KEY_LEFT: base::lineedit_left(e, false); return;
    case gadra::KEY_RIGHT: base::lineedit_right(e, false); return;
    case gadra::KEY_HOME: base::lineedit_home(e, false); return;
    case gadra::KEY_END: base::lineedit_end(e, false); return;
    case gadra::KEY_BACKSPACE:
    case gadra::KEY_DELETE_BACK: base::lineedit_backspace(e); return;
    case gadra::KEY_DELETE: base::lineedit_delete_forward(e); return;
    default:
      if (!gadra::wevent_is_printable(key)) return;
      const auto byte = static_cast<uint8_t>(key);
      if (gadra::wevent_byte_fits(e, byte)) base::lineedit_insert(e, &byte, 1);
  }
}

}  // namespace

void frame_line_edit(char* buf, uint64_t cap, uint64_t* caret, uint64_t key, bool secret) {
  if (key == gadra::KEY_CTRL_A) {
    select_all = true;
    *caret = bounded_len(buf, cap);
    return;
  }
  if (select_all) {
    // The state ends before the key is judged, so an arrow key both ends it and still moves the
    // caret below.
    select_all = false;
    if (is_delete(key) || gadra::wevent_is_printable(key)) {
      std::memset(buf, 0, cap);
      *caret = 0;
      // For a delete key, emptying the text was the whole job. A printable key goes on to the
      // insert: select all on "abc" and then x leaves "x".
      if (is_delete(key)) return;
    }
  }
  base::lineedit_state e = frame_edit_over(buf, cap, *caret, *caret);
  base::lineedit_set_secret(&e, secret ? 1 : 0);
  apply(&e, key);
  // The record keeps the length apart from the text, so the NUL is written here. A full text puts
  // it at buf[cap], which is why the buffer needs cap + 1 bytes.
  buf[e.length] = 0;
  *caret = e.cursor;
}

base::lineedit_state frame_edit_over(char* text, uint64_t cap, uint64_t cursor, uint64_t anchor) {
  base::lineedit_state e;
  base::lineedit_clear(&e);
  base::lineedit_init(&e, reinterpret_cast<uint8_t*>(text), cap);
  // The length comes before the selection because cursor and anchor are snapped into the text.
  base::lineedit_set_length(&e, bounded_len(text, cap));
  base::lineedit_set_selection(&e, cursor, anchor);
  return e;
}

bool form_select_all_active() { return select_all; }
void form_select_all_clear() { select_all = false; }

}  // namespace tarn
