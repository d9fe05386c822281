// Pieces every control painter is made of: temporary part nodes (plain boxes painted with the box
// painter), the label beside a mark, tweened colours and the damage rectangle of running tweens.
// Part and label nodes live on the painter's stack for one call; nothing is kept between frames.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

// Tween property numbers, per node.
enum ctl_tween_property : int32_t {
  CTL_TWEEN_CHECK = 1,
  CTL_TWEEN_FILL = 2,
  CTL_TWEEN_KNOB_SIZE = 3,
  CTL_TWEEN_KNOB_COLOUR = 4,
  CTL_TWEEN_BAR_THICKNESS = 5,
};

// Durations in milliseconds.
constexpr int64_t CTL_CHECK_MS = 150, CTL_SWITCH_MS = 167, CTL_SIZE_MS = 83;

// A fresh node of `kind` over (x, y, w, h) with the source node's states but focus, a default
// style whose background is `background`, and, with the radius flag, a corner radius in logical
// units.
scene_node* ctl_part_node(scene_node* out, const scenepaint_ctx* ctx, const scene_node* node,
                          int32_t kind, tagged_colour background, bool has_radius, double x,
                          double y, double w, double h, uint64_t radius);
// Copies the picture content with its size, alignment, gap and tint from `from` to `to`.
void ctl_copy_content(scene_node* to, const scene_node* from);
// The node's text and content as a transparent, unpadded label over (x, node y, w, node h).
void ctl_paint_label(scenepaint_ctx* ctx, const scene_node* node, double x, double w);

// A colour with a zero alpha byte (drawn opaque) is tweened as opaque and handed back with its
// alpha byte cleared again.
uint32_t ctl_tween_colour(scenepaint_ctx* ctx, const scene_node* node, int32_t property,
                          uint32_t colour, int64_t duration);
// Running tweens damage the node's box grown by 4 on every side until tween_clear_damage_rect.
void ctl_tween_rect(scenepaint_ctx* ctx, const scene_node* node);

// Palette word n as a colour to draw, and as a tagged colour for a part's style.
uint32_t ctl_palette(const scenepaint_ctx* ctx, uint64_t word);
tagged_colour ctl_tagged(uint64_t word);
// Metric word n, unscaled (logical units) and scaled (pixels).
int64_t ctl_metric(const scenepaint_ctx* ctx, uint64_t word);
double ctl_metric_px(const scenepaint_ctx* ctx, uint64_t word);
double ctl_px(const scenepaint_ctx* ctx, uint64_t length);

}  // namespace tarn
