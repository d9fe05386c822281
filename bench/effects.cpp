// Drawing effects on frame-sized work, with cairo's image backend as the peer where it does the
// same job: 24 icons of 32x32 drawn at 16x16 (one frame of a list; cairo with its GOOD filter),
// a shadow under a 600x400 rounded box, a group of 16 blob shapes, and a layer popped at alpha 160
// over a 640x720 window (cairo: paint_with_alpha of a same-size surface).
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/gate.h"
#include "tarn/blob.h"
#include "tarn/box_shadow.h"
#include "tarn/canvas.h"
#include "tarn/image.h"
#include "tarn/layer.h"
#include "tarn/painter.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#define SM_HAVE_CAIRO 1
#endif

namespace {

using namespace tarn;

constexpr int ICONS = 24, ICON = 32, ICON_DRAWN = 16;
// One row of 20 pixels per icon, 480 in all. The last icon starts at 2 + 23 * 20 = 462 and ends at
// 478, inside the canvas.
constexpr uint64_t LIST_W = 400, LIST_H = ICONS * 20;
constexpr uint64_t WINDOW_W = 640, WINDOW_H = 720;

// A canvas with a painter bound to it, filled with opaque light grey so that translucent drawing
// has something to blend with. The canvas is cleared and allocated before the painter is bound to
// it, and either failure aborts.
struct own_painter {
  canvas c;
  painter p;
  own_painter(uint64_t w, uint64_t h) {
    host::install();
    canvas_clear(c);
    if (!canvas_init(c, w, h)) std::abort();
    painter_init(p);
    if (!painter_bind(p, &c, w + 2, h + 3)) std::abort();
    for (uint64_t i = 0; i < w * h; ++i) c.pixels[i] = 0xFFF0F0F0;
  }
  ~own_painter() { canvas_free(c); }
};

// Straight-alpha RGBA icon: a disc with a soft rim and a colour ramp.
std::vector<uint8_t> icon_pixels() {
  std::vector<uint8_t> px(ICON * ICON * 4);
  for (int y = 0; y < ICON; ++y)
    for (int x = 0; x < ICON; ++x) {
      const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      // Alpha falls from 1 to 0 between 14 and 15 pixels from the centre: at a distance of 14.4 it
      // is 0.6, stored as about 153. The rim thus gives the scaler partly transparent pixels.
      const double a = std::fmin(std::fmax(15 - d, 0), 1);
      uint8_t* p = &px[(y * ICON + x) * 4];
      // Colour is stored without regard to alpha, so even the fully transparent corners keep their
      // ramp values. The ramps stay within a byte: x * 8 reaches 248 and 255 - y * 8 goes down to
      // 7.
      p[0] = uint8_t(x * 8), p[1] = uint8_t(255 - y * 8), p[2] = 180, p[3] = uint8_t(a * 255);
    }
  return px;
}

void BM_icons_24_32_to_16_tarn(benchmark::State& state) {
  own_painter k(LIST_W, LIST_H);
  const std::vector<uint8_t> px = icon_pixels();
  image_view v;
  image_view_init(v, px.data(), ICON, ICON, 0);
  for (auto _ : state) {
    // Icons 16 high at steps of 20 leave a gap of 4, so none is drawn over another within a pass.
    for (int i = 0; i < ICONS; ++i) image_draw(k.p, v, 0, 10, 2 + i * 20, ICON_DRAWN, ICON_DRAWN);
    benchmark::DoNotOptimize(k.c.pixels[10 * LIST_W + 12]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * ICONS);
}

void BM_shadow_600x400_tarn(benchmark::State& state) {
  own_painter k(WINDOW_W + 40, 520);
  for (auto _ : state) {
    effect_box_shadow(k.p, 0x40000000, 20, 40, 600, 400, 12, 6, 16);
    // Row 460 lies 20 pixels below the bottom edge of the box, which is at 40 + 400 = 440, so the
    // pixel kept is one outside the box.
    benchmark::DoNotOptimize(k.c.pixels[460 * (WINDOW_W + 40) + 300]);
    benchmark::ClobberMemory();
  }
}

void BM_blob_16_shapes_tarn(benchmark::State& state) {
  own_painter k(WINDOW_W, 400);
  effect_blob b;
  effect_blob_init(b, 8);
  for (int i = 0; i < 16; ++i)
    effect_blob_add(b, 20 + (i % 8) * 75, 40 + (i / 8) * 160 + (i % 3) * 20, 60, 90, 14);
  for (auto _ : state) {
    effect_blob_draw(k.p, b, 0xFF3366CC);
    benchmark::DoNotOptimize(k.c.pixels[100 * WINDOW_W + 50]);
    benchmark::ClobberMemory();
  }
  // Read from the blob after the last draw, so the work behind the time is reported with it.
  state.counters["evaluations"] = double(b.evaluations);
  state.counters["pixel_tiles"] = double(b.pixel_tiles);
}

// Only the pop is timed: the layer is filled with premultiplied content while the clock stops.
void BM_layer_pop_640x720_tarn(benchmark::State& state) {
  own_painter k(WINDOW_W, WINDOW_H);
  for (auto _ : state) {
    state.PauseTiming();
    // Every pop needs its own push, so the layer is made anew in each pass with the clock stopped.
    effect_layer_push(k.p, 0, 0, WINDOW_W, WINDOW_H, 0);
    // After the push the painter draws into the layer, so this is the layer's canvas and not k.c.
    // It is fetched again in each pass because the pop ends that layer.
    canvas& layer = *painter_canvas(k.p);
    // One pixel in three is translucent and the rest are opaque, so the pop meets both kinds. In
    // the translucent value no channel exceeds its alpha of 0x80, as premultiplied colour
    // requires.
    for (uint64_t i = 0; i < WINDOW_W * WINDOW_H; ++i) layer.pixels[i] = i % 3 ? 0xFF3366CCu : 0x80102040u;
    state.ResumeTiming();
    effect_layer_pop(k.p, 160);
    benchmark::DoNotOptimize(k.c.pixels[360 * WINDOW_W + 320]);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(WINDOW_W * WINDOW_H * 4));
}

#ifdef SM_HAVE_CAIRO
struct cairo_canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  cairo_canvas(int w, int h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    // The same ground as the painter's canvas: 0.94 * 255 = 239.7, which rounds to 240, or 0xF0.
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
  }
  ~cairo_canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void keep() {
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    benchmark::ClobberMemory();
  }
};

void BM_icons_24_32_to_16_cairo(benchmark::State& state) {
  cairo_canvas k{int(LIST_W), int(LIST_H)};
  const std::vector<uint8_t> px = icon_pixels();
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ICON, ICON);
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(icon));
  // A flat index works because a row of 32 pixels takes 128 bytes, which cairo does not pad for
  // this format.
  for (int i = 0; i < ICON * ICON; ++i) {
    const uint8_t* p = &px[i * 4];
    // cairo's ARGB32 holds premultiplied colour, so each channel is scaled by alpha, with 127
    // added to round to nearest: 180 at alpha 128 becomes (23040 + 127) / 255 = 90.
    auto m = [&](int ch) { return uint32_t((p[ch] * p[3] + 127) / 255); };
    data[i] = uint32_t(p[3]) << 24 | m(0) << 16 | m(1) << 8 | m(2);
  }
  // Required after writing to the surface's memory directly, since cairo may otherwise rely on
  // what it knew of the old contents.
  cairo_surface_mark_dirty(icon);
  for (auto _ : state) {
    for (int i = 0; i < ICONS; ++i) {
      // Save and restore keep each icon's transform to itself. Without them the scales would
      // multiply, and the second icon would be drawn at a quarter size instead of a half.
      cairo_save(k.cr);
      // Translating before scaling keeps the offset in canvas pixels; the other way round it would
      // be halved as well.
      cairo_translate(k.cr, 10, 2 + i * 20);
      cairo_scale(k.cr, double(ICON_DRAWN) / ICON, double(ICON_DRAWN) / ICON);
      cairo_set_source_surface(k.cr, icon, 0, 0);
      // The filter belongs to the pattern that cairo_set_source_surface has just created, so it
      // has to be set again after each such call.
      cairo_pattern_set_filter(cairo_get_source(k.cr), CAIRO_FILTER_GOOD);
      cairo_paint(k.cr);
      cairo_restore(k.cr);
    }
    k.keep();
  }
  cairo_surface_destroy(icon);
  state.SetItemsProcessed(int64_t(state.iterations()) * ICONS);
}

