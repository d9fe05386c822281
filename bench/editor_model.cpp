// The editor's text model on one core, through the emulated host's mappings: a load of 9,999
// lines of 80 bytes into an editor that held the same text before (the common reload, which
// reuses the freed line blocks), and a typed space with the snapshot it takes first, in that
// full text. The load reports the mappings the text holds and the resident growth of the first
// load into a fresh editor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "gadra/editor_model.h"
#include "host/gate.h"

namespace {

constexpr uint64_t E = 0;
constexpr int FULL_LINES = 9999;

std::string full_text() {
  std::string t;
  for (int i = 0; i < FULL_LINES; i++) t += std::string(79, static_cast<char>('a' + i % 26)) + "\n";
  t.pop_back();
  return t;
}

long resident_kib() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  }
  std::fclose(f);
  return kib;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

void BM_editor_load_full(benchmark::State& state) {
  host::install();
  gadra::editor_forget_for_tests();
  const std::string text = full_text();
  const long before = resident_kib();
  gadra::editor_load(E, bytes(text), text.size());
  const long first_load_kib = resident_kib() - before;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gadra::editor_load(E, bytes(text), text.size()));
  }
  state.counters["mappings"] =
      static_cast<double>(gadra::editor_pool_mappings(gadra::editor_classic()));
  state.counters["first_load_kib"] = static_cast<double>(first_load_kib);
  gadra::editor_forget_for_tests();
}
BENCHMARK(BM_editor_load_full)->Unit(benchmark::kMillisecond);

void BM_editor_typed_space(benchmark::State& state) {
  host::install();
  gadra::editor_forget_for_tests();
  const std::string text = full_text();
  gadra::editor_load(E, bytes(text), text.size());
  const gadra::editor_set& s = gadra::editor_classic();
  const uint8_t space = ' ';
  for (auto _ : state) {
    if (gadra::editor_typed_takes_snapshot(s, E, space)) gadra::editor_snapshot(s, E);
    gadra::editor_insert_text(s, E, &space, 1);
  }
  gadra::editor_forget_for_tests();
}
BENCHMARK(BM_editor_typed_space)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
