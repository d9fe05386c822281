// The value table: entries by key, their values kept over rebuilds, the poll of the nodes'
// values after a step's events and the key held for a later step.
#include "tarn/form/form_values.h"

#include "tarn/form/form_context.h"
#include "tarn/form/form_life.h"

namespace tarn {
namespace {

form_values& table() { return form_ctx().values; }

uint64_t entry_count() {
  const uint64_t n = table().count;
  return n < FORM_MAX_VALUES ? n : FORM_MAX_VALUES;
}

// The entry's node in this build, or null: node words outlive nothing but the build that set
// them, and a stale index past the tree is no node either.
scene_node* node_of(uint64_t slot) {
  const uint64_t node = table().nodes[slot];
  if (form_is_none(node) || node >= scene_node_count(form_tree())) return nullptr;
  return scene_node_of(form_tree(), node);
}

void show(scene_node* n, int64_t value) {
  node_set_value(n, value);
  node_set_checked(n, value != 0 ? 1 : 0);
}

}  // namespace

uint64_t fnode_value_slot(uint64_t key) {
  const uint64_t n = entry_count();
  for (uint64_t i = 0; i < n; i++)
    if (table().keys[i] == key) return i;
  return FORM_NONE;
}

int64_t fnode_value(uint64_t key) {
  const uint64_t slot = fnode_value_slot(key);
  return form_is_none(slot) ? 0 : table().values[slot];
}

uint64_t fnode_set_value(uint64_t key, int64_t value) {
  const uint64_t slot = fnode_value_slot(key);
  if (form_is_none(slot)) return FORM_NONE;
  table().values[slot] = value;
  if (scene_node* n = node_of(slot)) show(n, value);
  form_request_rebuild();
  return slot;
}

uint64_t fnode_poll_values() {
  uint64_t changed = 0;
  const uint64_t n = entry_count();
  for (uint64_t i = 0; i < n; i++) {
    const scene_node* node = node_of(i);
    if (node == nullptr) continue;
    const int64_t now = node_value(node);
    if (now == table().values[i]) continue;
    table().values[i] = now;
    changed = table().keys[i];
  }
  return changed;
}

void fnode_hold_value_key(uint64_t key) {
  if (key != 0) table().held_key = key;
}

uint64_t fnode_take_held_value_key() {
  const uint64_t key = table().held_key;
  table().held_key = 0;
  return key;
}

fnode_pixel_box fnode_box_of(const scene_node* node) {
  return {static_cast<int64_t>(node_x(node)), static_cast<int64_t>(node_y(node)),
          static_cast<int64_t>(node_w(node)), static_cast<int64_t>(node_h(node))};
}

int64_t fnode_scaled(int64_t n) { return n * static_cast<int64_t>(form_ctx().ui_scale); }

uint64_t fnode_bind_value(uint64_t key, uint64_t node, int64_t initial) {
  form_values& t = table();
  uint64_t slot = fnode_value_slot(key);
  if (form_is_none(slot)) {
    if (t.count >= FORM_MAX_VALUES) return FORM_NONE;
    slot = t.count++;
    t.keys[slot] = key;
    t.values[slot] = initial;
  }
  t.nodes[slot] = node;
  if (scene_node* n = node_of(slot)) show(n, t.values[slot]);
  return slot;
}

}  // namespace tarn
