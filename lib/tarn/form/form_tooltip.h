// The form layer's tooltip: after the pointer has rested 450 ms over a node whose user id has a
// tooltip text, a card with that one line near the pointer, drawn into the canvas as the last
// overlay. Its state is the program's, not a form instance's.
#pragma once

#include <cstdint>

namespace tarn {

// Texts for this many user ids; registering past them fails.
constexpr uint64_t FORM_MAX_TOOLTIPS = 40;
// How long the pointer rests over a node before its tooltip shows.
constexpr uint64_t FORM_TOOLTIP_DELAY_MS = 450;

// Registers the text (kept by reference, NUL-terminated UTF-8) for the id; false when the table
// is full or the id is 0.
bool form_set_tooltip(uint64_t id, const char* text);
// The text of the first pair with the id, or null.
const char* form_tooltip_text(uint64_t id);
bool form_tooltip_shown();

// Hides a shown tooltip and forgets the hovered id.
void form_tooltip_hide();
// Once a step, before its events: shows the tooltip once the hover has lasted.
void form_tooltip_tick();
// The pointer over the canvas: a move onto another id restarts the wait and hides.
void form_tooltip_hover(uint64_t x, uint64_t y);
// The overlay, last of a frame's overlays.
void form_paint_tooltip();

// The card's box for the pointer and the canvas, in canvas pixels.
struct form_tooltip_box {
  uint64_t x, y, w, h;
};
form_tooltip_box form_tooltip_place(uint64_t pointer_x, uint64_t pointer_y, uint64_t text_width,
                                    uint64_t canvas_w, uint64_t canvas_h, uint64_t scale);

// Tests only: no texts, nothing hovered or shown.
void form_tooltip_forget_for_tests();

}  // namespace tarn
