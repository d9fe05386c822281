// Check box, radio button and switch: a mark or track beside a label, with tweened fill, check
// progress and knob. Without an animation table every tween answers its target, so a freshly
// checked box shows its whole mark in the first frame.
#include "tarn/marks.h"
#include "tarn/scene/ctl_geometry.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/ctl_parts.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/tween.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

constexpr uint64_t CHECK_PEN = 2;
constexpr uint64_t PILL = 999;        // a radius no control reaches: fully round ends
constexpr double MARK_SHOWN = 0.01;   // an animating mark below this progress is not drawn
constexpr double BORDER_UNTIL = 0.5;  // the outline shows until the mark is half in
constexpr double DOT_SHARE = 0.4;     // radio dot against the mark
constexpr double KNOB = 0.6, KNOB_HOVER = 0.7;

struct mark_square {
  double x, y, d;
};

mark_square mark_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const double d = ctl_control_size(ctx, node);
  return {node->x, node->y + (node->h - d) / 2, d};
}

// The tweened fill and progress of a check box or radio button.
struct toggle_tween {
  uint32_t fill;
  double t;
};

toggle_tween tween_toggle(scenepaint_ctx* ctx, const scene_node* node, bool on, int64_t ms) {
  const bool lit = on && !node_is_disabled(node);
  const uint32_t target = ctl_palette(ctx, lit ? SCENE_ACCENT : SCENE_FIELD);
  toggle_tween out;
  out.fill = ctl_tween_colour(ctx, node, CTL_TWEEN_FILL, target, ms);
  out.t = tween_double(ctx, node, CTL_TWEEN_CHECK, ms, on ? 1.0 : 0.0);
  return out;
}

void paint_mark_box(scenepaint_ctx* ctx, const scene_node* node, const mark_square& m,
                    uint32_t fill, uint64_t radius, bool border) {
  scene_node part;
  ctl_part_node(&part, ctx, node, NODE_BOX, style_colour_rgb(fill & 0xFFFFFF), true, m.x, m.y, m.d,
                m.d, radius);
  if (border) {
    style_base* base = node_style_base(&part);
    style_with_border(base, base, ctl_tagged(SCENE_BORDER),
                      static_cast<uint64_t>(ctl_metric(ctx, SCENE_METRIC_BORDER)));
  }
  scenepaint_box(ctx, &part);
}

void label_after(scenepaint_ctx* ctx, scene_node* node, double mark_width) {
  const double lx = node->x + ctl_label_x(ctx, mark_width);
  ctl_paint_label(ctx, node, lx, node->x + node->w - lx);
}

uint64_t text_size_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_TEXT_SIZE) return s.text_size;
  const int64_t m = ctl_metric(ctx, SCENE_METRIC_TEXT_SIZE);
  return m > 0 ? static_cast<uint64_t>(m) : 0;
}

}  // namespace

void ctl_paint_check_box(scenepaint_ctx* ctx, scene_node* node) {
  const bool on = node->value != 0;
  const bool disabled = node_is_disabled(node);
  scenepaint_box(ctx, node);
  const mark_square m = mark_of(ctx, node);
  ctl_tween_rect(ctx, node);
  const toggle_tween tw = tween_toggle(ctx, node, on, CTL_CHECK_MS);
  const uint64_t radius = static_cast<uint64_t>(ctl_metric(ctx, SCENE_METRIC_RADIUS_INPUT));
  paint_mark_box(ctx, node, m, tw.fill, radius, tw.t < BORDER_UNTIL || disabled);
  if (on || tw.t > MARK_SHOWN) {
    const uint32_t colour = ctl_mark_colour(ctx, node, !disabled);
    const double pen = ctl_px(ctx, CHECK_PEN);
    painter& p = *scenepaint_painter(ctx);
    if (node->value == 2)
      effect_dash(p, colour, m.x, m.y, m.d, pen);
    else
      effect_check_mark_partial(p, colour, m.x, m.y, m.d, pen, tw.t);
  }
  tween_clear_damage_rect(ctx);
  label_after(ctx, node, m.d);
  // The ring follows the field radius as pixels: the mark is small and a scaled ring looks loose.
  scenepaint_focus_ring(ctx, node, m.x, m.y, m.d, m.d, static_cast<double>(radius));
}

