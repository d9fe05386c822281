// The form layer's line editor on one core: one letter typed into the middle of a 200-byte text,
// as a keystroke in the launcher's search field costs it (the text's length is counted anew at
// every key, the record built over it, the byte checked and inserted). The text is put back to
// 200 bytes before each key by one store, so every key meets a text of the same length.
#include <benchmark/benchmark.h>

#include <cstring>

#include "tarn/form/form_context.h"
#include "tarn/form/form_line_edit.h"

namespace {

constexpr uint64_t TEXT_BYTES = 200;
constexpr uint64_t CAP = tarn::FORM_FIELD_TEXT_BYTES - 1;

void BM_line_edit_letter_into_200_bytes(benchmark::State& state) {
  char buf[tarn::FORM_FIELD_TEXT_BYTES] = {};
  std::memset(buf, 'a', TEXT_BYTES);
  tarn::form_select_all_clear();
  for (auto _ : state) {
    buf[TEXT_BYTES] = 0;
    uint64_t caret = TEXT_BYTES / 2;
    tarn::frame_line_edit(buf, CAP, &caret, 'x', false);
    benchmark::DoNotOptimize(caret);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_line_edit_letter_into_200_bytes);

}  // namespace

BENCHMARK_MAIN();
