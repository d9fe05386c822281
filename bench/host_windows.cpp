// The host's window service on one core: call 2141 showing the whole of a 640 x 644 shared buffer
// (the launcher's window), one full batch of 64 key events queued by the input routing and taken
// through call 2103 as the pump takes them (queueing included: it is the same host turn), and the
// compositor drawing a 1920 x 1080 screen with three overlapping windows, taskbar and start square
// included. Every call goes through the gate, as the program's calls do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "base/osapi.h"
#include "base/syscall.h"
#include "host/compositor.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/input.h"
#include "host/windows.h"

namespace {

constexpr uint64_t LAUNCHER_W = 640, LAUNCHER_H = 644;

struct shared_window {
  int64_t handle;
  uint32_t* pixels;
};

// A window with its own shared buffer filled with one colour, shown once; aborts when the host
// refuses it, since every figure after that would time an error path.
shared_window open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour) {
  auto* pixels = static_cast<uint32_t*>(base::osapi_shm_create(w * h * 4));
  const int64_t fd = pixels ? base::osapi_shm_last_fd() : -1;
  const int64_t handle = fd < 0
                             ? -1
                             : base::sys_trap5(base::CALL_WIN_CREATE, base::win_pair_pack({x, y}),
                                               base::win_pair_pack({w, h}), base::sys_word("bench"),
                                               0, static_cast<uint64_t>(fd) + 1);
  if (fd >= 0) base::osapi_close_fd(fd);
  if (base::sys_is_error(handle) || !base::osapi_win_buffer_used(static_cast<uint64_t>(handle))) {
    fprintf(stderr, "bench_host_windows: the host refused a %llux%llu window with a buffer\n",
            static_cast<unsigned long long>(w), static_cast<unsigned long long>(h));
    abort();
  }
  for (uint64_t i = 0; i < w * h; i++) pixels[i] = colour;
  base::osapi_win_update(static_cast<uint64_t>(handle), 0, 0, static_cast<int64_t>(w),
                         static_cast<int64_t>(h));
  return {handle, pixels};
}

void start_host() {
  host::install();
  host::windows_reset();
  host::display_reset();
}

void BM_update_whole_launcher_window(benchmark::State& state) {
  start_host();
  const shared_window w = open_window(100, 100, LAUNCHER_W, LAUNCHER_H, 0x00336699);
  for (auto _ : state) {
    w.pixels[0] ^= 1;  // the program has drawn something
    benchmark::DoNotOptimize(
        base::osapi_win_update(static_cast<uint64_t>(w.handle), 0, 0, LAUNCHER_W, LAUNCHER_H));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LAUNCHER_W * LAUNCHER_H * 4));
  host::windows_reset();
}
BENCHMARK(BM_update_whole_launcher_window)->Unit(benchmark::kMicrosecond);

void BM_event_batch_of_64_keys(benchmark::State& state) {
  start_host();
  const shared_window w = open_window(100, 100, LAUNCHER_W, LAUNCHER_H, 0);
  uint64_t record[base::WIN_EVENT_WORDS] = {};
  uint64_t taken = 0;
  for (auto _ : state) {
    for (uint8_t i = 0; i < host::WINDOW_EVENT_BATCH; i++) {
      const uint8_t byte = static_cast<uint8_t>('a' + i % 26);
      host::input_key(&byte, 1);
    }
    for (uint64_t i = 0; i < host::WINDOW_EVENT_BATCH; i++) {
      taken += static_cast<uint64_t>(base::sys_trap3(
          base::CALL_WIN_EVENT, static_cast<uint64_t>(w.handle), base::sys_word(record), 0));
    }
  }
  benchmark::DoNotOptimize(taken);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * host::WINDOW_EVENT_BATCH));
  host::windows_reset();
}
BENCHMARK(BM_event_batch_of_64_keys)->Unit(benchmark::kMicrosecond);

void BM_compose_three_windows_full_hd(benchmark::State& state) {
  start_host();
  open_window(0, 0, 1200, 900, 0x00202020);
  open_window(300, 200, 800, 600, 0xFF404040);  // the top byte the compositor ignores
  open_window(40, 396, LAUNCHER_W, LAUNCHER_H, 0x01606060);
  for (auto _ : state) {
    std::vector<uint32_t> screen = host::compositor_screen();
    benchmark::DoNotOptimize(screen.data());
  }
  host::windows_reset();
}
BENCHMARK(BM_compose_three_windows_full_hd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
