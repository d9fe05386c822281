// The accessibility build with the form layer's fill hook, and the hash of its records, on one
// core: what every publication of a listening consumer costs before anything is uploaded. Two
// scenes in one app window at 640 x 720 on the emulated host, laid out once:
// - the launcher's own home view, built by its build callback over 24 bundles: the search field,
//   the all-apps button, 18 pinned tiles and 6 recommended rows with their titles, the separator
//   and the power icon button (the window record and 28 node records; the captions and the user
//   row are drawn nodes, not exported);
// - 224 exportable nodes: a field in every field slot, a list in every list slot, and buttons and
//   labels in turn for the rest, of which the window record leaves room for 223: the full record
//   array.
// The window's value is read through the host in both, as the program reads it.
#include <benchmark/benchmark.h>

#include "form_launcher_app.h"
#include "gadra/a11y.h"
#include "host/a11y.h"
#include "host/settings.h"
#include "launcher/appdir.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_views.h"
#include "launcher/locale.h"
#include "launcher_bench_fixture.h"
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
// Taller than the home's three rows of tiles and of recommendations need.
constexpr uint64_t HOME_AVAILABLE = 1000;
// The window record, the field and the all-apps button, the tiles and rows, the separator and
// the power button.
constexpr uint64_t HOME_RECORDS = 3 + HOME_TILES + HOME_ROWS + 2;
constexpr uint64_t FULL_NODES = 224;
constexpr const char* ROWS_TEXT = "first\nsecond\nthird\n";

using namespace tarn;

bench_form::launcher_app& the_app() {
  static bench_form::launcher_app app(PROGRAM, nullptr, nullptr);
  return app;
}

// The launcher's state as its start leaves it for the home view: no pins file, so the first 18
// apps are pinned and the next 6 recommended.
void launcher_home_state() {
  launcher::locale_load_english("", 0);
  bench_launcher::write_bundles(the_app().root);
  launcher::launcher_state_reset();
  launcher::appdir_scan("/apps", false);
  launcher::launcher_state& s = launcher::state();
  s.all_app_count = launcher::appdir_search("", s.all_apps, launcher::APPDIR_MAX_APPS);
  s.style_tiles = 1;
  s.home_view = 1;
  launcher::launcher_grid_fit(s.all_app_count, HOME_AVAILABLE);
  launcher::launcher_home_fill();
  if (s.pinned_count != HOME_TILES || s.recommended_count != HOME_ROWS)
    bench_form::fail(PROGRAM, "the home view is not the full one");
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

const form_build_hook full_cell{build_full};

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
  launcher_home_state();
  run(state, &launcher::launcher_build_cell, HOME_RECORDS);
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
