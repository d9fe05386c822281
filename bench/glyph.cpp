// One glyph rendered per iteration, the font set's path beside FreeType's, DejaVu Sans, the
// glyphs of printable ASCII in turn, no cache: outline, rasterize and coverage bytes. Ours is
// font_render_outline (the render hook without its lookups); FreeType's is FT_Load_Glyph
// unhinted plus FT_Render_Glyph in normal (smooth) mode. Repetitions are interleaved at random
// unless flags say otherwise.
//
// The alternating case renders one pass over the glyphs with ours, then one with FreeType's, and
// reports the median of the passes' time ratios: a burst of the machine's speed then falls on
// both sides of a pass alike. Each side starts its pass with the other's code and data in the
// caches, so this is a colder measure than the two separate cases.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/ttf_font.h"

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct fonts {
  std::vector<uint8_t> bytes;
  tarn::ttf_font ours;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::vector<uint32_t> glyphs;  // ours and FreeType's ids agree: both read the same cmap
  // The font set's own buffers: 64 KiB of cells and 16 KiB of outline scratch.
  std::vector<double> cells = std::vector<double>(tarn::FONT_RASTER_BYTES / sizeof(double));
  std::vector<uint32_t> scratch = std::vector<uint32_t>(tarn::FONT_SCRATCH_BYTES / 4);
  std::vector<uint8_t> buffer = std::vector<uint8_t>(tarn::GLYPH_BITMAP_HEADER_BYTES + 256 * 256);
  tarn::cov_raster raster;

  fonts() {
    std::FILE* f = std::fopen(FONT, "rb");
    if (!f) std::abort();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    tarn::ttf_init(&ours);
    if (!tarn::ttf_parse(&ours, bytes.data(), bytes.size())) std::abort();
    if (FT_Init_FreeType(&lib) || FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face)) {
      std::abort();
    }
    for (uint32_t cp = 0x21; cp < 0x7F; ++cp) glyphs.push_back(tarn::ttf_cmap_lookup(&ours, cp));
    tarn::cov_init(raster);
    tarn::cov_attach(raster, cells.data(), cells.size() * sizeof(double));
  }
};

fonts& shared() {
  static fonts f;
  return f;
}

void BM_RenderGlyph_Ours(benchmark::State& state) {
  fonts& f = shared();
  const uint64_t px = static_cast<uint64_t>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    const int64_t n = tarn::font_render_outline(&f.ours, f.glyphs[i], px, f.buffer.data(), f.buffer.size(), f.raster,
                                                f.scratch.data(), tarn::FONT_SCRATCH_BYTES);
    if (n < 48) state.SkipWithError("glyph not rendered");
    benchmark::DoNotOptimize(f.buffer.data());
    i = i + 1 == f.glyphs.size() ? 0 : i + 1;
  }
}

void BM_RenderGlyph_FreeType(benchmark::State& state) {
  fonts& f = shared();
  FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    if (FT_Load_Glyph(f.face, f.glyphs[i], FT_LOAD_NO_HINTING) ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL)) {
      state.SkipWithError("FreeType failed");
    }
    benchmark::DoNotOptimize(f.face->glyph->bitmap.buffer);
    i = i + 1 == f.glyphs.size() ? 0 : i + 1;
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_RenderGlyph_Alternating(benchmark::State& state) {
  fonts& f = shared();
  const uint64_t px = static_cast<uint64_t>(state.range(0));
  FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px));
  using clock = std::chrono::steady_clock;
  std::vector<double> ratios, ours, theirs;
  for (auto _ : state) {
    const clock::time_point t0 = clock::now();
    for (const uint32_t g : f.glyphs) {
      if (tarn::font_render_outline(&f.ours, g, px, f.buffer.data(), f.buffer.size(), f.raster, f.scratch.data(),
                                    tarn::FONT_SCRATCH_BYTES) < 48) {
        state.SkipWithError("glyph not rendered");
      }
      benchmark::DoNotOptimize(f.buffer.data());
    }
    const clock::time_point t1 = clock::now();
    for (const uint32_t g : f.glyphs) {
      if (FT_Load_Glyph(f.face, g, FT_LOAD_NO_HINTING) || FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL)) {
        state.SkipWithError("FreeType failed");
      }
      benchmark::DoNotOptimize(f.face->glyph->bitmap.buffer);
    }
    const clock::time_point t2 = clock::now();
    const double a = std::chrono::duration<double, std::nano>(t1 - t0).count();
    const double b = std::chrono::duration<double, std::nano>(t2 - t1).count();
    ratios.push_back(a / b);
    ours.push_back(a / static_cast<double>(f.glyphs.size()));
    theirs.push_back(b / static_cast<double>(f.glyphs.size()));
  }
  state.counters["ratio"] = median(ratios);
  state.counters["ours_ns"] = median(ours);
  state.counters["freetype_ns"] = median(theirs);
}

}  // namespace

BENCHMARK(BM_RenderGlyph_Ours)->Arg(16)->Arg(48);
BENCHMARK(BM_RenderGlyph_FreeType)->Arg(16)->Arg(48);
BENCHMARK(BM_RenderGlyph_Alternating)->Arg(16)->Arg(48);

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
