// The scroll-container slots and the focus-follow of the step.
#include "tarn/form/form_scroll.h"

#include <algorithm>

#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"

namespace tarn {
namespace {

// The byte array fixes the room of a slot's state, and the assertion below stops the build if the
// view outgrows it.
union scroll_state_area {
  scroll_view view;
  uint8_t bytes[FSCROLL_STATE_BYTES];
};
static_assert(sizeof(scroll_view) <= FSCROLL_STATE_BYTES);

struct scroll_slot {
  uint64_t container = FORM_NONE;
  bool enabled = false;
  uint64_t last_focused = FORM_NONE;  // the focused node last scrolled into view
  scroll_state_area state{};
};

scroll_slot slots[FSCROLL_SLOTS];

// Whether container c is f or one of its ancestors, within FSCROLL_MAX_DEPTH nodes.
bool holds(const scene_tree* tree, uint64_t c, uint64_t f) {
  const uint64_t count = scene_node_count(tree);
  uint64_t n = f;
  // The node itself is looked at first, so at most 63 levels of ancestors follow. The limit also
  // ends the walk should the parent links ever form a loop.
  for (uint64_t seen = 0; seen < FSCROLL_MAX_DEPTH && !scene_is_none(n) && n < count; seen++) {
    if (n == c) return true;
    n = scene_parent(tree, n);
  }
  return false;
}

}  // namespace

scroll_view* fscroll_state(uint64_t i) {
  return i < FSCROLL_SLOTS ? &slots[i].state.view : nullptr;
}

void fscroll_set_container(uint64_t i, uint64_t node) {
  if (i < FSCROLL_SLOTS) slots[i].container = node;
}

void fscroll_enable(uint64_t i, bool on) {
  if (i < FSCROLL_SLOTS) slots[i].enabled = on;
}

// Only the node indexes go, as a rebuild makes them stale; the enabled switch and last_focused
// keep their values.
void form_scroll_forget_nodes() {
  for (scroll_slot& s : slots) s.container = FORM_NONE;
}

void fnode_scroll_focus_into_view(uint64_t f) {
  const scene_tree* tree = form_tree();
  if (form_is_none(f) || f >= scene_node_count(tree)) return;
  for (scroll_slot& s : slots) {
    // Each slot follows a focused node once. Without the last_focused test every step would pull
    // the view back to that node after the user scrolled away.
    if (form_is_none(s.container) || !s.enabled || s.last_focused == f) continue;
    if (!holds(tree, s.container, f)) continue;
    s.last_focused = f;
    // Measured from the container's top: a node at 340 in a container at 100 gives 240.
    const double top = scene_y(tree, f) - scene_y(tree, s.container);
    if (scroll_into_view(&s.state.view, 0, top, 1, scene_h(tree, f))) form_request_repaint();
  }
}

void fscroll_paint_sync(uint64_t slot, scenepaint_ctx*, scene_node* node,
                        const scene_paint_hook_cell*) {
  scroll_view* view = fscroll_state(slot);
  if (!view) return;
  const double w = std::max(1.0, scroll_viewport_w(view) - FSCROLL_BAR_ROOM);
  const double h = node_h(node);
  // An unchanged size must return here, or each paint would request the next one without end. A
  // viewport 300 wide gives a content width of 292, and one of 5 gives 1.
  if (w == scroll_content_w(view) && h == scroll_content_h(view)) return;
  scroll_set_content_size(view, w, h);
  form_request_repaint();
}

const scene_paint_hook_cell fscroll_sync_hook{fscroll_paint_sync};

// Unlike form_scroll_forget_nodes, this also resets the switches, last_focused and the scroll view
// states.
void form_scroll_forget_for_tests() {
  for (scroll_slot& s : slots) s = scroll_slot{};
}

}  // namespace tarn
