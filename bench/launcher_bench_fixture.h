// What the launcher's benchmarks share: p10 of the repetitions, 24 bundles shaped like the demo
// system's, and a file index of 4,200 names six folders deep with more matches than are kept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"

namespace bench_launcher {

inline double p10(const std::vector<double>& v) {
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 10];
}

// 24 bundles shaped like the demo system's: a short INFO and a full 32 x 32 symbol each.
inline void write_bundles(const host::test_root& root) {
  std::string symbol = "KSYM";
  const uint32_t side = 32;
  symbol.append(reinterpret_cast<const char*>(&side), 4);
  symbol.append(reinterpret_cast<const char*>(&side), 4);
  symbol.append(4 * side * side, '\x7f');
  for (uint64_t i = 0; i < launcher::APPDIR_MAX_APPS; ++i) {
    const std::string bundle = "/apps/app" + std::to_string(i) + ".kpa";
    root.write(bundle + "/INFO", "name=Program " + std::to_string(23 - i) +
                                     "\ninfo=Does one thing well\nkeys=tool work report\n"
                                     "fassung=1.0\nicon=#3c78d8\nnet=filtered\n");
    root.write(bundle + "/symbol", symbol);
    root.write(bundle + "/start", "");
  }
}

// 40 chains of five folders, 4,000 files in their deepest folders; one file in 300 is a report,
// so the query finds more than the 12 that are kept.
inline void add_index_record(uint64_t id, uint64_t parent, uint8_t kind, const std::string& name) {
  uint8_t r[64] = {};
  std::memcpy(r, &id, 8);
  std::memcpy(r + 8, &parent, 8);
  r[24] = kind;
  std::memcpy(r + 32, name.data(), std::min<size_t>(name.size(), 24));
  launcher::fileindex_add(r);
}

inline void make_deep_index() {
  constexpr uint64_t CHAINS = 40, DEPTH = 5;
  launcher::fileindex_clear();
  for (uint64_t level = 0; level < DEPTH; ++level) {
    for (uint64_t k = 0; k < CHAINS; ++k) {
      const uint64_t id = 2 + level * CHAINS + k;
      const uint64_t parent = level == 0 ? 1 : id - CHAINS;
      add_index_record(id, parent, 2, "folder-" + std::to_string(level) + "-" + std::to_string(k));
    }
  }
  const uint64_t first_file = 2 + DEPTH * CHAINS;
  for (uint64_t i = 0; launcher::fileindex_count() < launcher::FILEINDEX_MAX_ENTRIES; ++i) {
    const uint64_t parent = 2 + (DEPTH - 1) * CHAINS + i % CHAINS;
    add_index_record(first_file + i, parent, 1,
                     (i % 300 == 7 ? "report-" : "document-") + std::to_string(i));
  }
}

}  // namespace bench_launcher
