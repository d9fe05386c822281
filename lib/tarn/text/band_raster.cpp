// Band raster; see band_raster.h. Everything is per pixel through the two bounded accessors: the
// shapes are small (widgets, at most radius 24) and the bounds tests are what keeps a stray
// coordinate from reaching outside the band.
#include "tarn/text/band_raster.h"

#include "base/corner_coverage.h"
#include "base/surface.h"
#include "theme/metrics.h"

namespace tarn {
namespace {

constexpr uint64_t FULL_ALPHA = 255;
constexpr uint64_t DIVIDER_SOLID = 100;  // percent at and above which the divider is a plain line

// Shared by both marking functions through marking_allowed and kept between calls, so a caller
// that turns marking off has to turn it back on.
bool marking_off = false;

// Bound by the band's layout only: the stride is the row length the pixels were placed with.
uint32_t* band_address(uint64_t x, uint64_t y) {
  const base::surface_state& s = base::surface_get();
  // The origin test has to come before the subtraction below, since y is unsigned and a row above
  // the band would wrap to a huge one. With origin 100 and stride 640, pixel (5, 102) is row 2, at
  // word 2 * 640 + 5 = 1285.
  if (s.band_pixels == nullptr || x >= s.band_stride || y < s.band_origin) return nullptr;
  const uint64_t row = y - s.band_origin;
  if (row >= s.band_rows) return nullptr;
  return s.band_pixels + row * s.band_stride + x;
}

bool inside_clip(uint64_t x, uint64_t y) {
  const base::surface_state& s = base::surface_get();
  // Unsigned tests, as every coordinate here: a negative clip bound admits nothing below it.
  return !(x < static_cast<uint64_t>(s.clip_x0) || x >= static_cast<uint64_t>(s.clip_x1) ||
           y < static_cast<uint64_t>(s.clip_y0) || y >= static_cast<uint64_t>(s.clip_y1));
}

bool marking_allowed(uint64_t w, uint64_t h) {
  // Marks are written only while the window alpha is below 100, so for a fully opaque window both
  // marking functions return before touching a pixel.
  return theme::theme_window_alpha() < 100 && w != 0 && h != 0 && !marking_off;
}

// The four mirrored corner pixels of row i, column j of the corner square, in drawing order.
void blend_corners(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t i, uint64_t j,
                   uint32_t colour, uint64_t alpha) {
  // Callers keep i and j below a radius that is at most half of w and h. That makes the four
  // pixels distinct; if two coincided, one would be blended twice and come out too strong.
  band_blend_pixel(x + j, y + i, colour, alpha);
  band_blend_pixel(x + w - 1 - j, y + i, colour, alpha);
  band_blend_pixel(x + j, y + h - 1 - i, colour, alpha);
  band_blend_pixel(x + w - 1 - j, y + h - 1 - i, colour, alpha);
}

}  // namespace

void band_set_marking_off(bool off) { marking_off = off; }

// Every write in this namespace ends here, so clip and band limits hold for all shapes. The whole
// word is replaced, top byte included.
void band_put_pixel(uint64_t x, uint64_t y, uint32_t word) {
  if (!inside_clip(x, y)) return;
  uint32_t* p = band_address(x, y);
  if (p != nullptr) *p = word;
}

// Reads are bounded by the band but not by the clip. A pixel outside the band reads as 0, the same
// as a stored zero word.
uint32_t band_get_pixel(uint64_t x, uint64_t y) {
  const uint32_t* p = band_address(x, y);
  return p != nullptr ? *p : 0;
}

uint64_t band_blend_channel(uint64_t a, uint64_t b, uint64_t alpha, uint64_t inverse) {
  // Adding 127 before the division rounds to nearest instead of down. For a = 10, b = 20, alpha =
  // 128, inverse = 127 the sum is 3830, and 3957 / 255 gives 15.
  return (b * alpha + a * inverse + 127) / 255;
}

// The two early returns hand back a whole word, top byte included. A partial blend rebuilds only
// the low 24 bits, so the top byte becomes 0 and any mark there is lost.
uint32_t band_blend(uint32_t a, uint32_t b, uint64_t alpha) {
  if (alpha == 0) return a;
  if (alpha > 254) return b;
  const uint64_t inverse = FULL_ALPHA - alpha;
  uint64_t out = 0;
  for (uint64_t shift = 0; shift <= 16; shift += 8) {
    out |= band_blend_channel((a >> shift) & 0xFF, (b >> shift) & 0xFF, alpha, inverse) << shift;
  }
  return static_cast<uint32_t>(out);
}

// Outside the band the blend starts from 0, but the result is dropped by band_put_pixel, so
// callers need no bounds test of their own.
void band_blend_pixel(uint64_t x, uint64_t y, uint32_t colour, uint64_t alpha) {
  band_put_pixel(x, y, band_blend(band_get_pixel(x, y), colour, alpha));
}

void band_fill_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t word) {
  for (uint64_t row = 0; row < h; row++) {
    for (uint64_t col = 0; col < w; col++) band_put_pixel(x + col, y + row, word);
  }
}

