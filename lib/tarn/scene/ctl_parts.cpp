// Part nodes, labels and the tween helpers of the control painters.
#include "tarn/scene/ctl_parts.h"

#include "tarn/scene/ctl_geometry.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/scene/tween.h"

namespace tarn {
namespace {

// Gives the control painters their theme lookups, their temporary part and label nodes, and tween
// wrappers. Parts and labels take over the source node's states without focus, because the
// painters draw focus themselves for the whole control. A painter sets the damage rectangle before
// it asks for tweens and clears it afterwards.
constexpr uint64_t TWEEN_MARGIN = 4;  // covers focus rings and anti-aliased edges of the marks
constexpr uint32_t ALPHA_OPAQUE = 0xFF000000u;

}  // namespace

uint32_t ctl_palette(const scenepaint_ctx* ctx, uint64_t word) {
  return theme::scenetheme_palette_colour(ctx->theme, word);
}

tagged_colour ctl_tagged(uint64_t word) {
  return style_colour_palette(static_cast<uint32_t>(word));
}

// The word indexes the metric table directly, so it must be one of the theme's metric words. The
// result is in logical units, as style fields take it; use ctl_metric_px for drawing coordinates.
int64_t ctl_metric(const scenepaint_ctx* ctx, uint64_t word) {
  return ctx->theme->metrics.word[word];
}

double ctl_metric_px(const scenepaint_ctx* ctx, uint64_t word) {
  return scenepaint_scaled_signed(ctx, ctl_metric(ctx, word));
}

double ctl_px(const scenepaint_ctx* ctx, uint64_t length) {
  return scenepaint_scaled(ctx, length).value;
}

scene_node* ctl_part_node(scene_node* out, const scenepaint_ctx*, const scene_node* node,
                          int32_t kind, tagged_colour background, bool has_radius, double x,
                          double y, double w, double h, uint64_t radius) {
  node_init(out, kind);
  node_set_rect(out, x, y, w, h);
  // Keeping focus would mark a part as focused as well as its control.
  node_set_flags(out, ctl_state_flags(node) & ~uint32_t(NODE_FOCUSED));
  style_base* base = node_style_base(out);
  style_with_background(base, base, background);
  // Without the flag the radius argument is ignored and the default style's radius stays.
  if (has_radius) style_with_radius(base, base, radius);
  return out;
}

void ctl_copy_content(scene_node* to, const scene_node* from) {
  to->content = from->content;
  to->content_type = from->content_type;
  to->content_align = from->content_align;
  to->content_w = from->content_w;
  to->content_h = from->content_h;
  to->content_gap = from->content_gap;
  to->icon_tint = from->icon_tint;
}

void ctl_paint_label(scenepaint_ctx* ctx, const scene_node* node, double x, double w) {
  if (node->text_len == 0 && !node_has_content(node)) return;
  scene_node label;
  node_init(&label, NODE_LABEL);
  node_set_rect(&label, x, node->y, w, node->h);
  node_set_text(&label, node->text, node->text_len);
  // The whole style is copied so that the label keeps the node's text settings. The overrides
  // below must come after this line, or the copy would undo them.
  label.style = node->style;
  ctl_copy_content(&label, node);
  style_base* base = node_style_base(&label);
  style_with_background(base, base, COLOUR_NONE);
  style_with_padding(base, base, 0, 0);
  style_with_align(base, base, 0);
  node_set_flags(&label, ctl_state_flags(node) & ~uint32_t(NODE_FOCUSED));
  scenepaint_content(ctx, &label);
  scenepaint_text(ctx, &label);
}

uint32_t ctl_tween_colour(scenepaint_ctx* ctx, const scene_node* node, int32_t property,
                          uint32_t colour, int64_t duration) {
  if ((colour & ALPHA_OPAQUE) != 0) return tween_colour(ctx, node, property, colour, duration);
  // For example 0x00112233 is tweened as 0xFF112233, and the mask then restores the zero alpha
  // byte. Colours with any alpha bit set took the branch above unchanged.
  return tween_colour(ctx, node, property, colour | ALPHA_OPAQUE, duration) & ~ALPHA_OPAQUE;
}

void ctl_tween_rect(scenepaint_ctx* ctx, const scene_node* node) {
  // The rectangle is passed as edges, not as a size: with a margin of 4 pixels, a node at x 10 and
  // 100 wide gives 6 to 114.
  const double m = ctl_px(ctx, TWEEN_MARGIN);
  tween_set_damage_rect(ctx, node->x - m, node->y - m, node->x + node->w + m,
                        node->y + node->h + m);
}

}  // namespace tarn
