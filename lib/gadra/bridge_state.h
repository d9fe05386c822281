// The drawing bridge's process-wide record and the steps its three files share: laying a canvas
// over pixels, following the band before a painter-path primitive, and the radius trace.
// Private to the bridge.
#pragma once

#include <cstdint>

#include "gadra/bridge.h"

namespace gadra {

struct bridge_radii {
  uint64_t radius[BRIDGE_TRACE_RADII];
  uint64_t count;
};

enum bridge_path : uint64_t { PATH_PAINTER = 0, PATH_SOFTWARE = 1 };

struct bridge_state {
  // the band's painter path
  tarn::canvas band_canvas;
  tarn::painter band_painter;
  theme::scenetheme theme;
  tarn::scenepaint_ctx band_context;
  // the app frame's
  tarn::canvas app_canvas;
  tarn::painter app_painter;
  tarn::scenepaint_ctx app_context;
  uint64_t app_height, app_width;  // the size the app painter was last bound for; 0 = never
  // flags and counts
  uint64_t ready;
  uint64_t fallback_reported;
  uint64_t face_accent;
  uint64_t rect_ops;
  uint64_t radius_trace_on;
  bridge_radii radii[2];  // by bridge_path
};

// Each record type keeps the slot its own header sizes it for (a static_assert there).
bridge_state& bridge_get();

// The record sizes the start checks against the slots, in the order its message gives them.
struct bridge_record_sizes {
  uint64_t canvas, painter, scenetheme, context;
};
// False when one outgrew its slot; the first time, the fallback message is printed.
bool bridge_sizes_fit(const bridge_record_sizes& sizes);

// The canvas over w x h pixels of rows of w words, with one clip level of the whole canvas.
void bridge_canvas_init(tarn::canvas& c, uint32_t* pixels, uint64_t w, uint64_t h);
// Before every painter-path primitive: the band canvas follows the band, and its clip becomes the
// band raster's clip in band rows.
void bridge_clip_band();
void bridge_count_op();
void bridge_log_radius(uint64_t radius, bridge_path path);

}  // namespace gadra
