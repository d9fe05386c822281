// The step itself: resize, first frame, the drain of the canvas's events with the activation
// check after each one, and the work done once at the end (caret blink, the final code, the
// rebuild and the repaint), so that a burst of events costs one rebuild and one frame.
#include "tarn/form/form_step.h"

#include "base/syscall.h"
#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/loop.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_instance.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_popup.h"
#include "tarn/form/form_scroll.h"
#include "tarn/form/form_tooltip.h"
#include "tarn/form/form_values.h"

namespace tarn {
namespace {

// A resize is followed only once a frame is on screen: the first frame is painted at the size
// the window has then anyway.
void follow_resize() {
  form_context& c = form_ctx();
  if (c.paint_count == 0) return;
  const uint64_t count = gadra::wloop_resize_count();
  if (count == c.keys.resize_count_seen) return;
  c.keys.resize_count_seen = count;
  if (!frame_resize()) return;
  c.rebuild_pending = 1;
  form_request_repaint();
}

// Written as the paint lines are, so that the two keep their order in one output stream.
void say_down() {
  base::sys_print_str("tarn: down n=");
  base::sys_print_unsigned(form_ctx().paint_count);
  base::sys_print_newline();
}

uint64_t route(const form_event* ev) {
  if (form_ctx().dialog.open) return dialog_event(ev);
  if (form_popup_is_open()) return form_popup_event(ev);
  if (ev->kind == FORM_EVENT_KEY) return form_route_key(ev);
  return form_route_pointer(ev);
}

// The node the dispatcher activated with this event, when it stands for the app: fields answer
// Enter themselves, the text area takes Enter as a line, and a list may ask that moving its
// selection by keys not count.
uint64_t activated_id() {
  const uint64_t node = input_take_activated(form_dispatcher());
  if (scene_is_none(node) || node >= scene_node_count(form_tree())) return 0;
  const uint64_t id = scene_id(form_tree(), node) & 0xFFFFFFFF;
  if (id == 0) return 0;
  if (!form_is_none(form_field_slot_of_node(node))) return 0;
  if (node == form_ctx().textarea.node) return 0;
  const uint64_t list = list_slot_of_node(node);
  if (!form_is_none(list) && form_ctx().lists.no_focus_activation[list]) return 0;
  return id;
}

uint64_t drain() {
  form_event ev;
  frame_event_clear(&ev);
  uint64_t result = 0;
  while (frame_next_event(&ev)) {
    if (ev.kind == FORM_EVENT_PRESS && gadra::wconf_paintlog()) say_down();
    // Stamped so the dispatcher's move coalescing sees time pass as it does on the host.
    input_set_event_time(form_dispatcher(), frame_clock_ms());
    // A swallowed event leaves the result as it was.
    if (form_instance_event_hook(&ev)) continue;
    uint64_t b = route(&ev);
    if (b == 0) b = result;
    const uint64_t activated = activated_id();
    if (activated) b = activated;
    result = b;
    if (b != 0 && ev.kind == FORM_EVENT_KEY) break;
  }
  // A move the coalescing kept is handled now, so hover ends under the last position.
  input_replay_move(form_dispatcher());
  return result;
}

bool caret_shown_here() {
  const form_context& c = form_ctx();
  if (c.dialog.open && c.dialog.kind == DIALOG_INPUT) return true;
  const uint64_t node = input_focused_index(form_dispatcher());
  if (scene_is_none(node)) return false;
  if (!form_is_none(form_field_slot_of_node(node))) return true;
  if (node == c.textarea.node) return true;
  for (uint64_t i = 0; i < c.editors.count && i < FORM_MAX_EDITORS; i++)
    if (c.editors.nodes[i] == node) return true;
  return false;
}

void blink_caret() {
  if (!caret_shown_here() || !gadra::wconf_caret_blinks()) return;
  form_context& c = form_ctx();
  const uint64_t now = frame_clock_ms();
  if (now - c.keys.last_caret_toggle_ms < FORM_CARET_BLINK_MS) return;
  c.keys.last_caret_toggle_ms = now;
  c.fields.caret_visible = !c.fields.caret_visible;
  form_request_repaint();
}

uint64_t final_code(uint64_t result) {
  form_context& c = form_ctx();
  const uint64_t a11y = c.a11y_labels.activated_id;
  c.a11y_labels.activated_id = 0;
  // Polled every step, so that a rebuild this step asked for makes the node from its new value.
  const uint64_t key = fnode_poll_values();
  if (result) {
    // A switch's own activation answers its key already.
    if (key != result) fnode_hold_value_key(key);
    return result;
  }
  if (key) return key;
  if (a11y) return a11y;
  return fnode_take_held_value_key();
}

}  // namespace

uint64_t form_step() {
  follow_resize();
  if (form_ctx().paint_count == 0) {
    form_rebuild();
    form_paint_frame();
  }
  form_tooltip_tick();
  const uint64_t result = drain();

  fnode_scroll_focus_into_view(input_focused_index(form_dispatcher()));
  blink_caret();
  const uint64_t code = final_code(result);
  if (form_ctx().rebuild_pending) form_rebuild();
  if (input_needs_redraw(form_dispatcher())) {
    form_paint_frame();
    input_refresh_hover(form_dispatcher());
    form_replay_press();
  }
  return code & 0xFFFFFFFF;
}

void form_show_caret() {
  form_context& c = form_ctx();
  c.fields.caret_visible = 1;
  c.keys.last_caret_toggle_ms = frame_clock_ms();
  form_request_repaint();
}

}  // namespace tarn
