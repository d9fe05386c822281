// One keystroke's whole search as the launcher runs it: launcher_search for a two-letter query
// over 24 apps that all match and an index of 4,200 names, six folders deep, with more than 12
// matches, so every cap and budget is reached: the filter, the index search, twelve full paths,
// the row text of 32 rows and their icons. Tracing is off and no window is open, so the rebuild
// it asks for is only requested. Median and p10 over repeated runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_search.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"

namespace {

constexpr int REPETITIONS = 20;

double p10(const std::vector<double>& v) {
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 10];
}

void add_index_record(uint64_t id, uint64_t parent, uint8_t kind, const std::string& name) {
  uint8_t r[64] = {};
  std::memcpy(r, &id, 8);
  std::memcpy(r + 8, &parent, 8);
  r[24] = kind;
  std::memcpy(r + 32, name.data(), std::min<size_t>(name.size(), 24));
  launcher::fileindex_add(r);
}

// Five levels of 40 folders, files in the deepest; one file in 300 is a report.
void make_index() {
  constexpr uint64_t CHAINS = 40, DEPTH = 5;
  launcher::fileindex_clear();
  for (uint64_t level = 0; level < DEPTH; ++level) {
    for (uint64_t k = 0; k < CHAINS; ++k) {
      const uint64_t id = 2 + level * CHAINS + k;
      add_index_record(id, level == 0 ? 1 : id - CHAINS, 2,
                       "folder-" + std::to_string(level) + "-" + std::to_string(k));
    }
  }
  const uint64_t first_file = 2 + DEPTH * CHAINS;
  for (uint64_t i = 0; launcher::fileindex_count() < launcher::FILEINDEX_MAX_ENTRIES; ++i) {
    add_index_record(first_file + i, 2 + (DEPTH - 1) * CHAINS + i % CHAINS, 1,
                     (i % 300 == 7 ? "report-" : "document-") + std::to_string(i));
  }
}

void BM_launcher_search_two_letters(benchmark::State& state) {
  host::test_root root;
  launcher::locale_load_english("", 0);
  for (int i = 0; i < 24; i++) {
    const std::string n = std::to_string(10 + i);
    root.write("/apps/app" + n + ".kpa/INFO",
               "name=Report viewer " + n + "\ninfo=Reads and prints reports of kind " + n + "\n");
  }
  launcher::launcher_state_reset();
  launcher::appdir_scan("/apps", false);
  make_index();
  launcher::launcher_state& s = launcher::state();
  s.style_tiles = 0;
  std::strcpy(s.query, "re");
  for (auto _ : state) {
    launcher::launcher_search();
    benchmark::DoNotOptimize(s.rows_text[0]);
  }
  if (s.app_hit_count != 24 || s.file_hits_shown != 8 || s.row_count != 32) {
    state.SkipWithError("the query did not fill every row");
  }
}
BENCHMARK(BM_launcher_search_two_letters)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(REPETITIONS)
    ->ComputeStatistics("p10", p10);

}  // namespace

BENCHMARK_MAIN();
