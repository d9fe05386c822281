// Frames and items: drop-down, tab, header strip, card, separator, group box and glass panel.
// Most complete the node's style with their kind's defaults (only fields the style leaves
// unset), paint the box and add one decoration and a label.
#include "tarn/marks.h"
#include "tarn/painter.h"
#include "tarn/scene/ctl_geometry.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/ctl_parts.h"
#include "tarn/scene/glass_panel.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

constexpr uint64_t ARROW = 12;
constexpr uint64_t TAB_BAR = 2, TAB_BAR_RADIUS = 1;
constexpr uint64_t HEADER_LINE = 1;
constexpr double GAP_LIFT = 1, GAP_HEIGHT = 3;  // pixels: the frame line is one pixel, unscaled
constexpr uint64_t GLASS_SLOT = 4;
constexpr int64_t GLASS_KIND = 0;
constexpr uint64_t GLASS_ELEVATION = 2;
constexpr uint64_t GLASS_OUTLINE = 1;
constexpr uint64_t GLASS_TEXT_SIZE = 12;

// A negative metric becomes 0, since casting it to unsigned would give an enormous width or
// radius.
uint64_t metric_word(const scenepaint_ctx* ctx, uint64_t word) {
  const int64_t m = ctl_metric(ctx, word);
  return m > 0 ? static_cast<uint64_t>(m) : 0;
}

// Given several flags joined together, this is true as soon as one of them is set; default_border
// relies on that, so a style with only a border width gets no default border colour either.
bool has(const scene_node* node, uint32_t flag) { return (node->style.base.set_flags & flag) != 0; }

// A style that says anything about its border keeps its own.
void default_border(const scenepaint_ctx* ctx, scene_node* node) {
  if (has(node, STYLE_BORDER_COLOUR | STYLE_BORDER_WIDTH)) return;
  style_base* base = node_style_base(node);
  style_with_border(base, base, ctl_tagged(SCENE_BORDER), metric_word(ctx, SCENE_METRIC_BORDER));
}

void default_background(scene_node* node, tagged_colour c) {
  if (has(node, STYLE_BACKGROUND)) return;
  style_base* base = node_style_base(node);
  style_with_background(base, base, c);
}

void default_radius(scene_node* node, uint64_t radius) {
  if (has(node, STYLE_RADIUS)) return;
  style_base* base = node_style_base(node);
  style_with_radius(base, base, radius);
}

// A fresh unpadded label over a box with the node's text; state the node's, without focus.
scene_node* caption_of(scene_node* out, const scene_node* node, double x, double y, double w,
                       double h) {
  // Only the rectangle and the text are carried over. Font, colour, alignment and state flags are
  // left to the caller, which is why the callers below set them on the result.
  node_init(out, NODE_LABEL);
  node_set_rect(out, x, y, w, h);
  node_set_text(out, node->text, node->text_len);
  style_base* base = node_style_base(out);
  // The callers have already taken the padding out of the rectangle, so padding here would narrow
  // the text twice.
  style_with_padding(base, base, 0, 0);
  return out;
}

}  // namespace

// Laid out from the right edge inwards: padding, arrow, gap, and the label gets the rest. For a
// width of 200, padding 10, arrow 12 and gap 6, the arrow starts at 178 and the label runs from 10
// for 162.
void ctl_paint_drop_down(scenepaint_ctx* ctx, scene_node* node) {
  default_border(ctx, node);
  scenepaint_box(ctx, node);
  const double p = ctl_metric_px(ctx, SCENE_METRIC_PAD_X);
  const double a = ctl_px(ctx, ARROW);
  const double ax = node->x + node->w - p - a;
  // The mark is centred as if half as high as it is wide: in a height of 30 an arrow of 12 starts
  // 12 below the top.
  effect_chevron_down(*scenepaint_painter(ctx), ctl_mark_colour(ctx, node, false), ax,
                      node->y + (node->h - a / 2) / 2, a);
  const double lx = node->x + p;
  ctl_paint_label(ctx, node, lx, ax - lx - ctl_metric_px(ctx, SCENE_METRIC_LABEL_GAP));
  scenepaint_focus(ctx, node);
}

