// The keep-opaque pass of a translucent window (opacity 80) on one core, over the launcher-like
// scene of about 300 nodes painted at 640 x 720, UI scale 1, beside the whole frame it is part of
// (clear, the scene's passes, the overlays, the pass and the present). The form layer runs on the
// emulated host with DejaVu Sans as the UI font. No peer library does this pass.
#include <benchmark/benchmark.h>

#include "host/display.h"
#include "host/test_root.h"
#include "form_launcher_app.h"
#include "interleaved_main.h"
#include "tarn/form/form_life.h"
#include "theme/metrics.h"

namespace {

using bench_form::H;
using bench_form::W;

void fail(const char* why) { bench_form::fail("bench_form_life", why); }

// Translucent, so that the pass has something to mark.
struct app : bench_form::launcher_app {
  app() : launcher_app("bench_form_life", nullptr, "transparency=strong\nwindow_alpha=80\n") {
    if (theme::theme_window_alpha() != 80) fail("the window is not translucent");
    tarn::form_rebuild();
    tarn::form_paint_frame();
    if (tarn::scene_node_count(tarn::form_tree()) < 250) fail("the scene is too small");
  }
};

app& the_app() {
  static app a;
  return a;
}

void BM_keep_opaque_pass(benchmark::State& state) {
  the_app();
  for (auto _ : state) {
    tarn::form_keep_opaque_pass();
    benchmark::ClobberMemory();
  }
  state.counters["nodes"] = static_cast<double>(tarn::scene_node_count(tarn::form_tree()));
}

void BM_frame(benchmark::State& state) {
  the_app();
  for (auto _ : state) {
    tarn::form_request_repaint();
    tarn::form_paint_frame();
  }
}

BENCHMARK(BM_keep_opaque_pass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The host prints a line for each window and screen change; the figures are what counts.
  return bench_interleaved_main(argc, argv);
}
