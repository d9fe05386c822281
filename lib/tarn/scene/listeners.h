// Event listeners: a fixed table of handlers keyed by node user id and event type, and the
// dispatch of one event along its target's ancestor path in three phases: capture (outermost
// ancestor inwards), target, and bubble (parent outwards), with stop-after-this-node, stop-at-once
// and handled answers. The input dispatcher offers context activations to an attached table.
//
// Limits: INPUT_LISTENERS_MAX entries; paths of at most INPUT_PATH_MAX nodes (the target and its
// nearest ancestors), longer chains counted in cut_paths. Nodes with user id 0 have no listeners.
#pragma once

#include <cstdint>

namespace tarn {

struct scene_tree;

constexpr uint64_t INPUT_LISTENERS_MAX = 64;
// Deeper than any scene a window builds; bounds the path kept on the stack during a dispatch.
constexpr uint64_t INPUT_PATH_MAX = 32;
constexpr uint64_t INPUT_EVENT_NONE = 0xFFFFFFFF;
constexpr uint32_t INPUT_EVENT_ACTIVATE = 14;

enum input_phase : uint32_t {
  INPUT_PHASE_NONE = 0, INPUT_PHASE_CAPTURE = 1, INPUT_PHASE_TARGET = 2, INPUT_PHASE_BUBBLE = 3,
};
enum input_stop : uint32_t { INPUT_STOP_NONE = 0, INPUT_STOP_AFTER_NODE = 1, INPUT_STOP_AT_ONCE = 2 };
// Answer bits of a handler.
enum input_answer : uint64_t { INPUT_ANSWER_STOP = 1, INPUT_ANSWER_STOP_NOW = 2, INPUT_ANSWER_HANDLED = 4 };

struct input_event {
  uint32_t type;
  uint32_t phase;
  uint64_t target;
  uint64_t current;
  uint32_t count;
  uint32_t button;
  uint32_t bubbles;
  double x, y;
  double scale;
  uint64_t time;  // milliseconds
  uint32_t stop;
  uint32_t handled;
  uint32_t source;
  uint32_t modifiers;
};

// A handler is a function cell: called as fn(argument, event, cell), answering input_answer bits.
struct input_listener_cell;
using input_listener_fn = uint64_t (*)(uint64_t argument, input_event* event, const input_listener_cell* cell);
struct input_listener_cell {
  input_listener_fn fn;
};

struct input_listener {
  uint32_t user_id;
  uint32_t type_mask;  // bit 1 << type for each accepted type
  uint32_t capture;    // 1 capture-phase listener, 0 target and bubble listener
  const input_listener_cell* handler;
  uint64_t argument;
};

struct input_listener_table {
  input_listener entries[INPUT_LISTENERS_MAX];
  uint64_t count;      // entries in use, from the first
  uint64_t cut_paths;  // dispatches whose path was cut at INPUT_PATH_MAX nodes
};

void input_listeners_init(input_listener_table* table);
// Appends a listener; false when the table is full or the handler cell is missing.
bool input_listeners_add(input_listener_table* table, uint32_t user_id, uint32_t type_mask, bool capture,
                         const input_listener_cell* handler, uint64_t argument);

void input_event_init(input_event* event, uint32_t type);
uint32_t input_event_type_bit(uint32_t type);

void input_listeners_at_node(input_listener_table* table, const scene_tree* tree, input_event* event,
                             uint64_t node, uint32_t phase, uint32_t capture);
// True when no handler marked the event handled.
bool input_listeners_dispatch(input_listener_table* table, const scene_tree* tree, input_event* event);
bool input_listeners_activate(input_listener_table* table, const scene_tree* tree, uint64_t node, uint32_t source,
                              uint32_t modifiers, uint64_t time, double x, double y);

}  // namespace tarn
