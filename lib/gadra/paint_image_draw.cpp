// The image view's painter: the picture through the drawing bridge's turned blit, or sampled here
// nearest-neighbour onto the band when the bridge cannot draw, then the selection and the frame.
#include <algorithm>
#include <vector>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/paint_image.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "tarn/text/band_raster.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// A widget this narrow or low has no room inside its frame.
constexpr uint64_t IMAGE_MIN_SIDE = 3;
constexpr uint32_t OPAQUE = 255;
// Marks a shown column or row that falls outside the picture.
constexpr uint64_t OUTSIDE = ~uint64_t{0};

struct picture {
  const uint32_t* pixels;
  uint64_t w, h, turns, zoom;
  int64_t left, top;    // the turned picture's top-left corner, pan included
  uint64_t dw, dh;      // its size on the screen
};

picture picture_of(uint64_t id) {
  return {reinterpret_cast<const uint32_t*>(widget_get(id, WD_IMAGE_PIXELS)),
          widget_get(id, WD_IMAGE_W),
          widget_get(id, WD_IMAGE_H),
          widget_get(id, WD_ROTATION) & 3,
          std::min(widget_get(id, WD_ZOOM), IMAGE_WORD_BOUND),
          wpaint_image_left(id),
          wpaint_image_top(id),
          wpaint_image_shown_w(id),
          wpaint_image_shown_h(id)};
}

// The offset a source index takes from the shown row (rows) or column (cols) position: each
// quarter turn reads the picture along another axis, so that index = row part + column part.
uint64_t row_part(const picture& p, uint64_t sr) {
  switch (p.turns) {
    case 0: return sr < p.h ? sr * p.w : OUTSIDE;
    case 1: return sr < p.w ? sr : OUTSIDE;
    case 2: return sr < p.h ? (p.h - 1 - sr) * p.w : OUTSIDE;
    default: return sr < p.w ? p.w - 1 - sr : OUTSIDE;
  }
}

uint64_t col_part(const picture& p, uint64_t sc) {
  switch (p.turns) {
    case 0: return sc < p.w ? sc : OUTSIDE;
    case 1: return sc < p.h ? (p.h - 1 - sc) * p.w : OUTSIDE;
    case 2: return sc < p.w ? p.w - 1 - sc : OUTSIDE;
    default: return sc < p.h ? sc * p.w : OUTSIDE;
  }
}

// The source offset of window column or row `at`, or OUTSIDE past the shown picture.
uint64_t sampled(const picture& p, int64_t at, int64_t start, uint64_t size, bool row) {
  const int64_t k = at - start;
  if (k < 0 || uint64_t(k) >= size) return OUTSIDE;
  const uint64_t s = uint64_t(k) * ZOOM_UNIT / p.zoom;
  return row ? row_part(p, s) : col_part(p, s);
}

// The band raster's blend, (colour x alpha + ground x (255 - alpha) + 127) / 255 in each
// channel, two channels at a time: red and blue share a word, each lane's quotient by 255 taken
// exactly as (x + 1 + (x >> 8)) >> 8, which holds for every x up to 65534.
uint32_t blend(uint32_t ground, uint32_t colour, uint32_t alpha) {
  constexpr uint32_t RB = 0xFF00FF, G = 0xFF00;
  const uint32_t inverse = OPAQUE - alpha;
  const uint32_t rb = (colour & RB) * alpha + (ground & RB) * inverse + 0x7F007F;
  const uint32_t g = ((colour & G) * alpha + (ground & G) * inverse + 0x7F00) >> 8;
  const uint32_t rb_q = ((rb + 0x10001 + ((rb >> 8) & RB)) >> 8) & RB;
  const uint32_t g_q = ((g + 1 + (g >> 8)) >> 8) & 0xFF;
  return rb_q | g_q << 8;
}

