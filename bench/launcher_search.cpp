// One keystroke's whole search as the launcher runs it: launcher_search for a two-letter query
// over 24 apps that all match (by their keys) and an index of 4,200 names, six folders deep, with
// more than 12 matches, so every cap is reached: the filter, the index search, the full paths,
// the row text of 32 rows and their icons. Tracing is off and no window is open, so the rebuild
// it asks for is only requested. Median and p10 over repeated runs.
#include <benchmark/benchmark.h>

#include <cstring>

#include "launcher/launcher_search.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "launcher_bench_fixture.h"

namespace {

constexpr int REPETITIONS = 20;

void BM_launcher_search_two_letters(benchmark::State& state) {
  host::test_root root;
  launcher::locale_load_english("", 0);
  bench_launcher::write_bundles(root);
  launcher::launcher_state_reset();
  launcher::appdir_scan("/apps", false);
  bench_launcher::make_deep_index();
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
    ->ComputeStatistics("p10", bench_launcher::p10);

}  // namespace

BENCHMARK_MAIN();
