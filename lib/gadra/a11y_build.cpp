// The accessibility records built from the window and widget tables, and their hash. The array
// is rebuilt whole at every build; the publisher compares hashes to skip an unchanged upload.
#include <bit>
#include <cstring>

#include "base/str.h"
#include "gadra/a11y.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"

namespace gadra {
namespace {

constexpr uint64_t A11Y_RECORD_WORDS = base::A11Y_RECORD_BYTES / 8;
constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325;
constexpr uint64_t FNV_PRIME = 0x100000001b3;

a11y_record records[A11Y_MAX_RECORDS];

// The hash reads the records' little-endian words as they lie in memory.
static_assert(std::endian::native == std::endian::little);

void put_u8(a11y_record* r, uint64_t offset, uint64_t v) {
  r->bytes[offset] = static_cast<uint8_t>(v);
}

void put_le(a11y_record* r, uint64_t offset, uint64_t v, uint64_t bytes) {
  for (uint64_t i = 0; i < bytes; i++) r->bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// x, y, w, h in their low 16 bits each, as the record holds them.
void put_box(a11y_record* r, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  put_le(r, base::A11Y_BOX_OFFSET, x, 2);
  put_le(r, base::A11Y_BOX_OFFSET + 2, y, 2);
  put_le(r, base::A11Y_BOX_OFFSET + 4, w, 2);
  put_le(r, base::A11Y_BOX_OFFSET + 6, h, 2);
}

bool open(uint64_t window) { return win_get(window, WIN_HANDLE) != 0; }

uint8_t window_role(uint64_t window) {
  switch (win_get(window, WIN_LIB_TYPE)) {
    case WTYPE_MENU:
      return base::A11Y_ROLE_POPUP_MENU;
    case WTYPE_DIALOG:
      return base::A11Y_ROLE_DIALOG;
    default:
      return base::A11Y_ROLE_WINDOW;
  }
}

void build_window(a11y_record* r, uint64_t window) {
  a11y_clear_record(r);
  put_u8(r, base::A11Y_ROLE_OFFSET, window_role(window));
  put_u8(r, base::A11Y_FLAGS_OFFSET, base::A11Y_FLAG_ENABLED);
  put_u8(r, base::A11Y_WINDOW_OFFSET, window);
  put_box(r, 0, 0, win_get(window, WIN_WIDTH), win_get(window, WIN_HEIGHT));
  // The host's raw answer, an error number included: the consumer reads it as the program's word.
  const int64_t value = win_os_prop(win_get(window, WIN_HANDLE), base::WIN_PROP_A11Y);
  put_le(r, base::A11Y_VALUE_OFFSET, static_cast<uint64_t>(value), 8);
  // The title is kept as a whole field already, cut and padded.
  base::mem_copy(r->bytes + base::A11Y_NAME_OFFSET, a11y_window_title(window), A11Y_NAME_BYTES);
}

bool has_value_word(uint64_t role) {
  return (role >= base::A11Y_ROLE_LIST && role <= base::A11Y_ROLE_DROPDOWN) ||
         role == base::A11Y_ROLE_SLIDER;
}

uint8_t widget_flags(uint64_t id, uint64_t role) {
  const uint64_t flags = widget_get(id, WD_FLAGS);
  // Disabled and removed widgets are exported with their state; only actions refuse them.
  uint8_t out = (flags & WF_DISABLED) ? 0 : base::A11Y_FLAG_ENABLED;
  if (flags & WF_FOCUSABLE) out |= base::A11Y_FLAG_FOCUSABLE;
  if (widget_focused() == id) out |= base::A11Y_FLAG_FOCUSED;
  if (flags & WF_REMOVED) out |= base::A11Y_FLAG_REMOVED;
  if (role == base::A11Y_ROLE_CHECKBOX && widget_get(id, WD_VALUE) != 0) {
    out |= base::A11Y_FLAG_CHECKED;
  }
  if (role == base::A11Y_ROLE_PASSWORD) out |= base::A11Y_FLAG_PASSWORD;
  return out;
}

// A password field's own text never leaves the program: only an override names it.
const char* widget_name(uint64_t id, uint64_t role) {
  const char* name = a11y_find_override(A11Y_NAMES, id);
  if (name || role == base::A11Y_ROLE_PASSWORD || role == base::A11Y_ROLE_LIST ||
      role == base::A11Y_ROLE_TABLE) {
    return name;
  }
  return reinterpret_cast<const char*>(widget_get(id, WD_TEXT));
}

void build_widget(a11y_record* r, uint64_t id, uint64_t role) {
  a11y_clear_record(r);
  const uint64_t window = widget_get(id, WD_WINDOW);
  put_u8(r, base::A11Y_ROLE_OFFSET, role);
  put_u8(r, base::A11Y_FLAGS_OFFSET, widget_flags(id, role));
  put_u8(r, base::A11Y_WINDOW_OFFSET, window);
  put_u8(r, base::A11Y_OWNER_OFFSET, window);
  put_le(r, base::A11Y_ID_OFFSET, id, 2);
  put_box(r, widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W),
          widget_get(id, WD_H));
  const bool valued = role == base::A11Y_ROLE_CHECKBOX || has_value_word(role);
  put_le(r, base::A11Y_VALUE_OFFSET, valued ? widget_get(id, WD_VALUE) : 0, 8);
  a11y_copy_field(r->bytes + base::A11Y_NAME_OFFSET, widget_name(id, role), A11Y_NAME_BYTES);
  a11y_copy_field(r->bytes + base::A11Y_DESC_OFFSET, a11y_find_override(A11Y_DESCRIPTIONS, id),
                  base::A11Y_DESC_BYTES);
}

uint64_t build_windows(uint64_t n) {
  for (uint64_t w = 0; w < win_count() && n < A11Y_MAX_RECORDS; w++) {
    if (open(w)) build_window(&records[n++], w);
  }
  return n;
}

uint64_t build_widgets(uint64_t n) {
  for (uint64_t id = 0; id < widget_count() && n < A11Y_MAX_RECORDS; id++) {
    const uint64_t role = a11y_role_of(id);
    const uint64_t window = widget_get(id, WD_WINDOW);
    if (role == 0 || window >= win_count() || !open(window)) continue;
    build_widget(&records[n++], id, role);
  }
  return n;
}

uint64_t fill_from_hook(uint64_t n) {
  a11y_fill_hook* hook = a11y_fill_hook_cell();
  if (!hook || n >= A11Y_MAX_RECORDS) return n;
  const uint64_t room = A11Y_MAX_RECORDS - n;
  for (uint64_t k = n; k < A11Y_MAX_RECORDS; k++) a11y_clear_record(&records[k]);
  const uint64_t added = hook->fill(&records[n], n, room, hook);
  // A hook that claims more than its room would have the hash and the upload read past the array.
  return n + (added < room ? added : room);
}

}  // namespace

uint64_t a11y_build() { return fill_from_hook(build_widgets(build_windows(0))); }

const a11y_record* a11y_records() { return records; }

uint64_t a11y_hash(uint64_t n) {
  uint64_t h = FNV_OFFSET;
  const uint64_t count = n < A11Y_MAX_RECORDS ? n : A11Y_MAX_RECORDS;
  for (uint64_t k = 0; k < count; k++) {
    for (uint64_t i = 0; i < A11Y_RECORD_WORDS; i++) {
      uint64_t word;
      std::memcpy(&word, records[k].bytes + 8 * i, sizeof word);
      h = (h ^ word) * FNV_PRIME;
    }
  }
  return h ^ n;
}

}  // namespace gadra