void band_hline(uint64_t x, uint64_t y, uint64_t n, uint32_t word) { band_fill_rect(x, y, n, 1, word); }
void band_vline(uint64_t x, uint64_t y, uint64_t n, uint32_t word) { band_fill_rect(x, y, 1, n, word); }

void band_outline_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t word) {
  // One-pixel-wide or one-pixel-high rectangles draw nothing. In larger ones the corner pixels are
  // written twice, which is harmless because these are plain writes and not blends.
  if (w <= 1 || h <= 1) return;
  band_hline(x, y, w, word);
  band_hline(x, y + h - 1, w, word);
  band_vline(x, y, h, word);
  band_vline(x + w - 1, y, h, word);
}

// Guarantees 2 * r <= w and 2 * r <= h, which the callers rely on when they subtract 2 * r from
// unsigned sizes. For w = 10, h = 6, r = 8 the width cuts r to 5, then the height cuts it to 3.
uint64_t band_limit_radius(uint64_t w, uint64_t h, uint64_t r) {
  if (r > BAND_RADIUS_MAX || w < 2 * r) {
    r = (r > BAND_RADIUS_MAX && w >= 2 * BAND_RADIUS_MAX) ? BAND_RADIUS_MAX : w / 2;
  }
  if (h < 2 * r) r = h / 2;
  return r;
}

void band_fill_rrect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius, uint32_t colour) {
  if (w == 0 || h == 0) return;
  const uint64_t r = band_limit_radius(w, h, radius);
  if (r == 0) {
    band_fill_rect(x, y, w, h, colour);
    return;
  }
  // The full-width middle and the two inset strips leave exactly the four r by r corner squares,
  // which are blended over what was there before.
  band_fill_rect(x, y + r, w, h - 2 * r, colour);
  band_fill_rect(x + r, y, w - 2 * r, r, colour);
  band_fill_rect(x + r, y + h - r, w - 2 * r, r, colour);
  for (uint64_t i = 0; i < r; i++) {
    for (uint64_t j = 0; j < r; j++) {
      // Row and column 0 are the outermost, so the offsets are flipped: the shape's extreme corner
      // gets (r - 1, r - 1) and the pixel nearest the middle gets (0, 0).
      const uint64_t a = base::corner_coverage(r - 1 - j, r - 1 - i, r);
      if (a != 0) blend_corners(x, y, w, h, i, j, colour, a);
    }
  }
}

void band_fill_rrect_border(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                            uint64_t border, uint32_t border_colour, uint32_t fill_colour) {
  if (w <= 1 || h <= 1 || border == 0) return;
  if (radius == 0 && border == 1) {
    band_fill_rect(x + 1, y + 1, w - 2, h - 2, fill_colour);
    band_outline_rect(x, y, w, h, border_colour);
    return;
  }
  // A border that would leave no interior falls back to one pixel, which also keeps the inner size
  // from wrapping. With w = 6 and border = 3 the inner width becomes 4.
  if (2 * border >= w || 2 * border >= h) border = 1;
  // The order matters: the whole shape is painted in the border colour, then the inset shape
  // covers all but the rim. The inner radius shrinks by the border, so radius 8 with border 2
  // gives 6.
  band_fill_rrect(x, y, w, h, radius, border_colour);
  band_fill_rrect(x + border, y + border, w - 2 * border, h - 2 * border,
                  radius > border ? radius - border : 0, fill_colour);
}

