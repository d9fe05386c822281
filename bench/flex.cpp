// Flex layout over a prebuilt table of containers holding 1,000 items in all (single-line and
// wrapped, every justify and alignment), and beside it yoga-layout on the same shapes when Node
// and the package in build-node/ are there (scripts/deps.sh installs it). Yoga runs inside Node,
// so its figure is measured by the Node script in one run and reported through manual timing;
// both sides lay every container out again each round at a width 1 px wider or narrower than the
// round before, since yoga skips trees that did not change.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tarn/scene/flex.h"

namespace {

constexpr int64_t TOTAL_ITEMS = 1000;
constexpr int YOGA_ROUNDS = 2000;

struct shape {
  tarn::flex_container c;
  tarn::flex_rect box;
  std::vector<tarn::flex_item> items;
};

std::vector<shape> build_shapes() {
  std::mt19937_64 rng(1000);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  std::vector<shape> shapes;
  for (int64_t left = TOTAL_ITEMS; left > 0;) {
    shape s;
    tarn::flex_container_init(&s.c, static_cast<uint32_t>(pick(0, 3)));
    s.c.justify = static_cast<uint32_t>(pick(0, 5));
    s.c.align_items = static_cast<uint32_t>(pick(1, 4));
    s.c.align_content = static_cast<uint32_t>(pick(0, 6));
    s.c.wrap = static_cast<uint32_t>(pick(0, 1));
    tarn::flex_container_set_gaps(&s.c, pick(0, 8), pick(0, 8));
    tarn::flex_container_set_padding(&s.c, pick(0, 8), pick(0, 8), pick(0, 8), pick(0, 8));
    const int64_t n = std::min(left, pick(1, 16));
    left -= n;
    int64_t sum = 0;
    for (int64_t i = 0; i < n; ++i) {
      tarn::flex_item it;
      tarn::flex_item_init(&it, pick(0, 100), pick(0, 40));
      it.grow = pick(0, 2);
      it.shrink = 1000 * pick(1, 2);
      if (pick(0, 4) == 0) it.max_main = it.basis + pick(1, 40);
      sum += it.basis;
      s.items.push_back(it);
    }
    const int64_t main = sum * pick(50, 130) / 100 + 20, cross = pick(40, 300);
    s.box = tarn::flex_is_row(&s.c) ? tarn::flex_rect{0, 0, main, cross} : tarn::flex_rect{0, 0, cross, main};
    shapes.push_back(s);
  }
  return shapes;
}

const std::vector<shape>& shapes() {
  static const std::vector<shape> table = build_shapes();
  return table;
}

void BM_flex_layout(benchmark::State& state) {
  const std::vector<shape>& table = shapes();
  tarn::flex_rect out[tarn::FLEX_MAX_ITEMS];
  int64_t sizes[tarn::FLEX_MAX_ITEMS];
  uint8_t frozen[tarn::FLEX_MAX_ITEMS];
  int64_t round = 0;
  for (auto _ : state) {
    ++round;
    for (const shape& s : table) {
      tarn::flex_rect box = s.box;
      box.w += round & 1;
      tarn::flex_layout(&s.c, &box, s.items.data(), s.items.size(), out, sizes, frozen);
      benchmark::DoNotOptimize(out[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * TOTAL_ITEMS);
}
BENCHMARK(BM_flex_layout);

std::string source_root() {
  std::string f = __FILE__;
  return f.substr(0, f.rfind("/bench/"));
}

// Seconds per round of yoga over the same table, or a negative value when it cannot run.
double yoga_round_seconds() {
  const std::string root = source_root();
  const std::string yoga = root + "/build-node";
  if (std::system("node --version > /dev/null 2>&1") != 0) return -1;
  if (!std::ifstream(yoga + "/node_modules/yoga-layout/package.json")) return -1;
  const std::string input = "/tmp/bench_flex_shapes.txt";
  {
    std::ofstream f(input);
    for (const shape& s : shapes()) {
      const tarn::flex_container& c = s.c;
      f << c.direction << ' ' << c.justify << ' ' << c.align_items << ' ' << c.align_content << ' ' << c.wrap << ' '
        << c.main_gap << ' ' << c.cross_gap << ' ' << c.padding_left << ' ' << c.padding_top << ' '
        << c.padding_right << ' ' << c.padding_bottom << ' ' << s.box.w << ' ' << s.box.h << ' ' << s.items.size();
      for (const tarn::flex_item& it : s.items)
        f << ' ' << it.basis << ' ' << it.cross << ' ' << it.grow << ' ' << it.shrink << ' ' << it.min_main << ' '
          << it.max_main;
      f << '\n';
    }
  }
  const std::string cmd = "node '" + root + "/lib/tarn/scene/tests/flex_oracle.mjs' '" + yoga + "' --bench " +
                          std::to_string(YOGA_ROUNDS) + " < " + input;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double seconds = -1;
  if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
  if (pclose(p) != 0) return -1;
  return seconds;
}

void BM_yoga_layout(benchmark::State& state) {
  static const double seconds = yoga_round_seconds();
  if (seconds < 0) {
    state.SkipWithError("node or yoga-layout in build-node/ is missing");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.SetItemsProcessed(state.iterations() * TOTAL_ITEMS);
}
BENCHMARK(BM_yoga_layout)->UseManualTime()->Iterations(YOGA_ROUNDS);

}  // namespace

BENCHMARK_MAIN();
