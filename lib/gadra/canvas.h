// The canvas widget (kind 15): a widget that shows a caller's 32-bit pixels 0x00RRGGBB as they are.
// It is the one widget the system creates: the app frame renders its scene into the pixels and
// rebinds them when its window changes size.
#pragma once

#include <cstdint>

namespace gadra {

// A focusable canvas of w x h pixels with rows of w pixels, asking for w x h; WIDGET_NONE when
// the table is full.
uint64_t widget_create_canvas(const uint32_t* pixels, uint64_t w, uint64_t h);
// New pixels for a created canvas (nothing for another kind), then its rectangle is damaged.
void widget_rebind_canvas(uint64_t id, const uint32_t* pixels, uint64_t w, uint64_t h,
                          uint64_t stride);
// Copies what of the canvas lies inside the widget, the canvas's own size, the clip and the band
// into the band. Nothing without pixels or without a band.
void wpaint_canvas(uint64_t id);

}  // namespace gadra
