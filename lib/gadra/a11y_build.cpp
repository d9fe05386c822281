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

// The records are little-endian: words are written and hashed as they lie in memory.
static_assert(std::endian::native == std::endian::little);

void put_u8(a11y_record* r, uint64_t offset, uint64_t v) {
  r->bytes[offset] = static_cast<uint8_t>(v);
}

void put_u16(a11y_record* r, uint64_t offset, uint64_t v) {
  const uint16_t low = static_cast<uint16_t>(v);
  std::memcpy(r->bytes + offset, &low, sizeof low);
}

void put_u64(a11y_record* r, uint64_t offset, uint64_t v) {
  std::memcpy(r->bytes + offset, &v, sizeof v);
}

// x, y, w, h in their low 16 bits each, as the record holds them.
void put_box(a11y_record* r, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  put_u16(r, base::A11Y_BOX_OFFSET, x);
  put_u16(r, base::A11Y_BOX_OFFSET + 2, y);
  put_u16(r, base::A11Y_BOX_OFFSET + 4, w);
  put_u16(r, base::A11Y_BOX_OFFSET + 6, h);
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
  put_u8(r, base::A11Y_ROLE_OFFSET, window_role(window));
  put_u8(r, base::A11Y_FLAGS_OFFSET, base::A11Y_FLAG_ENABLED);
  put_u8(r, base::A11Y_WINDOW_OFFSET, window);
  put_box(r, 0, 0, win_get(window, WIN_WIDTH), win_get(window, WIN_HEIGHT));
  // The host's raw answer, an error number included: the consumer reads it as the program's word.
  const int64_t value = win_os_prop(win_get(window, WIN_HANDLE), base::WIN_PROP_A11Y);
  put_u64(r, base::A11Y_VALUE_OFFSET, static_cast<uint64_t>(value));
  // The title is kept as a whole field already, cut and padded.
  base::mem_copy(r->bytes + base::A11Y_NAME_OFFSET, a11y_window_title(window), A11Y_NAME_BYTES);
}

bool has_value_word(uint64_t role) {
  return (role >= base::A11Y_ROLE_LIST && role <= base::A11Y_ROLE_DROPDOWN) ||
         role == base::A11Y_ROLE_SLIDER;
}

// What a widget's record is made of, each word read once.
struct widget_facts {
  uint64_t id, role, flags, window;
  bool focused;
};

uint8_t record_flags(const widget_facts& w) {
  // Disabled and removed widgets are exported with their state; only actions refuse them.
  uint8_t out = (w.flags & WF_DISABLED) ? 0 : base::A11Y_FLAG_ENABLED;
  if (w.flags & WF_FOCUSABLE) out |= base::A11Y_FLAG_FOCUSABLE;
  if (w.focused) out |= base::A11Y_FLAG_FOCUSED;
  if (w.flags & WF_REMOVED) out |= base::A11Y_FLAG_REMOVED;
  if (w.role == base::A11Y_ROLE_CHECKBOX && widget_get(w.id, WD_VALUE) != 0) {
    out |= base::A11Y_FLAG_CHECKED;
  }
  if (w.role == base::A11Y_ROLE_PASSWORD) out |= base::A11Y_FLAG_PASSWORD;
  return out;
}

// A password field's own text never leaves the program: only an override names it.
const char* record_name(const widget_facts& w) {
  const char* name = a11y_find_override(A11Y_NAMES, w.id);
  if (name || w.role == base::A11Y_ROLE_PASSWORD || w.role == base::A11Y_ROLE_LIST ||
      w.role == base::A11Y_ROLE_TABLE) {
    return name;
  }
  return reinterpret_cast<const char*>(widget_get(w.id, WD_TEXT));
}

void build_widget(a11y_record* r, const widget_facts& w) {
  put_u8(r, base::A11Y_ROLE_OFFSET, w.role);
  put_u8(r, base::A11Y_FLAGS_OFFSET, record_flags(w));
  put_u8(r, base::A11Y_WINDOW_OFFSET, w.window);
  put_u8(r, base::A11Y_OWNER_OFFSET, w.window);
  put_u16(r, base::A11Y_ID_OFFSET, w.id);
  put_box(r, widget_get(w.id, WD_X), widget_get(w.id, WD_Y), widget_get(w.id, WD_W),
          widget_get(w.id, WD_H));
  const bool valued = w.role == base::A11Y_ROLE_CHECKBOX || has_value_word(w.role);
  put_u64(r, base::A11Y_VALUE_OFFSET, valued ? widget_get(w.id, WD_VALUE) : 0);
  a11y_copy_field(r->bytes + base::A11Y_NAME_OFFSET, record_name(w), A11Y_NAME_BYTES);
  a11y_copy_field(r->bytes + base::A11Y_DESC_OFFSET, a11y_find_override(A11Y_DESCRIPTIONS, w.id),
                  base::A11Y_DESC_BYTES);
}

uint64_t build_windows(uint64_t n) {
  for (uint64_t w = 0; w < win_count() && n < A11Y_MAX_RECORDS; w++) {
    if (open(w)) build_window(&records[n++], w);
  }
  return n;
}

uint64_t build_widgets(uint64_t n) {
  const uint64_t focused = widget_focused();
  for (uint64_t id = 0; id < widget_count() && n < A11Y_MAX_RECORDS; id++) {
    const uint64_t flags = widget_get(id, WD_FLAGS);
    const uint64_t role = a11y_role_for(widget_get(id, WD_KIND), flags);
    const uint64_t window = widget_get(id, WD_WINDOW);
    if (role == 0 || window >= win_count() || !open(window)) continue;
    build_widget(&records[n++], {id, role, flags, window, id == focused});
  }
  return n;
}

uint64_t fill_from_hook(uint64_t n) {
  a11y_fill_hook* hook = a11y_fill_hook_cell();
  if (!hook || n >= A11Y_MAX_RECORDS) return n;
  const uint64_t room = A11Y_MAX_RECORDS - n;
  const uint64_t added = hook->fill(&records[n], n, room, hook);
  // A hook that claims more than its room would have the hash and the upload read past the array.
  return n + (added < room ? added : room);
}

}  // namespace

// Every record starts zeroed, the hook's room included.
uint64_t a11y_build() {
  std::memset(records, 0, sizeof records);
  return fill_from_hook(build_widgets(build_windows(0)));
}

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
