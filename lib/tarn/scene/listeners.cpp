// Event listeners: the table operations and the three-phase dispatch along a node's ancestors.
#include "tarn/scene/listeners.h"

#include "tarn/scene/scene_tree.h"

namespace tarn {
namespace {

constexpr uint32_t TYPE_BITS = 32;
constexpr uint32_t CAPTURE_LISTENER = 1;
constexpr uint32_t TARGET_BUBBLE_LISTENER = 0;
constexpr uint32_t SOURCE_BUTTON_LO = 2, SOURCE_BUTTON_HI = 3;  // sources that name the button

// The target first, then its ancestors outwards; answers the length kept.
uint64_t build_path(input_listener_table* table, const scene_tree* tree, uint64_t target,
                    uint64_t path[INPUT_PATH_MAX]) {
  const uint64_t count = scene_node_count(tree);
  uint64_t n = 0;
  path[n++] = target;
  for (;;) {
    const uint64_t parent = scene_parent(tree, path[n - 1]);
    if (scene_is_none(parent) || parent >= count) return n;
    // The parent is looked up before the room is tested, so a chain of exactly 32 nodes is not
    // counted as cut. The bound also ends the loop if parent links form a cycle.
    if (n == INPUT_PATH_MAX) {
      ++table->cut_paths;
      return n;
    }
    path[n++] = parent;
  }
}

}  // namespace

void input_listeners_init(input_listener_table* table) {
  for (input_listener& e : table->entries) e = input_listener{0, 0, 0, nullptr, 0};
  table->count = 0;
  table->cut_paths = 0;
}

// Listeners of a node run in the order they were added, and one added twice runs twice. The table
// keeps the pointer to the handler cell, so the cell must outlive its use here.
bool input_listeners_add(input_listener_table* table, uint32_t user_id, uint32_t type_mask, bool capture,
                         const input_listener_cell* handler, uint64_t argument) {
  if (table->count >= INPUT_LISTENERS_MAX || handler == nullptr) return false;
  table->entries[table->count++] =
      input_listener{user_id, type_mask, capture ? CAPTURE_LISTENER : TARGET_BUBBLE_LISTENER, handler, argument};
  return true;
}

void input_event_init(input_event* event, uint32_t type) {
  *event = input_event{};
  event->type = type;
  event->phase = INPUT_PHASE_NONE;
  event->target = event->current = INPUT_EVENT_NONE;
  event->scale = 1.0;
}

// Types wrap at 32: type 14 gives 0x4000, and type 33 shares the bit of type 1.
uint32_t input_event_type_bit(uint32_t type) { return uint32_t{1} << (type % TYPE_BITS); }

void input_listeners_at_node(input_listener_table* table, const scene_tree* tree, input_event* event,
                             uint64_t node, uint32_t phase, uint32_t capture) {
  const uint32_t id = scene_id(tree, node);
  if (id == 0) return;
  const uint32_t bit = input_event_type_bit(event->type);
  // A count written past the table's room reads only the entries that exist.
  const uint64_t n = table->count < INPUT_LISTENERS_MAX ? table->count : INPUT_LISTENERS_MAX;
  // The number of entries is read once, so a listener that a handler adds is not called in this
  // pass but can be at later nodes.
  for (uint64_t k = 0; k < n; ++k) {
    const input_listener& e = table->entries[k];
    if (e.user_id != id || (e.type_mask & bit) == 0 || e.capture != capture) continue;
    event->current = node;
    event->phase = phase;
    const uint64_t answer = e.handler->fn(e.argument, event, e.handler);
    // Handled is recorded before the stop bits are looked at, so an answer of 6 both marks the
    // event and stops at once. Handled alone stops nothing.
    if (answer & INPUT_ANSWER_HANDLED) event->handled = 1;
    if (answer & INPUT_ANSWER_STOP_NOW) {
      event->stop = INPUT_STOP_AT_ONCE;
      return;
    }
    if (answer & INPUT_ANSWER_STOP) event->stop = INPUT_STOP_AFTER_NODE;
  }
}

bool input_listeners_dispatch(input_listener_table* table, const scene_tree* tree, input_event* event) {
  // Both are reset, so an event record can be dispatched again.
  event->stop = INPUT_STOP_NONE;
  event->handled = 0;
  if (scene_is_none(event->target) || event->target >= scene_node_count(tree)) {
    event->phase = INPUT_PHASE_NONE;
    return true;
  }
  uint64_t path[INPUT_PATH_MAX];
  // The route is fixed before the first handler runs; a handler that changes parents does not
  // alter it.
  const uint64_t n = build_path(table, tree, event->target, path);

  // path[0] is the target, so for n = 3 capture visits path[2] and path[1], and bubble later
  // visits path[1] and path[2]. n is at least 1, which keeps n - 1 from wrapping.
  for (uint64_t k = n - 1; k > 0 && event->stop == INPUT_STOP_NONE; --k)
    input_listeners_at_node(table, tree, event, path[k], INPUT_PHASE_CAPTURE, CAPTURE_LISTENER);
  if (event->stop == INPUT_STOP_NONE) {
    input_listeners_at_node(table, tree, event, path[0], INPUT_PHASE_TARGET, CAPTURE_LISTENER);
    // A stop after this node, asked by a capture listener here, still lets the node's own other
    // listeners run: the target is one node.
    if (event->stop != INPUT_STOP_AT_ONCE)
      input_listeners_at_node(table, tree, event, path[0], INPUT_PHASE_TARGET, TARGET_BUBBLE_LISTENER);
  }
  for (uint64_t k = 1; k < n && event->stop == INPUT_STOP_NONE; ++k)
    input_listeners_at_node(table, tree, event, path[k], INPUT_PHASE_BUBBLE, TARGET_BUBBLE_LISTENER);

  event->phase = INPUT_PHASE_NONE;
  event->current = INPUT_EVENT_NONE;
  return event->handled == 0;
}

bool input_listeners_activate(input_listener_table* table, const scene_tree* tree, uint64_t node, uint32_t source,
                              uint32_t modifiers, uint64_t time, double x, double y) {
  input_event event;
  input_event_init(&event, INPUT_EVENT_ACTIVATE);
  event.target = node;
  event.x = x;
  event.y = y;
  event.source = source;
  event.modifiers = modifiers;
  event.time = time;
  event.count = 1;
  event.bubbles = 1;
  // Sources 2 and 3 are passed on as the button number; any other source, such as 4, reports
  // button 1.
  event.button = source >= SOURCE_BUTTON_LO && source <= SOURCE_BUTTON_HI ? source : 1;
  return input_listeners_dispatch(table, tree, &event);
}

}  // namespace tarn