void ctl_paint_radio(scenepaint_ctx* ctx, scene_node* node) {
  const bool on = node->value != 0;
  const bool disabled = node_is_disabled(node);
  scenepaint_box(ctx, node);
  const mark_square m = mark_of(ctx, node);
  ctl_tween_rect(ctx, node);
  const toggle_tween tw = tween_toggle(ctx, node, on, CTL_CHECK_MS);
  // The text size as radius, capped at half the mark (in logical units) so the mark stays round.
  const uint64_t scale = ctx->theme->scale == 0 ? 1000 : ctx->theme->scale;
  const uint64_t half = static_cast<uint64_t>(m.d / 2 * 1000 / static_cast<double>(scale));
  uint64_t radius = text_size_of(ctx, node);
  if (radius > half) radius = half;
  paint_mark_box(ctx, node, m, tw.fill, radius, tw.t < BORDER_UNTIL || disabled);
  if (on || tw.t > MARK_SHOWN) {
    const double ds = m.d * DOT_SHARE * tw.t;
    effect_dot(*scenepaint_painter(ctx), ctl_mark_colour(ctx, node, !disabled),
               m.x + (m.d - ds) / 2, m.y + (m.d - ds) / 2, ds);
  }
  tween_clear_damage_rect(ctx);
  label_after(ctx, node, m.d);
  scenepaint_focus_ring(ctx, node, m.x, m.y, m.d, m.d, m.d / 2);
}

void ctl_paint_switch(scenepaint_ctx* ctx, scene_node* node) {
  const bool on = node->value != 0;
  const bool disabled = node_is_disabled(node);
  scenepaint_box(ctx, node);
  const mark_square m = mark_of(ctx, node);
  const double d = m.d;
  ctl_tween_rect(ctx, node);
  const bool lit = on && !disabled;
  const double t = tween_double(ctx, node, CTL_TWEEN_CHECK, CTL_SWITCH_MS, on ? 1.0 : 0.0);
  const uint32_t fill = ctl_tween_colour(
      ctx, node, CTL_TWEEN_FILL, ctl_palette(ctx, lit ? SCENE_ACCENT : SCENE_FIELD), CTL_SWITCH_MS);
  scene_node track;
  ctl_part_node(&track, ctx, node, NODE_BOX, style_colour_rgb(fill & 0xFFFFFF), true, m.x, m.y,
                2 * d, d, PILL);
  if (t < BORDER_UNTIL) {
    style_base* base = node_style_base(&track);
    style_with_border(base, base, ctl_tagged(SCENE_BORDER),
                      static_cast<uint64_t>(ctl_metric(ctx, SCENE_METRIC_BORDER)));
  }
  scenepaint_box(ctx, &track);
  const bool hover = node_visual_state(node) == VISUAL_HOVER && !disabled;
  const double k = (hover ? KNOB_HOVER : KNOB) * d;
  const double f = tween_double(ctx, node, CTL_TWEEN_KNOB_SIZE, CTL_SIZE_MS, k);
  const uint64_t knob_word = disabled ? SCENE_TEXT_DISABLED
                             : on     ? SCENE_TEXT_ON_ACCENT
                                      : SCENE_TEXT_SECONDARY;
  const uint32_t knob = ctl_tween_colour(ctx, node, CTL_TWEEN_KNOB_COLOUR,
                                         ctl_palette(ctx, knob_word), CTL_SWITCH_MS);
  // The knob's centre travels from d/2 to 3d/2 along the track.
  effect_dot(*scenepaint_painter(ctx), knob, m.x + d / 2 + d * t - f / 2, m.y + (d - f) / 2, f);
  tween_clear_damage_rect(ctx);
  label_after(ctx, node, 2 * d);
  scenepaint_focus_ring(ctx, node, m.x, m.y, 2 * d, d, k);
}

}  // namespace tarn
