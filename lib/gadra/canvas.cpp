// The canvas widget and its band blit: one memcpy per row of the area that the widget, the
// canvas, the clip and the band all cover.
#include "gadra/canvas.h"

#include <algorithm>
#include <cstring>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/damage.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/wrect.h"

namespace gadra {
namespace {

// A negative clip edge becomes 0 before the cast; cast as it is, -1 would wrap to the largest
// unsigned value and leave nothing to paint.
uint64_t edge(int64_t v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }

// The clip in window pixels, cut to the rows the band holds and to its stride.
wrect band_clip() {
  const uint64_t origin = base::surface_band_origin();
  const wrect clip{edge(base::surface_clip_x0()), edge(base::surface_clip_y0()),
                   edge(base::surface_clip_x1()), edge(base::surface_clip_y1())};
  // Rows are window rows and the end is exclusive: with origin 96 and 32 rows the band runs from
  // 96 up to, but not including, 128.
  const wrect band{0, origin, base::surface_band_stride(), origin + base::surface_band_rows()};
  return wrect_intersect(clip, band);
}

}  // namespace

uint64_t widget_create_canvas(const uint32_t* pixels, uint64_t w, uint64_t h) {
  const uint64_t id = widget_create(KIND_CANVAS, pixels, w, h, true);
  widget_set(id, WD_CANVAS_W, w);
  widget_set(id, WD_CANVAS_H, h);
  widget_set(id, WD_CANVAS_STRIDE, w);
  return id;
}

void widget_rebind_canvas(uint64_t id, const uint32_t* pixels, uint64_t w, uint64_t h,
                          uint64_t stride) {
  if (id >= widget_count() || widget_get(id, WD_KIND) != KIND_CANVAS) return;
  // Only the address is kept and each paint reads through it, so the caller's pixels must stay
  // valid until they are rebound.
  widget_set(id, WD_TEXT, base::sys_word(pixels));
  widget_set(id, WD_CANVAS_W, w);
  widget_set(id, WD_CANVAS_H, h);
  widget_set(id, WD_CANVAS_STRIDE, stride);
  damage_widget_rect(id);
}

void wpaint_canvas(uint64_t id) {
  const auto* pixels = reinterpret_cast<const uint32_t*>(widget_get(id, WD_TEXT));
  uint32_t* band = base::surface_band_pixels();
  if (!pixels || !band) return;
  const uint64_t x = widget_get(id, WD_X);
  const uint64_t y = widget_get(id, WD_Y);
  // The smaller size wins on each axis: a canvas 100 wide in a widget 80 wide shows 80 columns,
  // and what a larger widget has left over is not painted here.
  const wrect shown = wrect_box(x, y, std::min(widget_get(id, WD_CANVAS_W), widget_get(id, WD_W)),
                                std::min(widget_get(id, WD_CANVAS_H), widget_get(id, WD_H)));
  const wrect r = wrect_intersect(shown, band_clip());
  if (wrect_empty(r)) return;
  const uint64_t stride = widget_get(id, WD_CANVAS_STRIDE);
  const uint64_t band_stride = base::surface_band_stride();
  const uint64_t origin = base::surface_band_origin();
  const uint64_t bytes = (r.x1 - r.x0) * sizeof(uint32_t);
  for (uint64_t row = r.y0; row < r.y1; row++) {
    // The intersection keeps row no smaller than origin or y, so neither difference wraps. With y
    // 90 and origin 96, row 96 is band row 0 and canvas row 6.
    std::memcpy(band + (row - origin) * band_stride + r.x0, pixels + (row - y) * stride + (r.x0 - x),
                bytes);
  }
}

}  // namespace gadra
