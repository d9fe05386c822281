// Control geometry: pure functions of a node and the theme's scale.
#include "tarn/scene/ctl_geometry.h"

#include <cmath>

#include "tarn/scene/scene_node.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

// Derives the rectangles, sizes and colours of control marks, tracks, thumbs and fills from a
// node's box, value and visual state, and stores nothing. Logical lengths are scaled to pixels
// first, because node boxes are compared with them in pixels. Scroll bars and sliders are vertical
// when taller than wide, so a square node counts as horizontal. Positions and fills start from the
// value clamped to 0 to 1000, which keeps a thumb within its travel.
constexpr uint64_t MARK_SIZE = 20;        // logical units; a literal, not a theme metric
constexpr double MARK_FLOOR = 8;          // pixels, unscaled: smaller marks are unreadable
constexpr uint64_t THUMB_THIN = 2, THUMB_WIDE = 6, THUMB_MIN = 24, BAR_END_GAP = 2;
constexpr uint64_t SLIDER_TRACK = 4, PROGRESS_BAR = 4;
constexpr double PER_MILLE = 1000;
constexpr double FRACTION_UNKNOWN = 0.333;  // a bar that does not know its fraction shows a third

double scaled(const scenepaint_ctx* ctx, uint64_t length) {
  return scenepaint_scaled(ctx, length).value;
}

double metric(const scenepaint_ctx* ctx, uint64_t index) {
  const int64_t m = ctx->theme->metrics.word[index];
  return scenepaint_scaled_signed(ctx, m);
}

// Out-of-range values stick to the nearest end: -5 gives 0 and 1200 gives 1000, so position
// formulas need no checks of their own.
double clamped_value(const scene_node* node) {
  const int64_t v = node->value;
  return static_cast<double>(v < 0 ? 0 : v > 1000 ? 1000 : v);
}

double whole(double v) { return static_cast<double>(static_cast<int64_t>(v)); }

}  // namespace

uint32_t ctl_state_flags(const scene_node* node) {
  return node->flags & (NODE_HOVER | NODE_PRESSED | NODE_FOCUSED | NODE_DISABLED | NODE_CHECKED);
}

double ctl_control_size(const scenepaint_ctx* ctx, const scene_node* node) {
  const double s = scaled(ctx, MARK_SIZE);
  // The 2 here is unscaled pixels. At one pixel per unit a node 16 high gets a 14 pixel mark; one
  // 6 high has room for 4, but the floor raises it to 8, taller than the node. With no positive
  // room the full size stays.
  const double room = node->h - 2;
  double d = (room > 0 && s > room) ? room : s;
  if (d < MARK_FLOOR) d = MARK_FLOOR;
  return d;
}

uint32_t ctl_mark_colour(const scenepaint_ctx* ctx, const scene_node* node, bool on) {
  // Disabled is tested first, so it wins over the on state.
  const uint64_t word = node_is_disabled(node) ? SCENE_TEXT_DISABLED
                        : on                    ? SCENE_TEXT_ON_ACCENT
                                                : SCENE_TEXT;
  return theme::scenetheme_palette_colour(ctx->theme, word);
}

double ctl_label_x(const scenepaint_ctx* ctx, double mark_width) {
  return mark_width + metric(ctx, SCENE_METRIC_LABEL_GAP);
}

