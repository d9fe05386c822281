// The pixel stages of a glass panel. Four shape layers are built once per panel size, corner
// radius and material and kept in the slot's state: a coverage mask of the rounded shape, a light
// layer (tint, top highlight, inner light, rim and grain, premultiplied), a refraction map that
// bends the backdrop near the edge, and per-row spans of the plain interior (full coverage, no
// bend), which take a fast path. Every render then shrinks the backdrop, adjusts its saturation,
// samples it back up with the bends, lays the light over it, cuts it to the mask and composites it.
//
// The shape layers are computed in doubles; every other stage is integer lane arithmetic.
// Refraction words hold dx + 32768 in the low half and dy + 32768 in the high half, in sixteenths
// of a pixel; 0 means no bend.
#pragma once

#include <cstdint>

#include "tarn/scene/glass_state.h"

namespace tarn {

struct canvas;

bool glass_build_layers(glass_state* state, int64_t w, int64_t h, int64_t radius,
                        const glass_params& params, uint64_t key);

// Grain value 0..1023 of a pixel.
uint64_t glass_noise(uint64_t x, uint64_t y);

// out (ow x oh) = the means of the 2^s x 2^s blocks from (x, y) on, source coordinates clamped to
// the canvas. Lane sums are exact for s up to 4.
void glass_downsample(const canvas& c, int64_t x, int64_t y, int64_t ow, int64_t oh, int64_t s,
                      uint32_t* out);
// out (ow x oh) = the means of 2 x 2 blocks of in (iw x ih), indices clamped to in.
void glass_halve(const uint32_t* in, int64_t iw, int64_t ih, uint32_t* out, int64_t ow, int64_t oh);

// Scales each pixel's distance from its grey (luma 54/183/19 of 256) by s / 256, colours kept
// within 0..alpha; s = 256 changes nothing.
void glass_saturate(uint32_t* pixels, uint64_t count, int64_t s);

// Bilinear lanes of a buffer of bw x bh (both at least 2) at shift s, at (X, Y) in sixteenths of
// a full-size pixel.
uint64_t glass_sample(const uint32_t* buffer, int64_t bw, int64_t bh, int64_t s, int64_t X,
                      int64_t Y);

// The premultiplied pixel over the lanes (lanes holding bytes).
inline uint64_t glass_over(uint64_t lanes, uint32_t pixel) {
  return lanes_spread(pixel) + lanes_scale255(lanes, 255 - (pixel >> 24));
}

// Fills state->result (w x h) from state->small (sw x sh at `shift`, margin M). With a half shift
// of 0 or more, state->half (hw x hh at that shift) is mixed in where the backdrop bends, toward
// it the more the stronger the bend (largest bend `bend` in sixteenths).
void glass_composite(glass_state* state, int64_t w, int64_t h, int64_t margin, int64_t shift,
                     int64_t sw, int64_t sh, int64_t half_shift, int64_t hw, int64_t hh,
                     int64_t bend);

// Composites state->result onto the canvas with its top-left at (x, y), inside the canvas and its
// current clip rectangle, each pixel weighted by the clip mask's coverage where there is one.
void glass_blit(const glass_state* state, canvas& c, int64_t x, int64_t y, int64_t w, int64_t h);

}  // namespace tarn
