// The drawing bridge's app canvas: the app frame's own pixels under a canvas, painter and paint
// context of their own, with the bridge's scene theme.
#include "gadra/bridge.h"
#include "gadra/bridge_state.h"
#include "tarn/text/font_set.h"

namespace gadra {
namespace {

// Room the app painter takes beyond the pixels: a column each side and three rows for the
// anti-aliased edges of shapes at the canvas's border.
constexpr uint64_t APP_PAINTER_EXTRA_COLUMNS = 2;
constexpr uint64_t APP_PAINTER_EXTRA_ROWS = 3;

}  // namespace

bool bridge_bind_app_pixels(uint32_t* pixels, uint64_t w, uint64_t h) {
  if (!pixels || w == 0 || h == 0 || !bridge_init()) return false;
  bridge_state& b = bridge_get();
  // Every call: the canvas always shows the current buffer, clipped to the whole of it.
  bridge_canvas_init(b.app_canvas, pixels, w, h);
  // A buffer no larger than the last binding's keeps the painter: no allocation per frame.
  if (b.app_height >= h && b.app_width >= w) return true;
  if (!tarn::painter_bind(b.app_painter, &b.app_canvas, w + APP_PAINTER_EXTRA_COLUMNS,
                          h + APP_PAINTER_EXTRA_ROWS))
    return false;
  tarn::painter_set_font(b.app_painter, tarn::font_face(tarn::FAMILY_SANS));
  tarn::scenepaint_init(&b.app_context, &b.theme, &b.app_painter);
  b.app_height = h;
  b.app_width = w;
  return true;
}

}  // namespace gadra
