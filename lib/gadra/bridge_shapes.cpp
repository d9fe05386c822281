// The drawing bridge's band primitives: each draws through the painter laid over the band when the
// bridge has started, else through the band raster's software drawing. The painter path draws at
// the shape's true band row, above the band too, and lets the canvas clip cut it, so that a shape
// painted across two bands is the shape painted in one.
#include <algorithm>
#include <iterator>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/bridge_state.h"
#include "tarn/image.h"
#include "tarn/scene/ctl_paint.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/xdraw.h"
#include "tarn/scene/xform_stack.h"
#include "tarn/text/band_raster.h"
#include "theme/roles.h"

namespace gadra {
namespace {

using tarn::painter;

double d(uint64_t v) { return static_cast<double>(v); }

painter& band_painter() { return bridge_get().band_painter; }

// min(radius, floor(min(w, h) / 2)): a rounded fill may take any radius its box holds.
uint64_t radius_half(uint64_t radius, uint64_t w, uint64_t h) {
  return std::min(radius, std::min(w, h) / 2);
}

// min(radius, 24, floor(w / 2), floor(h / 2)): the widget painters' own rounded shapes.
uint64_t radius_cap(uint64_t radius, uint64_t w, uint64_t h) {
  return std::min({radius, BRIDGE_RADIUS_CAP, w / 2, h / 2});
}

// A shape whose last row lies above the band: nothing of it is on this band.
bool above_band(uint64_t y, uint64_t h) { return y + h <= base::surface_band_origin(); }

struct face_row {
  bridge_face face;
  tarn::node_kind kind;
};
constexpr face_row FACE_KINDS[] = {
    {FACE_BUTTON, tarn::NODE_BUTTON},       {FACE_LABEL, tarn::NODE_LABEL},
    {FACE_CHECK, tarn::NODE_CHECK},         {FACE_TEXT_FIELD, tarn::NODE_TEXT_FIELD},
    {FACE_SLIDER, tarn::NODE_SLIDER},       {FACE_SWITCH, tarn::NODE_SWITCH},
    {FACE_CHIP, tarn::NODE_CHIP},           {FACE_SEPARATOR, tarn::NODE_SEPARATOR},
    {FACE_TAB, tarn::NODE_TAB},             {FACE_CARD, tarn::NODE_CARD},
    {FACE_DROP_DOWN, tarn::NODE_DROP_DOWN}, {FACE_SCROLL_BAR, tarn::NODE_SCROLL_BAR},
    {FACE_PROGRESS, tarn::NODE_PROGRESS},
};
static_assert(std::size(FACE_KINDS) == FACE_COUNT);

void set_face_state(tarn::scene_node* node, uint64_t state) {
  switch (state) {
    case FACE_HOVER: tarn::node_set_hover(node, 1); break;
    case FACE_PRESSED: tarn::node_set_pressed(node, 1); break;
    case FACE_DISABLED: tarn::node_set_disabled(node, 1); break;
    case FACE_FOCUSED: tarn::node_set_focused(node, 1); break;
    default: break;
  }
}

// The rotated picture fills the target: scaled to it, then each quarter turn clockwise followed by
// the shift that brings the turned picture back to the origin.
void blit_turned(const tarn::image_view& view, uint64_t w, uint64_t h, uint64_t turns, double x,
                 double y, double tw, double th) {
  const bool sideways = turns != 2;
  const double rw = d(sideways ? h : w), rh = d(sideways ? w : h);
  tarn::xform_stack stack;
  tarn::xdraw_stack_init(&stack);
  tarn::xdraw_translate(&stack, x, y);
  tarn::xdraw_scale_about(&stack, tw / rw, th / rh, 0, 0);
  const double shift_x[] = {0, d(h), d(w), 0}, shift_y[] = {0, 0, d(h), d(w)};
  tarn::xdraw_translate(&stack, shift_x[turns], shift_y[turns]);
  tarn::xdraw_rotate(&stack, 90.0 * d(turns));
  tarn::xdraw_image(band_painter(), &stack, view, 0, 0, d(w), d(h), 1.0);
}

}  // namespace

void bridge_fill_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) {
  if (w == 0 || h == 0) return;
  if (!bridge_init()) {
    tarn::band_fill_rect(x, y, w, h, colour);
    return;
  }
  bridge_clip_band();
  tarn::painter_fill_rect(band_painter(), bridge_bgr(colour), d(x), bridge_band_y(y), d(w), d(h));
  bridge_count_op();
}

