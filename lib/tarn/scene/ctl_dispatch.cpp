// The control dispatcher: which painter draws a control node, by its kind. The default looks run
// first (ctl_paint_any); kinds without a painter of their own fall back to the plain node
// sequence of box, content, text and focus.
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scenepaint_content.h"

namespace tarn {
namespace {

using ctl_painter = void (*)(scenepaint_ctx*, scene_node*);

struct kind_painter {
  int32_t kind;
  ctl_painter paint;
};

// Text fields and lists are not here: a field has its own painter, and a list takes its look
// in ctl_paint_default_look.
constexpr kind_painter CONTROL_PAINTERS[] = {
    {NODE_SWITCH, ctl_paint_switch},
    {NODE_CHECK, ctl_paint_check_box},
    {NODE_RADIO, ctl_paint_radio},
    {NODE_SLIDER, ctl_paint_slider},
    {NODE_PROGRESS, ctl_paint_progress},
    {NODE_DROP_DOWN, ctl_paint_drop_down},
    {NODE_TAB, ctl_paint_tab},
    {NODE_HEADER, ctl_paint_header_strip},
    {NODE_CARD, ctl_paint_card},
    {NODE_SCROLL_BAR, ctl_paint_scroll_bar},
    {NODE_SEPARATOR, ctl_paint_separator},
    {NODE_GROUP_BOX, ctl_paint_group_box},
    {NODE_GLASS, ctl_paint_glass_panel},
};

constexpr kind_painter DEFAULT_LOOKS[] = {
    {NODE_LIST, ctl_paint_list_box},      {NODE_FRAME_A, ctl_paint_list_box},
    {NODE_FRAME_B, ctl_paint_list_box},   {NODE_CHIP, ctl_paint_chip},
    {NODE_BADGE, ctl_paint_status_badge},
};

template <uint64_t N>
ctl_painter find(const kind_painter (&table)[N], int32_t kind) {
  for (const kind_painter& e : table)
    if (e.kind == kind) return e.paint;
  return nullptr;
}

}  // namespace

bool ctl_paint_by_kind(scenepaint_ctx* ctx, scene_node* node) {
  const ctl_painter paint = find(CONTROL_PAINTERS, node->kind);
  if (paint == nullptr) return false;
  paint(ctx, node);
  return true;
}

void ctl_paint_control(scenepaint_ctx* ctx, scene_node* node) {
  if (!ctl_paint_by_kind(ctx, node)) scenepaint_node(ctx, node);
}

bool ctl_paint_default_look(scenepaint_ctx* ctx, scene_node* node) {
  const ctl_painter paint = find(DEFAULT_LOOKS, node->kind);
  if (paint == nullptr) return false;
  paint(ctx, node);
  return true;
}

void ctl_paint_any(scenepaint_ctx* ctx, scene_node* node) {
  if (!ctl_paint_default_look(ctx, node)) ctl_paint_control(ctx, node);
}

bool ctl_transform_kind_base(int32_t kind) {
  return kind == NODE_BOX || kind == NODE_LABEL || kind == NODE_BUTTON || kind == NODE_TAB ||
         kind == NODE_ITEM;
}

bool ctl_transform_kind(int32_t kind) {
  return kind == NODE_CHIP || kind == NODE_BADGE || ctl_transform_kind_base(kind);
}

}  // namespace tarn
