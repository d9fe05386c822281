// The form layer's value nodes: slider value labels drawn over the canvas. No label is drawn
// yet.
#pragma once

#include <cstdint>

namespace tarn {

// The first of a frame's overlays.
void form_paint_slider_labels();
// The key of a bound value that changed since the last poll, 0 for none; nothing is bound yet.
uint64_t fnode_poll_values();

}  // namespace tarn
