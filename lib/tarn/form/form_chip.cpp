// The chip of a group of options: its builder and its paint hook, which shows whether it is the
// group's current choice.
#include "tarn/form/form_build.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_values.h"

namespace tarn {
namespace {

// The builder makes an ordinary button and puts the chip's own look on it through a paint hook.
// The option and the group's choice travel to the painter inside the hook argument, one byte each,
// so a chip shows the choice it was built with until the hook is set again.
constexpr int64_t RADIUS = 6, TEXT_SIZE = 13, BASELINE_DROP = 5;
constexpr uint64_t BYTE = 0xFF, CHOICE_SHIFT = 8;
constexpr uint64_t WHITE = 0xFFFFFF, HOVER_ALPHA = 30;
// The input background; on the accent it is the chosen chip's text.
constexpr uint64_t FORM_COLOUR_INPUT = 0, FORM_COLOUR_ON_ACCENT = 7;

}  // namespace

uint64_t fnode_add_chip(uint64_t parent, uint64_t id, const char* text, uint64_t w, uint64_t h,
                        uint64_t option, uint64_t choice) {
  const uint64_t node = form_add_button(parent, text, id);
  // On a full tree there is no node to size or hook.
  if (form_is_none(node)) return FORM_NONE;
  form_node_set_size(node, w, h);
  // Choice 2 and option 3 pack to 0x203. Only low bytes survive, so options must stay within
  // 0..255 to be told apart.
  scene_set_paint_hook(form_tree(), node, (choice & BYTE) << CHOICE_SHIFT | (option & BYTE),
                       &fnode_chip_hook);
  return node;
}

void fnode_paint_chip(uint64_t argument, scenepaint_ctx*, scene_node* node,
                      const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  const auto [x, y, w, h] = fnode_box_of(node);
  const int64_t r = fnode_scaled(RADIUS);
  const bool chosen = (argument & BYTE) == (argument >> CHOICE_SHIFT & BYTE);
  if (chosen) {
    form_fill_rounded(x, y, w, h, r, FORM_COLOUR_ACCENT);
  } else {
    form_fill_rounded(x, y, w, h, r, FORM_COLOUR_INPUT);
    form_stroke_rounded(x, y, w, h, r, FORM_COLOUR_BORDER);
    // Drawn before the text, so the wash does not tint it; a chosen chip shows no hover.
    if (node_is_hovered(node)) form_fill_rounded_rgba(x, y, w, h, r, WHITE, HOVER_ALPHA);
  }
  if (node_is_focused(node))
    form_stroke_rounded(x - 2, y - 2, w + 4, h + 4, r + 1, FORM_COLOUR_ACCENT);
  const char* text = node_text(node);
  const uint64_t size = form_scale(TEXT_SIZE);
  const int64_t t = static_cast<int64_t>(form_text_width(text, size));
  // Text of 50 in a chip of 80 starts at x + 15; text too wide starts at the left edge, not before
  // it.
  form_draw_text(t >= w ? x : x + (w - t) / 2, y + h / 2 + fnode_scaled(BASELINE_DROP), w, text,
                 size, chosen, chosen ? FORM_COLOUR_ON_ACCENT : FORM_COLOUR_TEXT);
}

const scene_paint_hook_cell fnode_chip_hook{fnode_paint_chip};

}  // namespace tarn
