// The keep-opaque pass of a translucent window (opacity 80) on one core, over the launcher-like
// scene of about 300 nodes painted at 640 x 720, UI scale 1, beside the whole frame it is part of
// (clear, the scene's passes, the overlays, the pass and the present). The form layer runs on the
// emulated host with DejaVu Sans as the UI font. No peer library does this pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/display.h"
#include "host/test_root.h"
#include "interleaved_main.h"
#include "tarn/form/form_life.h"
#include "tarn/scene/tests/launcher_scene.h"
#include "theme/metrics.h"

namespace {

constexpr uint64_t W = 640, H = 720;

void fail(const char* why) {
  std::fprintf(stderr, "bench_form_life: %s\n", why);
  std::abort();
}

// The app, opened once for the program: the scene is the build callback's.
struct app {
  host::test_root root;
  uint8_t icon[tarn::testing::LAUNCHER_ICON * tarn::testing::LAUNCHER_ICON * 4];
  tarn::image_view icon_view;
  tarn::form_build_hook build{build_scene};

  static app* the;
  static void build_scene(const tarn::form_build_hook*) {
    tarn::testing::launcher_sheet(tarn::form_style_sheet());
    tarn::testing::launcher_tree(tarn::form_tree(), &the->icon_view);
  }

  app() {
    the = this;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (sans.empty()) fail("DejaVu Sans is missing");
    root.write("/lib/sans.ttf", sans);
    root.write("/etc/theme.conf", "transparency=strong\nwindow_alpha=80\n");
    host::display_set_screen(1280, 800);
    host::display_set_scale(1);
    tarn::testing::launcher_icon_pixels(icon);
    tarn::image_view_init(icon_view, icon, tarn::testing::LAUNCHER_ICON,
                          tarn::testing::LAUNCHER_ICON, 0);
    tarn::frame_set_double_buffer(true);
    if (!tarn::form_open_window(0, 0, W, H, "Bench", 4, &build)) fail("the window did not open");
    if (theme::theme_window_alpha() != 80) fail("the window is not translucent");
    tarn::form_rebuild();
    tarn::form_paint_frame();
    if (tarn::scene_node_count(tarn::form_tree()) < 250) fail("the scene is too small");
  }
};
app* app::the = nullptr;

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
