// Painting single-line fields: the text in the toolkit's field painter without its scrolling
// and caret, the form layer's own one-pixel caret bar at the measured prefix width, and the
// placeholder of an empty field. A text wider than its field is clipped at the right, never
// scrolled.
#pragma once

#include <cstdint>

#include "base/lineedit.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {

// The paint hook of field nodes; its argument is the node's index.
void form_paint_field(uint64_t node_index, scenepaint_ctx* ctx, scene_node* node,
                      const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_field_hook;

// A selection in edit goes to the toolkit's painter whole; without one the caret bar is drawn
// when visible and the node has the focus.
void frame_draw_field_content(const scene_node* node, base::lineedit_state* edit,
                              uint64_t caret_visible);
// A field on a temporary node; select_all shows the whole text selected. secret and reveal are
// taken for the masked variant, which no caller asks for: the text is drawn as it is.
void frame_draw_field(double x, double y, double w, double h, char* text, uint64_t cap,
                      uint64_t caret, bool focused, bool secret, bool reveal,
                      uint64_t caret_visible, bool select_all);

}  // namespace tarn