void bridge_hline(uint64_t x, uint64_t y, uint64_t w, uint32_t colour) {
  bridge_fill_rect(x, y, w, 1, colour);
}

void bridge_vline(uint64_t x, uint64_t y, uint64_t h, uint32_t colour) {
  bridge_fill_rect(x, y, 1, h, colour);
}

void bridge_pixel(uint64_t x, uint64_t y, uint32_t colour) { bridge_fill_rect(x, y, 1, 1, colour); }

void bridge_frame(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) {
  bridge_bevel(x, y, w, h, colour, colour, false);
}

void bridge_bevel(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t a, uint32_t b,
                  bool swap) {
  if (w < 2 || h < 2) return;
  if (swap) std::swap(a, b);
  bridge_fill_rect(x, y, w, 1, a);
  bridge_fill_rect(x, y + h - 1, w, 1, b);
  bridge_fill_rect(x, y, 1, h, a);
  bridge_fill_rect(x + w - 1, y, 1, h, b);
}

void bridge_round_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                       uint32_t colour) {
  if (w == 0 || h == 0) return;
  if (!bridge_init()) {
    tarn::band_fill_rrect(x, y, w, h, radius, colour);
    return;
  }
  bridge_clip_band();
  const uint64_t r = radius_cap(radius, w, h);
  const uint32_t c = bridge_bgr(colour);
  if (r > 0)
    tarn::painter_fill_rrect(band_painter(), c, d(x), bridge_band_y(y), d(w), d(h), d(r));
  else
    tarn::painter_fill_rect(band_painter(), c, d(x), bridge_band_y(y), d(w), d(h));
  bridge_count_op();
}

void bridge_round_outline_n(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                            uint64_t n, uint32_t colour) {
  if (w <= 1 || h <= 1 || n == 0) return;
  if (!bridge_init()) {
    tarn::band_stroke_rrect(x, y, w, h, radius, n, colour);
    return;
  }
  const uint64_t r = radius_cap(radius, w, h);
  if (r == 0) {
    // Square corners: nested 1-pixel frames, as many as fit.
    for (uint64_t i = 0; i < n && 2 * i + 2 <= w && 2 * i + 2 <= h; i++)
      bridge_frame(x + i, y + i, w - 2 * i, h - 2 * i, colour);
    return;
  }
  bridge_clip_band();
  tarn::painter_stroke_rrect(band_painter(), bridge_bgr(colour), d(x), bridge_band_y(y), d(w),
                             d(h), d(r), d(n));
  bridge_count_op();
}

// The band raster's bordered fill rule, drawn with the bridge's own shapes on either path.
void bridge_fill_bordered(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                          uint64_t n, uint32_t border, uint32_t fill) {
  if (w <= 1 || h <= 1 || n == 0) return;
  if (radius == 0 && n == 1) {
    bridge_fill_rect(x + 1, y + 1, w - 2, h - 2, fill);
    bridge_frame(x, y, w, h, border);
    return;
  }
  if (2 * n >= w || 2 * n >= h) n = 1;
  bridge_round_rect(x, y, w, h, radius, border);
  bridge_round_rect(x + n, y + n, w - 2 * n, h - 2 * n, radius > n ? radius - n : 0, fill);
}

void bridge_shadow(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                   uint64_t strength, uint64_t rings, uint32_t colour) {
  if (strength == 0 || rings == 0 || w == 0 || h == 0) return;
  if (!bridge_init()) {
    tarn::band_shadow(x, y, w, h, radius, strength, rings, colour);
    return;
  }
  bridge_clip_band();
  const uint64_t full = strength * 255 / 100;
  // Outermost ring first, the faintest; each ring lies 1 pixel lower than the box.
  for (uint64_t f = rings; f >= 1; f--) {
    const uint64_t alpha = full * (rings + 1 - f) / (rings + 1);
    if (alpha == 0) continue;
    const uint64_t rw = w + 2 * f, rh = h + 2 * f;
    tarn::painter_stroke_rrect(band_painter(), bridge_bgra(colour, alpha), d(x) - d(f),
                               bridge_band_y(y + 1) - d(f), d(rw), d(rh),
                               d(radius_cap(radius + f, rw, rh)), 1.0);
  }
  bridge_count_op();
}

