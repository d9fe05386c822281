// The scene frame: the paint traversal, ink bounds and culling, and the tree's hit test and
// lookups.
#include "tarn/scene/scene_frame.h"

#include <cmath>

#include "tarn/blob.h"
#include "tarn/canvas.h"
#include "tarn/layer.h"
#include "tarn/painter.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/measure.h"
#include "tarn/scene/scene_walk.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/scroll_view.h"
#include "tarn/scene/xform_stack.h"

namespace tarn {
namespace {

using enum theme::scene_metric_word;

// A group opacity of 255 needs no layer, 0 leaves the subtree unpainted, and values between paint
// it through a layer.
constexpr uint32_t OPAQUE_GROUP = 255;
constexpr uint64_t LAYER_MARGIN = 64;  // logical units of ink a faded group may spill
constexpr int64_t BUTTON_INK = 4;
constexpr int64_t NODE_INK = 14;
constexpr uint32_t TRANSFORM_FLAGS = XFORM_TRANSLATE | XFORM_SCALE | XFORM_ROTATE;

// What a node's entry into the paint walk started, for its leaving to undo.
enum paint_started : uint8_t { STARTED_SHIFT = 1, STARTED_LAYER = 2, STARTED_SCROLL = 4, STARTED_CLIP = 8 };

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The scale in thousandths, read off by scaling 1000 units: 1500 at one and a half pixels per
// unit.
uint64_t ui_scale(const scenepaint_ctx* ctx) { return scenepaint_scaled(ctx, 1000).whole; }

bool has_transform(const tree_node* n) { return (n->style.transform_flags & TRANSFORM_FLAGS) != 0; }

// The hook gets its own object as the last argument. A hook that is unset or has no function is
// passed over.
void call_hook(tree_node* n, scenepaint_ctx* ctx) {
  if (n->hook_set == 0 || n->paint_hook == nullptr || n->paint_hook->fn == nullptr) return;
  n->paint_hook->fn(n->hook_argument, ctx, &n->node, n->paint_hook);
}

void paint_node(tree_node* n, scenepaint_ctx* ctx) {
  // The parent's paint_blob_group may have set this flag just before. It is cleared again ahead of
  // the hook, so it affects this node's own painter and not what the hook draws.
  ctx->box_suppress = n->box_suppress;
  // Only transformed painters read the stack: a node without a transform leaves it unmade.
  xform_stack stack;
  const bool t = has_transform(n);
  if (t) {
    xdraw_stack_init(&stack);
    // The transform turns and scales about the centre of the rectangle. It changes only the
    // drawing: the stored rectangle, which hit tests use, stays as it was.
    layout_style_apply_transform(&n->style, &stack, n->x + n->w / 2, n->y + n->h / 2);
  }
  scene_node* node = &n->node;
  switch (n->tree_kind) {
    case TREE_CONTAINER:
    case TREE_SCROLL:
      if (t) scenepaint_node_transformed(ctx, node, &stack);
      else scenepaint_box(ctx, node);
      break;
    case TREE_TEXT:
      if (t) scenepaint_node_transformed(ctx, node, &stack);
      else scenepaint_plain(ctx, node);
      break;
    case TREE_ICON:
    case TREE_IMAGE:
      if (t) scenepaint_content_transformed(ctx, node, &stack);
      else scenepaint_content(ctx, node);
      break;
    case TREE_CONTROL:
      // A control kind that ctl_transform_kind turns down is drawn untransformed, even when its
      // style asks for a transform.
      if (t && ctl_transform_kind(node->kind)) ctl_paint_transformed(ctx, node, &stack);
      else ctl_paint_any(ctx, node);
      break;
    default:
      break;
  }
  ctx->box_suppress = 0;
  // The hook comes after the node's own painting and before its children, so it draws over the
  // node and under them.
  call_hook(n, ctx);
}

// The children's boxes drawn as one merged shape; each merged child then skips its own box.
void paint_blob_group(scene_tree* tree, tree_node* n, scenepaint_ctx* ctx) {
  effect_blob blob;
  effect_blob_init(blob, scenepaint_scaled(ctx, n->blob).value);
  uint32_t first = 0;
  bool mixed = false;
  for (uint64_t c = n->first_child; scene_walk_live(tree, c) != nullptr; c = tree->nodes[c].next_sibling) {
    tree_node* child = &tree->nodes[c];
    // The flag is cleared for each child first, so one that was merged in an earlier frame but is
    // now hidden or empty gets its own box back.
    child->box_suppress = 0;
    if (child->hidden != 0 || !(child->w > 0) || !(child->h > 0)) continue;
    // A transparent or unset background would resolve to the text colour: such a child has no box
    // to merge.
    if (!scenepaint_paints(scenepaint_background_for(&child->node))) continue;
    // A child the blob cannot take keeps its flag at 0 and paints its own box.
    if (!effect_blob_add(blob, child->x, child->y, child->w, child->h, scenepaint_radius_of(ctx, &child->node)))
      continue;
    child->box_suppress = 1;
    const uint32_t colour = scenepaint_background_of(ctx, &child->node);
    effect_blob_set_colour(blob, effect_blob_count(blob) - 1, colour);
    // One shared colour allows the single-colour draw. Two red children and a blue one set mixed,
    // and each shape is then drawn with its own colour.
    if (effect_blob_count(blob) == 1) first = colour;
    else if (colour != first) mixed = true;
  }
  if (effect_blob_count(blob) == 0) return;
  if (mixed) effect_blob_draw_colours(*ctx->paint, blob);
  else effect_blob_draw(*ctx->paint, blob, first);
}

// Edges that only touch count as outside: with a clip from 0 to 100, ink starting at 100 is
// culled. The bounds include the descendants' ink, so one test decides for the whole subtree.
bool culled(const tree_node* n, const scenepaint_ctx* ctx) {
  const canvas& c = *painter_canvas(*ctx->paint);
  return canvas_clip_x0(c) >= n->ink_x1 || n->ink_x0 >= canvas_clip_x1(c) || canvas_clip_y0(c) >= n->ink_y1 ||
         n->ink_y0 >= canvas_clip_y1(c);
}

// Entering and leaving both work the shift out here, so they agree as long as offset and scale
// stay the same in between. An offset of 3 at scale 1.5 is 4.5 and rounds to 5 pixels.
void paint_offset(const tree_node* n, const scenepaint_ctx* ctx, double& dx, double& dy) {
  const double s = static_cast<double>(ui_scale(ctx));
  dx = scene_round_px(n->paint_offset_x * s / 1000);
  dy = scene_round_px(n->paint_offset_y * s / 1000);
}

// Everything of a subtree's paint before its children; true when the children are painted.
bool paint_enter(scene_tree* tree, scenepaint_ctx* ctx, uint64_t i, uint8_t& started) {
  tree_node* n = &tree->nodes[i];
  // Cleared before any early return, because paint_leave reads it to decide what to undo.
  started = 0;
  if (tree->paint_mode == 1 && n->paint_mode_skip != 0) return false;
  if (n->group_opacity == 0 || n->hidden != 0) return false;
  // Nodes marked as moving skip the test, since their ink bounds do not account for where they
  // will really paint.
  if (tree->culling != 0 && n->moves == 0 && culled(n, ctx)) return false;
  double dx = 0, dy = 0;
  paint_offset(n, ctx, dx, dy);
  if (dx != 0 || dy != 0) {
    // The whole subtree moves before anything is drawn, so the layer, the node and its children
    // all use the shifted rectangles.
    scene_shift_subtree(tree, i, dx, dy);
    started |= STARTED_SHIFT;
  }
  if (n->group_opacity < OPAQUE_GROUP) {
    // A failed push still takes its pop; the body is painted straight onto the target then.
    effect_layer_push(*ctx->paint, n->x, n->y, n->w, n->h, scenepaint_scaled(ctx, LAYER_MARGIN).value);
    started |= STARTED_LAYER;
  }
  // This comes after the shift and the layer, both already noted in started, so an empty node
  // still has them undone.
  if (!(n->w > 0) || !(n->h > 0)) return false;
  if (n->tree_kind == TREE_SCROLL && n->scroll != nullptr) {
    // The view's box is painted before the clip is set, whereas the hook and the children draw
    // inside it. If the clip cannot be pushed the children are skipped, but the bars are still
    // drawn on leaving.
    scenepaint_box(ctx, &n->node);
    started |= STARTED_SCROLL;
    if (!scroll_clip_push(ctx, n->scroll)) return false;
    started |= STARTED_CLIP;
    call_hook(n, ctx);
    return true;
  }
  paint_node(n, ctx);
  // The group must be drawn before the walk enters the children: it puts the merged shape beneath
  // them and sets the flags that paint_node reads.
  if (n->blob != 0) paint_blob_group(tree, n, ctx);
  return true;
}

void paint_leave(scene_tree* tree, scenepaint_ctx* ctx, uint64_t i, uint8_t started) {
  tree_node* n = &tree->nodes[i];
  // Undoing runs in the reverse order of entering. The clip goes first so the bars are not cut by
  // it, the bars come before the layer's pop so they fade with the group, and the shift ends last.
  if (started & STARTED_CLIP) scroll_clip_pop(ctx, n->scroll);
  if (started & STARTED_SCROLL) scroll_paint_bars(ctx, n->scroll);
  if (started & STARTED_LAYER) effect_layer_pop(*ctx->paint, n->group_opacity);
  if (started & STARTED_SHIFT) {
    double dx = 0, dy = 0;
    paint_offset(n, ctx, dx, dy);
    scene_shift_subtree(tree, i, -dx, -dy);
  }
}

// The point lies in the node's own hit area (its rectangle, and a scroll view's content area).
bool hit_area(const scene_tree* tree, uint64_t i, double x, double y) {
  const tree_node* n = scene_walk_live(tree, i);
  if (n == nullptr || n->hidden != 0) return false;
  if (n->tree_kind == TREE_SCROLL && n->scroll != nullptr) {
    double cx = 0, cy = 0;
    // A point in the view's rectangle but outside its content area is no hit, neither for the view
    // nor for its children. The content coordinates are not needed here.
    if (!scroll_hit_content(n->scroll, &cx, &cy, x, y)) return false;
  }
  // The left and top edges belong to the node, the right and bottom ones do not. A node at 10 with
  // width 20 holds 10 but not 30, so a point on a shared edge hits one neighbour.
  return n->x <= x && x < n->x + n->w && n->y <= y && y < n->y + n->h;
}

}  // namespace

// A value such as 256 switches culling off, because its low byte is 0.
void scene_set_culling(scene_tree* tree, uint64_t on) { tree->culling = (on & 0xFF) != 0 ? 1 : 0; }

double scene_round_px(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

double scene_ink_margin(const scene_tree* tree, const scenepaint_ctx* ctx, uint64_t index) {
  const tree_node* n = scene_walk_live(tree, index);
  if (n == nullptr) return 0;
  const int64_t* metric = ctx->theme->metrics.word;
  const int64_t f = metric[SCENE_METRIC_FOCUS], k = metric[SCENE_METRIC_INK_MARGIN];
  const style_base& s = n->style.base;
  const bool shadow = (s.set_flags & STYLE_BOX_SHADOW) != 0;
  // A button with neither hook nor shadow gets the tight margin and everything else the wide one.
  // Example with f 2 and k 3: a non-button starts at 14 + 2 + 6 = 22; a shadow with lift -4 and
  // blur 8 adds 20; offsets 3 and 5 add the larger, 5; an outline of 1 makes 48. At scale 1.5 that
  // is 72 pixels.
  const bool plain_button = n->node.kind == NODE_BUTTON && n->hook_set == 0 && !shadow;
  double base = static_cast<double>(plain_button ? BUTTON_INK + f : NODE_INK + f + 2 * k);
  if (shadow) base += static_cast<double>(magnitude(s.shadow_lift) + 2 * int64_t{s.shadow_blur});
  const int64_t sdx = magnitude(s.shadow_dx), sdy = magnitude(s.shadow_dy);
  base += static_cast<double>((sdx > sdy ? sdx : sdy) + int64_t{s.outline_width});
  // A negative extra margin is not subtracted; scene_ink_bounds reads it as a hook with no known
  // bounds.
  if (n->hook_set != 0 && n->extra_ink_margin > 0) base += n->extra_ink_margin;
  return base * static_cast<double>(ui_scale(ctx)) / 1000;
}

void scene_ink_bounds(scene_tree* tree, const scenepaint_ctx* ctx) {
  if (tree->culling == 0 || tree->nodes == nullptr) return;
  for (uint64_t i = 0; i < tree->count; ++i) {
    tree_node* n = &tree->nodes[i];
    const double m = scene_ink_margin(tree, ctx, i);
    n->ink_x0 = n->x - m;
    n->ink_y0 = n->y - m;
    n->ink_x1 = n->x + n->w + m;
    n->ink_y1 = n->y + n->h + m;
    // These nodes can paint outside the bounds computed above: hooks with a negative margin, paint
    // offsets and transforms.
    n->moves = (n->hook_set != 0 && n->extra_ink_margin < 0) || n->paint_offset_x != 0 || n->paint_offset_y != 0 ||
               has_transform(n);
  }
  // Going backwards completes each child before it widens its parent, because parents have lower
  // indices. With 2 under 1 under 0, node 2 widens 1 and then 1 widens 0, so one pass carries ink
  // up the whole chain.
  for (uint64_t i = tree->count; i-- > 0;) {
    const tree_node* n = &tree->nodes[i];
    if (scene_is_none(n->parent) || n->parent >= i) continue;
    tree_node* p = &tree->nodes[n->parent];
    if (n->ink_x0 < p->ink_x0) p->ink_x0 = n->ink_x0;
    if (n->ink_y0 < p->ink_y0) p->ink_y0 = n->ink_y0;
    if (n->ink_x1 > p->ink_x1) p->ink_x1 = n->ink_x1;
    if (n->ink_y1 > p->ink_y1) p->ink_y1 = n->ink_y1;
    // A moving descendant makes its ancestors moving too; otherwise culling an ancestor could drop
    // it while it is visible.
    if (n->moves != 0) p->moves = 1;
  }
}

bool scene_ink_rect(const scene_tree* tree, uint64_t index, double out[4]) {
  const tree_node* n = scene_walk_live(tree, index);
  if (tree->culling == 0 || n == nullptr || tree->stage != STAGE_PAINTED || n->moves != 0) return false;
  out[0] = n->ink_x0;
  out[1] = n->ink_y0;
  out[2] = n->ink_x1;
  out[3] = n->ink_y1;
  return true;
}

void scene_shift_subtree(scene_tree* tree, uint64_t index, double dx, double dy) {
  scene_walk(
      tree, index, 0,
      [&](uint64_t i, uint64_t) {
        // Both copies of the position and the ink bounds shift together. Sizes stay, so the
        // embedded node's position is adjusted directly.
        tree_node* n = &tree->nodes[i];
        n->x += dx;
        n->y += dy;
        n->ink_x0 += dx;
        n->ink_x1 += dx;
        n->ink_y0 += dy;
        n->ink_y1 += dy;
        n->node.x += dx;
        n->node.y += dy;
        return true;
      },
      [](uint64_t, uint64_t) {});
}

void scene_paint_pass(scene_tree* tree, scenepaint_ctx* ctx) {
  if (scene_walk_live(tree, tree->root) == nullptr) return;
  // This needs the arranged rectangles and must come before the walk, whose culling reads the
  // result.
  scene_ink_bounds(tree, ctx);
  // Siblings can share one slot per depth because a node is left before the next at its depth is
  // entered.
  uint8_t started[SCENE_MAX_NODES];  // per depth level
  scene_walk(
      tree, tree->root, 0,
      [&](uint64_t i, uint64_t depth) { return paint_enter(tree, ctx, i, started[depth]); },
      [&](uint64_t i, uint64_t depth) { paint_leave(tree, ctx, i, started[depth]); });
  tree->stage = STAGE_PAINTED;
}

void scene_frame(scene_tree* tree, scenepaint_ctx* ctx, const style_sheet* sheet, double x, double y, double w,
                 double h) {
  // The order matters: measuring reads the styles, arranging reads the measured sizes, and
  // painting reads the rectangles.
  scene_style_pass(tree, sheet);
  scene_measure_pass(tree, ctx);
  scene_arrange_pass(tree, ctx, x, y, w, h);
  scene_paint_pass(tree, ctx);
}

uint64_t scene_hit_from(const scene_tree* tree, uint64_t index, double x, double y) {
  if (!hit_area(tree, index, x, y)) return SCENE_NONE;
  // A child holding the point always answers a node of its own subtree, so the deepest hit is
  // found by following the last such child down.
  uint64_t i = index;
  for (;;) {
    // The last child that matches wins, since later siblings are painted over earlier ones. Only
    // children of a node that was itself hit are tried, so parts of a child outside its parent
    // cannot be hit.
    uint64_t last = SCENE_NONE;
    for (uint64_t c = tree->nodes[i].first_child; scene_walk_live(tree, c) != nullptr; c = tree->nodes[c].next_sibling)
      if (hit_area(tree, c, x, y)) last = c;
    if (scene_is_none(last)) return i;
    i = last;
  }
}

uint64_t scene_hit(const scene_tree* tree, double x, double y) { return scene_hit_from(tree, tree->root, x, y); }

uint64_t scene_scroll_view_at(const scene_tree* tree, double x, double y) {
  // A miss starts the loop at SCENE_NONE and ends it at once. Otherwise the index must fall with
  // each step up, so the climb is bound to end.
  for (uint64_t i = scene_hit(tree, x, y); scene_walk_live(tree, i) != nullptr; i = tree->nodes[i].parent) {
    const tree_node* n = &tree->nodes[i];
    if (n->tree_kind == TREE_SCROLL && n->scroll != nullptr) return i;
    if (!scene_is_none(n->parent) && n->parent >= i) break;  // parents come first; anything else is no chain
  }
  return SCENE_NONE;
}

uint64_t scene_index_of(scene_tree* tree, const void* node) {
  const tree_node* first = scene_tree_node(tree, 0);
  const tree_node* second = scene_tree_node(tree, 1);
  if (first == nullptr || second == nullptr) return SCENE_NONE;
  // The distance between the first two embedded nodes gives the step, so both must be available.
  // With a base of 1000 and a step of 400, address 1800 gives index 2. An address inside an
  // element rounds down to that element.
  const uintptr_t base = reinterpret_cast<uintptr_t>(&first->node);
  const uintptr_t stride = reinterpret_cast<uintptr_t>(&second->node) - base;
  const uintptr_t a = reinterpret_cast<uintptr_t>(node);
  if (a < base || stride == 0) return SCENE_NONE;
  const uint64_t i = (a - base) / stride;
  return i < tree->count ? i : SCENE_NONE;
}

uint64_t scene_find_id(const scene_tree* tree, uint32_t id) {
  for (uint64_t i = 0; i < tree->count && tree->nodes != nullptr; ++i)
    if (tree->nodes[i].user_id == id) return i;
  return SCENE_NONE;
}

bool scene_hit_hook(void* object, scene_node* node, double px, double py, const focus_hit_cell*) {
  scene_tree* tree = static_cast<scene_tree*>(object);
  const uint64_t i = scene_index_of(tree, node);
  if (scene_is_none(i) || tree->nodes[i].tree_kind != TREE_CONTROL) return false;
  // The node's own test is cheaper and rejects disabled controls. The tree-wide test after it
  // rejects a control that a later sibling or a child of its own covers at this point.
  if (!node_contains(node, px, py)) return false;
  return scene_hit(tree, px, py) == i;
}

const focus_hit_cell scene_hit_hook_cell = {scene_hit_hook};

void scene_bind_focus(scene_tree* tree, focus_manager* m) {
  tree_node* first = scene_tree_node(tree, 0);
  tree_node* second = scene_tree_node(tree, 1);
  if (first == nullptr || second == nullptr) {
    // Without two nodes there is no step to measure, so the manager is bound to an empty range,
    // though the hook is still set.
    focus_bind_stride(m, nullptr, 0, 0);
  } else {
    const uint64_t stride =
        static_cast<uint64_t>(reinterpret_cast<char*>(&second->node) - reinterpret_cast<char*>(&first->node));
    // The manager receives an address and a count as they are now, so a tree that gains nodes or
    // moves its array has to be bound again.
    focus_bind_stride(m, &first->node, tree->count, stride);
  }
  focus_set_hit_hook(m, tree, &scene_hit_hook_cell);
}

}  // namespace tarn
