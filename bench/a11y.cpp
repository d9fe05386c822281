// The accessibility build with the form layer's fill hook, and the hash of its records, on one
// core: what every publication of a listening consumer costs before anything is uploaded. Two
// scenes in one app window at 640 x 720 on the emulated host, laid out once:
// - a start-menu home: the search field, the all-apps button, 18 pinned tiles with their
//   captions, a separator, 6 recommended rows of two labels and the power button (the window
//   record and 32 node records);
// - 224 exportable nodes: a field in every field slot, a list in every list slot, and buttons and
//   labels in turn for the rest, of which the window record leaves room for 223: the full record
//   array.
// The window's value is read through the host in both, as the program reads it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "form_launcher_app.h"
#include "gadra/a11y.h"
#include "host/a11y.h"
#include "host/settings.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_nodes.h"

namespace {

constexpr const char* PROGRAM = "bench_a11y";
constexpr uint64_t HOME_TILES = 18, HOME_ROWS = 6;
constexpr uint64_t FULL_NODES = 224;
constexpr const char* ROWS_TEXT = "first\nsecond\nthird\n";

using namespace tarn;

uint64_t control(uint64_t parent, int32_t kind, uint32_t id, const char* text) {
  scene_tree* tree = form_tree();
  const uint64_t i = scene_create(tree, parent, TREE_CONTROL);
  scene_set_control_kind(tree, i, kind);
  if (id) scene_set_id(tree, i, id);
  if (text) scene_set_text(tree, i, text, std::strlen(text));
  scene_set_fixed_size(tree, i, 80, 24);
  return i;
}

uint64_t label(uint64_t parent, const char* text) {
  const uint64_t i = scene_create(form_tree(), parent, TREE_TEXT);
  scene_set_text(form_tree(), i, text, std::strlen(text));
  return i;
}

void build_home(const form_build_hook*) {
  const uint64_t root = form_content_root();
  form_add_field(root, 1, 400, "");
  control(root, NODE_BUTTON, 5, "All apps");
  for (uint64_t k = 0; k < HOME_TILES; k++) {
    control(root, NODE_BUTTON, static_cast<uint32_t>(100 + k), "Text editor");
  }
  control(root, NODE_SEPARATOR, 0, nullptr);
  for (uint64_t k = 0; k < HOME_ROWS; k++) {
    label(root, "notes-2026.txt");
    label(root, "Yesterday");
  }
  control(root, NODE_BUTTON, 4, "power.item");
}

void build_full(const form_build_hook*) {
  const uint64_t root = form_content_root();
  uint32_t id = 10;
  for (uint64_t k = 0; k < FORM_MAX_FIELDS; k++) form_add_field(root, id++, 120, "search text");
  for (uint64_t k = 0; k < FORM_MAX_LISTS; k++) list_add_text_list(root, id++, 120, 60, 1, ROWS_TEXT);
  for (uint64_t k = FORM_MAX_FIELDS + FORM_MAX_LISTS; k < FULL_NODES; k++) {
    if (k % 2) {
      control(root, NODE_BUTTON, id++, "Open the file");
    } else {
      label(root, "Documents and settings");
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
