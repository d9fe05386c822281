// The focus and pointer manager: the interaction state of an array of scene nodes. It keeps which
// node the pointer hovers, which one is pressed, which one has the keyboard focus and which slider
// or scroll bar is being dragged, turns pointer and navigation events into the nodes' state flags
// and values, answers what changed as result bits, and lists the nodes to repaint.
//
// It sees only a plain array with a stride (the scene tree binds its embedded scene nodes after
// every rebuild) and a hit hook that decides whether a point hits a node. Indices are signed words
// with FOCUS_NONE (-1) for none; an index that is negative or not below the count names no node,
// and operations leave such a node alone.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_node.h"

namespace tarn {

constexpr int64_t FOCUS_NONE = -1;
// Six rectangles keep a partial repaint cheaper than a whole one; past that the window is redrawn.
constexpr uint64_t FOCUS_CHANGED_SLOTS = 6;
constexpr uint64_t FOCUS_CHANGED_OVERFLOW = 255;
constexpr int64_t FOCUS_VALUE_MAX = 1000;  // sliders and scroll bars run 0..1000

// Result bits of the operations.
enum focus_result : uint64_t {
  FOCUS_REDRAW = 1, FOCUS_VALUE_CHANGED = 2, FOCUS_ACTIVATED = 4, FOCUS_MOVED = 8,
};

// Key codes of `focus_key`.
enum focus_key_code : uint64_t {
  FOCUS_KEY_LEFT = 1, FOCUS_KEY_RIGHT = 2, FOCUS_KEY_HOME = 3, FOCUS_KEY_END = 4, FOCUS_KEY_UP = 10,
  FOCUS_KEY_DOWN = 11, FOCUS_KEY_PAGE_UP = 12, FOCUS_KEY_PAGE_DOWN = 13,
};

// The hit hook is a function cell: called as fn(object, node, px, py, cell).
struct focus_hit_cell;
using focus_hit_fn = bool (*)(void* object, scene_node* node, double px, double py, const focus_hit_cell* cell);
struct focus_hit_cell {
  focus_hit_fn fn;
};
// node_contains: half-open box, disabled nodes contain nothing.
bool focus_default_hit(void* object, scene_node* node, double px, double py, const focus_hit_cell* cell);
extern const focus_hit_cell focus_default_hit_cell;

struct focus_manager {
  scene_node* nodes;
  uint64_t count;
  int64_t hover;
  int64_t pressed;
  int64_t focused;
  int64_t dragged;
  void* hit_object;
  const focus_hit_cell* hit_hook;
  uint64_t stride;             // bytes between nodes; 0 = sizeof(scene_node)
  const uint64_t* tab_order;   // null: Tab walks the array order
  uint64_t tab_order_len;
  int64_t changed[FOCUS_CHANGED_SLOTS];
  uint64_t changed_count;      // 0..6, or FOCUS_CHANGED_OVERFLOW
};

void focus_init(focus_manager* m);
// Drops hover, pressed, drag and the Tab order; keeps the changed list and the focused index,
// unless that index is not below the new count (it would name an unrelated node of the new array).
void focus_bind(focus_manager* m, scene_node* nodes, uint64_t count);
void focus_bind_stride(focus_manager* m, scene_node* nodes, uint64_t count, uint64_t stride);
// A null cell installs the default hit test.
void focus_set_hit_hook(focus_manager* m, void* object, const focus_hit_cell* cell);
// Null when i names no node.
scene_node* focus_node(const focus_manager* m, int64_t i);
bool focus_hit(const focus_manager* m, scene_node* node, double px, double py);

int64_t focus_pressed(const focus_manager* m);
int64_t focus_focused(const focus_manager* m);
// The last node in array order that the hook reports hit, else FOCUS_NONE.
int64_t focus_hit_top(const focus_manager* m, double px, double py);
bool focus_can_focus(const scene_node* node);
bool focus_is_value_kind(int32_t kind);

void focus_note_changed(focus_manager* m, int64_t index);
// Copies the six slots to out, answers the count (FOCUS_CHANGED_OVERFLOW when more changed) and
// empties the list.
uint64_t focus_take_changed(focus_manager* m, int64_t out[FOCUS_CHANGED_SLOTS]);

uint64_t focus_pointer_move(focus_manager* m, double px, double py);
uint64_t focus_press(focus_manager* m, double px, double py);
uint64_t focus_release(focus_manager* m, double px, double py);
uint64_t focus_leave(focus_manager* m);
uint64_t focus_cancel(focus_manager* m);

// An index that names no node, or a disabled node, leaves nothing focused.
uint64_t focus_set(focus_manager* m, int64_t index);
uint64_t focus_next(focus_manager* m, bool backwards);
uint64_t focus_next_in_order(focus_manager* m, bool backwards);
uint64_t focus_activate(focus_manager* m);
uint64_t focus_key(focus_manager* m, uint64_t code);
// The next (forward) or previous enabled radio button of the run around index, wrapping; the index
// itself when there is no other.
int64_t focus_radio_neighbour(const focus_manager* m, int64_t index, bool forward);

uint64_t focus_activate_node(scene_node* node);
uint64_t focus_drag_start(focus_manager* m, int64_t index, double px, double py);
uint64_t focus_drag_move(focus_manager* m, double px, double py);
uint64_t focus_drag_end(focus_manager* m);
int64_t focus_slider_value_at(const scene_node* node, double px, double py);
int64_t slider_value_h(const scene_node* node, double px);
int64_t slider_value_v(const scene_node* node, double py);
int64_t clamp_range(int64_t value, int64_t lo, int64_t hi);

}  // namespace tarn
