// The form layer's tooltip over the canvas. No tooltip is shown yet: hiding and painting do
// nothing.
#pragma once

#include <cstdint>

namespace tarn {

void form_tooltip_hide();
// Once a step, before its events: shows or hides by the hover time.
void form_tooltip_tick();
// The pointer over the canvas, for the hover time.
void form_tooltip_hover(uint64_t x, uint64_t y);
// The overlay, last of a frame's overlays.
void form_paint_tooltip();

}  // namespace tarn
