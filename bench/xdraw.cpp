// Pictures drawn under a transform: a 48x48 icon turned by one, two and three quarter turns and
// doubled (a scale of 2000), as the drawing bridge draws turned icons, beside the untransformed
// scaled blit of the same icon and cairo's bilinear pattern under the same matrix. Repetitions are
// interleaved at random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/xform.h"
#include "host/gate.h"
#include "tarn/canvas.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/xdraw.h"
#include "tarn/scene/xform_stack.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#define SM_HAVE_CAIRO 1
#endif

namespace {

using namespace tarn;

constexpr uint64_t ICON = 48, SCALE = 2, CANVAS = 256;
constexpr double DEST_X = 40, DEST_Y = 30, DEST = ICON * SCALE;

// An icon with a soft round shape: opaque middle, translucent rim, clear corners.
std::vector<uint8_t> icon_pixels() {
  std::vector<uint8_t> px(ICON * ICON * 4);
  for (uint64_t y = 0; y < ICON; ++y)
    for (uint64_t x = 0; x < ICON; ++x) {
      const double dx = double(x) - 23.5, dy = double(y) - 23.5;
      const double d = dx * dx + dy * dy;
      uint8_t* p = &px[(y * ICON + x) * 4];
      p[0] = uint8_t(x * 5), p[1] = uint8_t(y * 5), p[2] = 180;
      p[3] = d < 400 ? 255 : d < 576 ? uint8_t(576 - d) : 0;
    }
  return px;
}

struct bench_canvas {
  canvas c;
  painter p;
  std::vector<uint8_t> icon = icon_pixels();
  image_view view;
  bench_canvas() {
    host::install();
    canvas_clear(c);
    if (!canvas_init(c, CANVAS, CANVAS)) std::abort();
    painter_init(p);
    if (!painter_bind(p, &c, CANVAS, CANVAS)) std::abort();
    image_view_init(view, icon.data(), ICON, ICON, 0);
  }
  ~bench_canvas() { canvas_free(c); }
};

// The transform the drawing bridge builds for q quarter turns into the destination square.
void turned(xform_stack* s, int q) {
  xdraw_stack_init(s);
  xdraw_translate(s, DEST_X, DEST_Y);
  base::xform m;
  xdraw_concat(s, base::xform_scale(&m, DEST / ICON, DEST / ICON));
  const double tx[4] = {0, ICON, ICON, 0}, ty[4] = {0, 0, ICON, ICON};
  xdraw_translate(s, tx[q], ty[q]);
  xdraw_rotate(s, 90.0 * q);
}

void BM_xdraw_image_quarter_turned_48_at_2000(benchmark::State& state) {
  bench_canvas k;
  xform_stack s;
  turned(&s, int(state.range(0)));
  for (auto _ : state) {
    xdraw_image(k.p, &s, k.view, 0, 0, ICON, ICON, 1.0);
    benchmark::DoNotOptimize(k.c.pixels[CANVAS * 60 + 60]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(DEST * DEST));
}

// The same icon doubled without a turn, through the plain scaled blit.
void BM_image_draw_48_at_2000(benchmark::State& state) {
  bench_canvas k;
  for (auto _ : state) {
    image_draw(k.p, k.view, 0, DEST_X, DEST_Y, DEST, DEST);
    benchmark::DoNotOptimize(k.c.pixels[CANVAS * 60 + 60]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(DEST * DEST));
}

#ifdef SM_HAVE_CAIRO
void BM_cairo_quarter_turned_48_at_2000(benchmark::State& state) {
  const int q = int(state.range(0));
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CANVAS, CANVAS);
  // cairo wants premultiplied native words.
  std::vector<uint32_t> words(ICON * ICON);
  const std::vector<uint8_t> px = icon_pixels();
  for (uint64_t i = 0; i < ICON * ICON; ++i) {
    const uint32_t a = px[i * 4 + 3];
    auto pm = [&](uint32_t v) { return (v * a + 127) / 255; };
    words[i] = (a << 24) | (pm(px[i * 4]) << 16) | (pm(px[i * 4 + 1]) << 8) | pm(px[i * 4 + 2]);
  }
  cairo_surface_t* src = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(words.data()), CAIRO_FORMAT_ARGB32, ICON, ICON, ICON * 4);
  cairo_t* cr = cairo_create(target);
  const double tx[4] = {0, ICON, ICON, 0}, ty[4] = {0, 0, ICON, ICON};
  for (auto _ : state) {
    cairo_save(cr);
    cairo_translate(cr, DEST_X, DEST_Y);
    cairo_scale(cr, DEST / ICON, DEST / ICON);
    cairo_translate(cr, tx[q], ty[q]);
    cairo_rotate(cr, q * M_PI / 2);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(cr, 0, 0, ICON, ICON);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_flush(target);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(DEST * DEST));
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(target);
}
#endif

BENCHMARK(BM_xdraw_image_quarter_turned_48_at_2000)->Arg(1)->Arg(2)->Arg(3);
#ifdef SM_HAVE_CAIRO
BENCHMARK(BM_cairo_quarter_turned_48_at_2000)->Arg(1)->Arg(2)->Arg(3);
#endif
BENCHMARK(BM_image_draw_48_at_2000);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
