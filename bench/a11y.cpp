// The accessibility build with the form layer's fill hook, and the hash of its records, on one
// core: what every publication of a listening consumer costs before anything is uploaded. Two
// scenes in one app window at 640 x 720 on the emulated host, laid out once:
// - a start-menu home: the search field, the all-apps button, 18 pinned tiles with their
//   titles, a separator, 6 recommended rows of two labels and the power icon button (the window
//   record and 34 node records), made with the form layer's builders;
// - 224 exportable nodes: a field in every field slot, a list in every list slot, and buttons and
//   labels in turn for the rest, of which the window record leaves room for 223: the full record
//   array.
// The window's value is read through the host in both, as the program reads it.
#include <benchmark/benchmark.h>

#include "form_launcher_app.h"
#include "gadra/a11y.h"
#include "host/a11y.h"
#include "host/settings.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_nodes.h"

namespace {

constexpr const char* PROGRAM = "bench_a11y";
constexpr uint64_t HOME_TILES = 18, HOME_ROWS = 6;
constexpr uint64_t FULL_NODES = 224;
constexpr uint64_t POWER_ICON = 0xE8AC;
constexpr const char* ROWS_TEXT = "first\nsecond\nthird\n";

using namespace tarn;

void paint_nothing(uint64_t, int64_t, int64_t, int64_t, int64_t, uint64_t, const form_paint_hook*) {}
const form_paint_hook tile_paint{paint_nothing};

void build_home(const form_build_hook*) {
  const uint64_t root = form_content_root();
  form_add_field(root, 1, 400, "");
  form_add_button(root, "All apps", 5);
  for (uint64_t k = 0; k < HOME_TILES; k++) {
    form_add_tile(root, 100 + k, "Text editor", 96, 96, 0, &tile_paint);
  }
  form_add_separator(root);
  for (uint64_t k = 0; k < HOME_ROWS; k++) {
    form_add_label(root, "notes-2026.txt");
    form_add_label(root, "Yesterday");
  }
  form_add_icon_button(root, POWER_ICON, "power.item", 4);
}

void build_full(const form_build_hook*) {
  const uint64_t root = form_content_root();
  uint32_t id = 10;
  for (uint64_t k = 0; k < FORM_MAX_FIELDS; k++) form_add_field(root, id++, 120, "search text");
  for (uint64_t k = 0; k < FORM_MAX_LISTS; k++) list_add_text_list(root, id++, 120, 60, 1, ROWS_TEXT);
  for (uint64_t k = FORM_MAX_FIELDS + FORM_MAX_LISTS; k < FULL_NODES; k++) {
    if (k % 2) {
      form_add_button(root, "Open the file", id++);
    } else {
      form_add_label(root, "Documents and settings");
    }
  }
}

const form_build_hook home_cell{build_home};
const form_build_hook full_cell{build_full};

bench_form::launcher_app& the_app() {
  static bench_form::launcher_app app(PROGRAM, nullptr, nullptr);
  return app;
}

// The scene built and laid out, the consumer seen; aborts when the export is not the one timed.
void show(const form_build_hook* cell, uint64_t want_records) {
  the_app();
  form_build_cell() = cell;
  form_rebuild();
  form_paint_frame();
  host::settings_set_a11y_consumer(true);
  gadra::a11y_tick(false);
  if (gadra::a11y_build() != want_records) bench_form::fail(PROGRAM, "the records are not those timed");
}

void run(benchmark::State& state, const form_build_hook* cell, uint64_t want_records) {
  show(cell, want_records);
  for (auto _ : state) {
    const uint64_t n = gadra::a11y_build();
    benchmark::DoNotOptimize(gadra::a11y_hash(n));
  }
  state.counters["records"] = static_cast<double>(want_records);
}

void BM_build_and_hash_home(benchmark::State& state) {
  run(state, &home_cell, 1 + 2 + HOME_TILES + 1 + 2 * HOME_ROWS + 1);
}

void BM_build_and_hash_224(benchmark::State& state) {
  run(state, &full_cell, gadra::A11Y_MAX_RECORDS);
}

// The hook alone over the 224-node scene, without the window's host call and the hash.
void BM_fill_hook_223(benchmark::State& state) {
  show(&full_cell, gadra::A11Y_MAX_RECORDS);
  static gadra::a11y_record records[gadra::A11Y_MAX_RECORDS];
  for (auto _ : state) {
    benchmark::DoNotOptimize(fa11y_fill(records, 1, gadra::A11Y_MAX_RECORDS - 1));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_build_and_hash_home);
BENCHMARK(BM_build_and_hash_224);
BENCHMARK(BM_fill_hook_223);

}  // namespace

BENCHMARK_MAIN();
