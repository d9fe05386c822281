// Default looks of the kinds without a control painter of their own: list-like boxes, chips and
// status badges get their colours and radius from the theme, then the box painter draws them.
// Also the one-line label these looks share.
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/ctl_parts.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

// Completes a node's style with theme defaults, then paints its box and, for chips and badges, its
// text. The defaults must be in place before the box painter runs, since it draws from the node
// itself. Text goes through a temporary label node built for one call. Metrics are signed in the
// theme but unsigned in styles, so a negative one becomes 0 here instead of wrapping to a huge
// length.
uint64_t metric_word(const scenepaint_ctx* ctx, uint64_t word) {
  const int64_t m = ctl_metric(ctx, word);
  return m > 0 ? static_cast<uint64_t>(m) : 0;
}

// With several flags in the mask, a single one being set is enough to answer true.
bool has(const scene_node* node, uint32_t flag) { return (node->style.base.set_flags & flag) != 0; }

// Defaults fill only what the node's style leaves unset.
void defaults(const scenepaint_ctx* ctx, scene_node* node, tagged_colour background, bool border,
              uint64_t radius) {
  // This is the node's own style, not a copy, so the defaults remain on the node after painting.
  style_base* base = node_style_base(node);
  if (!has(node, STYLE_BACKGROUND)) style_with_background(base, base, background);
  // Border colour and width are treated as a pair: a style that sets either one gets no default
  // border, so its own setting is not overwritten.
  if (border && !has(node, STYLE_BORDER_COLOUR | STYLE_BORDER_WIDTH))
    style_with_border(base, base, ctl_tagged(SCENE_BORDER), metric_word(ctx, SCENE_METRIC_BORDER));
  if (!has(node, STYLE_RADIUS)) style_with_radius(base, base, radius);
}

}  // namespace

void ctl_paint_list_box(scenepaint_ctx* ctx, scene_node* node) {
  defaults(ctx, node, ctl_tagged(SCENE_FIELD), true, metric_word(ctx, SCENE_METRIC_RADIUS_INPUT));
  scenepaint_box(ctx, node);
  // The focus call follows the box so that the box does not cover it.
  scenepaint_focus(ctx, node);
}

double ctl_chip_line_height(scenepaint_ctx* ctx) {
  const double s = ctl_metric_px(ctx, SCENE_METRIC_TEXT_SIZE);
  const painter& p = *scenepaint_painter(ctx);
  // Spacing counts once above and once below the text: ascent 11, descent 3 and spacing 4 give a
  // line of 22 pixels.
  return text_ascent(p, s) + text_descent(p, s) + 2 * ctl_metric_px(ctx, SCENE_METRIC_SPACING);
}

void ctl_paint_chip(scenepaint_ctx* ctx, scene_node* node) {
  defaults(ctx, node, ctl_tagged(SCENE_RAISED), true, metric_word(ctx, SCENE_METRIC_RADIUS_PANEL));
  scenepaint_box(ctx, node);
  if (node->text_len != 0) {
    const tagged_colour colour = ctl_tagged(node_is_disabled(node) ? SCENE_TEXT_DISABLED : SCENE_TEXT);
    const double inset = ctl_metric_px(ctx, SCENE_METRIC_INSET);
    // The inset comes off both sides: a chip 100 wide with an inset of 8 leaves 84 for text.
    // Height is one text line, not the node's height, so the label stays at the top of a taller
    // chip. The font flag is off, so the final 0 is not used as a size.
    ctl_draw_label(ctx, node->text, node->text_len, colour, 0, false, node->x + inset,
                   node->y + ctl_metric_px(ctx, SCENE_METRIC_LABEL_GAP), node->w - 2 * inset,
                   ctl_chip_line_height(ctx), 0);
  }
  scenepaint_focus(ctx, node);
}

// The badge's node value selects the colour; 0 and values outside 1 to 4 get the neutral face
// colour.
tagged_colour ctl_badge_background(int64_t sub_type) {
  switch (sub_type) {
    case 1: return ctl_tagged(SCENE_ACCENT);
    case 2: return ctl_tagged(SCENE_DANGER);
    case 3: return ctl_tagged(SCENE_WARNING);
    case 4: return ctl_tagged(SCENE_SUCCESS);
    default: return ctl_tagged(SCENE_FACE);
  }
}

tagged_colour ctl_badge_text_colour(int64_t sub_type) {
  return ctl_tagged(sub_type != 0 ? SCENE_TEXT_ON_ACCENT : SCENE_TEXT);
}

void ctl_paint_status_badge(scenepaint_ctx* ctx, scene_node* node) {
  defaults(ctx, node, ctl_badge_background(node->value), false, metric_word(ctx, SCENE_METRIC_RADIUS_BUTTON));
  scenepaint_box(ctx, node);
  // A badge without text still shows its coloured box.
  if (node->text_len == 0) return;
  const tagged_colour colour =
      node_is_disabled(node) ? ctl_tagged(SCENE_TEXT_DISABLED) : ctl_badge_text_colour(node->value);
  ctl_draw_label(ctx, node->text, node->text_len, colour, 1, true, node->x, node->y, node->w,
                 node->h, metric_word(ctx, SCENE_METRIC_TEXT_SIZE));
}

void ctl_draw_label(scenepaint_ctx* ctx, const char* text, uint64_t len, tagged_colour colour,
                    uint64_t align, bool font, double x, double y, double w, double h,
                    uint64_t size) {
  if (len == 0) return;
  // The label exists only for this call, so the text must stay valid until the function returns.
  scene_node label;
  node_init(&label, NODE_LABEL);
  node_set_rect(&label, x, y, w, h);
  node_set_text(&label, text, len);
  style_base* base = node_style_base(&label);
  // The rectangle passed in is taken as the exact text area; callers such as the chip have already
  // subtracted their insets, and padding would narrow it again.
  style_with_padding(base, base, 0, 0);
  style_with_text_colour(base, base, colour);
  style_with_align(base, base, align);
  if (font) style_with_font(base, base, 0, size);
  scenepaint_text(ctx, &label);
}

}  // namespace tarn