void ctl_scroll_thumb(const scenepaint_ctx* ctx, const scene_node* node, double* x, double* y,
                      double* w, double* h) {
  const bool vertical = node->h > node->w;
  const double f = vertical ? node->measured_h : node->measured_w;
  // The measured size holds a per mille fraction here, not pixels: 250 gives 0.25, while 0 or
  // anything above 1000 falls back to a third.
  const double fraction = (f > 0 && f <= PER_MILLE) ? f / PER_MILLE : FRACTION_UNKNOWN;
  const double v = clamped_value(node);
  const uint32_t state = node_visual_state(node);
  const bool wide = state == VISUAL_HOVER || state == VISUAL_PRESSED;
  double c = scaled(ctx, wide ? THUMB_WIDE : THUMB_THIN);
  const double across = vertical ? node->w : node->h;
  if (c > across) c = across;
  const double gap = scaled(ctx, BAR_END_GAP);
  const double track = (vertical ? node->h : node->w) - 2 * gap;
  const double minimum = scaled(ctx, THUMB_MIN);
  double m = track * fraction;
  // With a track of 100 and a fraction of 0.1 the thumb would be 10 long and is raised to 24. A
  // track shorter than the minimum is filled completely, leaving no travel.
  if (m < minimum) m = track < minimum ? track : minimum;
  if (m > track) m = track;
  // Only the free part of the track is travelled: track 100, thumb 24 and value 500 give 38, and
  // value 1000 ends exactly at the far gap.
  const double along = (track - m) * v / PER_MILLE;
  if (vertical) {
    *x = node->x + (node->w - c) / 2;
    *y = node->y + gap + along;
    *w = c;
    *h = m;
  } else {
    *x = node->x + gap + along;
    *y = node->y + (node->h - c) / 2;
    *w = m;
    *h = c;
  }
}

flex_rect* ctl_scroll_thumb_rect(flex_rect* out, const scenepaint_ctx* ctx,
                                 const scene_node* node) {
  double x, y, w, h;
  ctl_scroll_thumb(ctx, node, &x, &y, &w, &h);
  // Adding a half before floor rounds halves upward on both sides of zero; a plain cast would pull
  // negative coordinates toward zero.
  auto round = [](double v) { return static_cast<int64_t>(std::floor(v + 0.5)); };
  return flex_rect_make(out, round(x), round(y), round(w), round(h));
}

flex_rect* ctl_slider_track(flex_rect* out, const scenepaint_ctx* ctx, const scene_node* node) {
  const double t = scaled(ctx, SLIDER_TRACK);
  const scene_node& n = *node;
  if (n.h > n.w)
    return flex_rect_make(out, int64_t(n.x + (n.w - t) / 2), int64_t(n.y), int64_t(t),
                          int64_t(n.h));
  return flex_rect_make(out, int64_t(n.x), int64_t(n.y + (n.h - t) / 2), int64_t(n.w), int64_t(t));
}

flex_rect* ctl_slider_thumb(flex_rect* out, const scenepaint_ctx*, const scene_node* node) {
  const double v = clamped_value(node);
  const scene_node& n = *node;
  // The thumb is a square as wide as the bar is thick, so travel is length minus thickness: a 200
  // by 20 slider at 500 puts it 90 from the left.
  if (n.h > n.w)
    return flex_rect_make(out, int64_t(n.x), int64_t(n.y + (n.h - n.w) * v / PER_MILLE),
                          int64_t(n.w), int64_t(n.w));
  return flex_rect_make(out, int64_t(n.x + (n.w - n.h) * v / PER_MILLE), int64_t(n.y), int64_t(n.h),
                        int64_t(n.h));
}

ctl_box ctl_progress_bar(const scenepaint_ctx* ctx, const scene_node* node) {
  double b = scaled(ctx, PROGRESS_BAR);
  if (node->h < b) b = node->h;
  return {node->x, node->y + (node->h - b) / 2, node->w, b};
}

uint64_t ctl_progress_radius(const scenepaint_ctx* ctx, const scene_node* node) {
  // Dividing by one scaled unit turns pixels back into logical units, which the style radius
  // expects. A bar 3 high at one pixel per unit gives 1.5, cut to 1.
  const double r = whole(ctl_progress_bar(ctx, node).h / scaled(ctx, 1) / 2);
  return r > 0 ? static_cast<uint64_t>(r) : 0;
}

double ctl_progress_fill_w(const scenepaint_ctx* ctx, const scene_node* node) {
  const double v = clamped_value(node);
  // Zero must leave before the minimum width below, or an empty bar would show a stub.
  if (v <= 0) return 0;
  const ctl_box bar = ctl_progress_bar(ctx, node);
  const double w = bar.w * v / PER_MILLE;
  // A fill narrower than the bar is high is widened to that height: 1 per cent of a 100 by 4 bar
  // is 1 pixel and becomes 4.
  return w > bar.h ? w : bar.h;
}

}  // namespace tarn
