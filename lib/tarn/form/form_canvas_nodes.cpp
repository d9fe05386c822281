// Canvas nodes and the hooks that no builder installs.
#include "tarn/form/form_canvas_nodes.h"

#include <cmath>

#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_nodes.h"
#include "tarn/painter.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/scenepaint_content.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// The icon row in logical units: the icon's inset and side, and the gap before the text.
constexpr uint64_t ICON_ROW_INSET = 8, ICON_ROW_SIDE = 18, ICON_ROW_GAP = 6;
constexpr double CARD_OUTLINE_WIDTH = 1;

// Outside the form context: shared by every instance, like the dump line.
const char* icon_row_texts[FNODE_ICON_ROW_TEXTS];

// The node's box truncated toward zero, as the app's callbacks take it.
struct pixel_box {
  int64_t x, y, w, h;
};
pixel_box box_of(const scene_node* node) {
  return {static_cast<int64_t>(std::trunc(node_x(node))),
          static_cast<int64_t>(std::trunc(node_y(node))),
          static_cast<int64_t>(std::trunc(node_w(node))),
          static_cast<int64_t>(std::trunc(node_h(node)))};
}

const fnode_draw_cell* draw_cell_of(uint64_t index) {
  const form_canvas_nodes& t = form_ctx().canvas_nodes;
  for (uint64_t i = 0; i < t.count; i++) {
    if (t.nodes[i] == index) return t.draw_cells[i];
  }
  return nullptr;
}

// Half of what is left of a length after a part of it, as a whole pixel. The halving is of an
// unsigned difference; a part longer than the length leaves nothing to halve rather than a
// coordinate far off the canvas.
int64_t half_left(int64_t length, int64_t part) {
  return length > part ? static_cast<int64_t>(static_cast<uint64_t>(length - part) >> 1) : 0;
}

}  // namespace

uint64_t fnode_add_canvas(uint64_t parent, uint64_t id, uint64_t w, uint64_t h,
                          const fnode_draw_cell* cell) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_LABEL);
  scene_set_fixed_size(tree, node, static_cast<double>(w), static_cast<double>(h));
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  scene_set_paint_hook(tree, node, 0, &fnode_canvas_hook);
  form_canvas_nodes& t = form_ctx().canvas_nodes;
  if (t.count < FORM_MAX_CANVAS_NODES) {
    t.nodes[t.count] = node;
    t.draw_cells[t.count] = cell;
    t.count++;
  }
  return node;
}

const fnode_draw_cell** fnode_canvas_cell(uint64_t i) {
  return i < FORM_MAX_CANVAS_NODES ? &form_ctx().canvas_nodes.draw_cells[i] : nullptr;
}

const fnode_user_paint_hook** fnode_user_paint_cell() {
  return &form_ctx().canvas_nodes.user_paint;
}

const fnode_field_box_hook** fnode_field_box_cell() {
  return &form_ctx().canvas_nodes.field_box_paint;
}

const char** fnode_icon_row_text(uint64_t i) {
  return i < FNODE_ICON_ROW_TEXTS ? &icon_row_texts[i] : nullptr;
}

// The scene has painted the node itself (label look, no text) before the hook runs.
void fnode_paint_canvas(uint64_t, scenepaint_ctx*, scene_node* node, const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  const fnode_draw_cell* cell = draw_cell_of(scene_index_of(form_tree(), node));
  if (!cell) return;
  const pixel_box b = box_of(node);
  cell->draw(b.x, b.y, b.w, b.h, cell);
}

void fnode_paint_user(uint64_t argument, scenepaint_ctx*, scene_node* node,
                      const scene_paint_hook_cell*) {
  const fnode_user_paint_hook* cell = *fnode_user_paint_cell();
  if (form_node_unplaced(node) || !cell) return;
  const pixel_box b = box_of(node);
  cell->paint(argument, b.x, b.y, b.w, b.h, cell);
}

void fnode_paint_card(uint64_t, scenepaint_ctx* ctx, scene_node* node,
                      const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  painter& p = *ctx->paint;
  const double x = node_x(node), y = node_y(node), w = node_w(node), h = node_h(node);
  const double r = form_radius_panel();
  painter_fill_rrect(p, form_palette_opaque(theme::SCENE_RAISED), x, y, w, h, r);
  painter_stroke_rrect(p, form_palette_opaque(theme::SCENE_BORDER), x, y, w, h, r,
                       CARD_OUTLINE_WIDTH);
}

void fnode_paint_field_box(uint64_t, scenepaint_ctx*, scene_node* node,
                           const scene_paint_hook_cell*) {
  const fnode_field_box_hook* cell = *fnode_field_box_cell();
  if (form_node_unplaced(node) || !cell) return;
  const pixel_box b = box_of(node);
  cell->paint(b.x, b.y, b.w, b.h, 0, cell);
}

void fnode_paint_icon_row(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                          const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  // An argument outside the table draws the row without a text.
  const char* const* text = argument >= FNODE_ICON_ROW_FIRST_ARGUMENT
                                ? fnode_icon_row_text(argument - FNODE_ICON_ROW_FIRST_ARGUMENT)
                                : nullptr;
  scenepaint_node(ctx, node);
  const pixel_box b = box_of(node);
  const int64_t inset = static_cast<int64_t>(form_scale(ICON_ROW_INSET));
  const int64_t side = static_cast<int64_t>(form_scale(ICON_ROW_SIDE));
  const int64_t gap = static_cast<int64_t>(form_scale(ICON_ROW_GAP));
  const uint64_t colour = node_is_disabled(node) ? theme::SCENE_TEXT_DISABLED : theme::SCENE_TEXT;
  frame_draw_icon(static_cast<uint64_t>(node_value(node)), static_cast<double>(b.x + inset),
                  static_cast<double>(b.y + half_left(b.h, side)), static_cast<double>(side),
                  form_palette_opaque(colour));
  if (!text || !*text) return;
  const int64_t tx = b.x + inset + side + gap;
  const int64_t label = static_cast<int64_t>(FORM_LABEL_HEIGHT);  // unscaled, as drawn
  frame_draw_text_node(static_cast<double>(tx), static_cast<double>(b.y + half_left(b.h, label)),
                       static_cast<double>(b.x + b.w - tx), *text);
}

const scene_paint_hook_cell fnode_canvas_hook{fnode_paint_canvas};
const scene_paint_hook_cell fnode_user_hook{fnode_paint_user};
const scene_paint_hook_cell fnode_card_hook{fnode_paint_card};
const scene_paint_hook_cell fnode_box_hook{fnode_paint_field_box};
const scene_paint_hook_cell fnode_icon_row_hook{fnode_paint_icon_row};

void fnode_forget_for_tests() {
  for (const char*& t : icon_row_texts) t = nullptr;
}

}  // namespace tarn
