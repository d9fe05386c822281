// Glass panels: a rounded rectangle that shows a frosted, tinted and lit view of whatever was
// painted beneath it on the same canvas. This module owns the materials (presets by kind, level
// and dark theme), the parameter and backdrop hashes that decide when a finished panel can be
// reused, the five panel slots with their caches, and the order of the render stages; the pixel
// work of the stages lives in glass_layers and glass_kernels.
//
// The strength comes from the scene theme's glass level (SCENE_METRIC_GLASS_LEVEL); at level 0
// nothing is drawn and callers paint their plain box instead.
#pragma once

#include <cstdint>

#include "tarn/scene/glass_state.h"

namespace tarn {

struct canvas;
struct scenepaint_ctx;

constexpr uint64_t GLASS_SLOT_COUNT = 5;
constexpr uint64_t GLASS_MAX_LEVEL = 2;

// Render modes: compare the backdrop hash before reusing; reuse on a matching key alone; never.
constexpr int64_t GLASS_MODE_CHECKED = 0;
constexpr int64_t GLASS_MODE_TRUSTED = 1;
constexpr int64_t GLASS_MODE_FRESH = 2;

// The theme's glass level, read as unsigned and capped at 2.
uint64_t glass_theme_level(const scenepaint_ctx* ctx);

// Draws a glass panel of material `kind` over the box onto the canvas of the context's painter,
// with the cache of `slot` (0..4). True when the panel was drawn or there was nothing to draw;
// false at glass level 0, without a canvas, for a slot above 4 and on any failure (nothing drawn).
bool glass_draw_panel(scenepaint_ctx* ctx, uint64_t slot, int64_t kind, double x, double y,
                      double w, double h, double radius);

// glass_preset then glass_render with the same canvas as target and backdrop; level 0 is true.
bool glass_draw(glass_state* state, canvas& c, int64_t x, int64_t y, int64_t w, int64_t h,
                int64_t radius, int64_t kind, int64_t level, bool dark, int64_t mode);

// The render pipeline: reads the backdrop around the box, writes the finished panel to target.
bool glass_render(glass_state* state, canvas& target, canvas& backdrop, int64_t x, int64_t y,
                  int64_t w, int64_t h, int64_t radius, const glass_params& params, int64_t mode);

// The state of slot 0..4, created empty on first use and kept for the life of the process; null
// for a slot above 4 or when the page allocator fails.
glass_state* glass_state_slot(uint64_t slot);

void glass_preset(glass_params* out, int64_t kind, int64_t level, bool dark);
uint64_t glass_params_hash(const glass_params& params);
// Hash of the region [x0, x1) x [y0, y1) of a canvas whose rows are `width` pixels, reading every
// step-th row and pixel (a step below 1 counts as 1).
uint64_t glass_backdrop_hash(const uint32_t* pixels, uint64_t width, int64_t x0, int64_t y0,
                             int64_t x1, int64_t y1, int64_t step);

}  // namespace tarn
