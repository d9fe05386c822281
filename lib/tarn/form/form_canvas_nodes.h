// Canvas nodes: scene nodes of a fixed size whose painting calls the app's draw callback with the
// node's pixel box, so that an app can draw part of its window itself. The table of one build's
// canvas nodes lives in the form context and is emptied at every rebuild; a build past its
// FORM_MAX_CANVAS_NODES entries still gets its nodes, which then draw nothing of their own.
//
// Also the paint hooks that no builder installs (an app paint hook, a card, a field-style box and
// an icon row) with the cells and texts they read. Every hook takes the scene's paint-hook
// arguments and draws nothing for a node that is not laid out.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"

namespace tarn {

// The app's draw callback, called through its cell with the node's laid-out box, each coordinate
// truncated toward zero.
struct fnode_draw_cell;
using fnode_draw_fn = void (*)(int64_t x, int64_t y, int64_t w, int64_t h,
                               const fnode_draw_cell* cell);
struct fnode_draw_cell {
  fnode_draw_fn draw;
};
// The app paint cell's callback: the hook argument first.
struct fnode_user_paint_hook {
  void (*paint)(uint64_t argument, int64_t x, int64_t y, int64_t w, int64_t h,
                const fnode_user_paint_hook* cell);
};
// The app's field box callback; state is always 0 from the field-box hook.
struct fnode_field_box_hook {
  void (*paint)(int64_t x, int64_t y, int64_t w, int64_t h, uint64_t state,
                const fnode_field_box_hook* cell);
};

// Icon-row texts, indexed by the hook argument minus 2: a menu of that many rows at most, since
// nothing in this system fills the table.
constexpr uint64_t FNODE_ICON_ROW_TEXTS = 16;
constexpr uint64_t FNODE_ICON_ROW_FIRST_ARGUMENT = 2;

// A label-look control node of w x h logical units under parent; FORM_NONE on a full tree.
uint64_t fnode_add_canvas(uint64_t parent, uint64_t id, uint64_t w, uint64_t h,
                          const fnode_draw_cell* cell);
// The table's callback entry i (0..FORM_MAX_CANVAS_NODES - 1).
const fnode_draw_cell** fnode_canvas_cell(uint64_t i);
const fnode_user_paint_hook** fnode_user_paint_cell();
const fnode_field_box_hook** fnode_field_box_cell();
// The icon-row text of hook argument i + FNODE_ICON_ROW_FIRST_ARGUMENT; null = none.
const char** fnode_icon_row_text(uint64_t i);

void fnode_paint_canvas(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                        const scene_paint_hook_cell* cell);
void fnode_paint_user(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                      const scene_paint_hook_cell* cell);
// The box in the raised palette word with the panel radius, outlined in the border word.
void fnode_paint_card(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                      const scene_paint_hook_cell* cell);
void fnode_paint_field_box(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                           const scene_paint_hook_cell* cell);
// The node, the icon of its value at the left and the argument's icon-row text after it.
void fnode_paint_icon_row(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                          const scene_paint_hook_cell* cell);

extern const scene_paint_hook_cell fnode_canvas_hook;
extern const scene_paint_hook_cell fnode_user_hook;
extern const scene_paint_hook_cell fnode_card_hook;
extern const scene_paint_hook_cell fnode_box_hook;
extern const scene_paint_hook_cell fnode_icon_row_hook;

// Tests only: the icon-row texts empty.
void fnode_forget_for_tests();

}  // namespace tarn
