// The launcher's app services at start-up, each a share of the launcher's 8 ms start on one core:
// locale_init reading 1,024-key English and German catalogues, the passwd file and the user's
// language file through the host gate over a small root; fileindex_load copying 4,200 records
// from a host entry that serves them from memory (so the host's own walk of a folder is not
// timed, only the launcher's side of the calls); appdir_scan of 24 bundles (INFO and a 32 x 32
// symbol each) through the gate over a small root; and one keystroke's search: the app filter over
// 24 apps, the index search over 4,200 names and the full paths of its 12 hits, six levels deep
// (the scan and the index are made before timing). Each case reports its median and p10 over
// repeated runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/syscall.h"
#include "host/session.h"
#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/locale.h"
#include "launcher_bench_fixture.h"

namespace {

using bench_launcher::make_deep_index;
using bench_launcher::p10;
using bench_launcher::write_bundles;

constexpr int REPETITIONS = 20;


// A catalogue of n keys shaped like the launcher's ("<stem>.title", "launcher.*"), values of a
// few words with the odd escape.
std::string catalogue(uint64_t n, const std::string& word) {
  std::string text = "# generated\n";
  for (uint64_t i = 0; i < n; ++i) {
    text += "app" + std::to_string(i) + ".title = " + word + " " + std::to_string(i) +
            " with a description\\nof two lines\n";
  }
  return text;
}

void BM_locale_init(benchmark::State& state) {
  host::test_root root;
  root.write("/usr/share/locale/en/messages", catalogue(launcher::LOCALE_MAX_ENTRIES, "Program"));
  root.write("/usr/share/locale/de/messages", catalogue(launcher::LOCALE_MAX_ENTRIES, "Programm"));
  root.write("/etc/passwd", "root:x:0:0::/root:/bin/sh\nanna:x:1000:1000::/users/anna:/bin/sh\n");
  root.write("/users/anna/config/locale", "de_DE\n");
  host::session_set_uid(1000);
  for (auto _ : state) benchmark::DoNotOptimize(launcher::locale_init());
  if (std::strcmp(launcher::locale_translate("app7.title"),
                  "Programm 7 with a description\nof two lines") != 0)
    state.SkipWithError("the German catalogue was not laid over English");
}
BENCHMARK(BM_locale_init)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(REPETITIONS)
    ->ComputeStatistics("p10", p10);

// 4,200 records served 63 a call, as the host would.
struct served_index {
  std::vector<uint8_t> records;
  uint64_t count = 0;
};
served_index g_served;

int64_t index_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t, uint64_t,
                    uint64_t) {
  if (nr == 1809) return 0;
  if (nr != 1807) return base::ENOSYS_RESULT;
  auto* cursor = reinterpret_cast<uint64_t*>(a0);
  const uint64_t n = std::min(a2, g_served.count - *cursor);
  std::memcpy(reinterpret_cast<void*>(a1), g_served.records.data() + *cursor * 64, n * 64);
  *cursor += n;
  return static_cast<int64_t>(n);
}

void BM_fileindex_load(benchmark::State& state) {
  g_served.count = launcher::FILEINDEX_MAX_ENTRIES;
  g_served.records.assign(g_served.count * 64, 0);
  for (uint64_t i = 0; i < g_served.count; ++i) {
    uint8_t* r = g_served.records.data() + i * 64;
    const uint64_t id = i + 2, parent = i < 200 ? 1 : 2 + i % 200;
    std::memcpy(r, &id, 8);
    std::memcpy(r + 8, &parent, 8);
    r[24] = i < 200 ? 2 : 1;
    const std::string name = (i < 200 ? "folder" : "document-") + std::to_string(i);
    std::memcpy(r + 32, name.data(), std::min<size_t>(name.size(), 24));
  }
  const base::host_entry_fn previous = base::sys_install_host_entry(index_entry);
  for (auto _ : state) benchmark::DoNotOptimize(launcher::fileindex_load());
  base::sys_install_host_entry(previous);
  if (launcher::fileindex_count() != launcher::FILEINDEX_MAX_ENTRIES)
    state.SkipWithError("short index");
}
BENCHMARK(BM_fileindex_load)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(REPETITIONS)
    ->ComputeStatistics("p10", p10);

void BM_appdir_scan(benchmark::State& state) {
  host::test_root root;
  write_bundles(root);
  for (auto _ : state) benchmark::DoNotOptimize(launcher::appdir_scan("/apps", false));
  if (launcher::appdir_count() != launcher::APPDIR_MAX_APPS) state.SkipWithError("bundles missing");
}
BENCHMARK(BM_appdir_scan)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(REPETITIONS)
    ->ComputeStatistics("p10", p10);

void BM_search_keystroke(benchmark::State& state) {
  host::test_root root;
  write_bundles(root);
  launcher::appdir_scan("/apps", false);
  make_deep_index();
  uint64_t apps[launcher::APPDIR_MAX_APPS];
  uint64_t files[12];
  char path[256];
  uint64_t bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(launcher::appdir_search("repo", apps, launcher::APPDIR_MAX_APPS));
    const uint64_t n = launcher::fileindex_search("repo", files, 12);
    for (uint64_t i = 0; i < n; ++i) bytes += launcher::fileindex_path(files[i], path, sizeof path);
    benchmark::DoNotOptimize(bytes);
  }
  if (launcher::appdir_search("repo", apps, 24) != 24 ||
      launcher::fileindex_search("repo", files, 12) != 12)
    state.SkipWithError("the query found too little");
  launcher::fileindex_path(files[0], path, sizeof path);
  if (std::count(path, path + std::strlen(path), '/') != 6)
    state.SkipWithError("paths not six deep");
}
BENCHMARK(BM_search_keystroke)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(REPETITIONS)
    ->ComputeStatistics("p10", p10);

}  // namespace

BENCHMARK_MAIN();
