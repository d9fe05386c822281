// Editor nodes: a node that shows one of the form layer's two editors in its laid-out box. The
// editor number is kept in one of two slots across rebuilds; the node link goes back to none at
// every rebuild and the build that shows the editor adds its node again. The step hands presses,
// drags and keys to them through the entries below.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"

namespace tarn {

// A focusable node of w x h logical units under the parent that shows editor e (0 or 1), with the
// user id; the node, or FORM_NONE for an editor above 1, when both slots hold other editors, or
// when the tree is full.
uint64_t fnode_add_editor(uint64_t parent, uint64_t id, uint64_t e, uint64_t w, uint64_t h);

uint64_t fnode_editor_slot_of(uint64_t node);
uint64_t fnode_editor_at(uint64_t x, uint64_t y);

// A press: a jump in the vertical bar's strip, else the cursor placed (Shift keeps the anchor)
// and a drag begun; the caret shown. False when no editor node lies under the point.
bool fnode_editor_press(uint64_t x, uint64_t y, uint64_t flags);
// A move with the primary button held while a drag runs: the selection follows the pointer.
void fnode_editor_drag(uint64_t x, uint64_t y, uint64_t flags);
// A key for the focused node: true when it is an editor node and took the key (every key but
// Tab, which moves the focus).
bool fnode_editor_key(uint64_t focused_node, uint64_t key);

void fnode_paint_editor(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                        const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell fnode_editor_hook;

}  // namespace tarn
