// The frame module's words, shared by its files: the frame state and the words beside it.
// Private to the frame.
#pragma once

#include <cstdint>

#include "gadra/events.h"
#include "tarn/form/frame.h"

namespace tarn {

// A buffer the bridge's app canvas was left on when the painter refused a new one: it stays
// allocated until a later bind moves the bridge off it.
struct frame_held {
  uint32_t* pixels;
  uint64_t bytes;        // 0: not the frame's to free (the window's own buffer)
  bool double_buffered;  // the frame was double-buffered when the painter refused
};

struct frame_module {
  frame_state state;
  bool double_buffer;  // the switch
  uint64_t changed_words;
  frame_diff_stats diff;
  gadra::canvas_event last_event;
  frame_held held;
};

frame_module& frame_get();

// Pixel bytes of a w x h canvas.
constexpr uint64_t frame_bytes(uint64_t w, uint64_t h) { return w * h * sizeof(uint32_t); }

}  // namespace tarn
