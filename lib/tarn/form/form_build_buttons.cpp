// The icon button and the flat button: their builder, the accent flag and their paint hooks.
#include <algorithm>

#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text_run.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// The glyph's side on an icon button, in logical units, before the button's box lowers it.
constexpr uint64_t ICON_BUTTON_GLYPH = 18;

// Shared by every instance; nothing in the system sets it.
bool accent_icon_buttons = false;

}  // namespace

// The flag is read when a button is built and stored as its hook argument, so a change reaches
// only the buttons added afterwards.
void form_set_accent_icon_buttons(bool on) { accent_icon_buttons = on; }

// The code point travels in the node's value, where form_paint_icon_button reads it back; the text
// stays on the node although that hook leaves it unpainted.
uint64_t form_add_icon_button(uint64_t parent, uint64_t code_point, const char* text, uint64_t id) {
  const uint64_t node = form_add_button(parent, text, id);
  if (form_is_none(node)) return FORM_NONE;
  scene_tree* tree = form_tree();
  node_set_value(scene_node_of(tree, node), static_cast<int64_t>(code_point));
  scene_set_paint_hook(tree, node, accent_icon_buttons ? 1 : 0, &form_icon_button_hook);
  return node;
}

// Takes the text off the node for one scenepaint_node call, then puts it back. Pointer and length
// must be read first, since the node no longer holds them once cleared.
void form_paint_node_without_text(scenepaint_ctx* ctx, scene_node* node) {
  const char* text = node_text(node);
  const uint64_t len = node_text_len(node);
  node_set_text(node, nullptr, 0);
  scenepaint_node(ctx, node);
  node_set_text(node, text, len);
}

void form_paint_icon_button(uint64_t accent, scenepaint_ctx* ctx, scene_node* node,
                            const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  form_paint_node_without_text(ctx, node);
  // Only an argument of exactly 1 picks the accent colour, and the disabled colour overrides
  // either choice.
  uint64_t word = accent == 1 ? theme::SCENE_TEXT_ON_ACCENT : theme::SCENE_TEXT;
  if (node_is_disabled(node)) word = theme::SCENE_TEXT_DISABLED;
  const int64_t x = static_cast<int64_t>(node_x(node)), y = static_cast<int64_t>(node_y(node));
  const int64_t w = static_cast<int64_t>(node_w(node)), h = static_cast<int64_t>(node_h(node));
  // The smallest of the three keeps the glyph inside the box: with a scaled glyph of 18 in a 40 by
  // 16 box, s is 16 and the glyph starts 12 right of x and 0 below y.
  const int64_t s =
      std::min({static_cast<int64_t>(form_scale(ICON_BUTTON_GLYPH)), w, h});
  frame_draw_icon(static_cast<uint64_t>(node_value(node)), static_cast<double>(x + (w - s) / 2),
                  static_cast<double>(y + (h - s) / 2), static_cast<double>(s),
                  form_palette_opaque(word));
}

const scene_paint_hook_cell form_icon_button_hook{form_paint_icon_button};

void form_paint_flat_button(uint64_t, scenepaint_ctx* ctx, scene_node* node,
                            const scene_paint_hook_cell*) {
  // Checked and disabled buttons get the scene's ordinary painting, with none of the style changes
  // below.
  if (node_is_checked(node) || node_is_disabled(node)) {
    scenepaint_node(ctx, node);
    return;
  }
  style_block* style = node_style(node);
  style_base* base = style_base_of(style);
  // A base style that already sets a background is left alone, and then no hover colour is added
  // here either.
  if ((base->set_flags & STYLE_BACKGROUND) == 0) {
    style_base faceless;
    style_with_background(&faceless, base, style_colour_none());
    node_set_style_base(node, &faceless);
    style_state_with_background(style_state_override(style, VISUAL_HOVER),
                                style_colour_palette(theme::SCENE_FACE_HOVER));
  }
  scenepaint_box(ctx, node);
  const double p = scenepaint_scaled(ctx, static_cast<uint64_t>(
                                              ctx->theme->metrics.word[theme::SCENE_METRIC_PAD_X]))
                       .value;
  // A temporary label carries the text, so the button's own alignment, padding and text colour
  // stay unchanged.
  scene_node label;
  node_init(&label, NODE_LABEL);
  // The padding comes off both sides: a width of 100 with p at 12 leaves 76, starting 12 in.
  node_set_rect(&label, node_x(node) + p, node_y(node), node_w(node) - 2 * p, node_h(node));
  node_set_text(&label, node_text(node), node_text_len(node));
  style_base centred, unpadded, coloured;
  style_with_align(&centred, node_style_base(node), TEXT_ALIGN_CENTRE);
  // The rectangle is already inset by p, so style padding would narrow the text a second time.
  style_with_padding(&unpadded, &centred, 0, 0);
  style_with_text_colour(&coloured, &unpadded, style_colour_palette(theme::SCENE_TEXT_ON_ACCENT));
  node_set_style_base(&label, &coloured);
  scenepaint_text(ctx, &label);
  scenepaint_focus(ctx, node);
}

const scene_paint_hook_cell form_flat_button_hook{form_paint_flat_button};

}  // namespace tarn