bool bridge_round_fill(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                       uint32_t fill, uint32_t border, uint64_t border_width) {
  const bool with_border = border != 0 && border_width != 0;
  if (!bridge_init()) {
    bridge_log_radius(radius_half(radius, w, h), PATH_SOFTWARE);
    if (with_border)
      tarn::band_fill_rrect_border(x, y, w, h, radius, border_width, border, fill);
    else
      tarn::band_fill_rrect(x, y, w, h, radius, fill);
    return true;
  }
  if (w == 0 || h == 0) return false;
  bridge_clip_band();
  if (above_band(y, h)) return true;
  const uint64_t r = radius_half(radius, w, h);
  bridge_log_radius(r, PATH_PAINTER);
  const double by = bridge_band_y(y);
  tarn::painter_fill_rrect(band_painter(), bridge_bgr(fill), d(x), by, d(w), d(h), d(r));
  if (with_border)
    tarn::painter_stroke_rrect(band_painter(), bridge_bgr(border), d(x), by, d(w), d(h), d(r),
                               d(border_width));
  return true;
}

bool bridge_round_fill_plain(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) {
  return bridge_round_fill(x, y, w, h, 0, colour, 0, 0);
}

bool bridge_round_outline(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                          uint64_t width, uint32_t colour) {
  if (!bridge_init()) {
    tarn::band_stroke_rrect(x, y, w, h, radius, width, colour);
    return true;
  }
  if (w == 0 || h == 0 || width == 0) return false;
  bridge_clip_band();
  if (above_band(y, h)) return true;
  tarn::painter_stroke_rrect(band_painter(), bridge_bgr(colour), d(x), bridge_band_y(y), d(w),
                             d(h), d(radius), d(width));
  return true;
}

bool bridge_widget_face(uint64_t face, uint64_t x, uint64_t y, uint64_t w, uint64_t h,
                        uint64_t state, int64_t value) {
  if (!bridge_init() || w == 0 || h == 0) return false;
  bridge_clip_band();
  if (face > FACE_LAST) return false;
  // Drawn even when its box lies wholly above the band: a face's shadow reaches below its box, and
  // the canvas clip cuts what is not on this band.
  bridge_state& b = bridge_get();
  tarn::scene_node node;
  tarn::node_init(&node, FACE_KINDS[face].kind);
  tarn::node_set_rect(&node, d(x), bridge_band_y(y), d(w), d(h));
  set_face_state(&node, state);
  tarn::node_set_value(&node, value);
  // An accent button is a checked one in the accent's pressed colour, for this face only.
  const bool accent = b.face_accent && face == FACE_BUTTON;
  const uint32_t kept = b.theme.palette[theme::SCENE_FACE_PRESSED];
  if (accent) {
    tarn::node_set_checked(&node, 1);
    b.theme.palette[theme::SCENE_FACE_PRESSED] =
        bridge_bgr(static_cast<uint32_t>(theme::role_get_colour(theme::ROLE_ACCENT_PRESSED)));
  }
  tarn::ctl_paint_control(&b.band_context, &node);
  b.theme.palette[theme::SCENE_FACE_PRESSED] = kept;
  return true;
}

bool bridge_blit(const uint32_t* pixels, uint64_t w, uint64_t h, uint64_t turns, int64_t x,
                 int64_t y, uint64_t target_w, uint64_t target_h) {
  if (!pixels || w == 0 || h == 0 || target_w == 0 || target_h == 0 || !bridge_init())
    return false;
  bridge_clip_band();
  // The words go to the canvas as they are: the picture and the band share one byte order, so
  // the exchange of red and blue that colours need cancels out here.
  tarn::image_view view;
  tarn::image_view_init(view, reinterpret_cast<const uint8_t*>(pixels), w, h, 0);
  const uint64_t t = turns & 3;
  const double bx = double(x), by = double(y) - d(base::surface_band_origin());
  if (t == 0)
    tarn::image_draw(band_painter(), view, 0, bx, by, d(target_w), d(target_h));
  else
    blit_turned(view, w, h, t, bx, by, d(target_w), d(target_h));
  bridge_count_op();
  return true;
}

}  // namespace gadra
