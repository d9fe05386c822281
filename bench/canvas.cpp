// Canvas and painter against cairo's image backend on the same sizes, in one run: an opaque fill
// of a full 1920x1080 canvas (with a plain memset of the same bytes as the floor), a translucent
// 812x777 rectangle on a 1000x1000 canvas, and an anti-aliased 256x256 rounded rectangle of
// radius 24. Repetitions are interleaved at random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"

#include "cairo_paths.h"
#if __has_include(<cairo.h>)
// Set only when the header is found. Without it the cairo cases and their registrations drop out,
// while the others still build and run.
#define SM_HAVE_CAIRO 1
#endif

namespace {

using namespace tarn;

constexpr uint32_t OPAQUE_COLOUR = 0xFF336699;
constexpr uint32_t TRANSLUCENT_COLOUR = 0x80336699;
// The fractional origin puts the straight edges between pixels, so they need partial coverage as
// well as the corners. The shape ends at 356.3 across and 336.6 down, well inside the 512-pixel
// canvas.
constexpr double RRECT_X = 100.3, RRECT_Y = 80.6, RRECT_SIZE = 256, RRECT_RADIUS = 24;
constexpr uint64_t RRECT_CANVAS = 512;

// Owns one canvas for the length of a benchmark. The host is installed before the canvas is
// allocated, and a failed allocation ends the program rather than timing nothing. Use it as a
// local and do not copy it, since the destructor frees the canvas.
struct own_canvas {
  canvas c;
  own_canvas(uint64_t w, uint64_t h) {
    host::install();
    canvas_clear(c);
    if (!canvas_init(c, w, h)) std::abort();
  }
  ~own_canvas() { canvas_free(c); }
};

void BM_fill_opaque_1920x1080_tarn(benchmark::State& state) {
  own_canvas k(1920, 1080);
  for (auto _ : state) {
    canvas_fill_rect(k.c, OPAQUE_COLOUR, 0, 0, 1920, 1080);
    // Reads the first pixel of row 540, halfway down, so that the fill counts as used.
    benchmark::DoNotOptimize(k.c.pixels[1920 * 540]);
    benchmark::ClobberMemory();
  }
  // Four bytes per pixel make 8,294,400 bytes a pass. The cairo and memset cases use the same
  // figure, so their rates compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 4);
}

void BM_fill_opaque_1920x1080_memset(benchmark::State& state) {
  std::vector<uint32_t> px(1920 * 1080);
  for (auto _ : state) {
    std::memset(px.data(), 0x5A, px.size() * 4);
    benchmark::DoNotOptimize(px.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 4);
}

void BM_translucent_812x777_on_1000_tarn(benchmark::State& state) {
  own_canvas k(1000, 1000);
  // The white ground is laid once, outside the timing. Each timed pass then draws over what the
  // pass before it left.
  canvas_fill_rect(k.c, 0xFFFFFFFF, 0, 0, 1000, 1000);
  for (auto _ : state) {
    // This call takes the far corner, not a size: 94 + 812 = 906 and 111 + 777 = 888. The cairo
    // case passes 812 and 777 directly because cairo_rectangle takes width and height.
    canvas_fill_rect(k.c, TRANSLUCENT_COLOUR, 94, 111, 94 + 812, 111 + 777);
    benchmark::DoNotOptimize(k.c.pixels[500 * 1000 + 500]);
    benchmark::ClobberMemory();
  }
}

void BM_aa_rrect_256_r24_tarn(benchmark::State& state) {
  own_canvas k(RRECT_CANVAS, RRECT_CANVAS);
  painter p;
  painter_init(p);
  // The painter draws into the canvas owned by k, so k is declared first and outlives it. A
  // refused bind aborts before the loop starts.
  if (!painter_bind(p, &k.c, RRECT_CANVAS + 2, RRECT_CANVAS + 3)) std::abort();
  for (auto _ : state) {
    painter_fill_rrect(p, OPAQUE_COLOUR, RRECT_X, RRECT_Y, RRECT_SIZE, RRECT_SIZE, RRECT_RADIUS);
    benchmark::DoNotOptimize(k.c.pixels[200 * RRECT_CANVAS + 200]);
    benchmark::ClobberMemory();
  }
}

#ifdef SM_HAVE_CAIRO
// Pairs an image surface with a context drawing on it. The context holds its own reference to the
// surface, so both destroy calls are needed before the pixels are released.
struct cairo_canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  cairo_canvas(int w, int h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
  }
  ~cairo_canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Flushing completes any pending drawing before the pixels are looked at directly. It runs
  // inside the timed loop, so its cost is part of the cairo figure.
  void done() {
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    benchmark::ClobberMemory();
  }
};

void BM_fill_opaque_1920x1080_cairo(benchmark::State& state) {
  cairo_canvas k(1920, 1080);
  // The source colour survives cairo_fill, but the path does not. That is why the colour is set
  // once and the rectangle is added again in every pass.
  cairo_set_source_rgb(k.cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);
  for (auto _ : state) {
    cairo_rectangle(k.cr, 0, 0, 1920, 1080);
    cairo_fill(k.cr);
    k.done();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 4);
}

void BM_translucent_812x777_on_1000_cairo(benchmark::State& state) {
  cairo_canvas k(1000, 1000);
  cairo_set_source_rgb(k.cr, 1, 1, 1);
  cairo_paint(k.cr);
  // cairo takes straight colour here, not premultiplied, so the channels stay as they are and 0x80
  // / 255 gives an alpha of about 0.502.
  cairo_set_source_rgba(k.cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0x80 / 255.0);
  for (auto _ : state) {
    cairo_rectangle(k.cr, 94, 111, 812, 777);
    cairo_fill(k.cr);
    k.done();
  }
}

void BM_aa_rrect_256_r24_cairo(benchmark::State& state) {
  cairo_canvas k{int(RRECT_CANVAS), int(RRECT_CANVAS)};
  cairo_set_source_rgb(k.cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);
  const double x = RRECT_X, y = RRECT_Y, s = RRECT_SIZE, r = RRECT_RADIUS;
  for (auto _ : state) {
    cairo_rounded_path(k.cr, x, y, s, s, r);
    cairo_fill(k.cr);
    k.done();
  }
}
#endif

// Registered pairwise so that each case and its peer run under the same conditions.
BENCHMARK(BM_fill_opaque_1920x1080_tarn);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_fill_opaque_1920x1080_cairo);
#endif
BENCHMARK(BM_fill_opaque_1920x1080_memset);
BENCHMARK(BM_translucent_812x777_on_1000_tarn);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_translucent_812x777_on_1000_cairo);
#endif
BENCHMARK(BM_aa_rrect_256_r24_tarn);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_aa_rrect_256_r24_cairo);
#endif

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
