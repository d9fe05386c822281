// The form layer's value nodes: slider value labels drawn over the canvas, and the value table
// that binds nodes to the app's keys. No label is drawn and no key is bound yet.
#pragma once

#include <cstdint>

namespace tarn {

// The first of a frame's overlays.
void form_paint_slider_labels();
// The key of a bound value that changed since the last poll, 0 for none; nothing is bound yet.
uint64_t fnode_poll_values();
// The value bound to the key; 0 for a key the table does not hold (today every key).
int64_t fnode_value(uint64_t key);
// Stores the value of a key the table holds; a key it does not hold changes nothing.
void fnode_set_value(uint64_t key, int64_t value);

}  // namespace tarn
