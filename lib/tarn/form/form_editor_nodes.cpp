// Editor nodes: slots by editor number, the paint hook, and the press, drag and key entries of
// the step.
#include "tarn/form/form_editor_nodes.h"

#include "gadra/keys.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/form_editor_view.h"
#include "tarn/form/form_image_view.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/frame.h"
#include "tarn/scene/input.h"

namespace tarn {
namespace {

form_editor_nodes& editors() { return form_ctx().editors; }

// Looks only at slots in use. The second bound keeps the scan inside the array even if count were
// larger than FORM_MAX_EDITORS.
uint64_t slot_of_editor(uint64_t e) {
  const form_editor_nodes& n = editors();
  for (uint64_t i = 0; i < n.count && i < FORM_MAX_EDITORS; i++)
    if (n.editors[i] == e) return i;
  return FORM_NONE;
}

}  // namespace

const scene_paint_hook_cell fnode_editor_hook{fnode_paint_editor};

uint64_t fnode_add_editor(uint64_t parent, uint64_t id, uint64_t e, uint64_t w, uint64_t h) {
  if (e >= gadra::EDITOR_COUNT) return FORM_NONE;
  form_editor_nodes& n = editors();
  uint64_t slot = slot_of_editor(e);
  // An editor number that already has a slot keeps it, and the new node replaces the old one
  // there. With editor 1 alone in slot 0, adding it again leaves count at 1; adding editor 0 then
  // takes slot 1, if the table has room.
  if (form_is_none(slot)) {
    if (n.count >= FORM_MAX_EDITORS) return FORM_NONE;
    slot = n.count++;
    n.editors[slot] = e;
  }
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  // An item is focusable and paints nothing of its own under the hook.
  scene_set_control_kind(tree, node, NODE_ITEM);
  form_node_set_size(node, w, h);
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  // The node's index goes in as the hook's argument, because the paint hook finds the slot and the
  // box by index and not by the node pointer it also receives.
  scene_set_paint_hook(tree, node, node, &fnode_editor_hook);
  n.nodes[slot] = node;
  return node;
}

uint64_t fnode_editor_slot_of(uint64_t node) {
  const form_editor_nodes& n = editors();
  // A slot's node can itself be none, so without this test a search for no node could match such a
  // slot.
  if (form_is_none(node)) return FORM_NONE;
  for (uint64_t i = 0; i < n.count && i < FORM_MAX_EDITORS; i++)
    if (n.nodes[i] == node) return i;
  return FORM_NONE;
}

uint64_t fnode_editor_at(uint64_t x, uint64_t y) {
  const form_editor_nodes& n = editors();
  for (uint64_t i = 0; i < n.count && i < FORM_MAX_EDITORS; i++)
    if (fnode_box_holds(n.nodes[i], x, y)) return i;
  return FORM_NONE;
}

bool fnode_editor_press(uint64_t x, uint64_t y, uint64_t flags) {
  const uint64_t slot = fnode_editor_at(x, y);
  if (form_is_none(slot)) return false;
  form_editor_nodes& n = editors();
  const uint64_t node = n.nodes[slot], e = n.editors[slot];
  const uint64_t nx = form_node_x(node), ny = form_node_y(node);
  // The scrollbar is offered the press first. Only a press it declines reaches the text and
  // records the slot, which later drag events go by.
  if (!editor2_scrollbar(e, nx, ny, form_node_w(node), form_node_h(node), x, y)) {
    editor2_click(e, nx, ny, x, y, (flags & FORM_FLAG_SHIFT) != 0);
    n.drag_slot = slot;
  }
  form_show_caret();
  return true;
}

void fnode_editor_drag(uint64_t x, uint64_t y, uint64_t flags) {
  form_editor_nodes& n = editors();
  // The drag belongs to the slot recorded at the press, not to the editor under the pointer, so it
  // goes on when the pointer leaves the box.
  if (!(flags & FORM_FLAG_PRIMARY) || n.drag_slot >= n.count || n.drag_slot >= FORM_MAX_EDITORS)
    return;
  const uint64_t node = n.nodes[n.drag_slot];
  if (form_is_none(node)) return;
  editor2_drag(n.editors[n.drag_slot], form_node_x(node), form_node_y(node), x, y);
  form_request_repaint();
}

bool fnode_editor_key(uint64_t focused_node, uint64_t key) {
  const uint64_t slot = fnode_editor_slot_of(focused_node);
  // Tab is reported as not handled, so it never reaches the editor's text and the caller can still
  // act on it.
  if (form_is_none(slot) || key == gadra::KEY_TAB) return false;
  editor2_on_key(editors().editors[slot], key);
  form_show_caret();
  return true;
}

void fnode_paint_editor(uint64_t argument, scenepaint_ctx*, scene_node* node,
                        const scene_paint_hook_cell*) {
  const uint64_t slot = fnode_editor_slot_of(argument);
  if (form_node_unplaced(node) || form_is_none(slot)) return;
  const uint64_t e = editors().editors[slot];
  const uint64_t x = form_node_x(argument), y = form_node_y(argument);
  const uint64_t w = form_node_w(argument), h = form_node_h(argument);
  // Layout comes before painting because it writes the rows and columns in view for this box size,
  // which scrolling and key handling also read.
  editor2_layout(e, w, h);
  const bool focused = input_focused_index(form_dispatcher()) == argument;
  editor2_paint(e, x, y, w, h, focused, form_ctx().fields.caret_visible != 0);
}

}  // namespace tarn
