// The GPU glyph atlas's table: lookups of glyphs drawn every frame, as the text path makes them
// (find, and on a miss add the rasterized glyph again). "Clustered" keys all hash to one slot, so
// that most of them sit far from it; "spread" keys are ordinary glyph keys.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/gate.h"
#include "tarn/gpu.h"

namespace {

using namespace tarn;

struct atlas_bench {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(GPU_ATLAS_SIZE * GPU_ATLAS_SIZE);
  std::vector<gpu_atlas_entry> entries = std::vector<gpu_atlas_entry>(GPU_ATLAS_ENTRIES);
  std::vector<double> cells;
  gpu_context ctx;
  cov_raster glyph;

  atlas_bench() {
    std::memset(&ctx, 0, sizeof ctx);
    ctx.glyphs.bytes = bytes.data();
    ctx.glyphs.entries = entries.data();
    gpu_atlas_reset(&ctx);
    // An 8 x 10 glyph box of full coverage.
    cells.assign(cov_buffer_bytes(12, 12) / 8, 0.0);
    cov_init(glyph);
    cov_attach(glyph, cells.data(), cells.size() * 8);
    cov_reset(glyph, 12, 12, 0, 0);
    cov_line(glyph, 2, 1, 2, 11);
    cov_line(glyph, 10, 11, 10, 1);
    cov_finish(glyph);
  }
};

gpu_key glyph_key(uint64_t glyph) {
  gpu_key k;
  gpu_key_clear(k);
  k.words[0] = 1;
  k.words[1] = 0x7F0000001000;  // a font
  k.words[2] = glyph;
  k.words[3] = 0x4030000000000000;  // size 16
  return k;
}

std::vector<gpu_key> clustered_keys(uint64_t n) {
  std::vector<gpu_key> keys;
  const uint64_t home = gpu_atlas_hash(glyph_key(0)) & (GPU_ATLAS_ENTRIES - 1);
  for (uint64_t g = 0; keys.size() < n; g++) {
    const gpu_key k = glyph_key(g);
    if ((gpu_atlas_hash(k) & (GPU_ATLAS_ENTRIES - 1)) == home) keys.push_back(k);
  }
  return keys;
}

std::vector<gpu_key> spread_keys(uint64_t n) {
  std::vector<gpu_key> keys;
  for (uint64_t g = 0; g < n; g++) keys.push_back(glyph_key(g));
  return keys;
}

void frames(benchmark::State& state, const std::vector<gpu_key>& keys) {
  host::install();
  atlas_bench b;
  uint64_t adds = 0, frames_run = 0;
  for (auto _ : state) {
    for (const gpu_key& k : keys) {
      const gpu_atlas_entry* e = gpu_atlas_find(&b.ctx, k);
      if (e == nullptr) {
        e = gpu_atlas_add(&b.ctx, k, b.glyph, 0, 0, 0, 0);
        adds++;
      }
      benchmark::DoNotOptimize(e);
    }
    frames_run++;
  }
  // After the first frame every glyph should be found: more adds are wasted rasterizations.
  state.counters["adds_per_frame"] = double(adds) / double(frames_run);
}

void BM_AtlasClustered(benchmark::State& state) {
  frames(state, clustered_keys(static_cast<uint64_t>(state.range(0))));
}
BENCHMARK(BM_AtlasClustered)->Arg(48)->Arg(200);

void BM_AtlasSpread(benchmark::State& state) {
  frames(state, spread_keys(static_cast<uint64_t>(state.range(0))));
}
BENCHMARK(BM_AtlasSpread)->Arg(200)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