void BM_layer_pop_640x720_cairo(benchmark::State& state) {
  cairo_canvas k{int(WINDOW_W), int(WINDOW_H)};
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(WINDOW_W), int(WINDOW_H));
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(layer));
  // The same mix of opaque and translucent pixels as in the painter's layer, with red and blue
  // exchanged.
  for (uint64_t i = 0; i < WINDOW_W * WINDOW_H; ++i) data[i] = i % 3 ? 0xFFCC6633u : 0x80402010u;
  cairo_surface_mark_dirty(layer);
  // Painting leaves the source surface unchanged, so the layer is filled once and the clock never
  // has to stop here.
  for (auto _ : state) {
    cairo_set_source_surface(k.cr, layer, 0, 0);
    cairo_paint_with_alpha(k.cr, 160 / 255.0);
    k.keep();
  }
  cairo_surface_destroy(layer);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(WINDOW_W * WINDOW_H * 4));
}
#endif

BENCHMARK(BM_icons_24_32_to_16_tarn);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_icons_24_32_to_16_cairo);
#endif
BENCHMARK(BM_shadow_600x400_tarn);
BENCHMARK(BM_blob_16_shapes_tarn);
BENCHMARK(BM_layer_pop_640x720_tarn);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_layer_pop_640x720_cairo);
#endif

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
