// The control painters: one per control kind that has a face of its own, the dispatcher that
// picks one by the node's kind, and the default looks that run before the dispatcher. Painters
// take the paint context and the node, build any part and label nodes they need on their own
// stack, and keep nothing between frames. A painter may complete the node's own style with the
// defaults of its kind (only fields the style does not set); the next style pass rewrites it.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

struct xform_stack;

// Toggles and value controls.
void ctl_paint_check_box(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_radio(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_switch(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_slider(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_scroll_bar(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_progress(scenepaint_ctx* ctx, scene_node* node);

// Frames and items.
void ctl_paint_drop_down(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_tab(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_header_strip(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_card(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_separator(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_group_box(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_glass_panel(scenepaint_ctx* ctx, scene_node* node);

// Default looks of kinds without a control painter.
void ctl_paint_list_box(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_chip(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_status_badge(scenepaint_ctx* ctx, scene_node* node);
tagged_colour ctl_badge_background(int64_t sub_type);
tagged_colour ctl_badge_text_colour(int64_t sub_type);
double ctl_chip_line_height(scenepaint_ctx* ctx);
// A one-line label; alignment 0 left, 1 centre, 2 right. With the font flag the text size is
// `size` logical units in font face 0.
void ctl_draw_label(scenepaint_ctx* ctx, const char* text, uint64_t len, tagged_colour colour,
                    uint64_t align, bool font, double x, double y, double w, double h,
                    uint64_t size);

// Dispatch. False from the first two: the kind has no painter there.
bool ctl_paint_by_kind(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_control(scenepaint_ctx* ctx, scene_node* node);
bool ctl_paint_default_look(scenepaint_ctx* ctx, scene_node* node);
void ctl_paint_any(scenepaint_ctx* ctx, scene_node* node);
bool ctl_transform_kind_base(int32_t kind);
bool ctl_transform_kind(int32_t kind);
void ctl_paint_transformed(scenepaint_ctx* ctx, scene_node* node, const xform_stack* stack);

}  // namespace tarn
