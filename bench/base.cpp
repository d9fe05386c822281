// The base library's hot paths: UTF-8 decoding throughput over mixed text, and page_alloc /
// page_free cycles served from the cache for blocks of 1, 4 and 16 pages.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "base/page_alloc.h"
#include "base/utf8.h"
#include "host/gate.h"

namespace {

// Text as the system sees it: mostly ASCII with Latin, Greek, CJK and emoji mixed in.
std::string mixed_text(size_t bytes) {
  const char* const pieces[] = {"Start menu ", "Einstellungen ", "\xC3\xA9t\xC3\xA9 ",
                                "\xCE\xB1\xCE\xB2\xCE\xB3 ", "\xE6\x96\x87\xE5\xAD\x97 ",
                                "\xF0\x9F\x98\x80 ", "files/", "a"};
  std::mt19937 rng(7);
  std::string s;
  while (s.size() < bytes) s += pieces[rng() % 8];
  return s;
}

std::string ascii_text(size_t bytes) { return std::string(bytes, 'x'); }

void decode_all(benchmark::State& state, const std::string& text) {
  uint64_t sum = 0;
  for (auto _ : state) {
    for (uint64_t i = 0; i < text.size();) {
      const uint64_t packed = base::utf8_decode(text.data(), text.size(), i);
      sum += packed;
      i += base::utf8_len_of(packed);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_utf8_decode_mixed(benchmark::State& state) { decode_all(state, mixed_text(1 << 20)); }
void BM_utf8_decode_ascii(benchmark::State& state) { decode_all(state, ascii_text(1 << 20)); }
BENCHMARK(BM_utf8_decode_mixed);
BENCHMARK(BM_utf8_decode_ascii);

void BM_page_cycle(benchmark::State& state) {
  const uint64_t bytes = static_cast<uint64_t>(state.range(0)) * base::PAGE_SIZE;
  base::page_free(base::page_alloc(bytes), bytes);  // the first cycle maps; the rest recycle
  for (auto _ : state) {
    void* p = base::page_alloc(bytes);
    benchmark::DoNotOptimize(p);
    base::page_free(p, bytes);
  }
}
BENCHMARK(BM_page_cycle)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

int main(int argc, char** argv) {
  host::install();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
