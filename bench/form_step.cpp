// One step of the form layer on one core, from a key byte queued in the host window to the
// presented frame, over the launcher-like scene of about 300 nodes with a focused field at
// 640 x 720, UI scale 1: a letter, then Backspace, so the field's text stays short. Beside it an
// empty step (no event, nothing to paint). The form layer runs on the emulated host with DejaVu
// Sans as the UI font.
#include <benchmark/benchmark.h>

#include "gadra/windows.h"
#include "host/display.h"
#include "host/windows.h"
#include "host/test_root.h"
#include "form_launcher_app.h"
#include "interleaved_main.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"

namespace {

using bench_form::H;
using bench_form::W;
constexpr uint64_t FIELD_ID = 9001;

void fail(const char* why) { bench_form::fail("bench_form_step", why); }

void add_field() { tarn::form_add_field(tarn::form_content_root(), FIELD_ID, 300, nullptr); }

// With a focused field for the keys to edit.
struct app : bench_form::launcher_app {
  uint64_t window = 0;
  app() : launcher_app("bench_form_step", add_field, nullptr) {
    tarn::form_step();
    tarn::form_focus_id(FIELD_ID);
    tarn::form_step();
    if (tarn::form_focused_id() != FIELD_ID) fail("the field has no focus");
    window = host::window_by_handle(gadra::win_handle(tarn::frame_window()))->number;
    if (tarn::scene_node_count(tarn::form_tree()) < 250) fail("the scene is too small");
  }
};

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
