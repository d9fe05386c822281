// The form layer's tooltip over the canvas. No tooltip is shown yet: hiding and painting do
// nothing.
#pragma once

namespace tarn {

void form_tooltip_hide();
// The overlay, last of a frame's overlays.
void form_paint_tooltip();

}  // namespace tarn
