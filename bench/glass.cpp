// A 400x300 glass panel over a striped 640x480 backdrop, for each material at levels 1 and 2:
// the render path (every stage, mode 2), the reuse path that hashes the backdrop before reusing
// (mode 0, what the panel painter uses) and the reuse path that trusts the key (mode 1, blit only).
// Target and backdrop are separate canvases so that the backdrop stays unchanged between draws.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/scene/glass_panel.h"

namespace {

using namespace tarn;

constexpr uint64_t CANVAS_W = 640, CANVAS_H = 480;
constexpr int64_t PANEL_X = 120, PANEL_Y = 90, PANEL_W = 400, PANEL_H = 300, RADIUS = 12;

struct glass_bench {
  canvas target, backdrop;
  glass_state state;
  glass_bench() {
    host::install();
    canvas_clear(target);
    canvas_clear(backdrop);
    if (!canvas_init(target, CANVAS_W, CANVAS_H) || !canvas_init(backdrop, CANVAS_W, CANVAS_H)) std::abort();
    const uint32_t colours[] = {0xFF2040E0, 0xFF20C060, 0xFFE0A020, 0xFFF0F0F0};
    for (uint64_t y = 0; y < CANVAS_H; ++y)
      for (uint64_t x = 0; x < CANVAS_W; ++x)
        target.pixels[y * CANVAS_W + x] = backdrop.pixels[y * CANVAS_W + x] = colours[((x + y) / 9) % 4];
    glass_state_init(&state);
  }
  ~glass_bench() {
    glass_buffer* buffers[] = {&state.mask,  &state.light, &state.refraction, &state.spans,
                               &state.result, &state.small, &state.half,      &state.scratch,
                               &state.column_sums, &state.row_lanes, &state.column_table};
    for (glass_buffer* b : buffers) glass_buffer_free(b);
    canvas_free(target);
    canvas_free(backdrop);
  }
};

// Arguments: material kind, level, render mode.
void BM_glass_panel_400x300(benchmark::State& st) {
  glass_bench b;
  glass_params p;
  glass_preset(&p, st.range(0), st.range(1), false);
  const int64_t mode = st.range(2);
  if (!glass_render(&b.state, b.target, b.backdrop, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, RADIUS, p,
                    GLASS_MODE_FRESH))
    st.SkipWithError("render failed");
  for (auto _ : st) {
    const bool ok = glass_render(&b.state, b.target, b.backdrop, PANEL_X, PANEL_Y, PANEL_W, PANEL_H,
                                 RADIUS, p, mode);
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  const bool reused = b.state.reuse_count > 0;
  if ((mode == GLASS_MODE_FRESH) == reused) st.SkipWithError("took the wrong path");
  st.SetLabel(mode == GLASS_MODE_FRESH ? "render" : (mode == GLASS_MODE_CHECKED ? "reuse, hashed" : "reuse, trusted"));
  st.SetItemsProcessed(st.iterations() * PANEL_W * PANEL_H);
}

void panel_args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"kind", "level", "mode"});
  for (int64_t kind : {0, 1, 2})
    for (int64_t level : {1, 2})
      for (int64_t mode : {GLASS_MODE_FRESH, GLASS_MODE_CHECKED, GLASS_MODE_TRUSTED}) b->Args({kind, level, mode});
}

BENCHMARK(BM_glass_panel_400x300)->Apply(panel_args)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
