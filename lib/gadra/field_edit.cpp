// Text-field editing over the line-edit record. Two rules keep a field's text whole where the
// record alone would not:
// - a cut deletes only when the host took every copied byte (a clipboard that is off, refuses
//   the put or keeps only the short half would otherwise lose the text, and fields have no
//   undo);
// - bytes go in one at a time (a paste inserts each printable byte), so each is checked against
//   the text around the cursor: a lead byte only when its whole sequence still fits, a
//   continuation byte only where it continues an unfinished sequence just before the cursor,
//   and a paste's trailing unfinished sequence (its read stops after FIELD_PASTE_BYTES) is
//   dropped. The host sends whole characters, so no real typing is refused.
#include "gadra/field_edit.h"

#include <algorithm>

#include "base/host_calls.h"
#include "base/osapi.h"
#include "base/utf8.h"
#include "gadra/damage.h"
#include "gadra/keys.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

using base::lineedit_state;

// A copy or cut takes at most what the host's long clipboard call carries.
constexpr uint64_t FIELD_CLIP_BYTES = base::CLIP_LONG_MAX;
// A paste reads at most this much of the clipboard.
constexpr uint64_t FIELD_PASTE_BYTES = 127;
// The longest UTF-8 sequence.
constexpr uint64_t UTF8_MAX_SEQ = 4;

uint8_t clip_scratch[FIELD_CLIP_BYTES];

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The bytes the sequence a lead byte starts should have; 1 for ASCII and for bytes that start
// no sequence.
uint64_t sequence_len(uint8_t lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The bytes before the NUL, looked for only within the buffer.
uint64_t bounded_len(const uint8_t* text, uint64_t max) {
  uint64_t n = 0;
  while (n < max && text[n] != 0) ++n;
  return n;
}

// True when the bytes just before `at` are a lead byte and fewer continuation bytes than its
// sequence needs.
bool unfinished_before(const lineedit_state* e, uint64_t at) {
  for (uint64_t k = 1; k < UTF8_MAX_SEQ && k <= at; ++k) {
    const uint8_t byte = e->text[at - k];
    if (!is_continuation(byte)) return sequence_len(byte) > k;
  }
  return false;
}

void insert_byte(lineedit_state* e, uint8_t byte) {
  if (wevent_byte_fits(e, byte)) base::lineedit_insert(e, &byte, 1);
}

void copy(const lineedit_state* e) {
  const uint64_t n = base::lineedit_copy(e, clip_scratch, FIELD_CLIP_BYTES);
  if (n > 0) base::osapi_clip_put(clip_scratch, n);
}

void cut(lineedit_state* e) {
  const uint64_t n = base::lineedit_copy(e, clip_scratch, FIELD_CLIP_BYTES);
  if (n == 0) return;
  // Copying the same n bytes again, the cut deletes exactly what the host holds.
  if (base::osapi_clip_put(clip_scratch, n) == static_cast<int64_t>(n)) {
    base::lineedit_cut(e, clip_scratch, n);
  }
}

void paste(lineedit_state* e) {
  uint8_t pasted[FIELD_PASTE_BYTES];
  const int64_t got = base::osapi_clip_get(pasted, FIELD_PASTE_BYTES);
  if (got <= 0) return;
  const uint64_t n = wevent_whole_prefix(pasted, std::min<uint64_t>(got, FIELD_PASTE_BYTES));
  for (uint64_t k = 0; k < n; ++k) {
    if (wevent_is_printable(pasted[k])) insert_byte(e, pasted[k]);
  }
}

void edit(lineedit_state* e, uint64_t key) {
  switch (key) {
    case KEY_CTRL_A: base::lineedit_select_all(e); return;
    case KEY_CTRL_C: copy(e); return;
    case KEY_CTRL_X: cut(e); return;
    case KEY_BACKSPACE:
    case KEY_DELETE_BACK: base::lineedit_backspace(e); return;
    case KEY_CTRL_V: paste(e); return;
    case KEY_LEFT: base::lineedit_left(e, false); return;
    case KEY_RIGHT: base::lineedit_right(e, false); return;
    case KEY_HOME: base::lineedit_home(e, false); return;
    case KEY_END: base::lineedit_end(e, false); return;
    case KEY_DELETE: base::lineedit_delete_forward(e); return;
    default:
      if (wevent_is_printable(key)) insert_byte(e, static_cast<uint8_t>(key));
  }
}

}  // namespace

bool wevent_field_load(uint64_t id, lineedit_state* e) {
  auto* buffer = reinterpret_cast<uint8_t*>(widget_get(id, WD_TEXT));
  const uint64_t capacity = widget_get(id, WD_CAPACITY);
  if (buffer == nullptr || capacity == 0) return false;
  base::lineedit_clear(e);
  base::lineedit_init(e, buffer, capacity - 1);
  base::lineedit_set_length(e, bounded_len(buffer, capacity - 1));
  base::lineedit_set_selection(e, widget_get(id, WD_CARET), widget_get(id, WD_ANCHOR));
  base::lineedit_set_secret(e, (widget_get(id, WD_FLAGS) & WF_PASSWORD) ? 1 : 0);
  return true;
}

void wevent_field_store(uint64_t id, const lineedit_state* e) {
  e->text[e->length] = 0;
  widget_set(id, WD_CARET, e->cursor);
  widget_set(id, WD_ANCHOR, e->anchor);
  damage_widget(id);
}

void wevent_field_key(uint64_t id, uint64_t key) {
  lineedit_state e;
  if (!wevent_field_load(id, &e)) return;
  edit(&e, key);
  wevent_field_store(id, &e);
}

bool wevent_byte_fits(const lineedit_state* e, uint8_t byte) {
  const uint64_t start = base::lineedit_sel_start(e);
  if (is_continuation(byte)) return unfinished_before(e, start);
  const uint64_t kept = e->length - (base::lineedit_sel_end(e) - start);
  return sequence_len(byte) <= e->capacity - kept;
}

uint64_t wevent_whole_prefix(const uint8_t* bytes, uint64_t n) {
  for (uint64_t k = 1; k < UTF8_MAX_SEQ && k <= n; ++k) {
    const uint8_t byte = bytes[n - k];
    if (!is_continuation(byte)) return sequence_len(byte) > k ? n - k : n;
  }
  return n;
}

uint64_t wevent_utf8_step(const char* text, uint64_t length, uint64_t offset) {
  return std::max<uint64_t>(1, base::utf8_seq_len(text, length, offset));
}

bool wevent_is_printable(uint64_t byte) { return byte >= 32 && byte <= 255 && byte != 127; }

}  // namespace gadra
