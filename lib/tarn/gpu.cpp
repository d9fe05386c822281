// The GPU painter's drawing calls as the CPU side reaches them. No context is ever created in
// this system, so these only keep the hand-off in place: drawing calls queue nothing, and the
// read-back pair only moves the context off the canvas and back so that the CPU drawing between
// them is not skipped.
#include "tarn/gpu.h"

namespace tarn {

void gpu_fill_rect(gpu_context*, uint32_t, double, double, double, double) {}

void gpu_rrect(gpu_context*, uint32_t, uint32_t, uint32_t, double, double, double, double, double,
               double, double, double) {}

void gpu_draw_coverage(gpu_context*, const cov_raster&, int64_t, int64_t, uint32_t) {}

void gpu_box_shadow(gpu_context*, uint32_t, double, double, double, double, double, double,
                    double) {}

void gpu_draw_layer(gpu_context*, const uint32_t*, uint64_t, uint64_t, uint64_t, int64_t, int64_t,
                    int64_t, int64_t) {}

void gpu_read_back_detach(gpu_context*, canvas& c, uint64_t, uint64_t, uint64_t, uint64_t) {
  canvas_set_gpu(c, nullptr);
}

void gpu_attach_upload(gpu_context* ctx, canvas& c, uint64_t, uint64_t, uint64_t, uint64_t) {
  canvas_set_gpu(c, ctx);
}

}  // namespace tarn
