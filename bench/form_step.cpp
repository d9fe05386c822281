// One step of the form layer on one core, from a key byte queued in the host window to the
// presented frame, over the launcher-like scene of about 300 nodes with a focused field at
// 640 x 720, UI scale 1: a letter, then Backspace, so the field's text stays short. Beside it an
// empty step (no event, nothing to paint). The form layer runs on the emulated host with DejaVu
// Sans as the UI font.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "gadra/windows.h"
#include "host/display.h"
#include "host/windows.h"
#include "host/test_root.h"
#include "interleaved_main.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/scene/tests/launcher_scene.h"

namespace {

constexpr uint64_t W = 640, H = 720;
constexpr uint64_t FIELD_ID = 9001;

void fail(const char* why) {
  std::fprintf(stderr, "bench_form_step: %s\n", why);
  std::abort();
}

// The app, opened once for the program: the scene is the build callback's.
struct app {
  host::test_root root;
  uint8_t icon[tarn::testing::LAUNCHER_ICON * tarn::testing::LAUNCHER_ICON * 4];
  tarn::image_view icon_view;
  tarn::form_build_hook build{build_scene};
  uint64_t window = 0;

  static app* the;
  static void build_scene(const tarn::form_build_hook*) {
    tarn::testing::launcher_sheet(tarn::form_style_sheet());
    tarn::testing::launcher_tree(tarn::form_tree(), &the->icon_view);
    tarn::form_add_field(tarn::form_content_root(), FIELD_ID, 300, nullptr);
  }

  app() {
    the = this;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (sans.empty()) fail("DejaVu Sans is missing");
    root.write("/lib/sans.ttf", sans);
    host::display_set_screen(1280, 800);
    host::display_set_scale(1);
    tarn::testing::launcher_icon_pixels(icon);
    tarn::image_view_init(icon_view, icon, tarn::testing::LAUNCHER_ICON,
                          tarn::testing::LAUNCHER_ICON, 0);
    tarn::frame_set_double_buffer(true);
    if (!tarn::form_open_window(0, 0, W, H, "Bench", 4, &build)) fail("the window did not open");
    tarn::form_step();
    tarn::form_focus_id(FIELD_ID);
    tarn::form_step();
    if (tarn::form_focused_id() != FIELD_ID) fail("the field has no focus");
    window = host::window_by_handle(gadra::win_handle(tarn::frame_window()))->number;
    if (tarn::scene_node_count(tarn::form_tree()) < 250) fail("the scene is too small");
  }
};
app* app::the = nullptr;

app& the_app() {
  static app a;
  return a;
}

void BM_key_step(benchmark::State& state) {
  app& a = the_app();
  uint8_t key = 'x';
  for (auto _ : state) {
    if (!host::window_send_key(a.window, &key, 1)) fail("the host refused the key");
    benchmark::DoNotOptimize(tarn::form_step());
    key = key == 'x' ? 127 : 'x';
  }
  state.counters["nodes"] = static_cast<double>(tarn::scene_node_count(tarn::form_tree()));
  state.counters["words"] = static_cast<double>(tarn::frame_changed_words());
}

void BM_empty_step(benchmark::State& state) {
  the_app();
  for (auto _ : state) benchmark::DoNotOptimize(tarn::form_step());
}

BENCHMARK(BM_key_step)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_empty_step)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The host prints a line for each window and screen change; the figures are what counts.
  return bench_interleaved_main(argc, argv);
}