// Painted from back to front: box, accent bar, label, focus. The background defaults must be in
// the style before the box is painted, as the box takes its look from there.
void ctl_paint_tab(scenepaint_ctx* ctx, scene_node* node) {
  const bool checked = node_is_checked(node);
  const bool disabled = node_is_disabled(node);
  if (!has(node, STYLE_BACKGROUND)) {
    if (checked) {
      default_background(node, ctl_tagged(SCENE_RAISED));
    } else {
      default_background(node, COLOUR_NONE);
      // The override is copied, changed and stored back, so that other hover settings of the style
      // survive the new background.
      style_state hover = *style_state_override(&node->style, VISUAL_HOVER);
      style_state_with_background(&hover, ctl_tagged(SCENE_FACE_HOVER));
      style_set_state_override(&node->style, VISUAL_HOVER, &hover);
    }
  }
  scenepaint_box(ctx, node);
  if (checked) {
    // The bar lies inside the bottom edge and is shortened at both ends: a tab 100 wide with a gap
    // of 6 gets a bar of 88.
    const double t = ctl_px(ctx, TAB_BAR), i = ctl_metric_px(ctx, SCENE_METRIC_LABEL_GAP);
    scene_node bar;
    ctl_part_node(&bar, ctx, node, NODE_BOX, ctl_tagged(disabled ? SCENE_TRACK : SCENE_ACCENT), true,
                  node->x + i, node->y + node->h - t, node->w - 2 * i, t, TAB_BAR_RADIUS);
    scenepaint_box(ctx, &bar);
  }
  const double p = ctl_metric_px(ctx, SCENE_METRIC_PAD_X);
  scene_node label;
  caption_of(&label, node, node->x + p, node->y, node->w - 2 * p, node->h);
  ctl_copy_content(&label, node);
  style_base* base = node_style_base(&label);
  style_with_align(base, base, 1);
  // Only an enabled, unchecked tab is toned down; a checked or disabled one gets no colour from
  // here.
  if (!checked && !disabled) style_with_text_colour(base, base, ctl_tagged(SCENE_TEXT_SECONDARY));
  // Focus is stripped from the label because it is painted once, around the whole tab, by the last
  // call.
  node_set_flags(&label, ctl_state_flags(node) & ~uint32_t(NODE_FOCUSED));
  scenepaint_content(ctx, &label);
  scenepaint_text(ctx, &label);
  scenepaint_focus(ctx, node);
}

// The line is painted after the box and lies within its height, so it covers the bottom edge and
// adds nothing to the strip's size.
void ctl_paint_header_strip(scenepaint_ctx* ctx, scene_node* node) {
  scenepaint_box(ctx, node);
  const double t = ctl_px(ctx, HEADER_LINE);
  scene_node line;
  ctl_part_node(&line, ctx, node, NODE_BOX, ctl_tagged(SCENE_TRACK), true, node->x,
                node->y + node->h - t, node->w, t, 0);
  scenepaint_box(ctx, &line);
}

void ctl_paint_card(scenepaint_ctx* ctx, scene_node* node) {
  default_border(ctx, node);
  scenepaint_box(ctx, node);
}

void ctl_paint_separator(scenepaint_ctx* ctx, scene_node* node) { scenepaint_box(ctx, node); }