void band_stroke_rrect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                       uint64_t thickness, uint32_t colour) {
  if (w < 2 || h < 2 || thickness == 0) return;
  const uint64_t r = band_limit_radius(w, h, radius);
  const uint64_t n = thickness;
  if (r == 0) {
    // The size tests stop the nesting once the rectangle is used up, before w - 2 * i or h - 2 * i
    // could wrap.
    for (uint64_t i = 0; i < n && 2 * i < w && 2 * i < h; i++) {
      band_outline_rect(x + i, y + i, w - 2 * i, h - 2 * i, colour);
    }
    return;
  }
  band_fill_rect(x + r, y, w - 2 * r, n, colour);
  band_fill_rect(x + r, y + h - n, w - 2 * r, n, colour);
  band_fill_rect(x, y + r, n, h - 2 * r, colour);
  band_fill_rect(x + w - n, y + r, n, h - 2 * r, colour);
  // Radius of the stroke's inner arc. At 0 the stroke is at least as thick as the radius, and the
  // corner squares are filled like those of a solid shape.
  const uint64_t g = n < r ? r - n : 0;
  for (uint64_t i = 0; i < r; i++) {
    for (uint64_t j = 0; j < r; j++) {
      const uint64_t o = base::corner_coverage(r - 1 - j, r - 1 - i, r);
      uint64_t alpha = o;
      if (g > 0) {
        const uint64_t c = base::corner_coverage(r - 1 - j, r - 1 - i, g);
        // The stroke's share of a pixel is outer coverage minus inner coverage. Skipping c >= o
        // keeps the unsigned difference from wrapping.
        if (c >= o) continue;
        alpha = o - c;
      }
      if (alpha != 0) blend_corners(x, y, w, h, i, j, colour, alpha);
    }
  }
}

void band_ring(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius, uint32_t colour,
               uint64_t alpha) {
  if (w <= 1 || h <= 1 || alpha == 0) return;
  const uint64_t r = band_limit_radius(w, h, radius);
  // Written as i + r < w so that nothing is subtracted; the run covers columns r to w - r - 1 and
  // leaves the corner squares to the loop below.
  for (uint64_t i = r; i + r < w; i++) {
    band_blend_pixel(x + i, y, colour, alpha);
    band_blend_pixel(x + i, y + h - 1, colour, alpha);
  }
  for (uint64_t i = r; i + r < h; i++) {
    band_blend_pixel(x, y + i, colour, alpha);
    band_blend_pixel(x + w - 1, y + i, colour, alpha);
  }
  const uint64_t q = r > 1 ? r - 1 : 0;
  for (uint64_t i = 0; i < r; i++) {
    for (uint64_t j = 0; j < r; j++) {
      const uint64_t o = base::corner_coverage(r - 1 - j, r - 1 - i, r);
      const uint64_t c = q > 0 ? base::corner_coverage(r - 1 - j, r - 1 - i, q) : 0;
      if (c >= o) continue;
      // Scales the ring's alpha by the coverage left between the two arcs: alpha 128 with o = 255
      // and c = 55 gives 128 * 200 / 255 = 100.
      blend_corners(x, y, w, h, i, j, colour, alpha * (o - c) / 255);
    }
  }
}

