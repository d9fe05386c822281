// The drawing bridge's own cost: three widget shapes on a 1920 x 136 band, each timed through the
// bridge's painter path, as the bare painter calls the bridge makes for it (the same canvas over
// the same pixels, colours already converted), and through the band raster that the bridge falls
// back to when it cannot start; cairo's image backend fills the same rounded rectangle beside
// them. The shapes: a rounded fill of 240 x 32 with radius 8, a shadow of 4 rings around it, and
// a 64 x 64 picture blitted into 128 x 128 after a quarter turn. What the painter itself costs is
// the painter benchmarks' business; here the painter path against the bare calls is the figure.
// Repetitions are interleaved at random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cstdlib>
#include <vector>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "host/gate.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/xdraw.h"
#include "tarn/scene/xform_stack.h"
#include "tarn/text/band_raster.h"

#include "cairo_paths.h"
#if __has_include(<cairo.h>)
#define SM_HAVE_CAIRO 1
#endif

namespace {

using namespace tarn;

constexpr uint64_t BAND_W = 1920, BAND_ROWS = 136;
constexpr uint64_t X = 400, Y = 50, W = 240, H = 32, RADIUS = 8;
constexpr uint64_t RINGS = 4, STRENGTH = 60;
constexpr uint64_t IMAGE = 64, TARGET = 128, BLIT_X = 900, BLIT_Y = 4;
constexpr uint32_t FILL = 0x336699, SHADOW = 0x000000;

// One band for the whole program, laid into the display surface, and the bridge started on it.
struct band {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(BAND_W * BAND_ROWS, 0xFFFFFFFF);
  std::vector<uint32_t> image = std::vector<uint32_t>(IMAGE * IMAGE);
  band() {
    host::install();
    base::surface_state& s = base::surface_get();
    s.band_pixels = pixels.data();
    s.band_stride = BAND_W;
    s.band_rows = BAND_ROWS;
    s.band_origin = 0;
    base::surface_set_clip(0, 0, BAND_W, BAND_ROWS);
    for (uint64_t i = 0; i < image.size(); i++) image[i] = 0xFF000000 | static_cast<uint32_t>(i * 0x010203);
    if (!gadra::bridge_init()) {
      std::fprintf(stderr, "bench_bridge: the bridge does not start\n");
      std::abort();
    }
  }
  void done() {
    benchmark::DoNotOptimize(pixels[Y * BAND_W + X + W / 2]);
    benchmark::ClobberMemory();
  }
};

band& the_band() {
  static band b;
  return b;
}

// A canvas and painter of the benchmark's own over the band's pixels, for the bare calls.
struct bare {
  canvas c{};
  painter p{};
  bare() {
    band& b = the_band();
    canvas_clear(c);
    painter_init(p);
    c.pixels = b.pixels.data();
    c.width = BAND_W;
    c.height = BAND_ROWS;
    c.clip_x1[0] = BAND_W;
    c.clip_y1[0] = BAND_ROWS;
    c.ok = 1;
    if (!painter_bind(p, &c, BAND_W, BAND_ROWS + 3)) std::abort();
  }
};

bare& the_bare() {
  static bare b;
  return b;
}

void BM_round_fill_bridge(benchmark::State& state) {
  band& b = the_band();
  for (auto _ : state) {
    gadra::bridge_round_fill(X, Y, W, H, RADIUS, FILL, 0, 0);
    b.done();
  }
}

void BM_round_fill_bare(benchmark::State& state) {
  band& b = the_band();
  bare& k = the_bare();
  const uint32_t colour = gadra::bridge_bgr(FILL);
  for (auto _ : state) {
    painter_fill_rrect(k.p, colour, X, Y, W, H, RADIUS);
    b.done();
  }
}

void BM_round_fill_band_raster(benchmark::State& state) {
  band& b = the_band();
  for (auto _ : state) {
    band_fill_rrect(X, Y, W, H, RADIUS, FILL);
    b.done();
  }
}

void BM_shadow_bridge(benchmark::State& state) {
  band& b = the_band();
  for (auto _ : state) {
    gadra::bridge_shadow(X, Y, W, H, RADIUS, STRENGTH, RINGS, SHADOW);
    b.done();
  }
}

void BM_shadow_bare(benchmark::State& state) {
  band& b = the_band();
  bare& k = the_bare();
  const uint64_t full = STRENGTH * 255 / 100;
  for (auto _ : state) {
    for (uint64_t f = RINGS; f >= 1; f--) {
      const uint64_t alpha = full * (RINGS + 1 - f) / (RINGS + 1);
      painter_stroke_rrect(k.p, gadra::bridge_bgra(SHADOW, alpha), double(X) - f, double(Y + 1) - f,
                           W + 2.0 * f, H + 2.0 * f, double(RADIUS + f), 1.0);
    }
    b.done();
  }
}

void BM_shadow_band_raster(benchmark::State& state) {
  band& b = the_band();
  for (auto _ : state) {
    band_shadow(X, Y, W, H, RADIUS, STRENGTH, RINGS, SHADOW);
    b.done();
  }
}

void BM_blit_turned_bridge(benchmark::State& state) {
  band& b = the_band();
  for (auto _ : state) {
    gadra::bridge_blit(b.image.data(), IMAGE, IMAGE, 1, BLIT_X, BLIT_Y, TARGET, TARGET);
    b.done();
  }
}

void BM_blit_turned_bare(benchmark::State& state) {
  band& b = the_band();
  bare& k = the_bare();
  image_view view;
  image_view_init(view, reinterpret_cast<const uint8_t*>(b.image.data()), IMAGE, IMAGE, 0);
  const double scale = double(TARGET) / IMAGE;
  for (auto _ : state) {
    xform_stack stack;
    xdraw_stack_init(&stack);
    xdraw_translate(&stack, BLIT_X, BLIT_Y);
    xdraw_scale_about(&stack, scale, scale, 0, 0);
    xdraw_translate(&stack, IMAGE, 0);
    xdraw_rotate(&stack, 90);
    xdraw_image(k.p, &stack, view, 0, 0, IMAGE, IMAGE, 1.0);
    b.done();
  }
}

#ifdef SM_HAVE_CAIRO
void BM_round_fill_cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, BAND_W, BAND_ROWS);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);
  const double x = X, y = Y, w = W, h = H, r = RADIUS;
  for (auto _ : state) {
    cairo_rounded_path(cr, x, y, w, h, r);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_round_fill_cairo);
#endif

BENCHMARK(BM_round_fill_bridge);
BENCHMARK(BM_round_fill_bare);
BENCHMARK(BM_round_fill_band_raster);
BENCHMARK(BM_shadow_bridge);
BENCHMARK(BM_shadow_bare);
BENCHMARK(BM_shadow_band_raster);
BENCHMARK(BM_blit_turned_bridge);
BENCHMARK(BM_blit_turned_bare);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
