// The form layer's value nodes: slider value labels drawn over the canvas. No label is drawn
// yet.
#pragma once

namespace tarn {

// The first of a frame's overlays.
void form_paint_slider_labels();

}  // namespace tarn
