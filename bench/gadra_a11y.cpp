// The accessibility export on one core, over a full record array: one window and 223 widgets of
// the exported kinds with texts, 224 records in all. Timed: a build of the records and their
// hash, as every 16th pump turn does while a consumer listens; and a publish that uploads all
// 224 through the emulated host (begin, seven chunks, end), made to differ each time by a
// checkbox the loop toggles, as a press would. The window's value is read through the host in
// both, as the program reads it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "gadra/a11y.h"
#include "gadra/layout.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "host/a11y.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/settings.h"
#include "host/windows.h"

namespace {

constexpr uint64_t KINDS[] = {gadra::KIND_LABEL,      gadra::KIND_BUTTON, gadra::KIND_CHECKBOX,
                              gadra::KIND_TEXT_FIELD, gadra::KIND_LIST,   gadra::KIND_TILE,
                              gadra::KIND_DROPDOWN,   gadra::KIND_SLIDER};
const char* const TEXTS[] = {
    "Documents", "Open the file", "Remember me", "search text",
    "a\nb\nc\n", "Mail",          "Red\nGreen",  "Volume level in per cent"};

// The records the export makes of it; aborts when the host refuses the window, since every
// figure after that would time a smaller export.
uint64_t set_up() {
  host::install();
  host::windows_reset();
  host::display_reset();
  host::a11y_reset();
  host::settings_set_a11y_consumer(true);
  gadra::tables_forget_for_tests();
  gadra::layout_forget_for_tests();
  gadra::widgets_forget_for_tests();
  gadra::a11y_forget_for_tests();
  const uint64_t window = gadra::win_create(0, 0, 640, 644, "Start menu", gadra::WTYPE_NORMAL);
  if (gadra::win_is_none(window)) {
    fprintf(stderr, "bench_gadra_a11y: the host refused the window\n");
    abort();
  }
  for (uint64_t i = 0; i + 1 < gadra::A11Y_MAX_RECORDS; i++) {
    const uint64_t k = i % std::size(KINDS);
    const uint64_t id = gadra::widget_create(KINDS[k], TEXTS[k], 0, 0, true);
    gadra::widget_set(id, gadra::WD_X, 4 * i);
    gadra::widget_set(id, gadra::WD_W, 80);
    gadra::widget_set(id, gadra::WD_H, 24);
  }
  gadra::a11y_tick(false);  // the first turn asks the host whether a consumer listens
  const uint64_t n = gadra::a11y_build();
  if (n != gadra::A11Y_MAX_RECORDS) {
    fprintf(stderr, "bench_gadra_a11y: %llu records, not a full array\n",
            static_cast<unsigned long long>(n));
    abort();
  }
  return n;
}

void BM_build_and_hash_224(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    const uint64_t n = gadra::a11y_build();
    benchmark::DoNotOptimize(gadra::a11y_hash(n));
  }
}
BENCHMARK(BM_build_and_hash_224);

void BM_publish_224_through_the_host(benchmark::State& state) {
  set_up();
  const uint64_t checkbox = 2;  // KINDS[2]
  for (auto _ : state) {
    gadra::widget_set(checkbox, gadra::WD_VALUE, gadra::widget_get(checkbox, gadra::WD_VALUE) ^ 1);
    if (gadra::a11y_publish() != gadra::A11Y_MAX_RECORDS) {
      state.SkipWithError("the host refused an upload");
      break;
    }
  }
  if (host::a11y_last_upload().records != gadra::A11Y_MAX_RECORDS) {
    state.SkipWithError("the host holds no full upload");
  }
}
BENCHMARK(BM_publish_224_through_the_host);

}  // namespace

BENCHMARK_MAIN();
