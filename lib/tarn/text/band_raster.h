// The band raster: the integer drawing of the classic widget library into the display surface's
// band framebuffer. Pixel access with the clip rectangle, the alpha blend, plain and outlined
// rectangles, anti-aliased rounded rectangles (filled, bordered, stroked, 1-pixel rings) with the
// corner coverage of base/corner_coverage.h, soft shadows made of rings, the translucent divider
// and the opaque marking (bit 24) that keeps text and marked boxes opaque on translucent windows.
//
// Coordinates are unsigned window pixels: a negative value arrives as a huge number and fails
// every bound. Every write goes through band_put_pixel, which bounds x by the band's stride (the
// row length the band was laid out with) and y by the rows the band holds. The raster reads the
// surface record's kept fields and never asks the host, so a drawing call cannot re-size the band
// under itself.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint64_t BAND_RADIUS_MAX = 24;        // every rounded shape is drawn with at most this radius
constexpr uint32_t BAND_OPAQUE_MARK = 0x1000000;
constexpr uint32_t BAND_RGB_MASK = 0xFFFFFF;
constexpr int64_t BAND_HALO_REACH = 2;          // the text halo marks a 5 x 5 neighbourhood

void band_put_pixel(uint64_t x, uint64_t y, uint32_t word);
uint32_t band_get_pixel(uint64_t x, uint64_t y);
uint32_t band_blend(uint32_t a, uint32_t b, uint64_t alpha);
uint64_t band_blend_channel(uint64_t a, uint64_t b, uint64_t alpha, uint64_t inverse);
// band_put_pixel(x, y, band_blend(band_get_pixel(x, y), colour, alpha)).
void band_blend_pixel(uint64_t x, uint64_t y, uint32_t colour, uint64_t alpha);

void band_fill_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t word);
void band_hline(uint64_t x, uint64_t y, uint64_t n, uint32_t word);
void band_vline(uint64_t x, uint64_t y, uint64_t n, uint32_t word);
void band_outline_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t word);

// The radius a shape of w x h is drawn with.
uint64_t band_limit_radius(uint64_t w, uint64_t h, uint64_t r);
void band_fill_rrect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius, uint32_t colour);
void band_fill_rrect_border(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                            uint64_t border, uint32_t border_colour, uint32_t fill_colour);
void band_stroke_rrect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                       uint64_t thickness, uint32_t colour);
void band_ring(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius, uint32_t colour,
               uint64_t alpha);
void band_shadow(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius, uint64_t strength,
                 uint64_t rings, uint32_t colour);
uint64_t band_sat_sub(uint64_t a, uint64_t b);
void band_divider(uint64_t x, uint64_t y, uint64_t n, uint32_t colour);

void band_mark_opaque_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h);
void band_mark_text_halo(uint64_t x, uint64_t y, uint64_t w, uint64_t h);
// The marking switch: on turns both marking operations off. Nothing in the system sets it.
void band_set_marking_off(bool off);

}  // namespace tarn
