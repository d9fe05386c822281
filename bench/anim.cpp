// The animation slots and corner radii on one core, as the pump and the painters meet them: a
// step with no slot in use (every idle turn), a step over 16 running hover slots while the
// emulated host's clock stands still (the scan and the clock read, no damage), and a painter's
// radius question with tracing off.
#include <benchmark/benchmark.h>

#include "gadra/anim.h"
#include "gadra/tables.h"
#include "gadra/trace.h"
#include "host/gate.h"
#include "theme/metrics.h"

namespace {

constexpr uint64_t MOTION_MS = 200;

void fresh() {
  host::install();
  gadra::tables_forget_for_tests();
  gadra::anim_forget_for_tests();
  gadra::anim_radius_forget_for_tests();
  gadra::wconf_set_trace(false);
  theme::metric_defaults();
  theme::metric_set_capped(theme::METRIC_MOTION, MOTION_MS);
}

void BM_step_idle(benchmark::State& state) {
  fresh();
  for (auto _ : state) benchmark::DoNotOptimize(gadra::wanim_step());
}
BENCHMARK(BM_step_idle);

void BM_step_16_running(benchmark::State& state) {
  fresh();
  for (uint64_t i = 0; i < gadra::WANIM_MAX_SLOTS; i++) {
    gadra::wanim_start(gadra::WANIM_KIND_HOVER, 0, i, 0, 1);
  }
  if (gadra::wanim_step() != gadra::WANIM_MAX_SLOTS) state.SkipWithError("slots not running");
  for (auto _ : state) benchmark::DoNotOptimize(gadra::wanim_step());
}
BENCHMARK(BM_step_16_running);

void BM_radius_untraced(benchmark::State& state) {
  fresh();
  uint64_t part = 0;
  for (auto _ : state) {
    part = (part + 1) % gadra::WANIM_PART_COUNT;
    benchmark::DoNotOptimize(gadra::wanim_radius(part, gadra::WANIM_RADIUS_BUTTON, 120, 32));
  }
}
BENCHMARK(BM_radius_untraced);

}  // namespace

BENCHMARK_MAIN();
