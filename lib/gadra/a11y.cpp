// What the accessibility records are made of: the window titles, the name and description
// overrides, the form layer's hook cells, each widget kind's role and the copy of a text into a
// record's field.
#include "gadra/a11y.h"

#include <cstring>

#include "base/str.h"
#include "base/utf8.h"
#include "gadra/tables.h"

namespace gadra {
namespace {

// The longest UTF-8 sequence: looking this far past a field's room tells whether the cut falls
// inside one.
constexpr uint64_t UTF8_MAX_SEQ = 4;

struct override_pair {
  uint64_t widget_plus_one;
  const char* text;
};

struct a11y_state {
  char titles[WIN_MAX][A11Y_NAME_BYTES];
  override_pair overrides[2][A11Y_MAX_OVERRIDES];  // by a11y_override_table
  // Pairs are taken from the front and never freed: lookups end here (at 0 in the system).
  uint64_t overrides_used[2];
  a11y_fill_hook* fill;
  a11y_act_hook* act;
};

a11y_state s{};

struct kind_role {
  uint64_t kind;
  uint8_t role;
};

// Kinds missing here (cards, charts, canvases, image views) are not exported; text fields and
// editors are decided by their flags.
constexpr kind_role KIND_ROLES[] = {
    {KIND_LABEL, base::A11Y_ROLE_LABEL},         {KIND_BUTTON, base::A11Y_ROLE_BUTTON},
    {KIND_CHECKBOX, base::A11Y_ROLE_CHECKBOX},   {KIND_LIST, base::A11Y_ROLE_LIST},
    {KIND_TABLE, base::A11Y_ROLE_TABLE},         {KIND_TAB_STRIP, base::A11Y_ROLE_TABS},
    {KIND_MENU_BAR, base::A11Y_ROLE_MENU_BAR},   {KIND_DROPDOWN, base::A11Y_ROLE_DROPDOWN},
    {KIND_SEPARATOR, base::A11Y_ROLE_SEPARATOR}, {KIND_SCROLLBAR, base::A11Y_ROLE_SCROLLBAR},
    {KIND_TILE, base::A11Y_ROLE_BUTTON},         {KIND_SLIDER, base::A11Y_ROLE_SLIDER},
};

// The bytes of whole sequences that fit in `room`: a sequence cut in half would reach the
// consumer as a broken character at the end of the name.
uint64_t whole_sequences(const char* text, uint64_t length, uint64_t room) {
  uint64_t n = 0;
  while (n < length) {
    const uint64_t next = n + base::utf8_seq_len(text, length, n);
    if (next > room) break;
    n = next;
  }
  return n;
}

bool ends_field(char c) { return c == 0 || c == '\t' || c == '\n'; }

override_pair* pairs_of(uint64_t table) {
  return table <= A11Y_DESCRIPTIONS ? s.overrides[table] : nullptr;
}

}  // namespace

void a11y_set_window_title(uint64_t window, const char* title) {
  if (win_is_none(window)) return;
  char* field = s.titles[window];
  const uint64_t n = whole_sequences(title, text_len(title), A11Y_NAME_BYTES - 1);
  base::mem_copy(field, title, n);
  base::mem_fill(field + n, 0, A11Y_NAME_BYTES - n);
}

const char* a11y_window_title(uint64_t window) {
  return win_is_none(window) ? "" : s.titles[window];
}

void a11y_set_hooks(a11y_fill_hook* fill, a11y_act_hook* act) {
  s.fill = fill;
  s.act = act;
}
a11y_fill_hook* a11y_fill_hook_cell() { return s.fill; }
a11y_act_hook* a11y_act_hook_cell() { return s.act; }

const char* a11y_find_override(uint64_t table, uint64_t widget) {
  const override_pair* pairs = pairs_of(table);
  if (!pairs || widget_is_none(widget)) return nullptr;
  for (uint64_t i = 0; i < s.overrides_used[table]; i++) {
    if (pairs[i].widget_plus_one == widget + 1) return pairs[i].text;
  }
  return nullptr;
}

uint64_t a11y_role_of(uint64_t widget) {
  return a11y_role_for(widget_get(widget, WD_KIND), widget_get(widget, WD_FLAGS));
}

uint64_t a11y_role_for(uint64_t kind, uint64_t flags) {
  if (kind == KIND_TEXT_FIELD || kind == KIND_EDITOR) {
    const bool secret = (flags & (WF_MASKED | WF_PASSWORD)) != 0;
    return secret ? base::A11Y_ROLE_PASSWORD : base::A11Y_ROLE_TEXT;
  }
  for (const kind_role& row : KIND_ROLES) {
    if (row.kind == kind) return row.role;
  }
  return 0;
}

void a11y_copy_field(uint8_t* field, const char* text, uint64_t n) {
  if (n == 0) return;
  uint64_t kept = 0;
  if (text) {
    const uint64_t room = n - 1;
    uint64_t length = 0;
    while (length < room + UTF8_MAX_SEQ && !ends_field(text[length])) length++;
    // A text that ends within the room is never cut.
    kept = length <= room ? length : whole_sequences(text, length, room);
    std::memcpy(field, text, kept);
  }
  std::memset(field + kept, 0, n - kept);
}

void a11y_clear_record(a11y_record* record) { std::memset(record->bytes, 0, sizeof record->bytes); }

void a11y_set_override_for_tests(uint64_t table, uint64_t widget, const char* text) {
  override_pair* pairs = pairs_of(table);
  if (!pairs || widget_is_none(widget)) return;
  uint64_t& used = s.overrides_used[table];
  for (uint64_t i = 0; i < used; i++) {
    if (pairs[i].widget_plus_one == widget + 1) {
      pairs[i].text = text;
      return;
    }
  }
  if (used < A11Y_MAX_OVERRIDES) pairs[used++] = {widget + 1, text};
}

void a11y_forget_for_tests() {
  s = a11y_state{};
  a11y_publish_forget_for_tests();
}

}  // namespace gadra