// Nearest-neighbour sampling over the widget's pixels that lie inside both the clip and the
// band: opaque pixels put, translucent ones blended over what is there, transparent ones skipped.
void sample(const picture& p) {
  if (p.zoom == 0) return;
  const base::surface_state& s = base::surface_get();
  const int64_t origin = int64_t(s.band_origin);
  const int64_t x0 = std::max(s.clip_x0, int64_t{0});
  const int64_t x1 = std::min(s.clip_x1, int64_t(s.band_stride));
  const int64_t y0 = std::max(s.clip_y0, origin);
  const int64_t y1 = std::min(s.clip_y1, origin + int64_t(s.band_rows));
  if (x0 >= x1 || y0 >= y1 || !s.band_pixels) return;
  std::vector<uint64_t> cols(uint64_t(x1 - x0));
  for (int64_t x = x0; x < x1; ++x) cols[uint64_t(x - x0)] = sampled(p, x, p.left, p.dw, false);
  for (int64_t y = y0; y < y1; ++y) {
    const uint64_t r = sampled(p, y, p.top, p.dh, true);
    if (r == OUTSIDE) continue;
    uint32_t* row = s.band_pixels + uint64_t(y - origin) * s.band_stride + uint64_t(x0);
    for (uint64_t c = 0; c < cols.size(); ++c) {
      if (cols[c] == OUTSIDE) continue;
      const uint32_t v = p.pixels[r + cols[c]];
      const uint32_t alpha = v >> 24;
      if (alpha == OPAQUE)
        row[c] = v & tarn::BAND_RGB_MASK;
      else if (alpha != 0)
        row[c] = blend(row[c], v, alpha);
    }
  }
}

// A frame whose sides may lie outside the window: only the sides inside the widget are drawn.
void frame_inside(const widget_box& b, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t c) {
  if (w <= 0 || h <= 0) return;
  const int64_t bx0 = int64_t(b.x), by0 = int64_t(b.y);
  const int64_t bx1 = bx0 + int64_t(b.w), by1 = by0 + int64_t(b.h);
  const int64_t l = std::max(x, bx0), r = std::min(x + w, bx1);
  const int64_t t = std::max(y, by0), u = std::min(y + h, by1);
  if (l >= r || t >= u) return;
  const auto hline = [&](int64_t at) {
    if (at >= by0 && at < by1) bridge_hline(uint64_t(l), uint64_t(at), uint64_t(r - l), c);
  };
  const auto vline = [&](int64_t at) {
    if (at >= bx0 && at < bx1) bridge_vline(uint64_t(at), uint64_t(t), uint64_t(u - t), c);
  };
  hline(y);
  hline(y + h - 1);
  vline(x);
  vline(x + w - 1);
}

void selection(uint64_t id, const widget_box& b, const picture& p) {
  if (widget_get(id, WD_IMAGE_MODE) != IMAGE_MODE_SELECT || !wpaint_image_sel_active()) return;
  const auto z = int64_t(p.zoom), unit = int64_t(ZOOM_UNIT);
  const auto x0 = int64_t(wpaint_image_sel_x0()), y0 = int64_t(wpaint_image_sel_y0());
  const auto x1 = int64_t(wpaint_image_sel_x1()), y1 = int64_t(wpaint_image_sel_y1());
  const int64_t sx = p.left + z * x0 / unit, sy = p.top + z * y0 / unit;
  const int64_t sw = z * (x1 - x0 + 1) / unit, sh = z * (y1 - y0 + 1) / unit;
  const uint32_t accent = wpaint_role(theme::ROLE_ACCENT);
  frame_inside(b, sx, sy, sw, sh, accent);
  if (sw > 2 && sh > 2) frame_inside(b, sx + 1, sy + 1, sw - 2, sh - 2, accent);
}

}  // namespace

void wpaint_image_sample(uint64_t id) {
  const picture p = picture_of(id);
  if (p.pixels && p.w != 0 && p.h != 0) sample(p);
}

void wpaint_image_view(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint32_t border = wpaint_role(theme::ROLE_BORDER);
  bridge_fill_rect(b.x, b.y, b.w, b.h, wpaint_role(theme::ROLE_INPUT_BG));
  const picture p = picture_of(id);
  if (!p.pixels || p.w == 0 || p.h == 0 || b.w <= IMAGE_MIN_SIDE || b.h <= IMAGE_MIN_SIDE) {
    bridge_frame(b.x, b.y, b.w, b.h, border);
    return;
  }
  {
    const clip_to_box clip(b);
    if (!bridge_blit(p.pixels, p.w, p.h, p.turns, p.left, p.top, p.dw, p.dh)) sample(p);
    selection(id, b, p);
  }
  bridge_frame(b.x, b.y, b.w, b.h, border);
  wpaint_focus_ring(id);
}

}  // namespace gadra
