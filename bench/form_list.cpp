// Taking a text list's cells on one core: the launcher's result list of 32 two-column rows (an
// app's title, TAB, its description), every cell once, as the painter takes them for one frame.
// Each cell is read from the start of the text, so the later rows cost the most.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "host/gate.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_list.h"
#include "tarn/scene/scene_tree.h"

namespace {

constexpr uint64_t ROWS = 32, COLUMNS = 2;
constexpr uint64_t LIST_ID = 2;

const char* const TITLES[] = {"Text Editor", "Terminal", "Files", "Image Viewer",
                              "Calculator", "Settings", "Clock", "Music Player"};
const char* const DESCRIPTIONS[] = {"Write and edit plain text", "Run commands in a shell",
                                    "Browse folders and open files", "Look at pictures",
                                    "Add, subtract and more", "Change how the system looks",
                                    "Alarms, timers and the world clock", "Play your songs"};

std::string result_rows() {
  std::string text;
  for (uint64_t r = 0; r < ROWS; ++r) {
    text += std::string(TITLES[r % 8]) + " " + std::to_string(r) + "\t" + DESCRIPTIONS[r % 8] + "\n";
  }
  return text;
}

uint64_t the_slot(const std::string& text) {
  host::install();  // the scene tree's node pages come from the host
  tarn::form_defaults();
  tarn::scene_reset(tarn::form_tree());
  const uint64_t root = tarn::scene_create(tarn::form_tree(), tarn::SCENE_NONE, tarn::TREE_CONTAINER);
  tarn::list_add_text_list(root, LIST_ID, 600, 316, COLUMNS, text.c_str());
  return tarn::list_slot_of_id(LIST_ID);
}

void BM_list_cell_text_result_rows(benchmark::State& state) {
  static const std::string text = result_rows();
  static const uint64_t slot = the_slot(text);
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (uint64_t row = 0; row < ROWS; ++row) {
      for (uint64_t column = 0; column < COLUMNS; ++column) {
        const char* cell = tarn::list_cell_text(slot, row, column);
        benchmark::DoNotOptimize(cell);
        bytes += cell[0] != '\0';
      }
    }
  }
  if (bytes != state.iterations() * ROWS * COLUMNS) state.SkipWithError("a cell came back empty");
  state.counters["cells"] = static_cast<double>(ROWS * COLUMNS);
}

BENCHMARK(BM_list_cell_text_result_rows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
