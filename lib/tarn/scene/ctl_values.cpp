// Value controls: slider, scroll bar and progress bar, drawn as part nodes over the geometry of
// ctl_geometry so that hit tests and pictures agree.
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

// Paints sliders, scroll bars and progress bars by asking the geometry functions for rectangles
// and drawing each as a temporary box node. Parts are painted back to front: track, fill, then
// knob or thumb, with focus last. Tweens change only the drawn size of the slider's dot and the
// scroll thumb, so the geometry used elsewhere already has the final size.
constexpr uint64_t PILL = 999;
constexpr uint64_t TRACK_RADIUS = 2;
constexpr uint64_t KNOB_MAX = 20;
constexpr double DOT_PRESSED = 0.5, DOT_HOVER = 0.7, DOT = 0.6;

void paint_part(scenepaint_ctx* ctx, const scene_node* node, tagged_colour background, double x,
                double y, double w, double h, uint64_t radius) {
  scene_node part;
  ctl_part_node(&part, ctx, node, NODE_BOX, background, true, x, y, w, h, radius);
  scenepaint_box(ctx, &part);
}

}  // namespace

void ctl_paint_slider(scenepaint_ctx* ctx, scene_node* node) {
  scenepaint_box(ctx, node);
  // This must stay the same test as in the geometry functions; otherwise the fill would run along
  // the wrong axis.
  const bool vertical = node->h > node->w;
  const bool disabled = node_is_disabled(node);
  flex_rect track, thumb;
  ctl_slider_track(&track, ctx, node);
  ctl_slider_thumb(&thumb, ctx, node);
  const double tx = double(track.x), ty = double(track.y), tw = double(track.w),
               th = double(track.h);
  paint_part(ctx, node, ctl_tagged(SCENE_FIELD), tx, ty, tw, th, TRACK_RADIUS);
  // The fill ends at the thumb's centre, where the knob covers its edge. A slider 200 by 20 at x 0
  // with value 500 has its thumb at 90, so the centre and the fill's end are at 100.
  const double cx = double(thumb.x) + double(thumb.w) / 2;
  const double cy = double(thumb.y) + double(thumb.h) / 2;
  const tagged_colour filled = ctl_tagged(disabled ? SCENE_TRACK : SCENE_ACCENT);
  if (!vertical && cx > tx) paint_part(ctx, node, filled, tx, ty, cx - tx, th, TRACK_RADIUS);
  if (vertical && cy > ty) paint_part(ctx, node, filled, tx, ty, tw, cy - ty, TRACK_RADIUS);

  const double side = double(vertical ? thumb.w : thumb.h);
  const double knob_max = ctl_px(ctx, KNOB_MAX);
  // The knob may be smaller than the thumb rectangle: on a bar 32 thick at one pixel per unit it
  // is 20 across, still centred on the same point.
  const double ks = knob_max < side ? knob_max : side;
  scene_node knob;
  ctl_part_node(&knob, ctx, node, NODE_BOX, ctl_tagged(SCENE_RAISED), true, cx - ks / 2, cy - ks / 2,
                ks, ks, PILL);
  style_base* base = node_style_base(&knob);
  style_with_border(base, base, ctl_tagged(SCENE_BORDER),
                    static_cast<uint64_t>(ctl_metric(ctx, SCENE_METRIC_BORDER)));
  scenepaint_box(ctx, &knob);

  const uint32_t state = node_visual_state(node);
  // The dot shrinks when pressed and grows under the pointer: in a 20 pixel knob it is 10 pressed,
  // 14 hovered and 12 at rest.
  const double share = state == VISUAL_PRESSED ? DOT_PRESSED
                       : state == VISUAL_HOVER ? DOT_HOVER
                                               : DOT;
  ctl_tween_rect(ctx, node);
  const double ds = tween_double(ctx, node, CTL_TWEEN_KNOB_SIZE, CTL_SIZE_MS, ks * share);
  // Cleared right after the tween so that later tweens do not use this node's rectangle.
  tween_clear_damage_rect(ctx);
  effect_dot(*scenepaint_painter(ctx), ctl_palette(ctx, disabled ? SCENE_TEXT_DISABLED : SCENE_ACCENT),
             cx - ds / 2, cy - ds / 2, ds);
  // Half the knob's side as radius makes the ring a circle around the knob, not around the slider.
  scenepaint_focus_ring(ctx, node, cx - ks / 2, cy - ks / 2, ks, ks, ks / 2);
}

void ctl_paint_scroll_bar(scenepaint_ctx* ctx, scene_node* node) {
  const uint32_t state = node_visual_state(node);
  // A resting bar is only its thumb; the track shows while the pointer is on it.
  if (state == VISUAL_HOVER || state == VISUAL_PRESSED) scenepaint_box(ctx, node);
  const tagged_colour colour = ctl_tagged(node_is_pressed(node) ? SCENE_TEXT : SCENE_TEXT_SECONDARY);
  double x, y, w, h;
  // The thickness returned depends on the visual state and is the tween's target, so it jumps at
  // once when the pointer enters or leaves.
  ctl_scroll_thumb(ctx, node, &x, &y, &w, &h);
  const bool vertical = node->h > node->w;
  ctl_tween_rect(ctx, node);
  const double thickness = vertical ? w : h;
  const double shown = tween_double(ctx, node, CTL_TWEEN_BAR_THICKNESS, CTL_SIZE_MS, thickness);
  // Half the difference keeps the thumb's centre line fixed while it grows or shrinks: with a
  // target of 6 and 4 shown, it moves in by 1.
  const double shift = (thickness - shown) / 2;
  if (vertical) {
    x += shift;
    w = shown;
  } else {
    y += shift;
    h = shown;
  }
  tween_clear_damage_rect(ctx);
  paint_part(ctx, node, colour, x, y, w, h, PILL);
  scenepaint_focus(ctx, node);
}

void ctl_paint_progress(scenepaint_ctx* ctx, scene_node* node) {
  const ctl_box bar = ctl_progress_bar(ctx, node);
  const uint64_t r = ctl_progress_radius(ctx, node);
  // The track spans the full bar and must be painted before the fill. Both share one radius, so
  // their left ends coincide.
  paint_part(ctx, node, ctl_tagged(SCENE_TRACK), bar.x, bar.y, bar.w, bar.h, r);
  const double fill = ctl_progress_fill_w(ctx, node);
  // A value of 0 or less gives no width, so only the track is drawn.
  if (fill > 0) {
    const tagged_colour c = ctl_tagged(node_is_disabled(node) ? SCENE_TEXT_DISABLED : SCENE_ACCENT);
    paint_part(ctx, node, c, bar.x, bar.y, fill, bar.h, r);
  }
  scenepaint_focus(ctx, node);
}

}  // namespace tarn
