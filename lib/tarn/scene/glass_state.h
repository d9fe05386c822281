// The records of a glass panel: its material (glass_params) and the cache of one panel slot
// (glass_state) with the shape layers, the finished panel, the shrunk backdrop and their keys.
// The counters and stage times are for inspection only; nothing in the system reads them.
#pragma once

#include <cstdint>

#include "tarn/scene/glass_kernels.h"

namespace tarn {

// Field order is part of the interface (the parameter hash walks the fields in this order).
struct glass_params {
  int64_t kind;         // 0 frosted panel, 1 heavy blur, anything else refracting glass
  int64_t level;        // 0..2; 0 = off
  uint8_t dark;
  int64_t blur_radius;  // box-blur radius in small pixels
  int64_t shift;        // the backdrop is shrunk by 2^shift in each direction
  int64_t tint_red, tint_green, tint_blue;
  int64_t tint_alpha;   // 0..255
  int64_t saturation;   // per 256; 256 = unchanged
  int64_t noise;        // amplitude of the grain of the light layer
  int64_t refraction_distance;  // width in pixels of the edge band that bends the backdrop
  int64_t refraction_strength;  // largest bend in pixels
  int64_t rim;            // 0..255
  int64_t inner_light;    // 0..255
  int64_t top_highlight;  // 0..255
  uint8_t gaussian;       // blur with the Gaussian instead of the box passes
  int64_t hash_step;      // sampling step of the backdrop hash; below 1 counts as 1
};

constexpr uint64_t GLASS_STAGES = 5;
enum glass_stage : uint64_t {
  GLASS_STAGE_HASH = 0,
  GLASS_STAGE_DOWNSAMPLE = 1,
  GLASS_STAGE_BLUR = 2,  // blur with saturation
  GLASS_STAGE_COMPOSITE = 3,
  GLASS_STAGE_BLIT = 4,
};

struct glass_state {
  uint8_t layers_valid;  // the four shape layers match the next four fields
  int64_t layer_width, layer_height, layer_radius;
  uint64_t layer_key;
  glass_buffer mask;        // one coverage byte per panel pixel
  glass_buffer light;       // one premultiplied light pixel per panel pixel
  glass_buffer refraction;  // one offset word per panel pixel, 0 = no bend
  glass_buffer spans;       // two words per panel row: start and end of its plain interior
  uint8_t result_valid;
  glass_buffer result;      // the finished premultiplied panel
  uint64_t backdrop_hash;
  uint64_t result_key;      // parameter hash mixed with the clipping of the region
  int64_t region_x0, region_y0, region_x1, region_y1;
  glass_buffer small;       // the backdrop shrunk, blurred and saturated
  glass_buffer half;        // shrunk one step less (refraction only)
  glass_buffer scratch;     // box-blur scratch, the size of small
  glass_buffer column_sums; // one word per small column
  glass_buffer row_lanes;   // one lane word per small column
  glass_buffer column_table;  // two words per panel column: small column and fraction
  uint64_t render_count, reuse_count;
  uint64_t stage_ns[GLASS_STAGES];  // of the last render
};

// Nothing valid, every buffer empty, counters 0.
void glass_state_init(glass_state* s);
void glass_params_defaults(glass_params* p);

}  // namespace tarn
