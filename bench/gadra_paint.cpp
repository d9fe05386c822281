// Window painting on one core, through the gate and the emulated host as the program paints: the
// band repaint of a full-screen 1920 x 1080 window whose canvas covers it (8 bands of 136 rows:
// background, canvas copy, push), the same three steps timed apart over the same 8 bands, and the
// direct present of the launcher's 640 x 644 window from its own buffer (one 2141), beside the
// host call alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/osapi.h"
#include "base/surface.h"
#include "gadra/canvas.h"
#include "gadra/damage.h"
#include "gadra/layout.h"
#include "gadra/paint.h"
#include "gadra/tables.h"
#include "gadra/windows.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/windows.h"
#include "theme/roles.h"

namespace {

using namespace gadra;

constexpr uint64_t SCREEN_W = 1920, SCREEN_H = 1080;
constexpr uint64_t LAUNCHER_W = 640, LAUNCHER_H = 644;
constexpr uint32_t WINDOW_BG = 0xF3F3F3;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_gadra_paint: %s\n", what);
  std::abort();
}

// The host, the screen, a full-screen band-painted window with its canvas and the launcher's
// window with its own buffer, made once for the whole program.
struct screen {
  std::vector<uint32_t> canvas_pixels = std::vector<uint32_t>(SCREEN_W * SCREEN_H);
  uint64_t full = WIN_NONE, canvas = WIDGET_NONE, launcher = WIN_NONE;

  screen() {
    host::install();
    host::windows_reset();
    host::display_reset();
    host::display_set_screen(SCREEN_W, SCREEN_H);
    if (base::surface_init(true) != 1) fail("no display surface");
    // A light background as the demo theme's, so that the fill is a real one.
    theme::role_set_override(theme::ROLE_WINDOW_BG, WINDOW_BG);
    theme::role_table_rebuild();
    for (uint64_t i = 0; i < canvas_pixels.size(); i++) canvas_pixels[i] = static_cast<uint32_t>(i * 0x010203);
    full = win_create(0, 0, SCREEN_W, SCREEN_H, "full", WTYPE_NORMAL);
    if (win_is_none(full)) fail("the host refused the full-screen window");
    widget_begin_column(full, 0, 0, SCREEN_W, SCREEN_H, 0, 0);
    canvas = widget_create_canvas(canvas_pixels.data(), SCREEN_W, SCREEN_H);
    win_want_own_buffer(true);
    launcher = win_create(100, 100, LAUNCHER_W, LAUNCHER_H, "launcher", WTYPE_NORMAL);
    win_want_own_buffer(false);
    uint32_t* own = win_own_buffer(launcher);
    if (!own) fail("the host refused the launcher's own buffer");
    for (uint64_t i = 0; i < LAUNCHER_W * LAUNCHER_H; i++) own[i] = 0x00336699;
    wpaint_all();  // the creation damage of both
  }
};

screen& the_screen() {
  static screen s;
  return s;
}

// The band path's steps over the full window, band by band, as the painting sets each band up.
template <typename step>
void each_band(const step& paint) {
  const uint64_t rows = base::surface_band_rows();
  for (uint64_t y = 0; y < SCREEN_H; y += rows) {
    const uint64_t y_end = std::min(y + rows, SCREEN_H);
    base::surface_set_band_origin(y);
    base::surface_set_clip(0, static_cast<int64_t>(y), SCREEN_W, static_cast<int64_t>(y_end));
    paint(y, y_end);
  }
}

void BM_band_repaint_full_screen(benchmark::State& state) {
  screen& s = the_screen();
  for (auto _ : state) {
    damage_window(s.full);
    benchmark::DoNotOptimize(wpaint_all());
  }
  state.counters["bands"] = static_cast<double>((SCREEN_H + base::surface_band_rows() - 1) /
                                                base::surface_band_rows());
}
BENCHMARK(BM_band_repaint_full_screen)->Unit(benchmark::kMillisecond);

void BM_band_background(benchmark::State& state) {
  screen& s = the_screen();
  for (auto _ : state) {
    each_band([&](uint64_t y, uint64_t y_end) { wpaint_window_bg(s.full, 0, y, SCREEN_W, y_end - y); });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_band_background)->Unit(benchmark::kMillisecond);

void BM_band_canvas_copy(benchmark::State& state) {
  screen& s = the_screen();
  for (auto _ : state) {
    each_band([&](uint64_t, uint64_t) { wpaint_widget(s.canvas); });
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_band_canvas_copy)->Unit(benchmark::kMillisecond);

void BM_band_push(benchmark::State& state) {
  screen& s = the_screen();
  for (auto _ : state) {
    each_band([&](uint64_t y, uint64_t y_end) {
      benchmark::DoNotOptimize(base::surface_present_rows(
          win_handle(s.full), 0, static_cast<int64_t>(y), SCREEN_W, static_cast<int64_t>(y_end - y)));
    });
  }
}
BENCHMARK(BM_band_push)->Unit(benchmark::kMillisecond);

void BM_direct_present_launcher(benchmark::State& state) {
  screen& s = the_screen();
  uint32_t* own = win_own_buffer(s.launcher);
  for (auto _ : state) {
    own[0] ^= 1;  // the program has drawn something
    damage_window(s.launcher);
    benchmark::DoNotOptimize(wpaint_all());
  }
}
BENCHMARK(BM_direct_present_launcher)->Unit(benchmark::kMicrosecond);

// The host's share of the direct present: call 2141 alone, without the library around it.
void BM_direct_present_host_call(benchmark::State& state) {
  screen& s = the_screen();
  uint32_t* own = win_own_buffer(s.launcher);
  for (auto _ : state) {
    own[0] ^= 1;
    benchmark::DoNotOptimize(
        base::osapi_win_update(win_handle(s.launcher), 0, 0, LAUNCHER_W, LAUNCHER_H));
  }
}
BENCHMARK(BM_direct_present_host_call)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
