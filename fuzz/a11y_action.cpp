// Host accessibility actions on any window and 16-bit id over a fixture of two windows with a
// widget of every kind (some disabled or removed) and scene nodes that a fill hook adds, with
// turns that publish and rebuilds that rename nodes in between. Every activation posted is one
// of the listed codes, for a live widget of that kind in that window; the act hook only ever sees
// a node id whose node the consumer was last shown. Each step is 4 bytes: op, window, id (LE).
// A small host entry stands in for the host: a consumer always listens and uploads succeed.
#include <cstddef>
#include <cstdint>

#include "base/host_calls.h"
#include "base/syscall.h"
#include "gadra/a11y.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/layout.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"

namespace {

using namespace gadra;

constexpr uint64_t NODES = 6;
constexpr uint64_t STEP_BYTES = 4;
constexpr uint64_t NODE_BASE = base::A11Y_NODE_ID_FIRST;

int64_t entry(uint64_t nr, uint64_t, uint64_t a1, uint64_t, uint64_t, uint64_t, uint64_t) {
  if (nr == base::CALL_SETTING) return 1;
  if (nr == base::CALL_A11Y) return static_cast<int64_t>(a1);
  if (nr == base::CALL_WIN_PROP) return 0;
  return base::ENOSYS_RESULT;
}

// Node k is named after the count of its renames.
struct scene {
  a11y_fill_hook fill;
  a11y_act_hook act;
  uint8_t names[NODES];
};

scene sc{};

uint64_t fill(a11y_record* next, uint64_t, uint64_t room, a11y_fill_hook*) {
  const uint64_t n = room < NODES ? room : NODES;
  for (uint64_t k = 0; k < n; k++) {
    next[k].bytes[base::A11Y_ROLE_OFFSET] = base::A11Y_ROLE_BUTTON;
    next[k].bytes[base::A11Y_ID_OFFSET] = static_cast<uint8_t>(NODE_BASE + k);
    next[k].bytes[base::A11Y_ID_OFFSET + 1] = static_cast<uint8_t>((NODE_BASE + k) >> 8);
    next[k].bytes[base::A11Y_NAME_OFFSET] = static_cast<uint8_t>('a' + sc.names[k] % 26);
  }
  return n;
}

// Names as the last upload showed them (every publish here succeeds, so a publish is an upload).
uint8_t shown[NODES];
bool shown_any = false;
bool acted = false;

void remember_shown() {
  for (uint64_t k = 0; k < NODES; k++) shown[k] = sc.names[k];
  shown_any = true;
}

void act(uint64_t id, a11y_act_hook*) {
  if (id < NODE_BASE || id >= NODE_BASE + NODES) __builtin_trap();
  const uint64_t k = id - NODE_BASE;
  acted = true;
  if (!shown_any || shown[k] % 26 != sc.names[k] % 26) __builtin_trap();
}

constexpr uint64_t KINDS[] = {
    KIND_LABEL,     KIND_BUTTON,   KIND_CHECKBOX, KIND_TEXT_FIELD, KIND_LIST,      KIND_TABLE,
    KIND_TAB_STRIP, KIND_MENU_BAR, KIND_DROPDOWN, KIND_SEPARATOR,  KIND_SCROLLBAR, KIND_TILE,
    KIND_CARD,      KIND_CHART,    KIND_CANVAS,   KIND_IMAGE_VIEW, KIND_SLIDER,    KIND_EDITOR};

void set_up() {
  tables_forget_for_tests();
  layout_forget_for_tests();
  widgets_forget_for_tests();
  damage_forget_for_tests();
  events_forget_for_tests();
  a11y_forget_for_tests();
  for (uint64_t w = 0; w < 2; w++) {
    const uint64_t window = win_take_row();
    win_set(window, WIN_HANDLE, 0x100 + window);
    win_set(window, WIN_WIDTH, 200);
    win_set(window, WIN_HEIGHT, 100);
    widget_set_current_window(window);
    for (uint64_t i = 0; i < sizeof KINDS / sizeof KINDS[0]; i++) {
      const uint64_t id = widget_create(KINDS[i], "w", 0, 0, true);
      // The other window's button is disabled and its checkbox removed.
      const uint64_t inert = w == 1 && KINDS[i] == KIND_BUTTON     ? WF_DISABLED
                             : w == 1 && KINDS[i] == KIND_CHECKBOX ? WF_REMOVED
                                                                   : 0;
      widget_set(id, WD_FLAGS, widget_get(id, WD_FLAGS) | inert);
    }
  }
  sc = scene{{fill}, {act}, {}};
  shown_any = false;
  a11y_set_hooks(&sc.fill, &sc.act);
}

uint64_t code_of(uint64_t kind) {
  switch (kind) {
    case KIND_BUTTON:
      return 2;
    case KIND_CHECKBOX:
      return 3;
    case KIND_TILE:
      return 12;
    default:
      return 0;
  }
}

void check_activation(uint64_t window, uint64_t id, uint64_t value_before) {
  const uint64_t widget = wevent_activation_widget();
  if (widget == WIDGET_NONE) {
    if (wevent_last_code() != 0) __builtin_trap();
    return;
  }
  const uint64_t code = code_of(widget_get(widget, WD_KIND));
  if (widget != id || code == 0 || wevent_last_code() != code) __builtin_trap();
  if (widget_get(widget, WD_WINDOW) != window || wevent_activation_window() != window) {
    __builtin_trap();
  }
  if (widget_get(widget, WD_FLAGS) & WF_INERT) __builtin_trap();
  if (code == 3 && (wevent_activation_value() != (value_before ? 0u : 1u) ||
                    widget_get(widget, WD_VALUE) != wevent_activation_value())) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const base::host_entry_fn previous = base::sys_install_host_entry(entry);
  (void)previous;
  set_up();
  for (size_t at = 0; at + STEP_BYTES <= size; at += STEP_BYTES) {
    const uint8_t op = data[at];
    const uint64_t window = data[at + 1];
    const uint64_t id = data[at + 2] | uint64_t{data[at + 3]} << 8;
    switch (op % 3) {
      case 0: {
        events_forget_for_tests();
        const uint64_t before = widget_get(id, WD_VALUE);
        acted = false;
        a11y_action(window, id);
        check_activation(window, id, before);
        // A dropped node action publishes the scene as it is now.
        if (id >= NODE_BASE && !acted) remember_shown();
        break;
      }
      case 1:
        a11y_tick(op & 0x10);
        if (a11y_publish() != 0) remember_shown();
        break;
      default:
        sc.names[id % NODES]++;
        break;
    }
  }
  return 0;
}
