// Entry points of the GPU painter that the CPU drawing code hands its work to when a canvas
// carries a GPU context. Nothing in the system creates a context, so every caller takes its CPU
// branch; the GPU side itself (instances, atlases, shaders) lives with the GPU painter.
#pragma once

#include <cstdint>

#include "tarn/canvas.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

// The canvas's GPU context, or null for a CPU canvas.
inline gpu_context* gpu_context_of(const canvas& c) { return c.gpu; }

void gpu_fill_rect(gpu_context* ctx, uint32_t colour, double x0, double y0, double x1, double y1);
// gradient 0: a filled or stroked rounded rectangle in colour; 1: a linear gradient from colour to
// second along (dx, dy).
void gpu_rrect(gpu_context* ctx, uint32_t colour, uint32_t second, uint32_t gradient, double x,
               double y, double w, double h, double radius, double stroke, double dx, double dy);
void gpu_draw_coverage(gpu_context* ctx, const cov_raster& r, int64_t x, int64_t y, uint32_t colour);
void gpu_box_shadow(gpu_context* ctx, uint32_t colour, double x, double y, double w, double h,
                    double radius, double lift, double blur);
// Composites the premultiplied layer's rectangle (x0, y0)..(x1, y1) over the context's target.
void gpu_draw_layer(gpu_context* ctx, const uint32_t* pixels, uint64_t stride_bytes, uint64_t width,
                    uint64_t height, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// Bracket CPU drawing on a canvas that has a GPU context: the first detaches the context (after
// bringing the region's pixels to the CPU), the second attaches it again (after sending them back).
void gpu_read_back_detach(gpu_context* ctx, canvas& c, uint64_t x0, uint64_t y0, uint64_t x1,
                          uint64_t y1);
void gpu_attach_upload(gpu_context* ctx, canvas& c, uint64_t x0, uint64_t y0, uint64_t x1,
                       uint64_t y1);

}  // namespace tarn