// The caption sits on the top frame line. The whole frame is painted first, then a strip of it is
// covered, then the text goes into that gap; another order would draw the line through the text or
// the gap over it.
void ctl_paint_group_box(scenepaint_ctx* ctx, scene_node* node) {
  default_border(ctx, node);
  default_background(node, COLOUR_NONE);
  scenepaint_box(ctx, node);
  // Without text the frame line stays unbroken.
  if (node->text_len == 0) return;
  const style_base& s = node->style.base;
  const double size =
      has(node, STYLE_TEXT_SIZE) ? ctl_px(ctx, s.text_size) : ctl_metric_px(ctx, SCENE_METRIC_TEXT_SIZE);
  painter& p = *scenepaint_painter(ctx);
  // Measured in pixels at the size the caption is drawn with, since the gap and the caption box
  // both depend on this width.
  const double tw = text_width_at(p, node->text, node->text_len, size);
  const double dot = ctl_metric_px(ctx, SCENE_METRIC_LABEL_GAP);
  const double cx = node->x + ctl_metric_px(ctx, SCENE_METRIC_INSET);
  // The gap takes the colour behind the caption: the box's own, else the window's.
  const tagged_colour behind = has(node, STYLE_BACKGROUND) && scenepaint_paints(s.background)
                                   ? s.background
                                   : ctl_tagged(SCENE_WINDOW);
  // The gap reaches half a label gap beyond the text on each side: a text 60 wide with a gap of 6
  // gives 66, starting 3 to the left. Vertically it runs from 1 above the box's top to 2 below it,
  // enough to cover the frame line.
  painter_fill_rect(p, scenepaint_colour(ctx, behind), cx - dot / 2, node->y - GAP_LIFT, tw + dot,
                    GAP_HEIGHT);
  scene_node caption;
  // Centred on the frame line, so a size of 12 reaches 6 above the box and 6 into it. The 2 extra
  // pixels of width are slack, so that a text exactly as wide as measured is not cut.
  caption_of(&caption, node, cx, node->y - size / 2, tw + 2, size);
  style_base* base = node_style_base(&caption);
  style_with_text_colour(base, base, ctl_tagged(SCENE_TEXT_SECONDARY));
  // The caption is drawn at the size its gap was measured at; at the default size a smaller
  // style size would not fit its own gap and end in "...".
  if (has(node, STYLE_TEXT_SIZE)) style_with_font(base, base, 0, s.text_size);
  scenepaint_text(ctx, &caption);
}

// The defaults come before the choice of path because the plain box, used when the theme's glass
// level is 0 or the panel cannot be drawn, takes its look from the style.
void ctl_paint_glass_panel(scenepaint_ctx* ctx, scene_node* node) {
  default_background(node, ctl_tagged(SCENE_RAISED));
  default_border(ctx, node);
  default_radius(node, metric_word(ctx, SCENE_METRIC_RADIUS_INPUT));
  if (glass_theme_level(ctx) == 0) {
    scenepaint_box(ctx, node);
  } else {
    const double r = ctl_metric_px(ctx, SCENE_METRIC_RADIUS_INPUT);
    // The shadow lies beneath the panel and so comes first; it is already painted when the panel
    // fails and the plain box takes over.
    scenepaint_elevation_shadow(ctx, GLASS_ELEVATION, node->x, node->y, node->w, node->h, r);
    if (glass_draw_panel(ctx, GLASS_SLOT, GLASS_KIND, node->x, node->y, node->w, node->h, r)) {
      // The plain box is not painted on this path, so the outline has to be stroked separately,
      // and after the panel to stay on top.
      painter_stroke_rrect(*scenepaint_painter(ctx), ctl_palette(ctx, SCENE_BORDER), node->x, node->y,
                           node->w, node->h, r, ctl_px(ctx, GLASS_OUTLINE));
    } else {
      scenepaint_box(ctx, node);
    }
  }
  const double p = ctl_metric_px(ctx, SCENE_METRIC_LABEL_GAP);
  scene_node label;
  caption_of(&label, node, node->x + p, node->y, node->w - 2 * p, node->h);
  // The label starts with a fresh style, so the node's own text size has to be passed on
  // explicitly; without one the panel uses 12.
  const uint64_t size = has(node, STYLE_TEXT_SIZE) ? node->style.base.text_size : GLASS_TEXT_SIZE;
  style_base* base = node_style_base(&label);
  style_with_font(base, base, 0, size);
  scenepaint_text(ctx, &label);
}

}  // namespace tarn
