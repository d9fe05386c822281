// Key routing of the step: every key that reaches it is counted first, then goes to the focused
// list or field, and whatever they do not take to the focus machine. Tab always reaches the focus
// machine, so Tab leaves a list or a field instead of being typed into it.
#include "tarn/form/form_step.h"

#include "gadra/keys.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_editor_nodes.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_textarea.h"

namespace tarn {
namespace {

constexpr uint64_t KEY_TAB = 9;
constexpr uint64_t KEY_ENTER = 13;
constexpr uint64_t KEY_SHIFT_TAB = 267;
// The field keys of copy, paste and cut (Ctrl-C, Ctrl-V, Ctrl-X).
constexpr uint64_t KEY_COPY = 3;
constexpr uint64_t KEY_PASTE = 22;
constexpr uint64_t KEY_CUT = 24;
// Keys that are typed characters when nothing else takes them.
constexpr uint64_t KEY_PRINTABLE_FIRST = 32;
constexpr uint64_t KEY_PRINTABLE_LAST = 126;

void count_key(uint64_t key) {
  form_key_state& k = form_ctx().keys;
  k.key_count++;
  k.last_key = key;
  k.recent_keys[k.key_count % FORM_KEY_RING_SIZE] = key;
}

uint64_t field_key(uint64_t slot, uint64_t key) {
  form_fields& f = form_ctx().fields;
  uint64_t b = 0;
  if (key == KEY_ENTER)
    b = f.ids[slot];
  else if (key == KEY_COPY || key == KEY_CUT)
    form_field_copy(slot, key == KEY_CUT);
  else if (key == KEY_PASTE)
    form_field_paste(slot);
  else
    frame_line_edit(form_field_slot_text(slot), FORM_FIELD_TEXT_BYTES - 1, &f.carets[slot], key,
                    false);
  form_show_caret();
  return b;
}

void focus_machine_key(uint64_t key) {
  input_dispatcher* d = form_dispatcher();
  if (const uint64_t nav = form_nav_code(key))
    input_nav_key(d, nav, 0);
  else if (key >= KEY_PRINTABLE_FIRST && key <= KEY_PRINTABLE_LAST)
    input_char(d, static_cast<uint32_t>(key), 0);
}

}  // namespace

uint64_t form_route_key(const form_event* ev) {
  const uint64_t key = ev->key;
  count_key(key);
  if (key == KEY_SHIFT_TAB) {
    input_nav_key(form_dispatcher(), INPUT_NAV_TAB, INPUT_MOD_SHIFT);
    form_show_caret();
    return 0;
  }
  const uint64_t node = input_focused_index(form_dispatcher());
  if (!scene_is_none(node) && key != KEY_TAB) {
    if (fnode_editor_key(node, key)) return 0;
    const uint64_t list = list_slot_of_node(node);
    if (!form_is_none(list)) return list_key(list, key);
    if (node == form_ctx().textarea.node) {
      form_textarea_key(key, form_node_h(node));
      return 0;
    }
    const uint64_t field = form_field_slot_of_node(node);
    if (!form_is_none(field)) return field_key(field, key);
  }
  focus_machine_key(key);
  return 0;
}

uint64_t form_key_count() { return form_ctx().keys.key_count; }
uint64_t form_last_key() { return form_ctx().keys.last_key; }

uint64_t form_key_at(uint64_t n) {
  const form_key_state& k = form_ctx().keys;
  if (n == 0 || n > k.key_count) return 0;
  if (k.key_count >= FORM_KEY_RING_SIZE && n <= k.key_count - FORM_KEY_RING_SIZE) return 0;
  return k.recent_keys[n % FORM_KEY_RING_SIZE];
}

uint64_t form_nav_code(uint64_t key) {
  switch (key) {
    case KEY_TAB: return INPUT_NAV_TAB;
    case KEY_ENTER: return INPUT_NAV_ACTIVATE;
    case gadra::KEY_UP: return INPUT_NAV_UP;
    case gadra::KEY_DOWN: return INPUT_NAV_DOWN;
    case gadra::KEY_LEFT: return INPUT_NAV_LEFT;
    case gadra::KEY_RIGHT: return INPUT_NAV_RIGHT;
    default: return 0;
  }
}

}  // namespace tarn
