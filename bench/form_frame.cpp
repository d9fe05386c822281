// The app frame's present on one core: the back/front word comparison of a 640 x 644 and a
// 2560 x 2576 canvas, unchanged and with a 2 x 24 caret changed (drawn and erased on alternate
// frames, as a blinking caret is), beside a memcmp of the same two buffers as the floor. Only the
// comparison is timed: what it finds is one small rectangle, and the widget library's paint of it
// is that library's cost. The buffers are filled once before. Repetitions are interleaved at
// random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "tarn/form/frame.h"

namespace {

constexpr uint64_t CARET_W = 2, CARET_H = 24;
constexpr uint64_t CARET_X = 200, CARET_Y = 100;

struct buffers {
  uint64_t w, h;
  std::vector<uint32_t> front, back;
  buffers(uint64_t width, uint64_t height)
      : w(width), h(height), front(width * height), back(width * height) {
    for (uint64_t i = 0; i < front.size(); i++) front[i] = back[i] = static_cast<uint32_t>(i * 2654435761u);
    // The frame's rows are those of this size; the loaded words stay unbound.
    tarn::frame_state s{};
    s.width = w;
    s.height = h;
    tarn::frame_load_state(&s);
  }
  uint64_t bytes() const { return w * h * sizeof(uint32_t); }
  void toggle_caret() {
    for (uint64_t y = CARET_Y; y < CARET_Y + CARET_H; y++) {
      for (uint64_t x = CARET_X; x < CARET_X + CARET_W; x++) back[y * w + x] ^= 0x00FFFFFF;
    }
  }
};

void BM_present_compare(benchmark::State& state, uint64_t w, uint64_t h, bool caret) {
  buffers b(w, h);
  for (auto _ : state) {
    if (caret) b.toggle_caret();
    benchmark::DoNotOptimize(tarn::frame_diff_words(b.front.data(), b.back.data(), b.bytes()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.bytes()));
}

void BM_memcmp(benchmark::State& state, uint64_t w, uint64_t h) {
  buffers b(w, h);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(b.front.data(), b.back.data(), b.bytes()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.bytes()));
}

BENCHMARK_CAPTURE(BM_present_compare, unchanged_640x644, 640, 644, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_present_compare, caret_640x644, 640, 644, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_memcmp, same_640x644, 640, 644)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_present_compare, unchanged_2560x2576, 2560, 2576, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_present_compare, caret_2560x2576, 2560, 2576, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_memcmp, same_2560x2576, 2560, 2576)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
