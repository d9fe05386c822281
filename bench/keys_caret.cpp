// The key decoder and the caret on one core: the decoder over 1 MiB of typed text mixed with
// cursor, editing and function-key sequences, one byte per call as the pump feeds it; and the
// caret's tick on a pump turn when its blink is not due, the common case, with the clock read
// through the emulated host as the program reads it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gadra/caret.h"
#include "gadra/keys.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "host/gate.h"

namespace {

constexpr size_t INPUT_BYTES = 1 << 20;

std::vector<uint8_t> mixed_input() {
  const std::string pieces[] = {
      "The quick brown fox ", "\x1b[1;5C", "jumps\r",    "\x1b[3~",
      "\xc3\xa9t\xc3\xa9 ",   "\x1b[A",    "\x1b[15;2~", "over the lazy dog\t",
      "\x1b[1;2D\x1b[1;2D",   "\x1b[6;1~",
  };
  std::vector<uint8_t> bytes;
  for (size_t i = 0; bytes.size() < INPUT_BYTES; i++) {
    const std::string& p = pieces[i % std::size(pieces)];
    bytes.insert(bytes.end(), p.begin(), p.end());
  }
  bytes.resize(INPUT_BYTES);
  return bytes;
}

void BM_decode_mixed_mib(benchmark::State& state) {
  const std::vector<uint8_t> input = mixed_input();
  gadra::keys_forget_for_tests();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const uint8_t b : input) sum += gadra::wevent_decode_key(b);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * input.size()));
}
BENCHMARK(BM_decode_mixed_mib)->Unit(benchmark::kMicrosecond);

void BM_caret_tick_idle(benchmark::State& state) {
  host::install();
  gadra::tables_forget_for_tests();
  gadra::widgets_forget_for_tests();
  const uint64_t field = gadra::widget_create(gadra::KIND_TEXT_FIELD, "text", 120, 24, true);
  if (gadra::widget_focused() != field) state.SkipWithError("no focused text field");
  gadra::wconf_caret_setup();  // blinking, as when not tracing; the host's clock stands still
  for (auto _ : state) gadra::wconf_caret_tick();
  benchmark::DoNotOptimize(gadra::wconf_caret_visible());
}
BENCHMARK(BM_caret_tick_idle);

}  // namespace

BENCHMARK_MAIN();
