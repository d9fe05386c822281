// Pictures on the canvas: the view over someone else's RGBA pixels (straight alpha), pixel fetch,
// placing a picture in a box by fit mode, and the scaled blit. Shrinking on either axis averages
// the source footprint with an alpha-weighted box filter; otherwise the picture is sampled
// bilinearly at the destination pixel's centre. The picture's alpha is the coverage; an optional
// tint paints the picture's shape in one colour. The picture's own edges are not anti-aliased.
//
// The samplers work per destination pixel without buffers; transparent samples are skipped
// before any blending.
#pragma once

#include <cstdint>

#include "tarn/painter.h"

namespace tarn {

// Pixels are bytes R, G, B, A (straight alpha); the view does not own them.
struct image_view {
  const uint8_t* pixels;
  uint64_t width;
  uint64_t height;
  uint64_t stride;  // bytes from one row to the next
};

// A decoded picture: rows packed (stride width x 4). The field order is the record's layout; the
// word between height and ok is not read here.
struct decoded_image {
  const uint8_t* pixels;
  uint64_t width;
  uint64_t height;
  uint64_t reserved;
  uint64_t ok;
};

// Fit modes of image_fit_rect; any other value keeps the natural size, centred.
constexpr int64_t IMAGE_FIT_STRETCH = 0;
constexpr int64_t IMAGE_FIT_CONTAIN = 1;

image_view& image_view_clear(image_view& v);
// A stride of 0 means width x 4.
image_view& image_view_init(image_view& v, const uint8_t* pixels, uint64_t width, uint64_t height,
                            uint64_t stride);
bool image_view_valid(const image_view& v);
inline uint64_t image_view_width(const image_view& v) { return v.width; }
inline uint64_t image_view_height(const image_view& v) { return v.height; }
// 0xAARRGGBB, or 0 outside the picture.
uint32_t image_view_pixel(const image_view& v, uint64_t x, uint64_t y);

void image_fit_rect(const image_view& v, int64_t mode, double& out_x, double& out_y, double& out_w,
                    double& out_h, double x, double y, double w, double h);
void image_draw_fitted(painter& p, const image_view& v, int64_t mode, uint32_t tint, double x,
                       double y, double w, double h);
// The whole picture scaled into (x, y, w, h); a non-zero tint replaces the picture's colours.
void image_draw(painter& p, const image_view& v, uint32_t tint, double x, double y, double w,
                double h);
// The same with every pixel through the general samplers: the reference image_draw's shortcuts
// (natural size, shrinking) are held to bit for bit.
void image_draw_plain(painter& p, const image_view& v, uint32_t tint, double x, double y, double w,
                      double h);

// Samplers in source pixels, giving 0xAARRGGBB with straight colour.
uint32_t image_sample_area(const image_view& v, double sx0, double sx1, double sy0, double sy1);
uint32_t image_sample_bilinear(const image_view& v, double sx, double sy);

inline bool image_decoded_ok(const decoded_image& d) { return d.ok != 0; }
inline uint64_t image_decoded_width(const decoded_image& d) { return d.width; }
inline uint64_t image_decoded_height(const decoded_image& d) { return d.height; }
// The view over a decoded picture that is ok, else an empty view.
image_view& image_view_from_decoded(image_view& v, const decoded_image& d);

}  // namespace tarn
