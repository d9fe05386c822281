// Form instances on one core: a switch to the second instance and back (the whole context saved
// and loaded twice, frame state and canvas binding included), and the accessibility export that
// walks both instances, each a window of 100 buttons, into one record table. Each case reports
// the context's size in bytes beside its time. The form layer runs on the emulated host with
// DejaVu Sans as the UI font.
#include <benchmark/benchmark.h>

#include <vector>

#include "form_launcher_app.h"
#include "gadra/a11y.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_instance.h"
#include "tarn/form/form_step.h"

namespace {

constexpr uint64_t BUTTONS = 100;
constexpr uint64_t SECOND_W = 400, SECOND_H = 600;

void fail(const char* why) { bench_form::fail("bench_form_instances", why); }

void hundred_buttons(const tarn::form_build_hook*) {
  // The root itself is node 0: 99 buttons make 100 nodes.
  for (uint64_t k = 1; k < BUTTONS; k++)
    tarn::form_add_button(tarn::form_content_root(), "Button", static_cast<uint32_t>(1000 + k));
}

struct two_windows : bench_form::launcher_app {
  tarn::form_build_hook buttons{hundred_buttons};
  two_windows() : launcher_app("bench_form_instances", nullptr, nullptr) {
    tarn::form_ctx().build = &buttons;
    tarn::form_request_rebuild();
    tarn::form_step();
    if (tarn::inst_add() != 1) fail("no second instance");
    if (!tarn::form_open_window(bench_form::W, 0, SECOND_W, SECOND_H, "Second", 4, &buttons))
      fail("the second window did not open");
    tarn::form_step();
    if (tarn::scene_node_count(tarn::form_tree()) != BUTTONS) fail("the second scene is not 100");
    if (!tarn::inst_switch(0)) fail("no way back to instance 0");
    if (tarn::scene_node_count(tarn::form_tree()) != BUTTONS) fail("the first scene is not 100");
  }
};

two_windows& app() {
  static two_windows a;
  return a;
}

void report_size(benchmark::State& state) {
  state.counters["context_bytes"] = static_cast<double>(tarn::inst_slot_size());
}

void BM_switch_round_trip(benchmark::State& state) {
  app();
  for (auto _ : state) {
    if (!tarn::inst_switch(1) || !tarn::inst_switch(0)) fail("a switch failed");
  }
  report_size(state);
}

void BM_a11y_export_two_instances(benchmark::State& state) {
  app();
  std::vector<gadra::a11y_record> records(2 * BUTTONS);
  uint64_t made = 0;
  for (auto _ : state) {
    made = tarn::fa11y_fill(records.data(), 0, records.size());
    benchmark::DoNotOptimize(records.data());
  }
  if (made < 2 * (BUTTONS - 1)) fail("the export left out nodes");
  state.counters["records"] = static_cast<double>(made);
  report_size(state);
}

BENCHMARK(BM_switch_round_trip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_a11y_export_two_instances)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