void band_shadow(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius, uint64_t strength,
                 uint64_t rings, uint32_t colour) {
  if (strength == 0 || rings == 0 || w == 0 || h == 0) return;
  const uint64_t n = rings;
  for (uint64_t k = 0; k < n; k++) {
    // Rings go from the outermost, i = n, inward to i = 1. The innermost one's top edge falls on
    // row y, the shape's own first row, because of the one-pixel shift.
    const uint64_t i = n - k;
    // Strength is a percentage, and alpha falls off linearly outward. Strength 40 with 3 rings
    // gives a base of 102, then 25, 51 and 76 from the outside in.
    const uint64_t a = strength * 255 / 100 * (n - i + 1) / (n + 1);
    if (a == 0) continue;
    // Grown by i and moved down one pixel, cut at the screen's top-left edge.
    const uint64_t left = i >= x ? 0 : x - i;
    const uint64_t top = i >= y + 1 ? 0 : y + 1 - i;
    const uint64_t lost_left = i - (x - left);   // what the left edge lost (0 when not cut)
    const uint64_t lost_top = i - (y + 1 - top);
    // Taking the lost part off the size keeps the right and bottom edges in place. For x = 2 and i
    // = 3, left is 0, one column is lost, and the ring still ends at x + w + 3.
    band_ring(left, top, w + 2 * i - lost_left, h + 2 * i - lost_top, radius + i, colour, a);
  }
}

uint64_t band_sat_sub(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

void band_divider(uint64_t x, uint64_t y, uint64_t n, uint32_t colour) {
  const uint64_t p = static_cast<uint64_t>(theme::metric_get(theme::METRIC_DIVIDER));
  if (p == 0) return;
  if (p >= DIVIDER_SOLID) {
    band_hline(x, y, n, colour);
    return;
  }
  // Percent becomes alpha here, so 40 blends at 102. Zero and solid values have already returned
  // above.
  for (uint64_t i = 0; i < n; i++) band_blend_pixel(x + i, y, colour, p * 255 / 100);
}

void band_mark_opaque_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  if (!marking_allowed(w, h)) return;
  for (uint64_t row = 0; row < h; row++) {
    for (uint64_t col = 0; col < w; col++) {
      const uint64_t px = x + col, py = y + row;
      // Only the bits outside BAND_RGB_MASK change, so the visible colour stays. Drawing over the
      // area afterwards can remove the mark, so marking belongs after the drawing.
      band_put_pixel(px, py, (band_get_pixel(px, py) & BAND_RGB_MASK) | BAND_OPAQUE_MARK);
    }
  }
}

void band_mark_text_halo(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  if (!marking_allowed(w, h)) return;
  // The top-left pixel stands for the background, and any pixel of another colour counts as text.
  // Glyphs must therefore be drawn already and leave that pixel alone.
  const uint32_t ground = band_get_pixel(x, y) & BAND_RGB_MASK;
  for (uint64_t row = 0; row < h; row++) {
    for (uint64_t col = 0; col < w; col++) {
      // Both sides are masked, so marks set earlier in this same scan do not make a background
      // pixel look like text.
      if ((band_get_pixel(x + col, y + row) & BAND_RGB_MASK) == ground) continue;
      for (int64_t dy = -BAND_HALO_REACH; dy <= BAND_HALO_REACH; dy++) {
        for (int64_t dx = -BAND_HALO_REACH; dx <= BAND_HALO_REACH; dx++) {
          // Signed, because a neighbour of column or row 0 can be negative. The halo may reach up
          // to BAND_HALO_REACH pixels outside the given rectangle.
          const int64_t nx = static_cast<int64_t>(x + col) + dx;
          const int64_t ny = static_cast<int64_t>(y + row) + dy;
          if (nx < 0 || ny < 0) continue;
          const uint32_t word = band_get_pixel(static_cast<uint64_t>(nx), static_cast<uint64_t>(ny));
          // Neighbouring text pixels have overlapping reaches, so a word whose top byte is already
          // 1 is not written again.
          if ((word >> 24) == 1) continue;
          band_put_pixel(static_cast<uint64_t>(nx), static_cast<uint64_t>(ny),
                         (word & BAND_RGB_MASK) | BAND_OPAQUE_MARK);
        }
      }
    }
  }
}

}  // namespace tarn
