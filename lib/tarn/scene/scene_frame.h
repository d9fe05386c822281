// The scene frame: one repaint of a scene tree (style, measure, arrange, paint) and the geometric
// questions about the painted tree. The paint pass computes every node's ink bounds, culls
// subtrees whose ink lies outside the canvas clip, applies paint offsets, group opacity, blob
// groups, scroll-view clipping and transforms, paints each node by its tree kind and then calls its
// paint hook. The hit test finds the deepest node under a point by the laid-out rectangles only.
//
// Every walk here follows the tree's links with a small fixed table per depth level instead of
// recursing, so a tree as deep as it has nodes costs no stack.
#pragma once

#include <cstdint>

#include "tarn/scene/focus.h"
#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/style_sheet.h"

namespace tarn {

// Styles, measures, arranges into (x, y, w, h) and paints.
void scene_frame(scene_tree* tree, scenepaint_ctx* ctx, const style_sheet* sheet, double x, double y, double w,
                 double h);
// Nothing happens, and the stage stays, without a root; else stage 4.
void scene_paint_pass(scene_tree* tree, scenepaint_ctx* ctx);
// The low byte of on, non-zero = on.
void scene_set_culling(scene_tree* tree, uint64_t on);

// Logical units of ink a node may paint outside its rectangle, scaled to pixels.
double scene_ink_margin(const scene_tree* tree, const scenepaint_ctx* ctx, uint64_t index);
void scene_ink_bounds(scene_tree* tree, const scenepaint_ctx* ctx);
// The node's ink bounds (x0, y0, x1, y1) after a culled paint; false (out untouched) when culling is
// off, the index names no node, the tree is not painted or the node moves.
bool scene_ink_rect(const scene_tree* tree, uint64_t index, double out[4]);
// Half away from zero.
double scene_round_px(double v);
// Moves the rectangles, ink bounds and scene node boxes of the subtree by (dx, dy).
void scene_shift_subtree(scene_tree* tree, uint64_t index, double dx, double dy);

// The deepest node under the point (later siblings win), or SCENE_NONE.
uint64_t scene_hit(const scene_tree* tree, double x, double y);
uint64_t scene_hit_from(const scene_tree* tree, uint64_t index, double x, double y);
// The nearest scroll-view node at or above the hit node, or SCENE_NONE.
uint64_t scene_scroll_view_at(const scene_tree* tree, double x, double y);

// The tree index of an embedded scene node's address, or SCENE_NONE.
uint64_t scene_index_of(scene_tree* tree, const void* node);
// The first index with this user id, or SCENE_NONE.
uint64_t scene_find_id(const scene_tree* tree, uint32_t id);

// Binds the tree's scene nodes to the focus manager with scene_hit_hook as its hit test.
void scene_bind_focus(scene_tree* tree, focus_manager* m);
// The focus manager's hit test for a tree (object): only an enabled control that is the deepest
// node under the point is hit.
bool scene_hit_hook(void* tree, scene_node* node, double px, double py, const focus_hit_cell* cell);
extern const focus_hit_cell scene_hit_hook_cell;

}  // namespace tarn
